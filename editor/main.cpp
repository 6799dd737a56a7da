// LATTICE, the stage editor: one window in which a stage is painted and written out.
#include <QApplication>

#include "editor_window.h"
#include "fonts.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LATTICE"));
    // Ties the window to its menu entry, for its icon and grouping on Wayland desktops.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessary.Lattice"));
    tessary::InstallFontSubstitutes();

    tessary::EditorWindow window(QStringLiteral(TESSARY_SUBMISSION_ADDRESS));
    // A second copy ends here, before any window or message appears.
    if (!window.Open()) return 0;
    window.show();
    return application.exec();
}
