// LATTICE, the stage editor: one window in which a stage is painted and written out.
#include <QApplication>
#include <string_view>

#include "editor_window.h"
#include "fonts.h"
#include "program_start.h"

namespace {

constexpr std::string_view kHelp = R"(使い方: LATTICE [オプション]

Tessary のステージエディタです。パレットから部品を選んで 10×10 のステージを描き、
名前を入れて Output を押すと、起動したディレクトリに問題ファイルとして書き出します。
書き出したファイルは tessary-solve で解けるか確かめられます。

オプション:
  --help     この説明を表示して終了
  --version  版を表示して終了
)";

}  // namespace

int main(int argc, char* argv[]) {
    tessary::ProgramStart start(argc, argv, "LATTICE", kHelp);
    if (start.finished()) return start.exitStatus();
    QApplication application(argc, argv);
    start.displayOpened();
    QApplication::setApplicationName(QStringLiteral("LATTICE"));
    // Ties the window to its menu entry, for its icon and grouping on Wayland desktops.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessary.Tessary.Lattice"));
    tessary::InstallFontSubstitutes();

    tessary::EditorWindow window(QStringLiteral(TESSARY_SUBMISSION_ADDRESS));
    // A second copy ends here, before any window or message appears.
    if (!window.Open()) return 0;
    window.show();
    return application.exec();
}
