// One QApplication for a test program of the windows, offscreen unless a platform is named,
// with the fonts set up as the programs set them up; built once more for the tests of a denser
// screen, which start at twice the density unless QT_SCALE_FACTOR says otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "fonts.h"

int main(int argc, char** argv) {
    // Also while ctest lists the tests, before any test environment applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TESSARY_DEFAULT_SCALE_FACTOR
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", TESSARY_DEFAULT_SCALE_FACTOR);
#endif
    QApplication application(argc, argv);
    tessary::InstallFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
