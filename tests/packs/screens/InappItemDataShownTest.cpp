/*
 * Checks how a pack's data is painted into a view whose subviews are found by their tags. Most
 * tests fill an ItemData by hand and pass it to showData with a view from taggedView, so no
 * catalogue is needed; one test goes through updateDataItem with a catalogue item and a content
 * server, and the last compares the shop's own views with stored snapshots. Repainting is judged
 * by the damage a window has pending after it was displayed. The busy indicator is tried on
 * simulated time, so that its fades can be finished on demand.
 */
#include "packs/screens/InappItemDataShown.h"

#include "core/localization/ViewLocalization.h"
#include "packs/items/InappItem.h"
#include "packs/screens/MusicPackageDetailsView_iPad.h"
#include "packs/screens/MusicTabView.h"
#include "packs/screens/PurchaseItemCell.h"
#include "packs/screens/ShopClasses.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/packs/PackWorld.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using packs::InappItem;
using packs::InappItemDataShown;
using Tag = packs::InappItemDataShown::Tag;

namespace {

// A view holding every tag (the button only when asked), as the pack screens' files do.
std::shared_ptr<ui::View> taggedView(bool withButton) {
    auto view = std::make_shared<ui::View>(ui::Rect(0, 0, 500, 300));
    auto add = [&](std::shared_ptr<ui::View> subview, int tag) {
        subview->setTag(tag);
        view->addSubview(subview);
    };
    for (int tag : {Tag::nameTag, Tag::shortDescriptionTag, Tag::actionLabelTag, Tag::progressTag,
                    Tag::stateTag, Tag::plainShortDescriptionTag})
        add(std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 20)), tag);
    add(std::make_shared<ui::ImageView>(ui::Rect(0, 0, 40, 40)), Tag::imageTag);
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 100, 300, 60));
    // The description sits one level deeper than the other tagged views, inside the scroll view,
    // so looking up its tag has to search nested subviews.
    scroll->setTag(Tag::descriptionScrollTag);
    auto description = std::make_shared<ui::Label>(ui::Rect(0, 0, 300, 20));
    description->setTag(Tag::descriptionTag);
    scroll->addSubview(description);
    view->addSubview(scroll);
    if (withButton)
        add(std::make_shared<ui::Button>(ui::Rect(0, 0, 120, 40)), Tag::actionButtonTag);
    return view;
}

// The view must hold the tag, as the lookup's result is dereferenced at once. A subview of another
// kind makes the reference cast throw std::bad_cast, which fails the test.
ui::Label& label(ui::View& view, int tag) {
    return dynamic_cast<ui::Label&>(*view.viewWithTag(tag));
}

// Keeps downloading and progress in step with the state: 0.5 while downloading, otherwise -1,
// which lies outside the range that shows a percentage. Tests that need a mismatch change the
// fields afterwards.
InappItemDataShown::ItemData itemData(int state) {
    InappItemDataShown::ItemData data;
    data.name = "Ocean Calm";
    data.description = "Ocean Calm: three tracks.";
    data.shortDescription = "Three tracks";
    data.contentSize = 12345678;
    data.state = state;
    data.downloading = state == InappItem::stateDownloading;
    data.progress = data.downloading ? 0.5 : -1;
    return data;
}

} // namespace

