/*
 * Checks the multi-line text view: editing, cleaning of incoming text, wrapping, scrolling,
 * drawing and loading from an interface description. Input goes through the static functions of
 * TextInput, which serve text fields and text views alike and pass it to whichever is being
 * edited. The Editing delegate logs a change before it is made and the resulting text afterwards,
 * so the log shows both order and effect. Caret rectangles are in content coordinates: adding the
 * view's origin and subtracting its scroll offset gives a point in the window.
 */
#include "platform/ui/TextView.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records the calls; noLineBreaks refuses a "\n".
struct Editing : TextViewDelegate {
    std::vector<std::string> calls;
    bool noLineBreaks = false;
    bool mayBegin = true;

    bool shouldBeginEditing(TextView&) override { return mayBegin; }
    void didBeginEditing(TextView&) override { calls.push_back("begin"); }
    void didEndEditing(TextView&) override { calls.push_back("end"); }
    // One line break refuses the whole replacement, not just the break itself. The request is
    // logged either way.
    bool shouldChangeText(TextView&, TextRange range, const std::string& replacement) override {
        calls.push_back(fmt::format("change {}+{} \"{}\"", range.location, range.length, replacement));
        return !noLineBreaks || replacement.find('\n') == std::string::npos;
    }
    void didChange(TextView& view) override { calls.push_back("changed " + view.text()); }
};

class TextViewTest : public ::testing::Test {
protected:
    std::shared_ptr<TextView> textView(const Rect& frame) {
        auto made = std::make_shared<TextView>(frame);
        made->setDelegate(&editing);
        window.addSubview(made);
        return made;
    }
    // The body runs before the members are destroyed, so the delegate still exists when editing
    // ends. It also keeps the shared editing state from reaching the next test.
    ~TextViewTest() override {
        if (TextInput* open = TextInput::editingInput())
            open->resignFirstResponder();
    }

    testing_support::SimulatedTime time;
    Window window{{300, 200}, 1};
    HeadlessDriver driver{window};
    Editing editing;
};

} // namespace

TEST_F(TextViewTest, TypedTextAndReturnGoInAtTheCaretAndKeysDeleteByCharacters) {
    auto note = textView({10, 10, 280, 120});
    driver.tap(*note);
    ASSERT_TRUE(note->isEditing());
    EXPECT_EQ(TextInput::editingView(), note.get());
    TextInput::handleText("Good night");
    TextInput::handleKey("Return");
    TextInput::handleText("R\xc3\xa9veil");
    // The text is 18 bytes long: 10, the line break, and 7 for "Réveil". The "l" is byte 17, hence
    // "change 17+1".
    EXPECT_TRUE(TextInput::handleKey("Backspace")); // "l"
    // Three steps take the caret from 17 to 14, just behind the "é" in bytes 12 and 13.
    TextInput::handleKey("Left");
    TextInput::handleKey("Left");
    TextInput::handleKey("Left");
    TextInput::handleKey("Backspace"); // the whole "é"
    TextInput::handleKey("Delete");    // "v"
    EXPECT_EQ(note->text(), "Good night\nRei");
    // Ten bytes of "Good night", the line break and the "R" make 12. Backspace moved the caret
    // there from 14, and Delete left it in place.
    EXPECT_EQ(note->caret(), 12u);
    // An accepted edit leaves a pair, "change" with the range in the old text and "changed" with
    // the new text.
    EXPECT_EQ(editing.calls, (std::vector<std::string>{
                                 "begin", "change 0+0 \"Good night\"", "changed Good night",
                                 "change 10+0 \"\n\"", "changed Good night\n",
                                 "change 11+0 \"R\xc3\xa9veil\"", "changed Good night\nR\xc3\xa9veil",
                                 "change 17+1 \"\"", "changed Good night\nR\xc3\xa9vei", "change 12+2 \"\"",
                                 "changed Good night\nRvei", "change 12+1 \"\"", "changed Good night\nRei"}));
    TextInput::handleKey("Escape");
    EXPECT_FALSE(note->isEditing());
    EXPECT_EQ(TextInput::editingInput(), nullptr);
    EXPECT_FALSE(TextInput::handleKey("Left")); // nothing edits: the key is the program's
}

