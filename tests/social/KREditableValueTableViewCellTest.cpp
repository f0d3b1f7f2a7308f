/*
 * Lays out one editable table row in a 320 by 44 frame and drives its value field as a user would,
 * checking frames, the text after an edit and the calls the delegate gets. Expected widths are
 * computed from the cell's own fonts, so the checks follow whatever fonts are in use. Layout tests
 * go through fill(), which asks for a fresh layout; typing tests go through the text field's
 * static handlers, which act on the field being edited. That field is static state shared between
 * tests, so the fixture ends any editing when a test is over.
 */
#include "social/views/KREditableValueTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "social/views/KREditableValueTableViewCellDelegate.h"

#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>

using social::KREditableValueTableViewCell;

namespace {

// Stores the field's text with the kind of call, which shows whether the text had already been
// changed when the delegate was told.
struct Calls : social::KREditableValueTableViewCellDelegate {
    std::vector<std::string> calls;
    void didBeginEditingInKREditableValueTableViewCell(KREditableValueTableViewCell& cell) override {
        calls.push_back("begin " + cell.valueTextField().text());
    }
    void didEndEditingInKREditableValueTableViewCell(KREditableValueTableViewCell& cell) override {
        calls.push_back("end " + cell.valueTextField().text());
    }
};

class KREditableValueTableViewCellTest : public testing::Test {
protected:
    KREditableValueTableViewCellTest() {
        cell->setFrame({0, 0, 320, 44});
        window.addSubview(cell);
        cell->layoutIfNeeded();
    }
    // Runs before the members are destroyed, so the delegate still exists to receive the "end"
    // call. Without this, a test that stops while editing would leave its field as the static
    // editing field for the next one.
    ~KREditableValueTableViewCellTest() override {
        if (auto* open = ui::TextField::editingField())
            open->resignFirstResponder();
    }
    void fill(const std::string& caption, const std::string& value, const std::string& unit) {
        cell->textLabel().setText(caption);
        cell->valueTextField().setText(value);
        cell->dimensionLabel().setText(unit);
        // Marks the layout stale first, since layoutIfNeeded() alone may find nothing to do after
        // a change of text.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    // Rounded up to whole points, as the layout is expected to do; a raw text width would miss the
    // exact comparisons.
    static double width(const ui::Font& font, const std::string& text) {
        return std::ceil(font.sizeOfText(text).width);
    }
    double captionWidth() const { return cell->textLabel().frame().width(); }

    testing_support::SimulatedTime time;
    ui::Window window{{320, 480}, 1};
    ui::HeadlessDriver driver{window};
    Calls delegate;
    std::shared_ptr<KREditableValueTableViewCell> cell =
        std::make_shared<KREditableValueTableViewCell>(&delegate, "Value");
};

// From the right end: 5 of margin, the unit, 15 of gap, then the field. An empty unit takes its
// margin away too, so the field ends at w - 15 and not at w - 0 - 5 - 15 = w - 20.
TEST_F(KREditableValueTableViewCellTest, AtRestTheUnitTakesTheRightEndAndTheCaptionItsTextWidth) {
    EXPECT_EQ(cell->style(), ui::TableViewCellStyle::Value1);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->valueTextField().autocorrectionType(), ui::AutocorrectionType::No);
    fill("Weight", "72", "kg");
    double w = std::floor(cell->contentView().bounds().width());
    double unit = width(cell->dimensionLabel().font(), "kg");
    EXPECT_EQ(cell->dimensionLabel().frame(), ui::Rect(w - unit - 5, 0, unit, 44));
    EXPECT_EQ(cell->textLabel().frame(), ui::Rect(5, 0, width(cell->textLabel().font(), "Weight"), 44));
    ui::Rect field = cell->valueTextField().frame();
    EXPECT_EQ(field.x(), cell->textLabel().frame().maxX() + 5);
    EXPECT_EQ(field.maxX(), w - unit - 5 - 15);

