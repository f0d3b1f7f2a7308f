/*
 * Checks the scratch file writer against real files: the second argument of open decides between
 * emptying and appending, and one writer is reopened several times to show that neither content
 * nor a failure carries over wrongly.
 */
#include "packs/loaders/ScratchFileWriter.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

using packs::ScratchFileWriter;

TEST(ScratchFileWriter, WritesItsPiecesInOrderAndAppendsOrEmptiesOnOpening) {
    testing_support::TemporaryDirectory folder;
    const auto path = folder.path() / "scratch.tmp";
    ScratchFileWriter writer;
    ASSERT_TRUE(writer.open(path, true));
    std::string whole;
    for (int piece = 0; piece < 200; ++piece) {
        // Lengths run from 1000 to 1199 and letters repeat after 26 pieces, so a lost or swapped
        // piece changes the text.
        std::string bytes(1000 + piece, char('a' + piece % 26));
        writer.append(bytes);
        whole += bytes;
    }
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testing_support::readFileText(path), whole);

    // Passing false keeps the earlier 200 pieces, so the tail lands after them.
    ASSERT_TRUE(writer.open(path, false));
    writer.append("tail");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testing_support::readFileText(path), whole + "tail");

    ASSERT_TRUE(writer.open(path, true));
    writer.append("new");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testing_support::readFileText(path), "new");
    writer.append("after closing"); // nothing to write to
    EXPECT_EQ(testing_support::readFileText(path), "new");
}

TEST(ScratchFileWriter, AFailedWriteIsReportedUntilTheNextOpening) {
    testing_support::TemporaryDirectory folder;
    ScratchFileWriter writer;
    EXPECT_FALSE(writer.open(folder.path() / "missing" / "scratch.tmp", true));
    ASSERT_TRUE(writer.open("/dev/full", false)); // every write fails: no space left
    writer.append(std::string(1 << 16, 'x'));
    EXPECT_FALSE(writer.close());
    EXPECT_TRUE(writer.failed());
    // The same writer is used again, to show that a successful open clears the failure.
    ASSERT_TRUE(writer.open(folder.path() / "scratch.tmp", true));
    EXPECT_FALSE(writer.failed());
    writer.append("ok");
    EXPECT_TRUE(writer.close());
}
