// The local socket between vocora and the tray program, against what another
// user of the machine could put in its way.
#include "testsupport/SongFileBuilder.h"
#include "testsupport/EventWait.h"
#include "trayremote/RemoteLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vocora;
using test::WaitFor;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

// Without a runtime folder, with the temporary folder a test folder of its own.
class RemoteLinkTest : public testing::Test {
protected:
    // With the runtime folder unset, the server name falls back to TMPDIR, which points at this
    // test's own folder. The earlier values are kept so TearDown can put them back.
    void SetUp() override
    {
        if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime_ = runtime;
        if (const char *tmp = std::getenv("TMPDIR"))
            savedTmp_ = tmp;
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", temp_.Path.c_str(), 1);
    }
    void TearDown() override
    {
        if (savedRuntime_)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        if (savedTmp_)
            ::setenv("TMPDIR", savedTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        RemoveOurFolder();
    }
    // The per-user folder, for example <temp>/vocora-1000 for user 1000.
    fs::path OurFolder() const { return temp_.Path / ("vocora-" + std::to_string(::getuid())); }
    void RemoveOurFolder() const
    {
        // A folder handed to another user goes back to us to be removed.
        (void)!::lchown(OurFolder().c_str(), ::getuid(), ::getgid());
        std::error_code ec;
        fs::remove_all(OurFolder(), ec);
        // The ".real" folder is the target that the symbolic-link case makes beside ours.
        fs::remove_all(OurFolder().string() + ".real", ec);
    }

    test::tTempDir temp_;

private:
    std::optional<std::string> savedRuntime_, savedTmp_;
};

// mkdir's mode is narrowed by the umask, so chmod sets the exact mode afterwards. Handing the
// folder to another owner works only as root.
void MakeFolder(const fs::path &folder, mode_t mode, uid_t owner = ::getuid())
{
    ::mkdir(folder.c_str(), 0700);
    ::chmod(folder.c_str(), mode);
    if (owner != ::getuid())
        (void)!::chown(folder.c_str(), owner, owner);
}

// A listening socket at `path`, made here and not by the tray program.
int ListenAt(const std::string &path)
{
    // Binds without listening, and callers call listen() themselves. The address is zeroed and the
    // copy leaves the last byte free, so a path that is too long is cut but still ends in a
    // terminator. A failed bind gives -1.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

} // namespace

TEST_F(RemoteLinkTest, OnlyAFolderOfOurOwnInTheTemporaryFolderIsUsed)
{
    // Each case prepares the per-user folder in one way, and then the name, the problem text and
    // listening are checked together.
    const struct {
        const char *Name;
        std::function<void(const fs::path &)> Make;
        const char *Problem; // empty: the folder is used
        bool NeedsRoot = false;
    } cases[] = {
        {"missing: made", [](const fs::path &) {}, ""},
        {"ours, closed", [](const fs::path &f) { ::mkdir(f.c_str(), 0700); }, ""},
        {"open to all", [](const fs::path &f) { MakeFolder(f, 0777); }, "open to other users (mode 0777)"},
        {"readable by the group", [](const fs::path &f) { MakeFolder(f, 0750); }, "open to other users"},
        {"another user's", [](const fs::path &f) { MakeFolder(f, 0700, kOtherUser); }, "belongs to user 65534", true},
        {"a link to a folder of ours",
         [](const fs::path &f) {
             MakeFolder(f.string() + ".real", 0700);
             fs::create_symlink(f.string() + ".real", f);
         },
         "is a symbolic link"},
        {"a file", [](const fs::path &f) { std::ofstream(f) << "x"; }, "is not a folder"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Cases that need root are skipped for other users instead of failing.
        if (c.NeedsRoot && ::getuid() != 0)
            continue; // only root can give a folder to another user
        // Each case starts without the folder, so no case sees what the one before it made.
        RemoveOurFolder();
        c.Make(OurFolder());

        QString problem;
        const QString name = RemoteServerName(&problem);
        tRemoteServer server;
        const bool listening = server.Listen();
        // An empty Problem marks the cases where the folder is accepted.
        if (!*c.Problem) {
            // The socket lives in the folder and is named for the class, the window and the user
            // id.
            EXPECT_EQ(name.toStdString(), (OurFolder() / ("TVocora_Remote_Ctrl-Vocora_Remote_Control_Window-" +
                                                         std::to_string(::getuid()))).string());
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            struct stat st{};
            ASSERT_EQ(::lstat(OurFolder().c_str(), &st), 0);
            // The folder ends up as exactly 0700, both when the server made it and when it already
            // existed.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_TRUE(listening) << server.Problem().toStdString();
            // A message really reaches the listening server through the accepted folder.
            EXPECT_TRUE(SendRemoteMessage(kRemoteReloadMessage));
            continue;
        }
        // On a refused folder every entry point agrees: there is no name, the problem starts with
        // the folder's path and ": ", listening fails with the same text, nothing is sent, and no
        // running program is seen.
        EXPECT_TRUE(name.isEmpty()) << name.toStdString();
        EXPECT_NE(problem.toStdString().find(OurFolder().string() + ": "), std::string::npos) << problem.toStdString();
        EXPECT_NE(problem.toStdString().find(c.Problem), std::string::npos) << problem.toStdString();
        EXPECT_FALSE(listening);
        EXPECT_EQ(server.Problem(), problem) << "the tray program says why it does not start";
        EXPECT_FALSE(SendRemoteMessage(kRemoteCloseMessage));
        EXPECT_FALSE(RemoteProgramRunning());
    }
}

TEST_F(RemoteLinkTest, ASocketOfAnotherUserIsNeitherTalkedToNorReplaced)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a socket to another user";
    const QString name = RemoteServerName();
    ASSERT_FALSE(name.isEmpty());
    // A listening socket is put at our exact name and then handed to another user.
    const int foreign = ListenAt(QFile::encodeName(name).toStdString());
    ASSERT_GE(foreign, 0);
    ASSERT_EQ(::listen(foreign, 4), 0);
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), kOtherUser, kOtherUser), 0);

    EXPECT_FALSE(RemoteProgramRunning()) << "another user's socket is not our tray program";
    EXPECT_FALSE(SendRemoteMessage(kRemoteCloseMessage));
    pollfd p{foreign, POLLIN, 0};
    // A zero from poll within 100 ms means no connection is waiting, so neither the running check
    // nor the send opened one.
    EXPECT_EQ(::poll(&p, 1, 100), 0) << "nobody connected to it";
    tRemoteServer server;
    // The server refuses to remove the foreign socket and bind over it, and it names the owner
    // instead.
    EXPECT_FALSE(server.Listen());
    EXPECT_NE(server.Problem().toStdString().find("belongs to user 65534"), std::string::npos)
        << server.Problem().toStdString();
    EXPECT_TRUE(QFile::exists(name)) << "left where it is";
    ::close(foreign);
}