    fill("Weight", "72", ""); // no unit: the value runs to 15 from the end
    EXPECT_EQ(cell->valueTextField().frame().maxX(), w - 15);
}

// A caption that fits in half of w keeps its text width whatever the value. A longer one gets what
// the value leaves over, but no less than half.
TEST_F(KREditableValueTableViewCellTest, TheCaptionGivesWayToALongValueAndToEditing) {
    const std::string longCaption = "The distance walked before the alarm rang";
    const std::string longValue = "123456789012345678901234567890";
    double w = std::floor(cell->contentView().bounds().width()) - 15;
    const ui::Font& captionFont = cell->textLabel().font();
    const ui::Font& valueFont = cell->valueTextField().font();
    // Both long texts must exceed half the width, or the last case below would not reach the even
    // split.
    ASSERT_GT(width(captionFont, longCaption), w / 2);
    ASSERT_GT(width(valueFont, longValue), w / 2);

    struct Case {
        std::string caption, value;
        double expected;
    };
    for (const auto& c : {Case{longCaption, "7", w - width(valueFont, "7")},
                          Case{"Steps", longValue, width(captionFont, "Steps")},
                          Case{longCaption, "1234567890", w - width(valueFont, "1234567890")},
                          Case{longCaption, longValue, w / 2}}) {
        SCOPED_TRACE(c.caption + " / " + c.value);
        fill(c.caption, c.value, "");
        EXPECT_DOUBLE_EQ(captionWidth(), c.expected);
        EXPECT_DOUBLE_EQ(cell->valueTextField().frame().x(), 5 + c.expected + 5);
    }

    // While the value is edited the caption takes at most half, and its width comes back after.
    fill(longCaption, "7", "");
    // No layout is requested here or after resigning, so starting and ending the edit must lay the
    // row out again by themselves.
    cell->valueTextField().becomeFirstResponder();
    EXPECT_DOUBLE_EQ(captionWidth(), w / 2);
    cell->valueTextField().resignFirstResponder();
    EXPECT_DOUBLE_EQ(captionWidth(), w - width(valueFont, "7"));

    // A secure value is measured as letters "w", not by what it hides.
    fill(longCaption, "iiiiiiii", "");
    // Eight narrow letters become eight wide ones, so the caption has to shrink although the text
    // is unchanged.
    cell->valueTextField().setSecureTextEntry(true);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(captionWidth(), w - width(valueFont, "wwwwwwww"));
}

TEST_F(KREditableValueTableViewCellTest, SetWidthsLayTheRowOutAtThoseWidths) {
    // Setting widths turns automatic sizing off; it comes before fill() so that the layout forced
    // there uses them.
    cell->setLabelWidth(120);
    cell->setDimensionWidth(30);
    EXPECT_FALSE(cell->sizesAutomatically());
    fill("Weight", "72", "kg");
    ui::Rect caption = cell->textLabel().frame();
    EXPECT_EQ(caption.width(), 120);
    EXPECT_LE(caption.height(), 44);
    EXPECT_EQ(cell->valueTextField().frame(), ui::Rect(caption.maxX() + 15, 7, 300 - 20, 31));
    EXPECT_EQ(cell->dimensionLabel().frame().x(), cell->valueTextField().frame().maxX() + 15);
    EXPECT_EQ(cell->dimensionLabel().frame().width(), 30);
}

// Zeros go only when all the decimals are zero: "12.00" becomes "12" but "12.50" stays whole, and
// "100" has no decimals to drop. A plain zero becomes empty, so typing starts afresh. The "begin"
// call already carries the shortened text.
TEST_F(KREditableValueTableViewCellTest, EditingStartsWithoutTrailingZeroDecimals) {
    struct Case {
        std::string value, edited;
    };
    for (const auto& c :
         {Case{"0", ""}, Case{"0.00", ""}, Case{"0.0", ""}, Case{"12.00", "12"}, Case{"12.0", "12"},
          Case{"5'0", "5"}, Case{"5'00", "5"}, Case{"100", "100"}, Case{"12.50", "12.50"},
          Case{"12.05", "12.05"}, Case{"5'08", "5'08"}, Case{"", ""}}) {
        SCOPED_TRACE(c.value);
        delegate.calls.clear();
        cell->valueTextField().setText(c.value);
        ASSERT_TRUE(cell->valueTextField().becomeFirstResponder());
        EXPECT_EQ(cell->valueTextField().text(), c.edited);
        EXPECT_TRUE(ui::TextField::handleKey("Return"));
        EXPECT_FALSE(cell->valueTextField().isEditing());
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin " + c.edited, "end " + c.edited}));
    }
}

TEST_F(KREditableValueTableViewCellTest, OnlyCharactersOfTheValidSetMayBeTyped) {
    ui::TextField& field = cell->valueTextField();
    field.becomeFirstResponder();
    ui::TextField::handleText("7x"); // no set: anything
    EXPECT_EQ(field.text(), "7x");
    field.setText("");
    cell->setValidCharacterSet("0123456789.'½");
    // Input is accepted or refused as a whole: "5x" adds nothing, not even its 5. The "½" takes
    // several bytes in UTF-8 and must still match as one character.
    for (const char* typed : {"12", ".", "5x", "½", "€", "'"})
        ui::TextField::handleText(typed);
    EXPECT_EQ(field.text(), "12.½'");
}

TEST_F(KREditableValueTableViewCellTest, ARowTakenAwayWhileEditingEndsItsEditing) {
    cell->valueTextField().becomeFirstResponder();
    ASSERT_NE(ui::TextField::editingField(), nullptr);
    cell->removeFromSuperview();
    // Drops the test's own reference, so the check that follows also covers a field whose row has
    // been let go.
    cell.reset();
    EXPECT_EQ(ui::TextField::editingField(), nullptr);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin ", "end "})); // leaving the window ends it
}

} // namespace
