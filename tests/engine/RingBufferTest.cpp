/*
 * Checks how a ring buffer keeps its storage, element size, capacity and write position in step.
 * Each test sets a layout with alloc, moves the position with write, then compares the raw storage
 * or position with worked values. Storage is read in slot order, not from oldest to newest, so
 * expected contents show where a write wrapped.
 */
#include "engine/RingBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

using orvelle::RingBuffer;

namespace {

// Copies capacity times four bytes, so it suits only buffers allocated with an element size of 4.
std::vector<std::int32_t> contents(const RingBuffer& buffer) {
    std::vector<std::int32_t> values(std::size_t(buffer.capacity()));
    std::memcpy(values.data(), buffer.data(), values.size() * sizeof(std::int32_t));
    return values;
}

} // namespace

TEST(RingBuffer, NewBufferIsEmpty) {
    RingBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.position(), 0);
    EXPECT_EQ(buffer.capacity(), 0);
    EXPECT_EQ(buffer.elementSize(), 0);
}

TEST(RingBuffer, AllocOfTheSameByteSizeKeepsLayoutAndContents) {
    RingBuffer buffer;
    buffer.alloc(8, 6);
    double values[4] = {1.5, 2.5, 3.5, 4.5};
    buffer.write(values, 4);

    buffer.alloc(8, 6);
    // 24 * 2 is 48 bytes, as is 8 * 6, so the call changes nothing, not even the element size.
    buffer.alloc(24, 2);
    EXPECT_EQ(buffer.elementSize(), 8);
    EXPECT_EQ(buffer.capacity(), 6);
    EXPECT_EQ(buffer.position(), 4);
    EXPECT_EQ(buffer.elementsAs<double>()[3], 4.5);

    // 40 bytes differ from 48, so the storage is zeroed; position 4 still lies below capacity 5
    // and stays.
    buffer.alloc(8, 5);
    EXPECT_EQ(buffer.capacity(), 5);
    EXPECT_EQ(buffer.position(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buffer.elementsAs<double>()[i], 0.0);
}

TEST(RingBuffer, PositionPastANewSmallerCapacityStartsAgainAtZero) {
    RingBuffer buffer;
    buffer.alloc(2, 100);
    std::int16_t samples[70] = {};
    buffer.write(samples, 70);
    buffer.alloc(8, 1);
    EXPECT_EQ(buffer.position(), 0);
    double value = 7.0;
    buffer.write(&value, 1);
    EXPECT_EQ(buffer.elementsAs<double>()[0], 7.0);
    EXPECT_EQ(buffer.position(), 0);
}

// Every write, however long and wherever it starts, leaves what writing the elements one by
// one would leave.
TEST(RingBuffer, WritesWrapLikeSingleElementWrites) {
    struct Case {
        std::int32_t start;
        std::int32_t count;
    };
    // With capacity 5, {3, 5} fills the buffer from the middle, {0, 5} ends back at 0, and {4, 12}
    // laps it more than twice, ending at 16 % 5 = 1.
    const Case cases[] = {{0, 3}, {2, 3}, {3, 5}, {0, 5}, {1, 7}, {4, 12}, {0, 0}, {2, 11}};
    for (const Case& testCase : cases) {
        RingBuffer buffer, model;
        buffer.alloc(4, 5);
        model.alloc(4, 5);
        // The lead of -1s only moves the position to start; values count from 100 so that old and
        // new slots differ.
        std::vector<std::int32_t> lead(std::size_t(testCase.start), -1);
        buffer.write(lead.data(), testCase.start);
        model.write(lead.data(), testCase.start);

        std::vector<std::int32_t> values(std::size_t(testCase.count));
        std::iota(values.begin(), values.end(), 100);
        buffer.write(values.data(), testCase.count);
        for (std::int32_t value : values)
            model.write(&value, 1);

        EXPECT_EQ(contents(buffer), contents(model)) << testCase.start << "+" << testCase.count;
        EXPECT_EQ(buffer.position(), model.position()) << testCase.start << "+" << testCase.count;
    }

    RingBuffer buffer;
    buffer.alloc(4, 5);
    std::int32_t values[7] = {1, 2, 3, 4, 5, 6, 7};
    buffer.write(values, 7);
    // 6 and 7 overwrite 1 and 2, leaving the position at 7 % 5 = 2.
    EXPECT_EQ(contents(buffer), (std::vector<std::int32_t>{6, 7, 3, 4, 5}));
    EXPECT_EQ(buffer.position(), 2);
}

TEST(RingBuffer, ResetZeroesStorageAndPosition) {
    RingBuffer buffer;
    buffer.alloc(4, 3);
    std::int32_t values[2] = {9, 8};
    buffer.write(values, 2);
    buffer.reset();
    EXPECT_EQ(buffer.position(), 0);
    EXPECT_EQ(buffer.capacity(), 3);
    EXPECT_EQ(contents(buffer), (std::vector<std::int32_t>{0, 0, 0}));
}
