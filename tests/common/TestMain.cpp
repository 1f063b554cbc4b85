// Test entry point that keeps a Qt application object alive for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(HUELOOM_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(HUELOOM_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#if defined(HUELOOM_TEST_APP_GUI) || defined(HUELOOM_TEST_APP_WIDGETS)
    // Without a display a GUI application aborts; listing tests must still work.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