TEST_F(TextViewTest, TextFromOutsideKeepsItsLineBreaksAsWellFormedUtf8) {
    struct Case {
        std::string given, kept;
    };
    // A CR LF pair turns into one line break and a lone CR into one as well, while tabs and other
    // control characters are dropped. Broken UTF-8 gives one U+FFFD per bad byte.
    const Case cases[] = {
        {"one\r\ntwo", "one\ntwo"},
        {"one\rtwo\n\n", "one\ntwo\n\n"},
        {"tab\there\x01\x7f", "tabhere"},
        {"a\xff"
         "b\xe2\x82",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xafx", "\xef\xbf\xbd\xef\xbf\xbdx"}, // an overlong slash is no slash
    };
    auto note = textView({10, 10, 280, 120});
    for (const Case& each : cases) {
        note->setText(each.given);
        EXPECT_EQ(note->text(), each.kept) << each.given;
    }
    EXPECT_TRUE(editing.calls.empty()); // the program's own text goes in without asking
    // Empties the view, so that what is typed next can be compared as one string.
    note->setText("");
    note->becomeFirstResponder();
    for (const Case& each : cases)
        TextInput::handleText(each.given);
    // Typed pieces are cleaned like set text and follow one another at the caret, so the result is
    // the kept forms joined in order.
    std::string typed;
    for (const Case& each : cases)
        typed += each.kept;
    EXPECT_EQ(note->text(), typed);
}

TEST_F(TextViewTest, LongTextWrapsWithinTheWidthAndScrollsToKeepTheCaretInSight) {
    auto note = textView({10, 10, 120, 60});
    note->setFont(Font::systemFont(16));
    double line = std::ceil(note->font().lineHeight());
    note->setText("one two");
    double oneLine = note->contentSize().height;
    // One line plus the inset above and below; the tolerance leaves room for rounding in the
    // layout.
    EXPECT_NEAR(oneLine, line + 2 * TextView::verticalInset, 2);
    note->setText("one two three four five six seven eight nine ten eleven twelve");
    Size content = note->contentSize();
    // The content is as wide as the view, so long text grows downwards and not sideways.
    EXPECT_EQ(content.width, 120);
    EXPECT_GT(content.height, oneLine + 3 * line); // wrapped at words into several lines
    // The height of 0 passed here does not limit the answer: the width alone decides how the text
    // wraps.
    EXPECT_EQ(content, note->sizeThatFits({120, 0}));
    EXPECT_EQ(note->contentOffset().y, 0); // set by code: not scrolled

    // Ten in from the view's left and top edges, which is within "one", so the caret is at most 3.
    driver.tap({20, 20}); // the first line
    EXPECT_LT(note->caret(), 4u);
    // The text holds no line break, so Down moves over wrapped lines. Three steps reach the fourth
    // line, which doesn't fit in a height of 60 and forces the view to scroll.
    TextInput::handleKey("Down");
    TextInput::handleKey("Down");
    TextInput::handleKey("Down");
    TextInput::handleKey("End");
    Rect caret = note->caretRect();
    double top = note->contentOffset().y;
    EXPECT_GT(top, 0);
    // The caret has to lie between the scroll offset and that offset plus the view's height of 60.
    EXPECT_GE(caret.y(), top);
    EXPECT_LE(caret.maxY(), top + 60);

    // A tap on the scrolled text lands on what is shown there.
    driver.tap({15, 10 + caret.midY() - top});
    EXPECT_EQ(note->caretRect().y(), caret.y());
    EXPECT_LE(note->caretRect().x(), TextView::horizontalInset + 1);

    // Deleting the text shrinks the content and the view scrolls back.
    note->setText("short");
    EXPECT_EQ(note->contentSize().height, oneLine);
    // The old offset would lie beyond the shorter content, so it has to fall back to 0.
    EXPECT_EQ(note->contentOffset().y, 0);
}

TEST_F(TextViewTest, ArrowsHomeAndEndMoveOverTheLines) {
    auto note = textView({10, 10, 280, 120});
    // The lines start at offsets 0, 4 and 8, with breaks at 3 and 7 and the end at 13. Editing
    // starts with the caret at that end.
    note->setText("one\ntwo\nthree");
    note->becomeFirstResponder();
    struct Step {
        const char* key;
        std::size_t caret;
    };
    // The steps form a chain: each starts from the caret the one before it left. Right goes from 3
    // to 4 across a line break, and Up from column 5 stops at 7 because "two" has just three
    // columns.
    const Step steps[] = {
        {"Up", 7},                             // from past "three" to the end of the shorter "two"
        {"Home", 4},  {"Up", 0},    {"Up", 0}, // on the first line Up goes to its start
        {"End", 3},   {"Right", 4}, {"Down", 8}, {"Down", 13}, // on the last line Down goes to its end
        {"Left", 12}, {"Home", 8},
    };
    for (const Step& step : steps) {
        TextInput::handleKey(step.key);
        EXPECT_EQ(note->caret(), step.caret) << step.key;
    }
}

TEST_F(TextViewTest, OneTextFieldOrViewEditsAtATime) {
    auto note = textView({10, 10, 280, 80});
    // This field gets no delegate, so the log below holds the text view's calls alone.
    auto field = std::make_shared<TextField>(Rect(10, 120, 280, 31));
    window.addSubview(field);
    driver.tap(*note);
    driver.tap(*field);
    EXPECT_FALSE(note->isEditing());
    EXPECT_EQ(TextField::editingField(), field.get());
    TextInput::handleText("x");
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(note->text(), "");
    driver.tap(*note);
    EXPECT_EQ(TextField::editingField(), nullptr); // a text view edits now
    EXPECT_EQ(TextInput::editingView(), note.get());
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"begin", "end", "begin"}));
    note->removeFromSuperview(); // a view leaving the window stops editing
    EXPECT_FALSE(note->isEditing());
    EXPECT_EQ(TextInput::editingInput(), nullptr);
}

