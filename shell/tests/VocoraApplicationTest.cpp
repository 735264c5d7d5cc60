/*
 * Checks that an exception thrown from a timer callback reaches the installed handler, which sets
 * HadError while the event loop keeps running. It also checks that DescribeCurrentException
 * reports the class name, the message and whether the error came from a masked edit.
 */
#include "shell/SettingsStore.h"
#include "shell/VocoraApplication.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vocora;

TEST(VocoraApplication, ErrorsFromEventHandlersReachTheHandlerAndTheProgramGoesOn)
{
    // The offscreen platform needs no display, and the temporary XDG_CONFIG_HOME keeps the test's
    // flag writes out of the user's real settings file.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    int argc = 1;
    char name[] = "vocora";
    char *argv[] = {name, nullptr};
    TVocoraApplication app(argc, argv);

    // Silenced beforehand, so the handler shows nothing; a message with a
    // slash checks that any text can name its flag.
    const std::string message = "cannot open /tmp/song.vrd";
    tSettingsStore().WriteFlag("Exceptions", QString::fromStdString("std::runtime_error: " + message), true);

    InstallExceptionHandler(true);
    ASSERT_NE(ExceptionHandler(), nullptr);
    bool after = false;
    QTimer::singleShot(0, [&] { throw std::runtime_error(message); });
    // This runs after the throwing callback at 0 ms, so reaching it shows the loop survived.
    QTimer::singleShot(20, [&] {
        after = true;
        app.quit();
    });
    app.exec();
    EXPECT_TRUE(after) << "the loop carried on";
    EXPECT_TRUE(ExceptionHandler()->HadError);

    QLineEdit masked;
    masked.setInputMask("99:99:99");
    try {
        throw std::invalid_argument("Invalid input value");
    } catch (...) {
        // Passing the masked QLineEdit is what sets FromMaskedEdit.
        const tCaughtError error = DescribeCurrentException(&masked);
        EXPECT_TRUE(error.FromMaskedEdit);
        EXPECT_EQ(error.ClassName, "std::invalid_argument");
        EXPECT_EQ(error.Message, "Invalid input value");
    }
    InstallExceptionHandler(false);
    qunsetenv("XDG_CONFIG_HOME");
}
