/*
 * Drives single-line text fields through taps, keys and typed text, and checks the text, the
 * caret, the delegate's calls and the drawn pixels. TextField::handleText and TextField::handleKey
 * name no field: they reach the one being edited, so a test first taps a field or makes it first
 * responder. The fields of a test share one Editing delegate, so its log gives the order of calls
 * across fields. Carets and ranges are byte offsets into UTF-8 text, not character counts.
 */
#include "platform/ui/TextField.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/SimulatedTime.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Records the calls and answers as told; digitsOnly lets only digits be typed.
struct Editing : TextFieldDelegate {
    std::vector<std::string> calls;
    bool digitsOnly = false;
    bool mayEnd = true;
    bool mayReturn = true;

    bool shouldBeginEditing(TextField&) override { return true; }
    // The fields share this delegate, so the placeholder tells which one the call came from.
    void didBeginEditing(TextField& field) override { calls.push_back("begin " + field.placeholder()); }
    bool shouldEndEditing(TextField&) override { return mayEnd; }
    void didEndEditing(TextField& field) override { calls.push_back("end " + field.placeholder()); }
    // The call is logged before the answer is given, so refused changes show up in the log too.
    bool shouldChangeText(TextField&, TextRange range, const std::string& replacement) override {
        calls.push_back(fmt::format("change {}+{} \"{}\"", range.location, range.length, replacement));
        // An empty replacement holds no offending character, so deletions pass even with
        // digitsOnly set.
        return !digitsOnly || replacement.find_first_not_of("0123456789") == std::string::npos;
    }
    bool shouldReturn(TextField&) override {
        calls.push_back("return");
        return mayReturn;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    std::shared_ptr<TextField> field(const std::string& placeholder, double y) {
        auto made = std::make_shared<TextField>(Rect(20, y, 260, 31));
        made->setPlaceholder(placeholder);
        made->setBorderStyle(TextField::BorderStyle::RoundedRect);
        made->setDelegate(&editing);
        window.addSubview(made);
        return made;
    }
    // The field being edited is static state that outlives a test. Members are destroyed in
    // reverse order, so editing goes before the window that still holds the fields; dropping the
    // delegate here keeps an open field from calling a destroyed object.
    ~TextFieldTest() override {
        if (auto* open = TextField::editingField())
            open->setDelegate(nullptr);
    }

    // Declared first, so simulated time is in place before the window and driver are built and
    // goes after them.
    testing_support::SimulatedTime time;
    Window window{{300, 200}, 1};
    HeadlessDriver driver{window};
    Editing editing;
};

} // namespace

TEST_F(TextFieldTest, TypedTextGoesInAtTheCaretAndKeysMoveAndDeleteByCharacters) {
    auto name = field("Name", 20);
    EXPECT_EQ(name->displayedText(), "Name");   // the placeholder while empty
    EXPECT_FALSE(TextField::handleKey("Left")); // no field edits: the key is the program's
    driver.tap(*name);
    ASSERT_TRUE(name->isEditing());
    EXPECT_EQ(TextField::editingField(), name.get());
    TextField::handleText("Rveil");
    TextField::handleKey("Home");
    TextField::handleKey("Right");
    // The caret stands at 1, after "R", so the two bytes move it to 3.
    TextField::handleText("\xc3\xa9"); // "é", two bytes
    EXPECT_EQ(name->text(), "R\xc3\xa9veil");
    EXPECT_EQ(name->caret(), 3u);
    EXPECT_TRUE(TextField::handleKey("Left")); // over the whole character
    EXPECT_EQ(name->caret(), 1u);
    TextField::handleKey("Right");
    // Right has put the caret back at 3. Backspace removes bytes 1 and 2 together, logged as
    // "change 1+2", and never leaves half a character.
    TextField::handleKey("Backspace");
    EXPECT_EQ(name->text(), "Rveil");
    TextField::handleText("\xc3\xa9");
    TextField::handleKey("End");
    // "Réveil" has six characters but seven bytes, hence the "change 7+0" for this insertion.
    TextField::handleText("!");
    TextField::handleKey("Home");
    TextField::handleKey("Delete");
    EXPECT_EQ(name->text(), "\xc3\xa9veil!");
    // Moving the caret changes no text, so Home, End, Left and Right leave no entry.
    EXPECT_EQ(editing.calls,
              (std::vector<std::string>{"begin Name", "change 0+0 \"Rveil\"", "change 1+0 \"\xc3\xa9\"",
                                        "change 1+2 \"\"", "change 1+0 \"\xc3\xa9\"", "change 7+0 \"!\"",
                                        "change 0+1 \"\""}));
}

