/*
 * Checks which installed family a font name leads to and how text is measured with a font. Widths
 * are compared with ranges or with each other, so small differences in rendering do no harm.
 */
#include "platform/ui/Font.h"
#include "platform/ui/TextEngine.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(FontTest, TheScreensFontNamesResolveToNimbusSans) {
    struct Case {
        const char* name;
        const char* family;
    };
    // The last name exists nowhere and shows the fallback: an unknown font gives the regular
    // family, not an error.
    for (auto [name, family] :
         {Case{"Helvetica", "Nimbus Sans"}, Case{"Helvetica-Bold", "Nimbus Sans Bold"},
          Case{"HelveticaNeue", "Nimbus Sans"}, Case{"HelveticaNeue-Bold", "Nimbus Sans Bold"},
          Case{"Helvetica-Neue", "Nimbus Sans"}, Case{"NoSuchFontAnywhere", "Nimbus Sans"}})
        EXPECT_EQ(TextEngine::resolvedFamily(Font(name, 17)), family) << name;
}

TEST(FontTest, TextIsMeasuredOnOneLineOrWrappedToAWidth) {
    Font font("Helvetica", 17);
    Size line = font.sizeOfText("The quick brown fox jumps over the lazy dog");
    EXPECT_GT(line.width, 250);
    EXPECT_LT(line.width, 400);
    EXPECT_NEAR(line.height, font.lineHeight(), 0.5);
    Size wrapped = font.sizeOfText("The quick brown fox jumps over the lazy dog", 120);
    EXPECT_LE(wrapped.width, 120);
    // The line is over 250 points wide, so at 120 a line it needs at least three lines.
    EXPECT_GE(wrapped.height, 3 * font.lineHeight() - 1);
    EXPECT_GT(Font("Helvetica-Bold", 17).sizeOfText("Alarm").width, font.sizeOfText("Alarm").width);
    EXPECT_NEAR(Font("Helvetica", 34).sizeOfText("Alarm").width, 2 * font.sizeOfText("Alarm").width, 1);
    EXPECT_EQ(font.sizeOfText("").width, 0);
}
