/*
 * Checks the description that ViewMap::describe gives of a window: which views are listed, in
 * which order, and with which values. Views are built by hand or loaded from an interface
 * description, put under a root view and compared as JSON text. Positions come out in the window's
 * pixels, so they depend on its scale, and clipping by parents is already taken into account.
 */
#include "platform/ui/ViewMap.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The views of a map by their texts or names, each as compact JSON without its text/name.
std::vector<std::string> summaries(const foundation::Dictionary& map) {
    std::vector<std::string> lines;
    // The map must hold a "views" array. Entries are serialised whole, name and text included, so
    // the expected strings also fix the order of the keys.
    for (const auto& view : *map["views"].array())
        lines.push_back(foundation::Json::serialize(view).value());
    return lines;
}

std::shared_ptr<Label> labelWith(const std::string& text, const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    return label;
}

// Provides the names that the interface text refers to. The action does nothing, since the map
// reports just its name, and the loader needs the outlet bound before it runs.
struct Owner : OutletTable {
    Owner() {
        bindOutlet("playButton", play);
        bindAction("onPlay", [](Control&) {});
    }
    std::shared_ptr<Button> play;
};

} // namespace

TEST(ViewMapTest, ListsTheVisibleNamedViewsAndControlsBackToFront) {
    testing_support::SimulatedTime time;
    // At scale 2 the listed numbers are doubled: the button's 10, 10, 80, 30 becomes 20, 20, 160,
    // 60.
    Window window({400, 300}, 2);
    auto root = std::make_shared<View>(Rect{0, 0, 400, 300});
    window.addSubview(root);

    // From an interface file: the outlet name and the connected action are kept.
    Owner owner;
    auto loaded = InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "Button", "outlet": "playButton", "frame": [10, 10, 80, 30], "title": "Play",
                          "actions": {"touchUpInside": "onPlay"}}]})",
        &owner, "test");
    ASSERT_TRUE(loaded) << loaded.error().message();
    root->addSubview(loaded->front());

    auto label = labelWith("Wake up", Rect{10, 50, 100, 20});
    root->addSubview(label);
    auto tagged = std::make_shared<View>(Rect{300, 250, 50, 20});
    // A tag other than 0 is enough to list a plain view that has neither name nor text.
    tagged->setTag(12);
    root->addSubview(tagged);
    auto slider = std::make_shared<Slider>(Rect{10, 80, 100, 20});
    // A disabled control stays in the list and is marked "enabled":false.
    slider->setEnabled(false);
    root->addSubview(slider);

    // Left out: an unnamed plain view, a hidden label, a nearly transparent one, a label
    // clipped away by its parent, and anything outside the window.
    root->addSubview(std::make_shared<View>(Rect{0, 0, 10, 10}));
    auto hidden = labelWith("hidden", Rect{10, 110, 50, 20});
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto faint = labelWith("faint", Rect{10, 140, 50, 20});
    faint->setAlpha(0.005);
    root->addSubview(faint);
    auto clip = std::make_shared<View>(Rect{200, 10, 50, 50});
    clip->setClipsToBounds(true);
    // It starts at x 60 in a parent 50 wide that clips, so no part of it shows.
    auto clippedAway = labelWith("clipped", Rect{60, 0, 40, 20});
    clip->addSubview(clippedAway);
    // From 30 to 70 in a parent that ends at 50, so 20 by 20 stays visible. That is (230, 40) in
    // the window, listed as 460, 80, 40, 40. The clipping view itself has no name or tag and is
    // left out.
    auto halfClipped = labelWith("half", Rect{30, 30, 40, 40});
    clip->addSubview(halfClipped);
    root->addSubview(clip);
    // The window is 400 wide, so x 500 lies wholly beyond it.
    auto outside = labelWith("outside", Rect{500, 10, 40, 20});
    root->addSubview(outside);

    auto map = ViewMap::describe(window);
    EXPECT_EQ(
        summaries(map),
        (std::vector<std::string>{
            R"({"name":"playButton","tag":0,"kind":"button","x":20,"y":20,"w":160,"h":60,"text":"Play","action":"onPlay","selected":false,"enabled":true})",
            R"({"name":"","tag":0,"kind":"label","x":20,"y":100,"w":200,"h":40,"text":"Wake up"})",
            R"({"name":"","tag":12,"kind":"view","x":600,"y":500,"w":100,"h":40})",
            R"({"name":"","tag":0,"kind":"slider","x":20,"y":160,"w":200,"h":40,"selected":false,"enabled":false})",
            R"({"name":"","tag":0,"kind":"label","x":460,"y":80,"w":40,"h":40,"text":"half"})",
        }));
    // With nothing of these kinds on screen the keys read as null.
    EXPECT_TRUE(map["popover"].isNull());
    EXPECT_TRUE(map["alert"].isNull());
    EXPECT_TRUE(map["sheet"].isNull());
}

TEST(ViewMapTest, ImagesAreNamedByTheirBundleNameThroughStretching) {
    testing_support::SimulatedTime time;
    auto image = Image::named("btn_menu");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name(), "btn_menu");
    // Stretching makes a new image, which has to carry the name over or the map below could not
    // report it.
    EXPECT_EQ(image->stretchable(5, 0)->name(), "btn_menu");
    EXPECT_EQ(Image::blank(2, 2)->name(), "");

    Window window({200, 100}, 1);
    auto root = std::make_shared<View>(Rect{0, 0, 200, 100});
    window.addSubview(root);
    auto imageView = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    imageView->setImage(image->stretchable(5, 0));
    // Names the view in code, without an interface file.
    imageView->setOutletName("menu");
    root->addSubview(imageView);
    auto map = ViewMap::describe(window);
    // The root is an unnamed plain view, so the image view is the sole entry.
    ASSERT_EQ(map["views"].array()->size(), 1u);
    EXPECT_EQ(*(*map["views"].array())[0].dictionary()->find("image")->string(), "btn_menu");
}
