/*
 * Checks the text form of a UUID: upper-case hex in groups of 8-4-4-4-12, first for fixed bytes
 * and then for 200 random identifiers.
 */
#include "platform/foundation/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using foundation::Uuid;

TEST(Uuid, TextFormOfKnownBytes) {
    Uuid uuid(
        {0x12, 0x3e, 0x45, 0x67, 0xe8, 0x9b, 0x42, 0xd3, 0xa4, 0x56, 0x42, 0x66, 0x14, 0x17, 0x40, 0x00});
    EXPECT_EQ(uuid.string(), "123E4567-E89B-42D3-A456-426614174000");
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string text = Uuid::random().string();
        ASSERT_EQ(text.size(), 36u) << text;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(text[k], '-') << text;
            else
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[k])) ||
                            (text[k] >= 'A' && text[k] <= 'F'))
                    << text;
        }
        // Index 14 is the upper half of byte 6, the version.
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 is the upper half of byte 8, whose top bits 10 leave 8, 9, A or B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
