/*
 * Runs the idle timer against a fake login manager and checks both what the timer reports and what
 * the manager sees. A timer call goes over a private bus to the fake, which records the request
 * and answers with one end of a pipe; the test then polls the other end to learn whether the timer
 * still holds it. The bus address comes from an environment variable, so it has to be set before a
 * timer first needs the bus. The last test leaves the login manager out and follows the SDL screen
 * saver switch and the main run loop instead.
 */
#include "platform/device/IdleTimer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include <array>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

using device::IdleTimer;
using testing_support::BusService;
using testing_support::PrivateBus;

namespace {

// Plays systemd-logind: hands out one end of a pipe per inhibitor and keeps the other, which
// sees the end of the pipe once the client lets the inhibitor go.
struct FakeLogin {
    std::mutex mutex;
    // The four strings of each request, in order of arrival; entry i belongs to the pipe in
    // keptEnds[i].
    std::vector<std::array<std::string, 4>> calls;
    std::vector<int> keptEnds;

    ~FakeLogin() {
        for (int file : keptEnds)
            close(file);
    }

    static int inhibit(sd_bus_message* message, void* userData, sd_bus_error*) {
        auto& login = *static_cast<FakeLogin*>(userData);
        const char* fields[4] = {};
        int result = sd_bus_message_read(message, "ssss", &fields[0], &fields[1], &fields[2], &fields[3]);
        if (result < 0)
            return result;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -errno;
        {
            std::lock_guard lock(login.mutex);
            // Both lists grow under one lock, so an index means the same inhibitor in each of
            // them.
            login.calls.push_back({fields[0], fields[1], fields[2], fields[3]});
            login.keptEnds.push_back(ends[0]);
        }
        result = sd_bus_reply_method_return(message, "h", ends[1]);
        // The reply carries its own duplicate of the descriptor. If this copy stayed open, the
        // pipe would never end and held() would report every inhibitor as still held.
        close(ends[1]);
        return result;
    }

    // Whether the client still holds inhibitor `index`: its pipe has not ended. Waits up to
    // ten seconds for the end, which the bus daemon may close a moment after the client.
    bool held(std::size_t index, bool expectHeld) {
        int file;
        {
            // Locked only for the lookup, so a long poll does not block a request that arrives
            // meanwhile.
            std::lock_guard lock(mutex);
            file = keptEnds.at(index);
        }
        pollfd watch = {file, POLLIN, 0};
        // Nothing is ever written to the pipe, so the one possible event is the hang-up, which
        // poll reports without being asked. A result of 0 means no event came, hence still held.
        // With expectHeld the timeout is 0 and the answer is immediate.
        return poll(&watch, 1, expectHeld ? 0 : 10000) == 0;
    }
};

const sd_bus_vtable loginVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", FakeLogin::inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

class IdleTimerTest : public testing::Test {
protected:
    IdleTimerTest() {
        // No test reaches the machine's own system bus.
        environment.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder.path() / "no-bus").string());
    }

    // Declared before the environment, so the variables are restored before the folder goes.
    testing_support::TemporaryDirectory folder;
    testing_support::ScopedEnvironment environment;
};

// A fake logind on a private bus that the test's system bus address names.
struct LoginOnPrivateBus {
    explicit LoginOnPrivateBus(testing_support::ScopedEnvironment& environment)
        : service(bus.address(), "org.freedesktop.login1", "/org/freedesktop/login1",
                  "org.freedesktop.login1.Manager", loginVtable, &login) {
        environment.set("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
    }
    // The order of these members matters: the service needs the bus address and a pointer to login
    // when it is built, and it is destroyed before either of them.
    PrivateBus bus;
    FakeLogin login;
    BusService service;
};

} // namespace

