/*
 * Loads JSON interface descriptions from text and checks the view tree that results, the bindings
 * to its owner, the error messages and the replacement of localized texts. The shared screen text
 * goes through InterfaceLoader::loadFromText together with an Owner, whose table maps outlet and
 * action names to members and counters, while a Cell in the same text binds its label to itself.
 * Class registration and the localizer are static settings of InterfaceLoader, so a test registers
 * Cell before loading that text and takes its localizer out again afterwards.
 */
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Stands in for the object that loads a screen. The names bound in the constructor must match the
// "outlet" and "actions" values in the text, since a name without a binding makes the load fail.
// The actions capture this, so a copied Owner would still count into the original.
struct Owner : OutletTable {
    std::shared_ptr<Label> titleLabel;
    std::shared_ptr<Button> playButton;
    std::shared_ptr<Slider> volumeSlider;
    int plays = 0;
    int volumeChanges = 0;
    Owner() {
        bindOutlet("titleLabel", titleLabel);
        bindOutlet("playButton", playButton);
        bindOutlet("volumeSlider", volumeSlider);
        bindAction("play", [this](Control&) { ++plays; });
        bindAction("volumeChanged", [this](Control&) { ++volumeChanges; });
    }
};

// A cell that takes its own outlets from the file it is loaded from.
struct Cell : View, OutletTable {
    std::shared_ptr<Label> nameLabel;
    // Stays false if awakeFromInterface is not called, or is called before nameLabel is bound.
    bool awoke = false;
    Cell() { bindOutlet("nameLabel", nameLabel); }
    // Samples the outlet at the moment of the call, which lets the test check the order: outlets
    // first, then waking.
    void awakeFromInterface() override { awoke = nameLabel != nullptr; }
};

// Two top-level objects, so a load yields a list of two. The first tree names its controls with
// "outlet", which looks in the owner's table. The cell's label uses "viewOutlet" instead, which
// binds it in the Cell that holds it; Owner has no nameLabel.
const char* screen = R"({"objects": [
  {"class": "View", "frame": [0, 0, 320, 200], "backgroundColor": "white", "subviews": [
    {"class": "Label", "outlet": "titleLabel", "frame": [10, 10, 300, 30], "text": "_Loc_Title",
     "font": ["Helvetica-Bold", 17], "textColor": [0.35, 0.45, 0.55], "textAlignment": "center", "tag": 3},
    {"class": "View", "frame": [0, 50, 320, 100], "autoresizingMask": ["flexibleWidth"], "subviews": [
      {"class": "Button", "outlet": "playButton", "frame": [10, 10, 80, 30], "title": "_Loc_Play",
       "states": {"highlighted": {"title": "Pressed"}}, "actions": {"touchUpInside": "play"}, "tag": 12},
      {"class": "Slider", "outlet": "volumeSlider", "frame": [100, 10, 200, 23], "value": 0.5,
       "continuous": false, "actions": {"valueChanged": "volumeChanged"}}
    ]}
  ]},
  {"class": "Cell", "frame": [0, 0, 320, 56], "subviews": [
    {"class": "Label", "viewOutlet": "nameLabel", "frame": [10, 0, 300, 56], "text": "Skin"}
  ]}
]})";

} // namespace