TEST_F(RemoteLinkTest, AProgramOfAnotherUserNeverHearsOurMessages)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "running a peer as another user needs root";
    const std::string name = QFile::encodeName(RemoteServerName()).toStdString();
    ASSERT_FALSE(name.empty());
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    // The child plays the other user's program and reports back through the pipe: first one byte
    // when it is ready, then how many bytes it read.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The socket file is made as root, so that it looks like ours; the
        // program listening on it runs as another user.
        const int fd = ListenAt(name);
        // Binding before setuid leaves the socket file owned by root, which is the user running
        // this test. Only the listening process changes user.
        if (fd < 0 || ::setuid(kOtherUser) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        char byte = 'r';
        (void)!::write(toParent[1], &byte, 1);
        char heard = 0;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) > 0) {
            const int client = ::accept(fd, nullptr, nullptr);
            char buffer[64];
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 1000) > 0)
                heard = static_cast<char>(::read(client, buffer, sizeof buffer));
        }
        (void)!::write(toParent[1], &heard, 1);
        ::_exit(0);
    }
    ::close(toParent[1]);
    char ready = 0;
    // Waiting for the ready byte makes sure the socket is listening before the send is tried.
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    EXPECT_FALSE(SendRemoteMessage(kRemoteCloseMessage)) << "the peer runs as another user";
    char heard = -1;
    EXPECT_EQ(::read(toParent[0], &heard, 1), 1);
    // The child reports 0 or less unless bytes of the message got through, including when no
    // connection came at all.
    EXPECT_LE(heard, 0) << "bytes of our message reached the other user's program";
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(toParent[0]);
    ::unlink(name.c_str());
}

TEST_F(RemoteLinkTest, AnOverLongLineIsNotObeyed)
{
    tRemoteServer server;
    ASSERT_TRUE(server.Listen()) << server.Problem().toStdString();
    std::vector<int> messages;
    QObject::connect(&server, &tRemoteServer::MessageArrived, [&](int m) { messages.push_back(m); });
    QLocalSocket socket;
    socket.connectToServer(RemoteServerName());
    ASSERT_TRUE(socket.waitForConnected(1000));
    // The tail of a line cut at the limit would read as the close message.
    socket.write(QByteArray(31, 'A') + "16\n" + QByteArray(5000, '9') + "\n1027\n");
    ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }));
    // Pending events are handled after the first message, so any later message would also land in
    // the vector and fail the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, std::vector<int>{kRemoteReloadMessage});
}
