// What a windowed program settles before its toolkit starts: --help, --version, and a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

enum class InformationRequest { None, Help, Version };

// The first --help (-h) or --version among the arguments, up to a "--"; every other argument is
// left to the toolkit and the program, as before these options existed.
InformationRequest FindInformationRequest(const std::vector<std::string_view>& arguments);

// The option of the desktop entries' Exec lines, which marks a start from the desktop's menu.
inline constexpr std::string_view kLauncherOption = "--from-launcher";

// Takes every kLauncherOption before a "--" out of argv, so that neither the toolkit nor the
// program's own options see it; true when there was one.
bool TakeLauncherOption(int& argc, char** argv);

// The one line a program prints when it has no display to open its window on. `display` is the
// X display it was told to use, empty when it was told none.
std::string NoDisplayMessage(std::string_view program, std::string_view display);

// Makes the toolkit's own dialogs, menus, sizes and dates Japanese, whatever the locale: its
// translation where Debian's qt6-translations-l10n has put it. Needs the application object.
void InstallToolkitTranslation();

// Runs before the application object is made, so that --help and --version work without a
// display, and a missing display ends the program with one line and status 1 rather than the
// toolkit's abort. Usage:
//
//     tessary::ProgramStart start(argc, argv, "tessary", kHelpText);
//     if (start.finished()) return start.exitStatus();
//     QApplication application(argc, argv);
//     start.applicationMade("org.tessary.Tessary");
class ProgramStart {
public:
    ProgramStart(int argc, char** argv, std::string_view program, std::string_view help);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    bool finished() const { return exitStatus_.has_value(); }
    int exitStatus() const { return exitStatus_.value_or(0); }

    // Call once the application object exists: what the toolkit said while it opened the display
    // is passed on as it would have been; then the program is named, its windows are tied to
    // their menu entry `desktopFileName` (for their icon and grouping on Wayland desktops), and
    // the fonts its texts need and the toolkit's own Japanese texts are set up.
    void applicationMade(std::string_view desktopFileName);

private:
    void displayOpened();

    std::string program_;
    std::optional<int> exitStatus_;
    bool watching_ = false;
};

}  // namespace tessary
