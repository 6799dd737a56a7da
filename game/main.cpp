// The game program: one window, from start-up to close.
#include <QApplication>

#include "fonts.h"
#include "mform.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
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
