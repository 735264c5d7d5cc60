/*
 * Routes exceptions thrown by event handlers into one global tExHandler and supplies its Qt side.
 * notify wraps each event dispatch, and DescribeCurrentException turns the active exception into a
 * tCaughtError. The handler answers through tQtPrompts' message boxes and keeps silenced errors in
 * the settings store through tStoredIgnoreList. The handler exists only between
 * InstallExceptionHandler(true) and InstallExceptionHandler(false). Crash records from fatal
 * signals live in a fixed file under the application's local data folder, and
 * OfferReportOfPreviousCrash offers the one left by a previous run.
 */
#include "ui/TranslateForm.h"
#include "ui/VocoraApplication.h"

#include "platform/SystemInfo.h"
#include "services/CrashRecord.h"
#include "ui/DesktopServices.h"
#include "services/ProgramInfo.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace vocora {
namespace {

std::string ProgramVersion()
{
    return GetProgramVersion();
}

// __cxa_demangle returns a malloc'd buffer, which the unique_ptr releases with std::free; when
// demangling fails, the raw name is returned.
std::string Demangle(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : name;
}

int AskQuestion(const QString &caption, const QString &text, QMessageBox::StandardButtons buttons)
{
    // The system's own box, on the desktop: the program may be in no state
    // to show its own windows.
    QMessageBox box(QMessageBox::Question, caption, text, buttons);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec returns the StandardButton that closed the box, and the callers compare against it.
    return box.exec();
}

class tQtPrompts : public tExceptionPrompts {
public:
    void ShowMaskedEditMessage(const std::string &message) override
    {
        ShowMessageBox(QString::fromStdString(message), "Vocora", MB_ICONINFORMATION);
    }
    tChoice AskAbortRetryIgnore(const std::string &keyText) override
    {
        const QString text = QString::fromStdString(keyText) + "\n\n" + Tr("Press Abort to Quit") + " Vocora (" +
                             Tr("unsaved work will be lost") + ")\n" + Tr("Retry to try to continue, or") + "\n" +
                             Tr("Ignore to attempt to never show this error again");
        // Anything but Abort or Ignore, including a box closed without a button, is taken as
        // Retry.
        switch (AskQuestion("Vocora " + Tr("has encountered a problem"), text,
                            QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)) {
        case QMessageBox::Abort: return tChoice::Abort;
        case QMessageBox::Ignore: return tChoice::Ignore;
        default: return tChoice::Retry;
        }
    }
    bool ConfirmQuit() override
    {
        return AskQuestion(Tr("Warning"),
                           Tr("Are you sure you want to quit?") + " " + Tr("unsaved work will be lost") + "?",
                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    bool AskReport() override
    {
        return AskQuestion("Report Problem?", "Would you like to report this problem to the creators of Vocora?",
                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    }
    void RunReporter(const tCaughtError &error) override
    {
        RunBugReporter(error.Message, error.ClassName, ProgramVersion(), static_cast<long>(::getpid()));
    }
    // std::exit ends the process from inside the event: static objects are destroyed, but the
    // current stack is not unwound.
    void Quit(int exitCode) override { std::exit(exitCode); }
};

class tStoredIgnoreList : public tIgnoreList {
public:
    bool IsSilenced(const std::string &keyText) override
    {
        return store_.ReadFlag("Exceptions", keyText, false);
    }
    // Flushed at once, so the silenced key is stored even if the program ends soon after.
    void Silence(const std::string &keyText) override
    {
        store_.WriteFlag("Exceptions", keyText, true);
        store_.Flush();
    }

private:
    tSettingsStore store_;
};

// Prompts and IgnoreList are declared before Handler, so they are built before it takes them by
// reference and are destroyed after it.
struct tInstalledHandler {
    tQtPrompts Prompts;
    tStoredIgnoreList IgnoreList;
    tExHandler Handler{Prompts, IgnoreList, TickCount};
};
std::unique_ptr<tInstalledHandler> gHandler;

std::string CrashRecordPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Creates the folder if it is missing, so both the recorder and the reader can open the file.
    QDir().mkpath(folder);
    return QDir(folder).filePath("crash-record").toStdString();
}

} // namespace

TVocoraApplication::TVocoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVocoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const tCaughtError error = DescribeCurrentException(receiver);
        if (gHandler)
            gHandler->Handler.HandleError(error);
        // Returning false reports the event as unhandled; without an installed handler, the
        // exception is dropped silently.
        return false;
    }
}

// Must run inside a catch block: the bare throw rethrows the active exception, and with none
// active std::terminate is called. A std::exception reports its dynamic type and what(). Any other
// thrown value reports its type from the ABI; a thrown int, for example, gives the class name int.
tCaughtError DescribeCurrentException(QObject *receiver)
{
    tCaughtError error;
    try {
        throw;
    } catch (const std::exception &e) {
        error.ClassName = Demangle(typeid(e).name());
        error.Message = e.what();
    } catch (...) {
        const std::type_info *type = abi::__cxa_current_exception_type();
        error.ClassName = type ? Demangle(type->name()) : "unknown";
        error.Message = "An error without a message";
    }
    const auto *edit = qobject_cast<const QLineEdit *>(receiver);
    error.FromMaskedEdit = edit && !edit->inputMask().isEmpty();
    return error;
}

void InstallExceptionHandler(bool on)
{
    // Installing twice keeps the first handler; turning it off destroys the handler together with
    // its prompts.
    if (on && !gHandler)
        gHandler = std::make_unique<tInstalledHandler>();
    else if (!on)
        gHandler.reset();
}

tExHandler *ExceptionHandler()
{
    return gHandler ? &gHandler->Handler : nullptr;
}

bool RunBugReporter(const std::string &message, const std::string &className, const std::string &version,
                    long processId)
{
    // The process id goes as decimal text in the fourth argument.
    return RunProgramPumping(GetProgramFolder() + "VocoraBugReport",
                             {message, className, version, std::to_string(processId)});
}

void InstallCrashRecording()
{
    InstallCrashRecorder(CrashRecordPath(), ProgramVersion());
}

void OfferReportOfPreviousCrash()
{
    const auto record = TakeCrashRecord(CrashRecordPath());
    if (!record)
        return;
    const QString what = QString::fromStdString(record->SignalName() + ": " + record->Description());
    if (AskQuestion("Report Problem?",
                    "Vocora stopped unexpectedly the last time it ran (" + what +
                        ").\nWould you like to report this problem to the creators of Vocora?",
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        RunBugReporter("Vocora stopped unexpectedly: " + record->Description(), record->SignalName(), record->Version,
                       record->ProcessId);
}

} // namespace vocora