TEST(InterfaceLoaderTest, BuildsTheTreeAndBindsOutletsActionsAndTags) {
    // Needed before the load, because a class name that is not known is an error and the text
    // contains a Cell.
    InterfaceLoader::registerClass("Cell", [] { return std::make_shared<Cell>(); });
    Owner owner;
    auto objects = InterfaceLoader::loadFromText(screen, &owner, "test screen");
    ASSERT_TRUE(objects) << objects.error().message();
    ASSERT_EQ(objects->size(), 2u);
    View& root = *objects->front();
    EXPECT_EQ(root.frame(), Rect(0, 0, 320, 200));
    EXPECT_EQ(root.backgroundColor(), Color::whiteColor());
    // Stops here if a binding failed, as the lines below dereference these pointers.
    ASSERT_TRUE(owner.titleLabel && owner.playButton && owner.volumeSlider);
    EXPECT_EQ(owner.titleLabel->text(), "_Loc_Title");
    EXPECT_EQ(owner.titleLabel->font(), Font("Helvetica-Bold", 17));
    EXPECT_EQ(owner.titleLabel->textAlignment(), TextAlignment::Center);
    // The button sits two levels below the root, so the tag search has to go down through the
    // inner view.
    EXPECT_EQ(root.viewWithTag(12), owner.playButton.get());
    EXPECT_EQ(owner.playButton->title(StateHighlighted), "Pressed");
    // The inner view has neither outlet nor tag, so it is reached through the button it holds.
    EXPECT_EQ(owner.playButton->superview()->autoresizingMask(), unsigned(FlexibleWidth));
    EXPECT_EQ(owner.volumeSlider->value(), 0.5);
    EXPECT_FALSE(owner.volumeSlider->isContinuous());
    owner.playButton->sendActionsForControlEvents(TouchUpInside);
    owner.volumeSlider->sendActionsForControlEvents(ValueChanged);
    EXPECT_EQ(owner.plays, 1);
    EXPECT_EQ(owner.volumeChanges, 1);

    auto cell = std::dynamic_pointer_cast<Cell>(InterfaceLoader::firstObjectOfClass(*objects, "Cell"));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->awoke);
    EXPECT_EQ(cell->nameLabel->text(), "Skin");
    // A class that is not among the objects gives null, not an error.
    EXPECT_EQ(InterfaceLoader::firstObjectOfClass(*objects, "Window"), nullptr);
}

TEST(InterfaceLoaderTest, LoadingAgainWithTheSameOwnerRebindsItsOutlets) {
    InterfaceLoader::registerClass("Cell", [] { return std::make_shared<Cell>(); });
    Owner owner;
    auto first = InterfaceLoader::loadFromText(screen, &owner, "first");
    ASSERT_TRUE(first);
    // Holding the old label keeps its address from being used again, so the inequality below
    // really means a new object.
    auto firstLabel = owner.titleLabel;
    auto second = InterfaceLoader::loadFromText(screen, &owner, "second");
    ASSERT_TRUE(second);
    EXPECT_NE(owner.titleLabel, firstLabel);
    // Being different is not enough: the outlet must point into the second tree.
    EXPECT_TRUE(owner.titleLabel->isDescendantOf(*second->front()));
}

// Pairs a faulty text with a fragment of the message it must produce. The owner is shared by the
// cases, so names such as play are known and a failure comes from the one thing that is wrong.
TEST(InterfaceLoaderTest, MistakesInAFileAreErrorsThatNameThem) {
    Owner owner;
    struct Case {
        const char* text;
        const char* message;
    };
    // The playButton case has a name that exists but holds a Button, so a Label does not fit and
    // the outlet counts as absent. The numberOfLines cases fail in different ways: 7777777777 is
    // above 2147483647, the largest 32-bit int, -1e300 is far below the smallest, and 2.5 has a
    // fraction.
    for (auto [text, message] : {
             Case{"{", "parse error"},
             Case{R"({"views": []})", "no \"objects\""},
             Case{R"({"objects": [{"class": "Gadget"}]})", "unknown class Gadget"},
             Case{R"({"objects": [{"class": "Label", "outlet": "missing"}]})", "no outlet missing"},
             Case{R"({"objects": [{"class": "Label", "outlet": "playButton"}]})", "no outlet playButton"},
             Case{R"({"objects": [{"class": "Button", "actions": {"touchUpInside": "stop"}}]})",
                  "no action stop"},
             Case{R"({"objects": [{"class": "Button", "actions": {"tap": "play"}}]})",
                  "no control event tap"},
             Case{R"({"objects": [{"class": "View", "frame": [1, 2, 3]}]})",
                  "\"frame\" is not [x, y, width, height]"},
             Case{R"({"objects": [{"class": "Label", "textColor": "mauve"}]})", "not a colour name"},
             Case{R"({"objects": [{"class": "Label", "numberOfLines": 7777777777}]})",
                  "\"numberOfLines\" is not a whole number"},
             Case{R"({"objects": [{"class": "Label", "numberOfLines": -1e300}]})",
                  "\"numberOfLines\" is not a whole number"},
             Case{R"({"objects": [{"class": "Label", "numberOfLines": 2.5}]})",
                  "\"numberOfLines\" is not a whole number"},
             Case{R"({"objects": [{"class": "View", "tag": 1e20}]})", "\"tag\" is not a whole number"},
         }) {
        auto objects = InterfaceLoader::loadFromText(text, &owner, "broken");
        ASSERT_FALSE(objects) << text;
        EXPECT_NE(objects.error().message().find(message), std::string::npos) << objects.error().message();
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the name passed to loadFromText.
        EXPECT_EQ(objects.error().message().rfind("broken", 0), 0u);
    }
}

