// vocotray on a headless X server with a session bus of its own: the test
// is the notification area's host (a StatusNotifierWatcher) and vocora's end
// of the remote link.
#include "playback/PortMessageIO.h"
#include "testsupport/FakePort.h"
#include "testsupport/EventWait.h"
#include "app/Settings.h"
#include "services/SettingsStore.h"
#include "trayremote/RemoteLink.h"
#include "trayremote/TrayRemote.h"
#include "app/TraySync.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace vocora;
using test::WaitFor;

namespace {

const QString kWatcherService = "org.kde.StatusNotifierWatcher";
const QString kWatcherPath = "/StatusNotifierWatcher";

// The part of a desktop panel that tray icons register with.
class tWatcherStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    // Fixed answers: a host is always reported as registered.
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return Items; }
    // Service names in the order they registered, duplicates kept.
    QStringList Items;
    // Counts every registration, including one made again after Down and Up.
    int Registrations = 0;

    // The object is exported first and the well-known name claimed after; both must succeed.
    bool Up()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(kWatcherPath, this, QDBusConnection::ExportAllSlots |
                                                          QDBusConnection::ExportAllProperties |
                                                          QDBusConnection::ExportAllSignals) &&
               bus.registerService(kWatcherService);
    }
    // The name is released before the object, so the tray program sees its host vanish.
    void Down()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kWatcherService);
        bus.unregisterObject(kWatcherPath);
    }

public slots:
    // Exported through ExportAllSlots: vocotray calls this over D-Bus.
    void RegisterStatusNotifierItem(const QString &service)
    {
        Items << service;
        ++Registrations;
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

struct tMenuRow {
    QString Label;
    bool Visible = true;
};

// A dbusmenu layout is a structure of id, properties and an array of children wrapped in variants,
// read here recursively; the root is not a row, separators are dropped, and a missing "visible"
// counts as true.
void ReadLayout(const QDBusArgument &arg, std::vector<tMenuRow> &rows, bool top)
{
    int id = 0;
    QVariantMap props;
    arg.beginStructure();
    arg >> id >> props;
    if (!top && props.value("type").toString() != "separator")
        rows.push_back({props.value("label").toString(), props.value("visible", true).toBool()});
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        ReadLayout(child.variant().value<QDBusArgument>(), rows, false);
    }
    arg.endArray();
    arg.endStructure();
}

// The labels of the tray menu's visible items, as the host would show them.
QStringList VisibleMenu(const QString &item)
{
    // GetLayout from item 0 at depth -1 (the whole tree) with no property filter.
    QDBusMessage call = QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout");
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    // Arguments are the revision and the layout; a failed call becomes a one-entry list carrying
    // the error, so a failing comparison shows why.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return {"no menu: " + reply.errorMessage()};
    std::vector<tMenuRow> rows;
    ReadLayout(reply.arguments().at(1).value<QDBusArgument>(), rows, true);
    QStringList shown;
    for (const tMenuRow &r : rows)
        if (r.Visible)
            shown << r.Label;
    return shown;
}

// Flush makes the flags visible to vocotray, a separate process reading the same store.
void WriteRemoteSettings(bool master, std::array<bool, 4> enable)
{
    tSettingsStore store;
    store.WriteFlag("ExternalControls", "EnableControls", master);
    for (int i = 0; i < 4; ++i)
        store.WriteFlag("ExternalControls", "Enable" + std::to_string(i), enable[size_t(i)]);
    store.Flush();
}

QProcess *StartTray()
{
    // The caller owns the process; forwarded channels send the tray's output to the test's own.
    auto *tray = new QProcess;
    tray->setProcessChannelMode(QProcess::ForwardedChannels);
    tray->start(VOCOTRAY_PATH, {});
    return tray;
}

} // namespace

TEST(TrayRemote, RegistersReloadsOnMessageComesBackWithTheHostAndEndsOnClose)
{
    tWatcherStandIn watcher;
    ASSERT_TRUE(watcher.Up()) << "session bus";
    // Master switch off with all four messages enabled: the menu must still hide every send item.
    WriteRemoteSettings(false, {true, true, true, true});

    std::unique_ptr<QProcess> tray(StartTray());
    ASSERT_TRUE(tray->waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return watcher.Registrations == 1; })) << "the icon registers with the host";
    const QString item = watcher.Items.first();
    EXPECT_EQ(VisibleMenu(item), (QStringList{"_Start Vocora...", "Remove Tray Icon"}))
        << "master switch off: the send items are hidden";
    EXPECT_TRUE(RemoteProgramRunning());

    // Master on with messages 0 and 2 enabled; the reload message makes the running tray reread,
    // so exactly those two send items appear.
    WriteRemoteSettings(true, {true, false, true, false});
    ASSERT_TRUE(SendRemoteMessage(kRemoteReloadMessage));
    const QStringList reloaded = {"_Start Vocora...", "Send \"Karaoke Screen Appears\" message",
                                  "Send \"Karaoke Song Stops\" message", "Remove Tray Icon"};
    EXPECT_TRUE(WaitFor([&] { return VisibleMenu(item) == reloaded; }, 5000)) << VisibleMenu(item).join("|").toStdString();

    // The panel restarts: the icon is added again.
    watcher.Down();
    // The released name is seen on the bus before it is claimed again; the tray registers once
    // more, bringing Registrations to 2.
    QCoreApplication::processEvents();
    ASSERT_TRUE(watcher.Up());
    EXPECT_TRUE(WaitFor([&] { return watcher.Registrations >= 2; }, 5000)) << "registered again";

    // A second tray program leaves the icon to the first.
    QProcess second;
    // With the first tray running, a second one exits with code 0 and registers no icon.
    second.start(VOCOTRAY_PATH, {});
    EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(watcher.Registrations, 2) << "no second icon";

    // The close message ends the tray normally, and afterwards RemoteProgramRunning reports false.
    ASSERT_TRUE(SendRemoteMessage(kRemoteCloseMessage));
    EXPECT_TRUE(WaitFor([&] { return tray->state() == QProcess::NotRunning; })) << "a close message ends it";
    EXPECT_EQ(tray->exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(RemoteProgramRunning());
    watcher.Down();
}