TEST(InappItemDataShown, EachStateShowsItsTextOrItsActionAndTheOpacitiesFollowInAChain) {
    struct Case {
        int state;
        // Decides where the action's word goes. For a failed item a detailed view puts "Retry" on
        // the button and empties the action label, while a row leaves the button's title empty and
        // writes "Retry" in the label.
        bool detailed;
        std::string stateText;   // of 1009, when it shows
        double stateAlpha;       // 1009
        double buttonAlpha;      // 1004
        std::string buttonTitle; // 1004
        std::string actionText;  // 1005
        double actionAlpha;      // 1005, and 1003 and 1010 with it
    };
    const Case cases[] = {
        {InappItem::stateDownloading, false, "Downloading", 1, 0, "", "Downloading", 0},
        {InappItem::stateUnpacking, true, "Unpacking", 1, 0, "", "Unpacking", 0},
        {InappItem::stateInstalled, false, "Installed", 1, 0, "", "Installed", 0},
        {InappItem::stateFailed, false, "", 0, 1, "", "Retry", 1},
        {InappItem::stateReady, false, "", 0, 1, "", "Download", 1},
        {InappItem::stateFailed, true, "", 0, 1, "Retry", "", 1},
        {InappItem::stateReady, true, "", 0, 1, "Download", "", 1},
    };
    for (const Case& c : cases) {
        // A fresh view for each case keeps texts and opacities of the case before from satisfying
        // the checks.
        auto view = taggedView(true);
        EXPECT_EQ(InappItemDataShown::showData(itemData(c.state), *view, c.detailed),
                  c.state == InappItem::stateDownloading);
        SCOPED_TRACE(std::to_string(c.state) + (c.detailed ? " detailed" : " row"));
        auto& button = dynamic_cast<ui::Button&>(*view->viewWithTag(Tag::actionButtonTag));
        EXPECT_EQ(label(*view, Tag::nameTag).text(), "Ocean Calm");
        // In the failed and ready states the state label is transparent, so its text is left
        // unchecked.
        if (!c.stateText.empty()) {
            EXPECT_EQ(label(*view, Tag::stateTag).text(), c.stateText);
        }
        EXPECT_EQ(label(*view, Tag::stateTag).alpha(), c.stateAlpha);
        EXPECT_EQ(button.alpha(), c.buttonAlpha);
        EXPECT_EQ(button.title(), c.buttonTitle);
        // The layout of the button follows its opacity: at 1 the title is centred with no inset,
        // at 0 it is aligned left with an inset of 40.
        EXPECT_EQ(button.contentHorizontalAlignment(), c.buttonAlpha == 1
                                                           ? ui::ContentHorizontalAlignment::Center
                                                           : ui::ContentHorizontalAlignment::Left);
        EXPECT_EQ(button.titleEdgeInsets().left, c.buttonAlpha == 1 ? 0 : 40);
        // The label's text is written even when its opacity is 0: a downloading item leaves
        // "Downloading" in it, unseen.
        EXPECT_EQ(label(*view, Tag::actionLabelTag).text(), c.actionText);
        EXPECT_EQ(label(*view, Tag::actionLabelTag).alpha(), c.actionAlpha);
        EXPECT_EQ(label(*view, Tag::shortDescriptionTag).alpha(), c.actionAlpha);
        EXPECT_EQ(label(*view, Tag::plainShortDescriptionTag).alpha(), c.actionAlpha);
        // The size counts a megabyte as 1,000,000 bytes: 12345678 bytes are 12.345678, rounded to
        // 12.35. The plain label below gets the same description without the size.
        EXPECT_EQ(label(*view, Tag::shortDescriptionTag).text(), "Three tracks (12.35 MB)");
        EXPECT_EQ(label(*view, Tag::plainShortDescriptionTag).text(), "Three tracks");
    }
}

TEST(InappItemDataShown, WithoutAButtonAFailedOrReadyItemKeepsItsLastStateText) {
    for (int state : {int(InappItem::stateFailed), int(InappItem::stateReady)}) {
        auto view = taggedView(false);
        // The first pass leaves "Installed" at opacity 1. The second pass runs on the same view,
        // which has no button, and must leave both the state label and the hidden action label as
        // they were.
        InappItemDataShown::showData(itemData(InappItem::stateInstalled), *view, false);
        InappItemDataShown::showData(itemData(state), *view, false);
        EXPECT_EQ(label(*view, Tag::stateTag).text(), "Installed") << state;
        EXPECT_EQ(label(*view, Tag::stateTag).alpha(), 1) << state;
        EXPECT_EQ(label(*view, Tag::actionLabelTag).alpha(), 0) << state;
    }
}

