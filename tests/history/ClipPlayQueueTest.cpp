#include "history/ClipPlayQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvelle::ClipPlayQueue;
using orvelle::SoundEventInfo;
using Tap = ClipPlayQueue::Tap;

const std::vector<SoundEventInfo> First{{100, 110, 0}, {130, 140, 0}};
const std::vector<SoundEventInfo> Second{{1000, 1010, 0}};

TEST(ClipPlayQueueTest, TapPlaysTapAgainStopsAnotherMarkerReplaces) {
    ClipPlayQueue queue;
    EXPECT_EQ(queue.tap(First), Tap::Started);
    ASSERT_NE(queue.front(), nullptr);
    EXPECT_EQ(queue.front()->start, 100);
    EXPECT_EQ(queue.back()->start, 130);

    queue.playStopped(); // the first clip ended; the last stays queued while it plays
    EXPECT_EQ(queue.front()->start, 130);
    EXPECT_EQ(queue.tap(First), Tap::Stopped);
    EXPECT_TRUE(queue.empty());

    EXPECT_EQ(queue.tap(First), Tap::Started);
    EXPECT_EQ(queue.tap(Second), Tap::Started);
    EXPECT_EQ(queue.front()->start, 1000);

    EXPECT_EQ(queue.tap({}), Tap::Stopped); // away from the markers
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.front(), nullptr);
    EXPECT_EQ(queue.back(), nullptr);
}

TEST(ClipPlayQueueTest, QueueRunsOutClipByClip) {
    ClipPlayQueue queue;
    queue.tap(First);
    queue.playStopped();
    queue.playStopped();
    EXPECT_TRUE(queue.empty());
    queue.playStopped(); // a late callback on an empty queue
    EXPECT_TRUE(queue.empty());
    // Once played out, the same marker plays again.
    EXPECT_EQ(queue.tap(First), Tap::Started);
}

} // namespace