TEST(InterfaceLoaderTest, LocalizedTextsAreReplacedAfterLoading) {
    InterfaceLoader::registerClass("Cell", [] { return std::make_shared<Cell>(); });
    // Two distinguishable answers: _Loc_Play becomes Spielen, while another key comes back in
    // brackets, as _Loc_Title does as [_Loc_Title]. The brackets prove that the key itself reached
    // the function.
    InterfaceLoader::setLocalizer(
        [](const std::string& key) { return key == "_Loc_Play" ? "Spielen" : "[" + key + "]"; });
    Owner owner;
    auto objects = InterfaceLoader::loadFromText(screen, &owner, "screen");
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
    // localizer would stay set for later tests.
    InterfaceLoader::setLocalizer({});
    ASSERT_TRUE(objects);
    EXPECT_EQ(owner.titleLabel->text(), "[_Loc_Title]");
    EXPECT_EQ(owner.playButton->title(), "Spielen");
    EXPECT_EQ(owner.playButton->title(StateHighlighted), "Pressed"); // only the normal title
}

// Builds outer with the children nested and plain; nested holds label and button, and button holds
// caption. Texts are keys except in plain, so a wrong visit shows up as a changed text or an extra
// lookup.
TEST(InterfaceLoaderTest, LocalizingAViewLeavesTheViewItselfAlone) {
    auto outer = std::make_shared<Label>();
    outer->setText("_Loc_ALARM");
    auto nested = std::make_shared<View>();
    auto label = std::make_shared<Label>();
    label->setText("_Loc_ALARM");
    auto button = std::make_shared<Button>();
    button->setTitle("_Loc_ALARM");
    auto caption = std::make_shared<Label>(); // a label the button holds beside its title
    caption->setText("_Loc_ALARM");
    button->addSubview(caption);
    auto plain = std::make_shared<Label>();
    plain->setText("ALARM");
    nested->addSubview(label);
    nested->addSubview(button);
    outer->addSubview(nested);
    outer->addSubview(plain);
    int lookups = 0;
    auto localizer = [&](const std::string&) {
        ++lookups;
        return std::string("Wecker");
    };
    // Without recursion the direct children are considered, and neither nested nor plain has a key
    // to replace.
    localizeView(*outer, false, localizer);
    EXPECT_EQ(label->text(), "_Loc_ALARM"); // not recursive: nested views stay
    localizeView(*outer, true, localizer);
    EXPECT_EQ(label->text(), "Wecker");
    EXPECT_EQ(button->title(), "Wecker");
    EXPECT_EQ(caption->text(), "Wecker");
    // Had this text been looked up it would now read Wecker, so a text that is not a key is left
    // as it is.
    EXPECT_EQ(plain->text(), "ALARM");
    EXPECT_EQ(outer->text(), "_Loc_ALARM");
    // The label, the button's own title label, the caption and the button's title.
    EXPECT_EQ(lookups, 4);
}

TEST(InterfaceLoaderTest, TheTallVariantIsUsedOnlyOnATallScreenThatHasIt) {
    EXPECT_EQ(InterfaceLoader::variantName("UiGallery", 768), "UiGallery");
    // A missing variant falls back to the name that was passed in.
    EXPECT_EQ(InterfaceLoader::variantName("UiGallery", 568), "UiGallery"); // no such file in the bundle
}