TEST(InappItemDataShown, AnotherRunWithNothingNewRepaintsNothingAndAProgressStepOnlyThePercentage) {
    // The routine runs on every progress report of a download.
    for (int state :
         {int(InappItem::stateDownloading), int(InappItem::stateUnpacking), int(InappItem::stateInstalled),
          int(InappItem::stateFailed), int(InappItem::stateReady)})
        for (bool detailed : {false, true}) {
            SCOPED_TRACE(std::to_string(state) + (detailed ? " detailed" : " row"));
            ui::Window window({500, 300}, 1);
            auto view = taggedView(true);
            window.addSubview(view);
            InappItemDataShown::showData(itemData(state), *view, detailed);
            // Displaying uses up the damage of the first pass, so whatever is pending after the
            // second pass was caused by that one alone.
            window.display();
            InappItemDataShown::showData(itemData(state), *view, detailed);
            EXPECT_TRUE(window.pendingDamage().empty());
        }

    ui::Window window({500, 300}, 1);
    auto view = taggedView(true);
    window.addSubview(view);
    const ui::Rect percentage{300, 250, 100, 20}; // apart from the other views
    // The frame lies below the scroll view, which ends at y 160, and to the right of the labels,
    // which end at x 200. Damage from another subview would therefore fall outside it.
    view->viewWithTag(Tag::progressTag)->setFrame(percentage);
    auto data = itemData(InappItem::stateDownloading);
    InappItemDataShown::showData(data, *view, true);
    window.display();
    // The step from 0.5 to 0.51 changes the written figure from 50% to 51%, so a repaint of the
    // label is due.
    data.progress = 0.51;
    InappItemDataShown::showData(data, *view, true);
    EXPECT_EQ(label(*view, Tag::progressTag).text(), "51%");
    ASSERT_FALSE(window.pendingDamage().empty());
    // Negative insets enlarge the rectangle: {300, 250, 100, 20} becomes {299, 249, 102, 22}.
    const ui::Rect around = percentage.insetBy(-1, -1); // with the edge drawing may touch
    // A union equal to the surrounding rectangle means that the damaged one lies wholly inside it.
    for (const ui::Rect& damaged : window.pendingDamage())
        EXPECT_EQ(around.unionWith(damaged), around) << damaged.x() << "," << damaged.y();
}

TEST(InappItemDataShown, SizesAndProgressAreWrittenInTheCLocaleAndShownOnlyWhileTheyMeanSomething) {
    // A user's locale with a decimal comma must not change the figures.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the query
    // returned.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(InappItemDataShown::sizeText(12345678), " (12.35 MB)");
    // One byte rounds to 0.00 and is still written; the size is left out for 0, as the end of this
    // test shows.
    EXPECT_EQ(InappItemDataShown::sizeText(1), " (0.00 MB)");
    // The locale belongs to the whole process, so it is put back before anything else runs.
    std::setlocale(LC_ALL, saved.c_str());

    struct Case {
        bool downloading;
        double progress;
        std::string text; // empty: hidden
    };
    // The percentage shows from 0 up to but not including 1, and is cut rather than rounded: 0.999
    // gives 99%. At 1, below 0 or when nothing is downloading the label is hidden.
    for (const Case& c : {Case{true, 0.999, "99%"}, Case{true, 0, "0%"}, Case{true, 1, ""},
                          Case{true, -0.5, ""}, Case{false, 0.5, ""}}) {
        auto view = taggedView(true);
        auto data = itemData(InappItem::stateDownloading);
        // The state stays stateDownloading in every case, so the last case proves that the flag,
        // not the state, decides both the percentage and the returned value.
        data.downloading = c.downloading;
        data.progress = c.progress;
        EXPECT_EQ(InappItemDataShown::showData(data, *view, false), c.downloading);
        EXPECT_EQ(label(*view, Tag::progressTag).alpha(), c.text.empty() ? 0 : 1) << c.progress;
        if (!c.text.empty()) {
            EXPECT_EQ(label(*view, Tag::progressTag).text(), c.text);
        }
    }

    auto unknownSize = taggedView(true);
    auto data = itemData(InappItem::stateReady);
    // A size of 0 stands for one not known yet, and the description then carries no brackets.
    data.contentSize = 0;
    InappItemDataShown::showData(data, *unknownSize, false);
    EXPECT_EQ(label(*unknownSize, Tag::shortDescriptionTag).text(), "Three tracks");
}