TEST_F(TextFieldTest, TheDelegateMayRefuseAChange) {
    auto minutes = field("Minutes", 20);
    editing.digitsOnly = true;
    minutes->becomeFirstResponder();
    TextField::handleText("2");
    // The refusal leaves both text and caret alone, so the "5" lands right after the "2".
    TextField::handleText("x");
    TextField::handleText("5");
    EXPECT_EQ(minutes->text(), "25");
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateAndEndsEditing) {
    auto name = field("Name", 20);
    name->becomeFirstResponder();
    editing.mayReturn = false;
    TextField::handleKey("Return");
    EXPECT_TRUE(name->isEditing());
    editing.mayReturn = true;
    TextField::handleKey("Return");
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(TextField::editingField(), nullptr);
    // The delegate was asked twice but editing ended once: a refused return has no other effect.
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"begin Name", "return", "return", "end Name"}));
    // Escape ends editing without asking about return.
    name->becomeFirstResponder();
    TextField::handleKey("Escape");
    EXPECT_FALSE(name->isEditing());
}

TEST_F(TextFieldTest, OneFieldEditsAtATime) {
    auto first = field("First", 20), second = field("Second", 80);
    driver.tap(*first);
    driver.tap(*second);
    // The old field finishes before the new one starts, so two fields never appear to edit
    // together.
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"begin First", "end First", "begin Second"}));
    editing.mayEnd = false; // the field being edited keeps the keyboard
    driver.tap(*first);
    EXPECT_TRUE(second->isEditing());
    EXPECT_FALSE(first->isEditing());
    // Lifted first, so the delegate does not stand in the way of the removal.
    editing.mayEnd = true;
    second->removeFromSuperview(); // a field leaving the window stops editing
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(TextField::editingField(), nullptr);
}

TEST_F(TextFieldTest, TextFromOutsideIsKeptAsOneLineOfWellFormedUtf8) {
    auto note = field("Note", 20);
    note->becomeFirstResponder();
    // 0xff can't occur in UTF-8 and becomes one U+FFFD (ef bf bd); the cut-off e2 82 gives one for
    // each of its two bytes. The line break and tab vanish. The literal is split because "b" would
    // otherwise be read as another hex digit of the escape.
    TextField::handleText("a\xff"
                          "b\n\tc\xe2\x82");
    EXPECT_EQ(note->text(), "a\xef\xbf\xbd"
                            "bc\xef\xbf\xbd\xef\xbf\xbd");
    note->setText("\xc0\xafx"); // an overlong slash is no slash
    EXPECT_EQ(note->text(), "\xef\xbf\xbd\xef\xbf\xbdx");
}

TEST_F(TextFieldTest, TheCaretBlinksAndTheTapPlacesIt) {
    window.setBackgroundColor(Color::whiteColor());
    auto name = field("", 20);
    name->setText("Morning");
    // This tap both starts editing and sets the caret. The text begins at x 28, eight in from the
    // field's edge, so 22 lies left of it.
    driver.tap({22, 35}); // at the left end of the text
    EXPECT_EQ(name->caret(), 0u);
    auto caretPixel = [&] { return window.snapshot()->pixel(28, 35); };
    Color shown = caretPixel();
    // Long enough to pass from the shown into the hidden phase of the blink.
    driver.runFor(0.6);
    Color hidden = caretPixel();
    EXPECT_TRUE(ui_test::near(shown, Color::rgba(0.2, 0.4, 0.9), 0.1));
    EXPECT_TRUE(ui_test::near(hidden, Color::whiteColor(), 0.1));
    driver.tap({270, 35}); // past its end
    EXPECT_EQ(name->caret(), name->text().size());
}

TEST_F(TextFieldTest, SecureEntryDrawsADotForEachCharacterAndKeepsTheText) {
    window.setBackgroundColor(Color::whiteColor());
    // Eight dots for the eight characters of "pässwort", which take nine bytes.
    const std::string dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    auto secret = field("", 20);
    secret->setSecureTextEntry(true);
    auto plain = field("", 100);
    plain->setText(dots);
    driver.tap(*secret);
    TextField::handleText("pässwo");
    TextField::handleText("rt");
    EXPECT_EQ(secret->text(), "pässwort");
    EXPECT_EQ(secret->displayedText(), dots);
    // Ends editing, so no caret is drawn to spoil the comparison with the plain field.
    TextField::handleKey("Return");

    // Drawn exactly as the dots are, and a tap between them places the caret by character.
    auto image = window.snapshot();
    // Compares the same spots inside both fields, which differ just in their y, 20 and 100.
    for (double x = 20; x < 280; x += 1) {
        for (double dy = 8; dy < 24; dy += 2)
            ASSERT_TRUE(ui_test::near(image->pixel(x, 20 + dy), image->pixel(x, 100 + dy), 0.02))
                << x << "," << dy;
    }
    double dotWidth = plain->font().sizeOfText("\u2022").width;
    double textStart = 20 + 8;                      // inside the rounded border
    driver.tap({textStart + 2 * dotWidth + 1, 35}); // just past the second dot
    // The caret is at byte 3, since "ä" takes two, so the text before it is "pä".
    EXPECT_EQ(std::string(secret->text(), 0, secret->caret()), "pä");
}
