/*
 * Plays short sounds through a mixer that the test renders by hand, so that overlapping plays can
 * be checked by exact sample values. Each play() adds a voice to the shared mixer, and finished
 * voices leave it in service(). The audio session is tested apart from this: it keeps its category
 * and active state, and posts interruptions through the main run loop.
 */
#include "platform/media/SystemSounds.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Mixer.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using media::AudioSession;
using media::Mixer;
using media::SystemSounds;
using namespace media_testing;

TEST(SystemSoundsTest, SoundsPlayInFullOverEachOtherAndVibrationIsCounted) {
    testing_support::TemporaryDirectory folder;
    auto path = folder.path() / "click.wav";
    // A constant 0.25 in float format at the mixer's own rate: the output then shows how many
    // copies are sounding, 0.25 for one and 0.5 for two.
    writeSound(path, std::vector<float>(100, 0.25f), 8000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto mixer = std::make_shared<Mixer>(8000, 1);
    SystemSounds sounds(mixer);
    auto click = sounds.createSound(path);
    ASSERT_TRUE(click) << click.error().message();
    EXPECT_NE(*click, SystemSounds::vibrate);

    sounds.play(*click);
    std::vector<float> out(50);
    mixer->render(out.data(), 50);
    sounds.play(*click); // the first is half way through
    sounds.play(12345);  // unknown: nothing
    std::vector<float> rest(200);
    // The second play starts at rest[0], when the first has 50 of its 100 frames left. Both sound
    // up to rest[49], the second alone up to rest[99], and silence follows from rest[100].
    mixer->render(rest.data(), 200);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(rest[0], 0.5f);
    EXPECT_FLOAT_EQ(rest[49], 0.5f);
    EXPECT_FLOAT_EQ(rest[50], 0.25f);
    EXPECT_FLOAT_EQ(rest[99], 0.25f);
    EXPECT_FLOAT_EQ(rest[100], 0.0f);
    mixer->service();
    EXPECT_EQ(mixer->voiceCount(), 0u);

    EXPECT_EQ(sounds.vibrationCount(), 0);
    // The vibration id needs no createSound(); playing it only raises the count here.
    sounds.play(SystemSounds::vibrate);
    sounds.play(SystemSounds::vibrate);
    EXPECT_EQ(sounds.vibrationCount(), 2);
    EXPECT_FALSE(sounds.createSound(folder.path() / "none.caf"));
}

TEST(SystemSoundsTest, SessionKeepsCategoryAndActivationAndPostsInterruptions) {
    AudioSession session;
    EXPECT_EQ(session.category(), media::fourCharCode("medi"));
    EXPECT_EQ(AudioSession::playAndRecord, 0x706c6172u);
    session.setCategory(AudioSession::playAndRecord);
    session.setActive(true);
    EXPECT_EQ(session.category(), AudioSession::playAndRecord);
    EXPECT_TRUE(session.isActive());

    std::vector<bool> began;
    // Limited to this session by the object given, and kept in a variable so that the observation
    // lasts until the notifications are delivered.
    auto observation = foundation::NotificationCenter::defaultCenter().addObserver(
        AudioSession::interruptionNotification, &session, [&](const foundation::Notification& notification) {
            began.push_back(notification.userInfo["Began"].boolValue());
        });
    session.postInterruption(true);
    session.postInterruption(false);
    // Interruptions wait on the main run loop, so began stays empty until this runs; both then
    // arrive in the order posted.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(began, (std::vector<bool>{true, false}));
}