TEST(InappItemDataShown, TheDescriptionTakesTheHeightOfItsWholeTextInsideItsScrollView) {
    auto view = taggedView(true);
    auto data = itemData(InappItem::stateReady);
    data.description.clear();
    for (int i = 0; i < 40; ++i)
        data.description += "A long description of the pack that wraps over many lines. ";
    InappItemDataShown::showData(data, *view, true);
    auto& description = label(*view, Tag::descriptionTag);
    auto& scroll = dynamic_cast<ui::ScrollView&>(*view->viewWithTag(Tag::descriptionScrollTag));
    EXPECT_EQ(description.frame().width(), 300);
    // The text has to outgrow the 60 points of the scroll view, or the checks on its height would
    // say little.
    EXPECT_GT(description.frame().height(), 200);
    // The height is measured at 300, the label's own width, which must stay as it was while the
    // height grows.
    EXPECT_EQ(description.frame().height(), description.font().sizeOfText(data.description, 300).height);
    // With the content size equal to the label's size the user can scroll to the last line and no
    // further.
    EXPECT_EQ(scroll.contentSize(), description.frame().size);
}

TEST(InappItemDataShown, OnlyAPlainFileNameNamesABundlePicture) {
    EXPECT_NE(InappItemDataShown::localImage("tabl.png"), nullptr);
    // Any name with a directory part is refused, even a relative one without "..", as are the
    // empty name and the current folder.
    for (const char* name : {"", "../images/tabl.png", "/etc/passwd", "images/tabl.png", "."})
        EXPECT_EQ(InappItemDataShown::localImage(name), nullptr) << name;
}

TEST(InappItemDataShown, TheBusyIndicatorFadesOnlyWhenItIsNotAtItsTargetAlready) {
    testing_support::SimulatedTime time;
    ui::Window window{{400, 300}, 1};
    ui::HeadlessDriver driver{window};
    auto busy = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
    window.addSubview(busy);
    // Starting from 0 gives the first call something to fade.
    busy->setAlpha(0);

    InappItemDataShown::showBusyView(busy.get());
    // The opacity reads as its target at once, although the fade towards it is still running.
    EXPECT_EQ(busy->alpha(), 1);
    EXPECT_TRUE(busy->isAnimating());
    // Two different questions share one name: the indicator's own isAnimating tells whether it
    // turns, the qualified call of the base class whether the view is fading.
    EXPECT_TRUE(busy->ui::View::isAnimating());
    // The first fade must be over, or the check after the second call could not tell it from a new
    // one.
    driver.finishAnimations();
    InappItemDataShown::showBusyView(busy.get());
    EXPECT_FALSE(busy->ui::View::isAnimating()) << "already shown";

    InappItemDataShown::hideBusyView(busy.get());
    EXPECT_EQ(busy->alpha(), 0);
    EXPECT_TRUE(busy->ui::View::isAnimating());
    // The turning is looked at after the fade has run out, since the indicator has to stay alive
    // while it can still be seen.
    driver.finishAnimations();
    EXPECT_FALSE(busy->isAnimating()) << "stops turning once hidden";
    InappItemDataShown::hideBusyView(busy.get());
    EXPECT_FALSE(busy->ui::View::isAnimating()) << "already hidden";
}

