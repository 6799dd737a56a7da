// The editor's kept boards as problem files in a private folder: $XDG_STATE_HOME/tessary/boards.
#pragma once

#include <optional>
#include <string>

#include "kept_boards.h"

namespace tessary {

// The folder is made when a board is first kept, only for the user (0700), and used only while
// it is a real folder of the user's, inside a folder that nobody else may write; each board is
// written whole through the whole-file writer. Whatever fails is said in one line on standard
// error, and the editor goes on as if nothing had been kept.
class KeptBoardFolder : public KeptBoardStore {
public:
    std::vector<std::string> Keys() override;
    std::optional<std::string> Read(const std::string& key) override;
    bool Write(const std::string& key, std::string_view bytes) override;
    void Remove(const std::string& key) override;
    KeptTime Now() override;

private:
    // The folder with a slash after it, made when missing; none when it cannot be had safely,
    // said on standard error once.
    std::optional<std::string> Folder();
    bool told_ = false;
};

}  // namespace tessary