// Saving vocora's settings: the autostart entry and the running tray program
// follow RemoteEnabled.
TEST(TrayRemote, SavingTheSettingsStartsReloadsAndClosesTheTrayProgram)
{
    tWatcherStandIn watcher;
    ASSERT_TRUE(watcher.Up());
    // The folder of the built vocotray; the autostart entry's Exec line quotes the program in it.
    const std::string folder = QFileInfo(VOCOTRAY_PATH).absolutePath().toStdString();
    tSettingsClass s;
    s.RemoteEnabled = true;
    SyncTrayProgram(s, folder);
    ASSERT_TRUE(std::filesystem::exists(TrayAutostartFile()));
    std::ifstream in(TrayAutostartFile());
    std::stringstream entry;
    entry << in.rdbuf();
    EXPECT_NE(entry.str().find("Exec=\"" + folder + "/vocotray\"\n"), std::string::npos) << entry.str();
    EXPECT_NE(entry.str().find("Name=Vocora External Control - Remote\n"), std::string::npos);
    ASSERT_TRUE(WaitFor([] { return RemoteProgramRunning(); })) << "not running: started";

    // A second sync while the tray is running must not start another copy.
    SyncTrayProgram(s, folder); // running: told to reload, not started twice
    EXPECT_TRUE(RemoteProgramRunning());

    s.RemoteEnabled = false;
    SyncTrayProgram(s, folder);
    EXPECT_FALSE(std::filesystem::exists(TrayAutostartFile()));
    EXPECT_TRUE(WaitFor([] { return !RemoteProgramRunning(); })) << "closed";
    watcher.Down();
}

TEST(TrayRemote, SettingsAndSendingWithoutTheIcon)
{
    tSettingsStore store;
    // Clearing the section leaves only the two written keys, so every other field shows its
    // default.
    store.DeleteKey("ExternalControls");
    store.WriteText("ExternalControls", "SendData1", "4142");
    store.WriteText("ExternalControls", "EnablePort", "COM2");
    store.Flush();
    const tRemoteSettings s = ReadRemoteSettings(store);
    EXPECT_EQ(s.SendData, (std::array<std::string, 4>{"", "4142", "", ""})) << "a missing message is empty";
    EXPECT_EQ(s.Enable, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_FALSE(s.EnableControls);
    EXPECT_EQ(s.EnablePort, "COM2");
    EXPECT_EQ(RemoteMenuCaption(0), "Send \"Karaoke Screen Appears\" message");

    vocora::test::tFakePort port("COM2");
    // An empty message returns Sent and writes nothing; SendData is hex, so "4142" arrives as the
    // bytes "AB".
    EXPECT_EQ(SendRemoteEvent("COM2", s.SendData[0]), tRemoteSend::Sent) << "an empty message sends nothing";
    EXPECT_EQ(SendRemoteEvent("COM2", s.SendData[1]), tRemoteSend::Sent);
    EXPECT_EQ(port.Received(), "AB");
    // COM3 maps to a path that does not exist, so opening it fails.
    tPortDevices::Instance().MapPort("COM3", "/nonexistent/tty");
    EXPECT_EQ(SendRemoteEvent("COM3", "00"), tRemoteSend::OpenFailed);
    EXPECT_STREQ(RemoteSendProblem(tRemoteSend::OpenFailed), "Error opening port...");
    EXPECT_STREQ(RemoteSendProblem(tRemoteSend::WriteFailed), "port opened sucessfully but data cound not be sent...");
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The settings, the autostart folder and the remote link's socket of this
    // run live in folders of its own.
    QTemporaryDir config, runtime;
    // Both variables are set before the application and every test, so the settings, the autostart
    // entry and the link's socket resolve inside the temporary folders, which are removed on
    // return.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "TrayRemoteTest.moc"