// The routine on the catalogue's items, against the content server.
TEST(InappItemDataShown, AnItemShowsItsCataloguePictureAndAsksForAnUnknownSizeOnce) {
    packs_testing::PackWorld world;
    auto ocean = world.item("pack.ocean");
    auto view = taggedView(true);
    const std::string archive = "/archives/" + ocean->productId() + ".zip";

    InappItemDataShown::updateDataItem(*ocean, *view, false);
    // The second update comes while the size is still unknown and must not send another request;
    // the count of 1 below covers both calls.
    InappItemDataShown::updateDataItem(*ocean, *view, false);
    EXPECT_EQ(label(*view, Tag::shortDescriptionTag).text(), "Ocean Calm");
    EXPECT_EQ(label(*view, Tag::actionLabelTag).text(), "Download");
    // The item's size becomes known as the loop runs and the server answers. The view shows it
    // after the next update.
    ASSERT_TRUE(world.settle([&] { return ocean->contentSize() > 0; }));
    EXPECT_EQ(world.requestsTo(archive), 1u);
    InappItemDataShown::updateDataItem(*ocean, *view, false);
    EXPECT_EQ(label(*view, Tag::shortDescriptionTag).text(),
              "Ocean Calm" + InappItemDataShown::sizeText(ocean->contentSize()));

    // The bundle's picture until the catalogue's own arrives, then that one.
    auto& image = dynamic_cast<ui::ImageView&>(*view->viewWithTag(Tag::imageTag));
    // Each round updates the view before it looks for the picture, so the round that finds the
    // picture has also had the chance to put it in the view.
    ASSERT_TRUE(world.settle([&] {
        InappItemDataShown::updateDataItem(*ocean, *view, false);
        return ocean->getImageForURL(ocean->imageLink()) != nullptr;
    }));
    EXPECT_EQ(image.image(), ocean->getImageForURL(ocean->imageLink()));

    // Storing a size in the product's local info changes what the item reports, and the next
    // update writes that figure instead of the server's.
    world.catalogue->setProductLocalInfoObject(std::int64_t(12345678), "content-size", ocean->productId());
    InappItemDataShown::updateDataItem(*ocean, *view, false);
    EXPECT_EQ(label(*view, Tag::shortDescriptionTag).text(), "Ocean Calm (12.35 MB)");
}

TEST(InappItemDataShown, ATabARowAndADetailsViewLookAsTheirSnapshotsWhileDownloadingInstalledAndReady) {
    // Registration and localization both come before any view is created, so the views below are
    // built with them in place.
    packs::registerShopClasses();
    orvelle::ViewLocalization::localizeLoadedInterfaces(); // as the program does
    for (int state :
         {int(InappItem::stateDownloading), int(InappItem::stateInstalled), int(InappItem::stateReady)}) {
        auto data = itemData(state);
        data.progress = data.downloading ? 0.42 : -1;
        const std::string suffix = "_state" + std::to_string(state);

        auto tab = packs::MusicTabView::createView();
        ASSERT_NE(tab, nullptr);
        InappItemDataShown::showData(data, *tab, false);
        // The flag is not among the data handed to showData, so it is set here by hand, visible
        // for the ready state alone.
        tab->newFlagImageView()->setHidden(state != InappItem::stateReady);
        // Layout has to be settled before rendering, as no window displays the view here.
        tab->layoutIfNeeded();
        // The comparison returns a text that is empty on a match, so a mismatch prints its
        // description. Each state has its own picture per view, named by the state's number.
        EXPECT_EQ(testing_support::compareWithSnapshot(*tab->renderToImage(1), "shop/tab" + suffix), "");

        auto row = packs::PurchaseItemCell::cell();
        ASSERT_NE(row, nullptr);
        InappItemDataShown::showData(data, *row, false);
        row->layoutIfNeeded();
        EXPECT_EQ(testing_support::compareWithSnapshot(*row->renderToImage(1), "shop/row" + suffix), "");

        auto details =
            packs::MusicPackageDetailsView_iPad::createViewForOrientation(ui::InterfaceOrientation::Portrait);
        ASSERT_NE(details, nullptr);
        // The snapshot covers just the details panel, so the track list and the all-music panel do
        // not affect it.
        ui::View& panel = *details->packgageDetailsView();
        InappItemDataShown::showData(data, panel, true);
        panel.layoutIfNeeded();
        EXPECT_EQ(testing_support::compareWithSnapshot(*panel.renderToImage(1), "shop/details" + suffix), "");
    }
}
