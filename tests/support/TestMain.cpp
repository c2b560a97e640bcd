// The main of the test binaries that need a Qt application object: the kind
// of object is chosen by the library that builds this file.
#include <gtest/gtest.h>

#if defined(STOCK_TEST_MAIN_APP)
#include "Forms.h"
using TestApplication = TApplication;
#elif defined(STOCK_TEST_MAIN_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // ctest runs the binaries offscreen; so does a run by hand.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
