/*
 * Checks the two ways of controlling output volume: "gain", which sets the gain of the program's
 * own mixer, and PulseAudio, which controls the sound server's default device. A ChangeRecorder
 * listens for the notifications of one volume object; they arrive only when the main run loop
 * runs, so tests pump it before they look. The PulseAudio test starts a private server and
 * connects two clients to it, so that a change by one can be seen by the other.
 */
#include "platform/media/OutputVolume.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Mixer.h"
#include "platform/media/MixerVoice.h"
#include "platform/media/PcmBuffer.h"
#include "platform/media/PulseOutputVolume.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

using foundation::NotificationCenter;
using foundation::RunLoop;
using media::OutputVolume;

extern char** environ;

namespace {

// Records the volume changes posted for one volume object.
struct ChangeRecorder {
    // Observes only notifications sent by this volume object, so two recorders side by side do not
    // mix their changes. The callback keeps this, so a recorder must stay where it was built.
    explicit ChangeRecorder(const OutputVolume& volume)
        : observation(NotificationCenter::defaultCenter().addObserver(
              OutputVolume::didChangeNotification, &volume,
              [this](const foundation::Notification& notification) {
                  volumes.push_back(notification.userInfo["Volume"].doubleValue());
              })) {}
    std::vector<double> volumes;
    // Declared after volumes so that the vector exists before the observer is registered and
    // outlives the observation.
    foundation::Observation observation;
};

// A sound server of the test's own, with one silent output device, on a socket in a
// temporary folder; stopped when the object goes (and by itself 10 s after its last client,
// should a test die). It starts as a daemon, whose first process returns once the server
// accepts connections.
class PrivateSoundServer {
public:
    // If a step fails the constructor simply returns with m_pid still 0, which started() reports
    // as false, so a test must check that before using the address.
    PrivateSoundServer() {
        auto folder = m_folder.path().string();
        m_address = "unix:" + folder + "/native";
        std::vector<std::string> arguments = {
            "pulseaudio",
            "-n",
            "--daemonize=yes",
            "--exit-idle-time=10",
            "--disable-shm=yes",
            "--use-pid-file=yes",
            "--system=no",
            "--log-level=error",
            "-L",
            "module-null-sink sink_name=orvelle_test",
            "-L",
            "module-native-protocol-unix auth-anonymous=1 socket=" + folder + "/native"};
        // This is the server's whole environment, not an addition to the test's own. It points the
        // home, runtime and state folders into the temporary folder, away from the user's own
        // sound server.
        std::vector<std::string> environment = {
            "HOME=" + folder, "XDG_RUNTIME_DIR=" + folder, "PULSE_RUNTIME_PATH=" + folder + "/runtime",
            "PULSE_STATE_PATH=" + folder + "/state", "PATH=/usr/bin:/bin"};
        // These hold pointers into the strings above, so the two string lists must not change
        // until the process has been spawned. Both arrays end in a null pointer, as posix_spawnp
        // requires.
        std::vector<char*> argv, envp;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t starter = 0;
        int status = 0;
        // The process started here is only the launcher. Waiting for it to exit with status 0
        // means the daemon is ready, so no polling of the socket is needed.
        if (posix_spawnp(&starter, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0 ||
            waitpid(starter, &status, 0) != starter || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return;
        // The daemon's process id differs from the launcher's, so it is read from the pid file in
        // the runtime folder set above. If the file cannot be read, m_pid stays 0.
        std::ifstream pidFile(m_folder.path() / "runtime/pid");
        pidFile >> m_pid;
    }
    ~PrivateSoundServer() {
        // The check matters: kill() with a pid of 0 would signal the test's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }
    const std::string& address() const { return m_address; }

private:
    // Members are destroyed after the destructor's body, so the signal is sent before the folder
    // is removed.
    testing_support::TemporaryDirectory m_folder;
    std::string m_address;
    pid_t m_pid = 0;
};

} // namespace

TEST(OutputVolumeTest, GainIsTheMixersOutputGainAndEveryChangeIsPosted) {
    auto mixer = std::make_shared<media::Mixer>(1000, 1);
    auto made = OutputVolume::make("gain", mixer, {});
    ASSERT_TRUE(made);
    OutputVolume& volume = **made;
    ChangeRecorder changes(volume);
    EXPECT_EQ(volume.name(), "gain");
    EXPECT_DOUBLE_EQ(volume.volume(), 1.0);

    auto voice = media::MixerVoice::withBuffer(
        std::make_shared<media::PcmBuffer>(media::PcmBuffer{1000, 1, std::vector<float>(1000, 0.5f)}));
    voice->setLoops(-1);
    voice->setPlaying(true);
    ASSERT_TRUE(mixer->addVoice(voice));
    std::vector<float> out(100);
    // A gain change glides over the first block rendered after it, so that block is thrown away
    // and the second read. The voice holds a constant 0.5, so a volume of 0.4 settles at 0.2.
    auto settled = [&] {
        mixer->render(out.data(), 100); // the glide
        mixer->render(out.data(), 100);
        return out[50];
    };

    volume.setVolume(0.4);
    volume.setVolume(0.4); // no change, no notification
    EXPECT_FLOAT_EQ(settled(), 0.2f);
    volume.setMuted(true);
    EXPECT_TRUE(volume.isMuted());
    EXPECT_FLOAT_EQ(settled(), 0.0f);
    EXPECT_DOUBLE_EQ(volume.volume(), 0.4); // muting keeps the volume
    volume.setMuted(false);
    EXPECT_FLOAT_EQ(settled(), 0.2f);
    // Out of range, so it is held to the maximum of 1.0.
    volume.setVolume(3.0);
    EXPECT_DOUBLE_EQ(volume.volume(), 1.0);

    EXPECT_TRUE(changes.volumes.empty()); // posted on the main run loop
    RunLoop::main().runPending();
    // Five setter calls leave two notifications: the repeated 0.4 and the two mute changes post
    // none. Each carries the volume at the time of its change, so 0.4 is still there although the
    // volume is 1.0 by now.
    EXPECT_EQ(changes.volumes, (std::vector<double>{0.4, 1.0}));

    EXPECT_FALSE(OutputVolume::make("loud", mixer, {}));
}

TEST(OutputVolumeTest, PulseFollowsTheDefaultDeviceAndChangesMadeElsewhere) {
    PrivateSoundServer server;
    ASSERT_TRUE(server.started()) << "pulseaudio is needed (scripts/setup installs it)";
    OutputVolume::Options options{.server = server.address()};
    auto ours = media::PulseOutputVolume::connect(options);
    ASSERT_TRUE(ours) << ours.error().message();
    auto theirs = media::PulseOutputVolume::connect(options);
    ASSERT_TRUE(theirs) << theirs.error().message();
    EXPECT_EQ((*ours)->deviceName(), "orvelle_test");
    EXPECT_DOUBLE_EQ((*ours)->volume(), 1.0);
    EXPECT_FALSE((*ours)->isMuted());

    ChangeRecorder ourChanges(**ours);
    ChangeRecorder theirChanges(**theirs);
    (*ours)->setMuted(true);
    (*ours)->setVolume(0.25);
    EXPECT_DOUBLE_EQ((*ours)->volume(), 0.25); // read back at once
    // The other client hears of both from the server; the server may report them in one
    // change or in several.
    auto heard = [](const ChangeRecorder& changes, double volume) {
        return !changes.volumes.empty() && std::fabs(changes.volumes.back() - volume) < 1e-4;
    };
    // Waits for both volume and mute, as they may arrive separately. The loop must run for the
    // notifications to come in, and it gives up after 30 s.
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return heard(theirChanges, 0.25) && (*theirs)->isMuted(); }, 30));
    EXPECT_NEAR((*theirs)->volume(), 0.25, 1e-4);
    // The server tells this client of its own change as well, and that echo must not be posted a
    // second time.
    EXPECT_EQ(ourChanges.volumes, (std::vector<double>{0.25})); // our own change, posted once

    (*theirs)->setMuted(false);
    (*theirs)->setVolume(0.75);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return heard(ourChanges, 0.75) && !(*ours)->isMuted(); }, 30));
    EXPECT_NEAR((*ours)->volume(), 0.75, 1e-4);
}

TEST(OutputVolumeTest, PulseWithoutAServerIsAnError) {
    testing_support::TemporaryDirectory folder;
    // Nothing listens at this path, so connect() must return an error and not an object that fails
    // later.
    auto volume = media::PulseOutputVolume::connect({.server = "unix:" + (folder.path() / "none").string()});
    ASSERT_FALSE(volume);
    EXPECT_NE(volume.error().message().find("connect to sound server"), std::string::npos);
}
