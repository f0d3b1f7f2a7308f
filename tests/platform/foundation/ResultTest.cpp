/*
 * Checks that a Result holds either a value or an error, that context is put in front of an error
 * message, and that taking the value of an error aborts.
 */
#include "platform/foundation/Result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using foundation::Error;
using foundation::Result;

namespace {

// Both returns convert implicitly to the Result. Zero counts as an error, which the death test
// uses.
Result<int> parsePositive(int value) {
    if (value <= 0)
        return Error("parse: not positive");
    return value;
}

} // namespace

TEST(Result, CarriesValueOrError) {
    auto good = parsePositive(3);
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(*good, 3);
    EXPECT_EQ(good.value_or(7), 3);

    auto bad = parsePositive(-1);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "parse: not positive");
    EXPECT_EQ(bad.value_or(7), 7);
}

TEST(Result, VoidResultAndContext) {
    Result<void> ok;
    EXPECT_TRUE(ok);
    // The outermost context comes first, then the operation, then the system's text for ENOENT.
    Result<void> failed = Error::fromErrno("open night log", ENOENT).withContext("night 1");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "night 1: open night log: No such file or directory");
}

TEST(ResultDeathTest, ValueOfAnErrorAbortsWithTheMessage) {
    auto bad = parsePositive(0);
    // The statement runs in a child process, so its abort does not end the test run.
    EXPECT_DEATH((void)bad.value(), "parse: not positive");
}
