/*
 * Exercises the single-instance socket from both sides: a server on its own thread takes lines,
 * and a client sends one line per call and gets back an outcome and a message. The path helper
 * supplies the place where both meet, one per sandbox. The tests cover accepted and refused lines,
 * a second server, a leftover socket file, the choice of folder and a connection from another
 * user. Most of them go through RecordingServer, whose accepted lines are shared between the
 * server's thread and the test under a mutex.
 */
#include "platform/device/InstanceClient.h"
#include "platform/device/InstanceServer.h"
#include "platform/device/InstanceSocketPath.h"
#include "platform/foundation/Thread.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using device::InstanceClient;
using device::InstanceServer;
using device::InstanceSocketPath;
using Outcome = InstanceClient::Outcome;

namespace {

// A server whose handler takes lines that begin with "good" and keeps them.
struct RecordingServer {
    explicit RecordingServer(const std::filesystem::path& path) {
        // The handler runs on the loop of `thread` while the test reads `lines`, so both sides
        // lock. The text of a returned error travels back to the client as the answer's message.
        auto listening = InstanceServer::listen(path, thread.loopShared(), [this](const std::string& line) {
            std::lock_guard lock(mutex);
            if (!line.starts_with("good"))
                return foundation::Result<void>(foundation::Error("not good"));
            lines.push_back(line);
            return foundation::Result<void>();
        });
        if (listening)
            server = std::move(listening.value());
        else
            error = listening.error().message();
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return lines;
    }

    // Declared before the server, so the thread is still there while the server is being
    // destroyed.
    foundation::Thread thread{"instance-test"};
    // Null when listening failed; `error` then holds the reason.
    std::unique_ptr<InstanceServer> server;
    std::string error;
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A socket file that nothing listens on, as a program that was killed leaves it.
void leaveStaleSocket(const std::filesystem::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path holds 108 bytes on Linux, the ending zero included, so the path given here has to
    // be shorter than that.
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the file and closing the descriptor does not remove it. Since listen is never
    // called, a later connect is turned away.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

} // namespace

TEST(InstanceSocketTest, HandsLinesOverAndSaysWhyOnesAreRefused) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "socket";
    RecordingServer running(path);
    ASSERT_TRUE(running.server) << running.error;

    struct Case {
        std::string line;
        Outcome outcome;
        std::string message;
    };
    // The two long lines sit on either side of the limit of 4096: 5 + 4091 = 4096 bytes is
    // accepted, 5 + 4096 = 4101 is refused.
    const Case cases[] = {
        {"good one", Outcome::Accepted, ""},
        {"bad one", Outcome::Refused, "not good"},
        {"good " + std::string(InstanceServer::MaximumLine - 5, 'x'), Outcome::Accepted, ""},
        {"good " + std::string(InstanceServer::MaximumLine, 'x'), Outcome::Refused,
         "line longer than 4096 bytes"},
        {"good two", Outcome::Accepted, ""},
    };
    // The cases share one server and run in order, so the last one also shows that it keeps
    // serving after refusals.
    for (const auto& each : cases) {
        auto answer = InstanceClient::send(path, each.line);
        EXPECT_EQ(answer.outcome, each.outcome) << each.line.substr(0, 20);
        EXPECT_EQ(answer.message, each.message) << each.line.substr(0, 20);
    }
    auto taken = running.taken();
    // The overlong line begins with "good" and would have been kept as a fourth, so this also
    // shows that it never reached the handler.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken.front(), "good one");
    EXPECT_EQ(taken.back(), "good two");

    // A second server for the same socket is refused while the first runs; when the first
    // ends its socket goes and nothing answers.
    RecordingServer second(path);
    EXPECT_FALSE(second.server);
    EXPECT_EQ(second.error, InstanceServer::AlreadyRunning);
    EXPECT_TRUE(InstanceClient::isRunning(path));
    running.server.reset();
    EXPECT_FALSE(InstanceClient::isRunning(path));
    EXPECT_EQ(InstanceClient::send(path, "good").outcome, Outcome::NoInstance);
}

TEST(InstanceSocketTest, AStaleSocketIsReplaced) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "socket";
    leaveStaleSocket(path);
    // To the client a leftover file is the same as no server at all.
    EXPECT_EQ(InstanceClient::send(path, "good").outcome, Outcome::NoInstance);
    // Listening has to tell a dead socket, which it replaces, from one that still answers, which
    // makes it fail with AlreadyRunning.
    RecordingServer running(path);
    ASSERT_TRUE(running.server) << running.error;
    EXPECT_EQ(InstanceClient::send(path, "good after").outcome, Outcome::Accepted);
}

