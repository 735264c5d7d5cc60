/*
 * Drives the application's exception handler through a real event loop on the offscreen platform,
 * with the config home pointed at a temporary directory. An error thrown from a timer callback
 * whose flag is already set shows nothing, sets HadError and leaves the loop running. A timer that
 * answers each modal message box then walks through Ignore and Cancel. Afterwards the store must
 * hold a flag for exactly that error's class and message. Last, DescribeCurrentException is
 * checked on a caught error with an input-masked edit.
 */
#include "services/SettingsStore.h"
#include "ui/VocoraApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vocora;

TEST(VocoraApplication, ErrorsFromEventHandlersReachTheHandlerAndTheProgramGoesOn)
{
    // Set before the application is built, so it starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Points the config home at a temporary directory, keeping the flags written here out of the
    // user's real configuration.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    int argc = 1;
    char name[] = "vocora";
    char *argv[] = {name, nullptr};
    TVocoraApplication app(argc, argv);

    // Silenced beforehand, so the handler shows nothing; a message with a
    // slash checks that any text can name its flag.
    const std::string message = "cannot open /tmp/song.vrd";
    // The flag's name is the error's class, a colon and its message, the same form that is read
    // back after the second error.
    tSettingsStore().WriteFlag("Exceptions", "std::runtime_error: " + message, true);

    InstallExceptionHandler(true);
    ASSERT_NE(ExceptionHandler(), nullptr);
    bool after = false;
    // A zero delay runs the throw on the loop's first pass; the 20 ms timer then shows the loop
    // survived it.
    QTimer::singleShot(0, [&] { throw std::runtime_error(message); });
    QTimer::singleShot(20, [&] {
        after = true;
        app.quit();
    });
    app.exec();
    EXPECT_TRUE(after) << "the loop carried on";
    EXPECT_TRUE(ExceptionHandler()->HadError);

    // Ignore, then Cancel at the report question: the error is silenced in
    // the store for later runs, another message is not.
    std::vector<QString> asked;
    QTimer answerer;
    // Polls every 10 ms for a modal box: the error dialog offers Ignore and gets it, and the
    // report question lacks Ignore and gets Cancel.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked.push_back(box->windowTitle());
        box->done(box->standardButtons() & QMessageBox::Ignore ? QMessageBox::Ignore : QMessageBox::Cancel);
    });
    answerer.start(10);
    ExceptionHandler()->LastErrorTick = 0; // long before: no burst
    ExceptionHandler()->HadError = false;
    // This message differs from the silenced one, so this error does show its dialogs.
    QTimer::singleShot(0, [&] { throw std::length_error("List index out of bounds (3)"); });
    QTimer::singleShot(300, [&] { app.quit(); });
    app.exec();
    answerer.stop();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Vocora has encountered a problem");
    EXPECT_EQ(asked[1], "Report Problem?");
    EXPECT_TRUE(tSettingsStore().ReadFlag("Exceptions", "std::length_error: List index out of bounds (3)", false));
    // Only the exact text is silenced: a different index is a different flag.
    EXPECT_FALSE(tSettingsStore().ReadFlag("Exceptions", "std::length_error: List index out of bounds (4)", false));

    QLineEdit masked;
    // The input mask is what should make the description report a masked edit.
    masked.setInputMask("99:99:99");
    try {
        throw std::invalid_argument("Invalid input value");
    } catch (...) {
        const tCaughtError error = DescribeCurrentException(&masked);
        EXPECT_TRUE(error.FromMaskedEdit);
        EXPECT_EQ(error.ClassName, "std::invalid_argument");
        EXPECT_EQ(error.Message, "Invalid input value");
    }
    // Uninstalling the handler and clearing the variable keep them from reaching other tests in
    // the process.
    InstallExceptionHandler(false);
    qunsetenv("XDG_CONFIG_HOME");
}
