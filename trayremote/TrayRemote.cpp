/*
 * Runs the tray remote: a menu on a notification-area icon that starts vocora, sends each
 * external-control event's message through a port, and removes the icon. The constructor builds
 * the menu, the icon, the not-yet-listening link server and the tray-host watcher, then reads the
 * ExternalControls settings that decide which event items are shown. Start() must follow, and it
 * shows the icon only once the link listens. Link messages either reload the settings or end the
 * program through the same path as the menu's remove item, which emits Finished.
 */
#include "trayremote/TrayRemote.h"

#include "playback/ExternalControl.h"
#include "playback/PortMessageIO.h"
#include "services/SettingsStore.h"
#include "trayremote/RemoteLink.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QSystemTrayIcon>

namespace vocora {
namespace {

constexpr std::string_view kSection = "ExternalControls";
// The tray host of the freedesktop notification area; when it comes back
// (the desktop's panel restarted) the icon is added again.
const QString kTrayHostService = "org.kde.StatusNotifierWatcher";

// Shows the wait cursor for as long as the object lives, so it covers a whole click handler and is
// restored on every return path.
struct tBusyCursor {
    tBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~tBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Each event's keys carry the event index, for example SendData2 and Enable2. A missing SendData
// reads as empty, and a missing Enable keeps the struct's default for that index. EnableControls
// defaults to false here, whatever the struct holds.
tRemoteSettings ReadRemoteSettings(const tSettingsStore &store)
{
    tRemoteSettings s;
    for (int i = 0; i < kExternalEventCount; ++i) {
        const auto n = static_cast<size_t>(i);
        s.SendData[n] = store.ReadText(kSection, "SendData" + std::to_string(i), "");
        s.Enable[n] = store.ReadFlag(kSection, "Enable" + std::to_string(i), s.Enable[n]);
    }
    s.VocoraEXE = store.ReadText(kSection, "VocoraEXE", s.VocoraEXE);
    s.EnableControls = store.ReadFlag(kSection, "EnableControls", false);
    s.EnablePort = store.ReadText(kSection, "EnablePort", s.EnablePort);
    return s;
}

// The port is held only for one message, and it is closed after a failed write as well as after a
// good one. A failed open never reaches the write.
tRemoteSend SendRemoteEvent(const std::string &portName, const std::string &hexText)
{
    if (!OpenPort(portName))
        return tRemoteSend::OpenFailed;
    const bool written = WriteHexMessage(hexText);
    ClosePort();
    return written ? tRemoteSend::Sent : tRemoteSend::WriteFailed;
}

// Sent has no text of its own and falls through to the empty string after the switch.
const char *RemoteSendProblem(tRemoteSend result)
{
    switch (result) {
    case tRemoteSend::Sent:
        break;
    case tRemoteSend::OpenFailed:
        return "Error opening port...";
    case tRemoteSend::WriteFailed:
        return "port opened sucessfully but data cound not be sent...";
    }
    return "";
}

QString RemoteMenuCaption(int event)
{
    return QString("Send \"%1\" message").arg(ExternalEventName(event));
}

TVocora_Remote_Ctrl::TVocora_Remote_Ctrl(QObject *parent) : QObject(parent)
{
    setObjectName(kRemoteClassName);
    FormCreate();
}

// Tray has this object as its parent, so Qt deletes it. MyMenu was made without a parent, so it
// has to be deleted here.
TVocora_Remote_Ctrl::~TVocora_Remote_Ctrl()
{
    // The icon goes with the form.
    Tray->hide();
    delete MyMenu;
}

void TVocora_Remote_Ctrl::FormCreate()
{
    QStyle *style = QApplication::style();
    MyMenu = new QMenu;
    MyMenu->setObjectName("MyMenu");
    LoadVocora1 = MyMenu->addAction(style->standardIcon(QStyle::SP_MediaPlay), "&Start Vocora...");
    LoadVocora1->setObjectName("LoadVocora1");
    connect(LoadVocora1, &QAction::triggered, this, &TVocora_Remote_Ctrl::LoadVocora1Click);
    MyMenu->addSeparator();
    for (int i = 0; i < kExternalEventCount; ++i) {
        QAction *item = MyMenu->addAction(RemoteMenuCaption(i));
        // The object names count from M1, while the data below keeps the zero-based tag that
        // indexes SendData and Enable.
        item->setObjectName(QString("M%1").arg(i + 1));
        item->setData(i); // the tag
        // The tag is read from the action's data when it is triggered, so SendClick gets 0..3 for
        // M1..M4.
        connect(item, &QAction::triggered, this, [this, item] { SendClick(item->data().toInt()); });
        M[static_cast<size_t>(i)] = item;
    }
    MyMenu->addSeparator();
    RemoveTrayIcon1 = MyMenu->addAction(style->standardIcon(QStyle::SP_DialogCloseButton), "Remove Tray Icon");
    RemoveTrayIcon1->setObjectName("RemoveTrayIcon1");
    connect(RemoveTrayIcon1, &QAction::triggered, this, &TVocora_Remote_Ctrl::RemoveTrayIcon1Click);

    Tray = new QSystemTrayIcon(style->standardIcon(QStyle::SP_MediaVolume), this);
    Tray->setToolTip(kRemoteTip);
    Tray->setContextMenu(MyMenu);
    connect(Tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { TrayActivated(reason); });

    // The server exists from here on but does not listen until Start(), so messages cannot arrive
    // before the settings are loaded.
    server_ = std::make_unique<tRemoteServer>();
    connect(server_.get(), &tRemoteServer::MessageArrived, this, &TVocora_Remote_Ctrl::MessageArrived);

    trayHostWatcher_ = new QDBusServiceWatcher(kTrayHostService, QDBusConnection::sessionBus(),
                                               QDBusServiceWatcher::WatchForRegistration, this);
    connect(trayHostWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &TVocora_Remote_Ctrl::TrayHostRegistered);
    // This must come after the loop, because LoadSettings touches every entry of M.
    LoadSettings();
}

bool TVocora_Remote_Ctrl::Start()
{
    // Listening comes first, so a program that cannot own the link never puts an icon up.
    if (!server_->Listen())
        return false;
    Tray->show();
    return true;
}

QString TVocora_Remote_Ctrl::LinkProblem() const
{
    return server_->Problem();
}

void TVocora_Remote_Ctrl::LoadSettings()
{
    tSettingsStore store;
    settings_ = ReadRemoteSettings(store);
    // An item is shown only when both its own flag and EnableControls are set. With the default
    // EnableControls of false, all four items stay hidden.
    for (size_t i = 0; i < M.size(); ++i) {
        const bool shown = settings_.Enable[i] && settings_.EnableControls;
        M[i]->setEnabled(shown);
        M[i]->setVisible(shown);
    }
}

void TVocora_Remote_Ctrl::TrayActivated(int reason)
{
    // A right click opens the context menu by itself; a left click opens
    // the same menu at the cursor. Double clicks and the rest are ignored.
    if (reason == QSystemTrayIcon::Trigger)
        MyMenu->popup(QCursor::pos());
}

void TVocora_Remote_Ctrl::LoadVocora1Click()
{
    tBusyCursor busy;
    // An argument vector, never a shell; a wrong path is not reported.
    QProcess::startDetached(QString::fromStdString(settings_.VocoraEXE), {});
}

void TVocora_Remote_Ctrl::SendClick(int tag)
{
    // A tag outside 0..kExternalEventCount-1 would index past SendData, so it is ignored.
    if (tag < 0 || tag >= kExternalEventCount)
        return;
    tBusyCursor busy;
    // Each click reopens the port named in the settings. The wait cursor stays up while the port
    // is opened, written and closed.
    const tRemoteSend result = SendRemoteEvent(settings_.EnablePort, settings_.SendData[static_cast<size_t>(tag)]);
    if (result != tRemoteSend::Sent)
        QMessageBox::warning(nullptr, "Error", RemoteSendProblem(result));
}

void TVocora_Remote_Ctrl::RemoveTrayIcon1Click()
{
    Tray->hide();
    // main connects Finished to the application's quit, so removing the icon ends the program.
    emit Finished();
}

void TVocora_Remote_Ctrl::MessageArrived(int message)
{
    // Any other number is ignored.
    if (message == kRemoteReloadMessage)
        LoadSettings();
    else if (message == kRemoteCloseMessage)
        RemoveTrayIcon1Click();
}

void TVocora_Remote_Ctrl::TrayHostRegistered()
{
    // Only a visible icon is re-added, so an icon the user removed stays gone when the panel
    // returns. Hiding and showing it again registers it with the new host.
    if (!Tray->isVisible())
        return;
    Tray->hide();
    Tray->show();
}

} // namespace vocora
