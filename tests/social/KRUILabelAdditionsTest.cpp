/*
 * Checks the height of a label's wrapped text: 0 without text, greater when the width is smaller,
 * and limited at the top.
 */
#include "social/views/KRUILabelAdditions.h"

#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <string>

using social::KRUILabelAdditions;

namespace {

TEST(KRUILabelAdditionsTest, ContentHeightWrapsWithinTheWidthAndStopsAt2000) {
    ui::Label label({0, 0, 100, 10});
    EXPECT_EQ(KRUILabelAdditions::contentHeight(label), 0);
    label.setText("several words that need more than one line at this width");
    double narrow = KRUILabelAdditions::contentHeight(label);
    EXPECT_GT(narrow, KRUILabelAdditions::contentHeightForWidth(label, 1000));
    EXPECT_EQ(KRUILabelAdditions::contentHeightForWidth(label, 100), narrow);
    std::string tall;
    // 400 words at a width of 20 wrap far enough to reach the limit, so exactly 2000 is expected.
    for (int i = 0; i < 400; ++i)
        tall += "line ";
    label.setText(tall);
    EXPECT_EQ(KRUILabelAdditions::contentHeightForWidth(label, 20), 2000);
}

} // namespace
