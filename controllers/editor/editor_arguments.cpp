// Sorting the editor's arguments into the file it opens, the files it leaves, and unknown options.
#include "editor_arguments.h"

#include "command_line.h"
#include "printable_text.h"

namespace tessary {

EditorArguments ParseEditorArguments(const std::vector<std::string>& arguments) {
    EditorArguments parsed;
    bool filesOnly = false;
    for (const std::string& argument : arguments) {
        if (!filesOnly && argument == "--") {
            filesOnly = true;
            continue;
        }
        if (!filesOnly && argument.size() > 1 && argument.front() == '-') {
            parsed.error = UnknownOptionMessage(PrintableText(argument));
            return parsed;
        }
        if (!parsed.file) {
            parsed.file = argument;
        } else {
            parsed.messages.push_back(
                PrintableText(argument) +
                ": 開きませんでした。エディタが開く問題ファイルはひとつだけです。");
        }
    }
    return parsed;
}

}  // namespace tessary
