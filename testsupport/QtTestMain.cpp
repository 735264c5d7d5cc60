// Entry point of the test binaries that need a QApplication.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
#ifdef VOCORA_TEST_SCREENS
    // Tests of several monitors: offscreen screens from a configuration file.
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen") || !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VOCORA_TEST_SCREENS);
#else
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