TEST_F(TextViewTest, TheDelegateAndTheEditableFlagCanKeepTheTextAsItIs) {
    auto note = textView({10, 10, 280, 80});
    editing.noLineBreaks = true;
    note->becomeFirstResponder();
    TextInput::handleText("a");
    TextInput::handleKey("Return");
    // The break in the middle refuses the whole piece, so neither "b" nor "c" gets in.
    TextInput::handleText("b\nc");
    EXPECT_EQ(note->text(), "a");
    note->setEditable(false); // ends editing
    EXPECT_FALSE(note->isEditing());
    driver.tap(*note);
    EXPECT_FALSE(note->isEditing());
    // Editable again, so the next refusal can come from the delegate alone.
    note->setEditable(true);
    editing.mayBegin = false;
    EXPECT_FALSE(note->becomeFirstResponder());
    editing.mayBegin = true;
    auto away = std::make_shared<TextView>(Rect(0, 0, 100, 50)); // in no window
    EXPECT_FALSE(away->becomeFirstResponder());
}

TEST_F(TextViewTest, TextIsDrawnFromTheTopLeftAndTheCaretBlinksWhereTheTapPutIt) {
    window.setBackgroundColor(Color::whiteColor());
    auto note = textView({10, 10, 280, 180});
    // Lets the white window show through, so that anything not white inside the view is text or
    // caret.
    note->setBackgroundColor(Color::clear());
    note->setText("Wake\nup");
    // Taken before the tap, while nothing is edited, so the caret can't count as ink.
    auto image = window.snapshot();
    // Tells whether a row from top up to bottom has a pixel clearly off white within the view's
    // width. The tolerance of 0.3 ignores faint edges.
    auto inkBetween = [&](const Image& shot, double top, double bottom) {
        for (double y = top; y < bottom; ++y)
            for (double x = 10; x < 290; ++x)
                if (!ui_test::near(shot.pixel(x, y), Color::whiteColor(), 0.3))
                    return true;
        return false;
    };
    double line = note->font().lineHeight();
    EXPECT_TRUE(inkBetween(*image, 10 + TextView::verticalInset, 10 + TextView::verticalInset + line));
    // From just under the second line to the view's bottom edge at 190 nothing may be drawn, which
    // centred text would break.
    EXPECT_FALSE(inkBetween(*image, 10 + TextView::verticalInset + 2 * line + 2, 190)); // not centred

    driver.tap({200, 10 + TextView::verticalInset + line / 2}); // right of "Wake"
    // Offset 4 is the end of the first line, before the break; 5 would already be the start of
    // "up".
    EXPECT_EQ(note->caret(), 4u);
    Rect caret = note->caretRect();
    // Takes a fresh snapshot on each call, so it sees the current blink phase. The tens are the
    // view's origin, and the added 1 lands inside the caret bar.
    auto caretPixel = [&] { return window.snapshot()->pixel(10 + caret.x() + 1, 10 + caret.midY()); };
    EXPECT_TRUE(ui_test::near(caretPixel(), Color::rgba(0.2, 0.4, 0.9), 0.1));
    driver.runFor(0.6);
    EXPECT_TRUE(ui_test::near(caretPixel(), Color::whiteColor(), 0.1));
}

TEST_F(TextViewTest, AnInterfaceFileSetsItsTextLookAndWhetherItEdits) {
    // In the raw literal \r\n are JSON escapes, so the loader hands over a real CR LF, which must
    // be cleaned to one line break as in setText. The owner is null because no outlet or action is
    // named.
    auto objects = ui::InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "TextView", "frame": [0, 0, 200, 100], "text": "one\r\ntwo",
            "font": ["Helvetica-Bold", 15], "textColor": [0.2, 0.3, 0.4], "textAlignment": "center",
            "editable": false}]})",
        nullptr, "text view");
    ASSERT_TRUE(objects) << objects.error().message();
    auto note = std::dynamic_pointer_cast<TextView>(objects->front());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "one\ntwo");
    EXPECT_EQ(note->font(), Font("Helvetica-Bold", 15));
    EXPECT_EQ(note->textColor(), Color::rgba(0.2, 0.3, 0.4));
    EXPECT_EQ(note->textAlignment(), TextAlignment::Center);
    // The view has to be in the window for the tap to reach it, so that the editable flag alone
    // explains why no editing starts.
    window.addSubview(note);
    driver.tap(*note);
    EXPECT_FALSE(note->isEditing());
}