TEST(InstanceSocketTest, EachSandboxHasASocketOfItsOwnInAPrivateFolder) {
    testing_support::TemporaryDirectory runtime, temporary, homes;
    // The test creates none of the sandbox folders, so the names have to come out right for paths
    // that do not exist.
    auto first = InstanceSocketPath::forSandbox(homes.path() / "one", runtime.path(), temporary.path());
    auto again =
        InstanceSocketPath::forSandbox(homes.path() / "x" / ".." / "one", runtime.path(), temporary.path());
    auto second = InstanceSocketPath::forSandbox(homes.path() / "two", runtime.path(), temporary.path());
    ASSERT_TRUE(first && again && second);
    EXPECT_EQ(*first, *again); // the canonical path names it
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->parent_path(), runtime.path() / "orvelle");
    // A short name in place of the sandbox's own path leaves room within the length limit of a
    // socket address.
    EXPECT_EQ(first->filename().string().size(), 16u);
    struct stat status {};
    ASSERT_EQ(::stat(first->parent_path().c_str(), &status), 0);
    // The mask drops the file type bits. Nothing in the test makes this folder, so its owner-only
    // mode is the helper's doing.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Both servers run at once, so a line sent to the wrong socket would show up in the other
    // one's list.
    RecordingServer one(*first), two(*second);
    ASSERT_TRUE(one.server && two.server);
    EXPECT_EQ(InstanceClient::send(*first, "good for one").outcome, Outcome::Accepted);
    EXPECT_EQ(InstanceClient::send(*second, "good for two").outcome, Outcome::Accepted);
    EXPECT_EQ(one.taken(), std::vector<std::string>{"good for one"});
    EXPECT_EQ(two.taken(), std::vector<std::string>{"good for two"});
}

TEST(InstanceSocketTest, UnsafeRuntimeFoldersFallBackAndTooLongPathsAreErrors) {
    testing_support::TemporaryDirectory runtime, temporary;
    // A runtime folder open to others is not used: the temporary folder's is.
    std::filesystem::create_directory(runtime.path() / "orvelle");
    std::filesystem::permissions(runtime.path() / "orvelle", std::filesystem::perms::all);
    auto path = InstanceSocketPath::forSandbox("/home/a", runtime.path(), temporary.path());
    ASSERT_TRUE(path) << path.error().message();
    // The user id keeps users apart in a temporary folder they may share: user 1000 gets
    // "orvelle-1000".
    EXPECT_EQ(path->parent_path(), temporary.path() / ("orvelle-" + std::to_string(::getuid())));

    // A symbolic link in place of the folder is not followed.
    testing_support::TemporaryDirectory linked;
    std::filesystem::create_directory_symlink(temporary.path(), linked.path() / "orvelle");
    auto viaLink = InstanceSocketPath::forSandbox("/home/a", linked.path(), temporary.path());
    ASSERT_TRUE(viaLink);
    EXPECT_NE(viaLink->parent_path(), linked.path() / "orvelle");

    // The folder name alone has 120 characters, more than a socket address can hold.
    auto deep = temporary.path() / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    // Without a runtime folder the temporary one is the only choice left, so its length cannot be
    // avoided.
    auto tooLong = InstanceSocketPath::forSandbox("/home/a", std::nullopt, deep);
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().message().find("longer than a Unix socket takes"), std::string::npos);
}

// Another user reaches the socket only when its folder lets them; the server refuses them
// even then.
TEST(InstanceSocketTest, AnotherUsersConnectionIsRefused) {
    // Only root can take on another user's identity, which the child process does below.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    testing_support::TemporaryDirectory folder;
    // Connecting needs search permission on the folder and write permission on the socket; both
    // are opened up so that the refusal can come only from the server.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    auto path = folder.path() / "socket";
    RecordingServer running(path);
    ASSERT_TRUE(running.server);
    ::chmod(path.c_str(), 0666);

    // The address and both texts are made before the fork, so the child has nothing to allocate.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const char line[] = "good from nobody\n";
    const char refused[] = "error: refused: another user\n";
    pid_t child = ::fork();
    // The group changes first, because after setuid the process may no longer change it. The exit
    // code tells the parent what failed: 2 the change of user, 3 the connection, 4 the reply.
    if (child == 0) {
        // Only plain system calls here: the parent has threads.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(3);
        // The server may answer and close before the line is written: no SIGPIPE for that.
        [[maybe_unused]] auto written = ::send(fd, line, sizeof(line) - 1, MSG_NOSIGNAL);
        char reply[64] = {};
        // One byte stays free, so the reply remains zero-terminated. The comparison wants the
        // exact length as well as the bytes.
        ssize_t got = ::read(fd, reply, sizeof(reply) - 1);
        ::_exit(got == ssize_t(sizeof(refused) - 1) && std::memcmp(reply, refused, sizeof(refused) - 1) == 0
                    ? 0
                    : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child; the exit code means nothing then.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The line begins with "good", so the handler would have kept it had it been passed on.
    EXPECT_TRUE(running.taken().empty());
}