TEST_F(IdleTimerTest, HoldsALogindInhibitorWhileDisabled) {
    LoginOnPrivateBus logind(environment);
    ASSERT_FALSE(logind.bus.address().empty());
    FakeLogin& login = logind.login;

    IdleTimer timer;
    timer.setIdleTimerDisabled(true);
    timer.setIdleTimerDisabled(true); // the engine re-asserts every second: no second inhibitor
    EXPECT_EQ(timer.state(), (IdleTimer::State{true, false, true, 1}));
    {
        std::lock_guard lock(login.mutex);
        ASSERT_EQ(login.calls.size(), 1u);
        // The strings are what, who, why and mode; the reason at index 2 is left unchecked.
        EXPECT_EQ(login.calls[0][0], "idle:sleep");
        EXPECT_EQ(login.calls[0][1], "Orvelle");
        EXPECT_EQ(login.calls[0][3], "block");
    }
    EXPECT_TRUE(login.held(0, true));

    timer.setIdleTimerDisabled(false);
    EXPECT_FALSE(login.held(0, false));
    // The last number counts inhibitors ever taken, so it stays at 1 after the release and reaches
    // 2 with the next disabling below.
    EXPECT_EQ(timer.state(), (IdleTimer::State{false, false, false, 1}));

    timer.setIdleTimerDisabled(true);
    EXPECT_EQ(timer.state().inhibitorsTaken, 2);
    EXPECT_TRUE(login.held(1, true));
}

TEST_F(IdleTimerTest, WithoutALoginManagerLogsOnceAndKeepsTheState) {
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    IdleTimer timer;
    // Two of the three calls ask for an inhibitor and both fail, yet a single line may be logged.
    for (bool disabled : {true, false, true})
        timer.setIdleTimerDisabled(disabled);
    EXPECT_EQ(timer.state(), (IdleTimer::State{true, false, false, 0}));
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 is a prefix test; the rest of the line depends on the system's error
    // text.
    EXPECT_EQ(lines[0].rfind("keep awake: open the system bus: ", 0), 0u) << lines[0];
}

TEST_F(IdleTimerTest, HoldsKeepItDisabledUntilTheLastGoesWhateverTheFlagSays) {
    LoginOnPrivateBus logind(environment);
    ASSERT_FALSE(logind.bus.address().empty());
    FakeLogin& login = logind.login;

    IdleTimer timer;
    auto first = std::make_unique<IdleTimer::Hold>(timer);
    // The fifth number counts the holds that are alive.
    EXPECT_EQ(timer.state(), (IdleTimer::State{true, false, true, 1, 1}));
    timer.setIdleTimerDisabled(true); // the alarm's flag joins in
    {
        IdleTimer::Hold second(timer);
        timer.setIdleTimerDisabled(false); // the alarm lets go while the holds stay
        // The flag is off but two holds remain, so the timer stays disabled on the same single
        // inhibitor.
        EXPECT_EQ(timer.state(), (IdleTimer::State{true, false, true, 1, 2}));
    }
    EXPECT_TRUE(timer.isIdleTimerDisabled());
    first.reset();
    EXPECT_EQ(timer.state(), (IdleTimer::State{false, false, false, 1, 0}));
    EXPECT_FALSE(login.held(0, false));

    // The reverse case: the flag takes a second inhibitor, and a hold that comes and goes neither
    // takes a third nor clears the flag.
    timer.setIdleTimerDisabled(true);
    { IdleTimer::Hold hold(timer); }
    EXPECT_EQ(timer.state(), (IdleTimer::State{true, false, true, 2, 0}));
}

TEST_F(IdleTimerTest, InhibitsTheScreenSaverOnTheMainThreadOnceVideoIsUp) {
    foundation::LogCapture quiet([](std::string_view) {});
    IdleTimer timer;
    timer.setIdleTimerDisabled(true);
    EXPECT_FALSE(timer.state().screenSaverInhibited) << "no window, no screen saver to hold off";

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL turns the screen saver off by itself when video starts, so it is turned on first;
    // otherwise the check below would pass without the timer doing anything.
    SDL_EnableScreenSaver();
    // The timer was disabled before video existed, so this call has to apply the earlier request.
    timer.displayStarted();
    EXPECT_TRUE(timer.state().screenSaverInhibited);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());

    // From another thread the change waits for the main loop.
    std::thread([&] { timer.setIdleTimerDisabled(false); }).join();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    foundation::RunLoop::main().runPending();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(timer.state().screenSaverInhibited);
    SDL_Quit();
}
