// A custom run's files checked off the window's thread while the window is up and playable.
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "custom_run.h"

namespace tessary {

class Mform;
class CustomStages;

// Checks the files one by one on the window's solver task and hands each stage to the run as it
// is found, so the first one can be played at once. Each file left out gets a line on standard
// error as it is found, and all of them one box once the checks are over and no stage is being
// played. Escape or the busy box's button stops the checks; the run then has what was checked.
class CustomRunLoader : public QObject {
    Q_OBJECT
public:
    // Gives `window`'s controller the run's stages, still empty; call before Mform::OpenGame.
    // The stages of `bonusFolder` are the bonus set's, whose clears are remembered; with
    // `dailyFrom`, the last days' stages from that day back follow the paths.
    CustomRunLoader(Mform& window, const std::vector<std::string>& paths, int slack,
                    std::optional<int> leastMoves, const std::string& bonusFolder = {},
                    std::optional<CalendarDay> dailyFrom = std::nullopt);

    // Starts the checks; call once the window is open.
    void Start();

signals:
    // Every check is over (or was stopped) and no stage can be played: the program ends as it
    // does when nothing is left, after the box that says so.
    void nothingToPlay();

private:
    void Take(int index, const CheckedFile& checked);
    void Done(bool completed);
    void UpdateDetail();
    void ShowLeftOut();

    Mform& window_;
    std::shared_ptr<CustomRunChecks> checks_;
    CustomStages* stages_ = nullptr;  // owned by the controller
    int taken_ = 0;
    bool noticePending_ = false;
    std::vector<std::string> leftOut_;
};

// The box's text: `lead`, then the lines, no more than fit on a screen.
std::string LeftOutBoxText(std::string_view lead, const std::vector<std::string>& lines);

}  // namespace tessary
