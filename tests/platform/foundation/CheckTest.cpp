/*
 * Checks that a false condition aborts with a helpful message and a true one lets the program
 * continue.
 */
#include "platform/foundation/Check.h"

#include <gtest/gtest.h>

namespace {

// Counts calls, so a macro that expanded its condition twice would be caught.
int evaluations = 0;
bool countedTrue() {
    ++evaluations;
    return true;
}

} // namespace

TEST(CheckDeathTest, AFailedCheckPrintsWhereWhatAndHowToFixThenAborts) {
    int children = 0;
    EXPECT_DEATH(
        ORVELLE_CHECK(children > 0, "Give the family at least one child."),
        "CheckTest\\.cpp:[0-9]+: check failed: children > 0\n  Give the family at least one child\\.");
}

TEST(CheckTest, APassingCheckEvaluatesItsConditionOnceAndGoesOn) {
    evaluations = 0;
    ORVELLE_CHECK(countedTrue(), "never printed");
    EXPECT_EQ(evaluations, 1);
}
