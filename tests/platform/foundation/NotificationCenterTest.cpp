/*
 * Exercises observer matching, removal during a post, and removal while another thread is inside
 * the handler. Handlers record what they saw in locals captured by reference, so those locals must
 * outlive the posts.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using foundation::Dictionary;
using foundation::Notification;
using foundation::NotificationCenter;
using foundation::Observation;

TEST(NotificationCenter, DeliversByNameAndObject) {
    NotificationCenter center;
    int sender = 0, other = 0;
    std::vector<std::string> received;
    // A null object accepts any sender, and the empty name used further down accepts any
    // notification name.
    Observation byName = center.addObserver("DoAlarm", nullptr, [&](const Notification& n) {
        received.push_back("name:" + n.name + ":" + n.userInfo["Mask"].stringValue());
    });
    Observation byObject =
        center.addObserver("DoAlarm", &sender, [&](const Notification&) { received.push_back("object"); });
    Observation everything =
        center.addObserver("", nullptr, [&](const Notification& n) { received.push_back("all:" + n.name); });

    center.post("DoAlarm", &other, Dictionary{{"Mask", "x"}});
    // Posted without user info, so the "Mask" lookup yields an empty string and the entry ends in
    // a bare colon. The sender matches here, which adds "object" between the other two, in order
    // of registration.
    center.post("DoAlarm", &sender);
    center.post("HideInfo");

    std::vector<std::string> expected = {
        "name:DoAlarm:x", "all:DoAlarm", "name:DoAlarm:", "object", "all:DoAlarm", "all:HideInfo"};
    EXPECT_EQ(received, expected);
}

TEST(NotificationCenter, ObserversMayBeRemovedWhilePosting) {
    NotificationCenter center;
    int first = 0, second = 0;
    // Declared ahead of the first handler, which captures it by reference, and filled in before
    // the first post.
    Observation secondObservation;
    Observation firstObservation = center.addObserver("n", nullptr, [&](const Notification&) {
        ++first;
        firstObservation.remove();  // itself
        secondObservation.remove(); // one not called yet in this post
    });
    secondObservation = center.addObserver("n", nullptr, [&](const Notification&) { ++second; });
    center.post("n");
    // The second post shows that both removals last: first stays at 1 and second at 0.
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, RemovalWaitsForACallOnAnotherThread) {
    NotificationCenter center;
    std::atomic<bool> inHandler = false;
    std::atomic<bool> release = false;
    std::atomic<bool> handlerFinished = false;
    Observation observation = center.addObserver("n", nullptr, [&](const Notification&) {
        inHandler = true;
        while (!release)
            std::this_thread::yield();
        handlerFinished = true;
    });
    std::thread poster([&] { center.post("n"); });
    // Removal must not start until the handler is running; otherwise it could win the race and the
    // handler would never be called.
    while (!inHandler)
        std::this_thread::yield();
    // A separate thread has to release the handler, because remove() blocks this one until the
    // handler returns.
    std::thread releaser([&] {
        // Lets the handler end only after removal has begun waiting (or has been tried).
        std::this_thread::yield();
        release = true;
    });
    observation.remove();
    // Checked before joining the poster, since after the join the flag would be true whether or
    // not remove() had waited.
    EXPECT_TRUE(handlerFinished);
    poster.join();
    releaser.join();
}
