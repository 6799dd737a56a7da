// The game program: one window, from start-up to close.
#include <QApplication>
#include <string_view>

#include "fonts.h"
#include "mform.h"
#include "program_start.h"

namespace {

constexpr std::string_view kHelp = R"(使い方: tessary [オプション]

パズルゲーム Tessary を始めます。メインメニューのスタート (F5) で遊べます。
最高得点は、起動したディレクトリのファイル tessary.yen に残ります。
ステージエディタ LATTICE は、サブメニューの「エディタの起動」で開きます。

オプション:
  --help     この説明を表示して終了
  --version  版を表示して終了
)";

}  // namespace

int main(int argc, char* argv[]) {
    tessary::ProgramStart start(argc, argv, "tessary", kHelp);
    if (start.finished()) return start.exitStatus();
    QApplication application(argc, argv);
    start.displayOpened();
    QApplication::setApplicationName(QStringLiteral("tessary"));
    // Ties the window to its menu entry, for its icon and grouping on Wayland desktops.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessary.Tessary"));
    tessary::InstallFontSubstitutes();
    tessary::Mform window;
    // A second copy ends here, silently, before it reads or writes anything.
    if (!window.OpenGame()) return 0;
    window.show();
    return application.exec();
}
