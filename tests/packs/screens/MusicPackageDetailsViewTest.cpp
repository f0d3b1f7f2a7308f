/*
 * Tries the details view of a music pack: its track list, previews, all-music panel, rotation and
 * downloads. The fixture builds the view for a catalogue item, ties it to the shop world's sound
 * manager and puts it in the window. A preview runs through two parties, the view holding the
 * playing index and the sound manager holding the player and a plain pointer back to the view, so
 * several tests check that both sides agree and that the pointer is cleared when the view goes.
 * Download tests follow the item's changes to what the view shows.
 */
#include "packs/screens/MusicPackageDetailsView_iPad.h"

#include "core/sound/SoundManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/InappItemDataShown.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/packs/screens/ShopTestSupport.h"
#include "tests/support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using packs::MusicPackageDetailsView_iPad;
using shop_testing::ShopWorld;
using testing::Contains;
using testing::ElementsAre;

namespace {

// A pack's details in the window, previewing through the pack world's sound manager.
class MusicPackageDetailsView : public ::testing::Test {
protected:
    // Hands the view its catalogue, sound manager and item before prepare, which fills it from
    // them, and adds it to the window last. The default frame is that of a landscape screen, 1024
    // wide.
    std::shared_ptr<MusicPackageDetailsView_iPad>
    details(const std::string& suffix,
            ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeRight) {
        auto view = MusicPackageDetailsView_iPad::createViewForOrientation(orientation);
        // A fatal ASSERT needs a function returning void, so this helper can only record the
        // failure.
        EXPECT_NE(view, nullptr);
        view->setCatalogue(*shop.world.catalogue);
        view->setSoundManager(&shop.world.sounds());
        view->setInappItem(shop.world.item(suffix));
        view->prepare();
        view->setFrame({0, 194, 1024, 434});
        shop.window.addSubview(view);
        shop.window.layoutIfNeeded();
        return view;
    }
    orvelle::SoundManager& sounds() { return shop.world.sounds(); }
    // Counts a row as marked when it has the checkmark and its badge shows; one without the other,
    // or a row with no cell, gives false.
    bool marked(MusicPackageDetailsView_iPad& view, int row) {
        ui::TableViewCell* cell = view.packageContentTableView()->cellForRow({0, row});
        return cell && cell->accessoryType() == ui::TableViewCellAccessory::Checkmark &&
               !cell->viewWithTag(MusicPackageDetailsView_iPad::trackBadgeTag)->isHidden();
    }

    ShopWorld shop;
};

} // namespace

TEST_F(MusicPackageDetailsView, ShowsThePackTracksAndTheAllMusicPanel) {
    auto view = details("pack.ocean");
    EXPECT_EQ(view->lblPackgageName()->text(), "Ocean Calm");
    EXPECT_EQ(view->btnBuyPackage()->title(), "Download");
    EXPECT_EQ(view->btnBuyPackage()->alpha(), 1);
    // The two indexes differ at rest: -1 says that nothing plays, while the selection already
    // points at the first track, from which next and previous start.
    EXPECT_EQ(view->playingTrackIndex(), -1);
    EXPECT_EQ(view->selectedTrackIndex(), 0);
    ui::TableView& table = *view->packageContentTableView();
    ASSERT_EQ(table.numberOfRows(0), 3);
    std::vector<std::string> titles;
    for (int row = 0; row < 3; ++row) {
        ui::TableViewCell* cell = table.cellForRow({0, row});
        ASSERT_NE(cell, nullptr);
        titles.push_back(cell->textLabel().text());
        // The separator divides rows, so the last of the three, row 2, hides its own.
        EXPECT_EQ(cell->viewWithTag(MusicPackageDetailsView_iPad::trackSeparatorTag)->isHidden(), row == 2);
        EXPECT_TRUE(cell->viewWithTag(MusicPackageDetailsView_iPad::trackBadgeTag)->isHidden());
    }
    EXPECT_THAT(titles, ElementsAre("   Low Tide", "   Harbour", "   Deep Blue"));
    ui::View& panel = *view->buyAllButtonView();
    EXPECT_EQ(ShopWorld::textOf(panel, packs::InappItemDataShown::nameTag), "All Music");
    EXPECT_EQ(ShopWorld::alphaOf(panel, packs::InappItemDataShown::actionButtonTag), 0)
        << "the panel's button hides";
}

TEST_F(MusicPackageDetailsView, NextAndPreviousWrapRoundTheTracks) {
    auto view = details("pack.ocean");
    const std::string id = shop.world.item("pack.ocean")->productId();
    struct Step {
        int direction;
        int selected;
    };
    // Starting from 0 with three tracks, a step of -1 wraps to 2 and the next step of 1 wraps back
    // to 0; the rest walk through 1 and 2 to 0 again.
    for (const Step& step : {Step{-1, 2}, Step{1, 0}, Step{1, 1}, Step{1, 2}, Step{1, 0}}) {
        view->shiftPlayingTrack(step.direction);
        EXPECT_EQ(view->selectedTrackIndex(), step.selected);
        EXPECT_EQ(view->playingTrackIndex(), step.selected);
        EXPECT_EQ(sounds().playingTrackPreviewIndex(), step.selected);
        EXPECT_EQ(view->playTrackButton()->backgroundImage(), ui::Image::named("btn_pause.png"));
    }
    EXPECT_THAT(shop.hits(),
                Contains("MusicViewController STARTED_PREVIEW_PLAYING_FOR_PACKAGE " + id + " 3"));
    view->startPlayingTrack(); // the play button while a preview runs stops it
    EXPECT_EQ(view->playingTrackIndex(), -1);
    EXPECT_EQ(view->playTrackButton()->backgroundImage(), ui::Image::named("btn_play.png"));
}

TEST_F(MusicPackageDetailsView, ATapPlaysARowsPreviewAndASecondTapStopsIt) {
    auto view = details("pack.ocean");
    view->didSelectRow(*view->packageContentTableView(), {0, 1});
    // The playing index changes with the tap itself, whereas the row's mark waits for the preview
    // to arrive, hence the settling below.
    EXPECT_EQ(view->playingTrackIndex(), 1);
    EXPECT_EQ(sounds().playingTrackPreviewDelegate(), view.get());
    ASSERT_TRUE(shop.world.settle([&] { return view->selectedTrackRow() == 1; })) << "the preview downloaded";
    EXPECT_TRUE(marked(*view, 1));
    EXPECT_EQ(view->packageContentTableView()->indexPathForSelectedRow(), (ui::IndexPath{0, 1}));

    // The second tap has to undo everything the first one set: index, marked row, table selection
    // and the player.
    view->didSelectRow(*view->packageContentTableView(), {0, 1});
    EXPECT_EQ(view->playingTrackIndex(), -1);
    EXPECT_EQ(view->selectedTrackRow(), std::nullopt);
    EXPECT_FALSE(marked(*view, 1));
    EXPECT_EQ(view->packageContentTableView()->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(sounds().previewAudioPlayer(), nullptr);

    // Rows out of range are ignored.
    view->didSelectRow(*view->packageContentTableView(), {0, 3});
    // The pack has rows 0 to 2, so 3 is the first index past the end; neither call may change the
    // playing index.
    view->selectPlayingTrackRow(7);
    EXPECT_EQ(view->playingTrackIndex(), -1);
}

TEST_F(MusicPackageDetailsView, AViewGoingAwayWhileAPreviewLoadsKeepsItFromPlayingAfterwards) {
    // The preview's reply stops half-way until released.
    testing_support::TestHttpServer previews;
    // The body is 4000 bytes long but stops after 100, which holds the download open for as long
    // as the test needs. Row 2 asks for the file numbered 3.
    previews.route("/previews/trimmed_ocean-3.ogg", [](const auto&) {
        return testing_support::TestHttpServer::Reply{.body = std::string(4000, 'x'), .stallAfter = 100};
    });
    // The address is changed before the view is made, so that its preview is requested from this
    // server.
    shop.world.world.previewsUrl = previews.url("/previews/");
    auto view = details("pack.ocean");
    view->didSelectRow(*view->packageContentTableView(), {0, 2});
    // Waiting for the request makes sure that the download is under way before it is stopped.
    ASSERT_TRUE(shop.world.settle([&] { return !previews.requests().empty(); }));
    ASSERT_TRUE(sounds().isDownloadingTrackPreview());

    view->stopPlaying(); // as the shop does before it drops the view
    EXPECT_FALSE(sounds().isDownloadingTrackPreview());
    EXPECT_EQ(view->playingTrackIndex(), -1);
    // The rest of the reply is let loose after the stop, to give a late preview its chance to
    // start.
    previews.releaseStalls();
    view->removeFromSuperview();
    // The window's share was given up on the line before; this gives up the test's own, so that a
    // late callback would find no view.
    view.reset();
    // Whatever the reply queued for the main loop runs now, before the player is checked.
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(sounds().previewAudioPlayer(), nullptr);
}

TEST_F(MusicPackageDetailsView, APackWithoutTracksPlaysNothing) {
    auto view = details("allmusic"); // a union lists no tracks of its own
    EXPECT_EQ(view->trackCount(), 0);
    const std::size_t before = shop.hits().size();
    // With a track count of 0 there is no index to wrap to, so playing and shifting must both
    // leave the indexes, the hits and the sound manager untouched.
    view->startPlayingTrack();
    view->shiftPlayingTrack(1);
    view->shiftPlayingTrack(-1);
    EXPECT_EQ(view->playingTrackIndex(), -1);
    EXPECT_EQ(view->selectedTrackIndex(), 0);
    EXPECT_EQ(shop.hits().size(), before);
    EXPECT_EQ(sounds().playingTrackPreviewIndex(), -1);
}

TEST_F(MusicPackageDetailsView, AGoingViewClearsTheSoundManagersPreviewDelegateOnlyWhenItIsStillTheDelegate) {
    auto view = details("pack.ocean");
    view->shiftPlayingTrack(1);
    ASSERT_EQ(sounds().playingTrackPreviewDelegate(), view.get());
    view->removeFromSuperview();
    view.reset();
    // The sound manager outlives the view, so a pointer left behind would dangle.
    EXPECT_EQ(sounds().playingTrackPreviewDelegate(), nullptr);

    orvelle::TrackPreviewDelegate other;
    auto second = details("pack.theta");
    second->shiftPlayingTrack(1);
    // Another delegate takes over while the view still has its preview running. The view's end
    // must not wipe out the newcomer.
    sounds().setPlayingTrackPreviewDelegate(&other);
    second->removeFromSuperview();
    second.reset();
    EXPECT_EQ(sounds().playingTrackPreviewDelegate(), &other);
    // The replacement is local to this test while the sound manager belongs to the fixture, so the
    // pointer is cleared before the object goes.
    sounds().setPlayingTrackPreviewDelegate(nullptr);
}

TEST_F(MusicPackageDetailsView, AChangeOfThePackOrTheBundleWithNothingNewRepaintsNothing) {
    // The bundle hears of every progress report of a member's download.
    auto view = details("pack.ocean");
    // Clears the damage of the first showing, so that the check at the end sees just what the two
    // notifications caused.
    shop.window.display();
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(packs::InappItem::kInappItemChangedNotification, view->inappItem().get());
    center.post(packs::InappItem::kInappItemChangedNotification, view->buyAllDataItem().get());
    shop.driver.finishAnimations();
    EXPECT_TRUE(shop.window.pendingDamage().empty());
}

TEST_F(MusicPackageDetailsView, TheAllMusicButtonWidensOnlyForATitleThatDoesNotFit) {
    auto view = details("pack.ocean");
    auto& button = dynamic_cast<ui::Button&>(
        *view->buyAllButtonView()->viewWithTag(packs::InappItemDataShown::actionButtonTag));
    // The fixed width of 100 is the measure for both titles: the short one must leave it alone.
    button.setFrame({490, 20, 100, 40});
    view->setBuyButtonText("All");
    EXPECT_EQ(button.frame().width(), 100);
    EXPECT_EQ(button.title(), "All");
    const std::string longTitle = "Every pack of the shop at once";
    view->setBuyButtonText(longTitle);
    // Measured with the button's own font, so the expected width follows the text instead of a
    // fixed number.
    const double width = button.titleLabel().font().sizeOfText(longTitle, 500).width;
    // Makes sure that the title does not fit in 100, or the widening would go untried. The new
    // width is the text plus 50: a text 200 wide gives 250.
    ASSERT_GT(width + 54, 100);
    EXPECT_EQ(button.frame().width(), width + 50);
    EXPECT_EQ(button.title(), longTitle);
}

TEST_F(MusicPackageDetailsView, RotatingToPortraitTakesThePortraitFilesFramesAndBackground) {
    auto view = details("pack.ocean");
    view->setFrame({0, 194, 768, 690});
    view->rearrangeForOrientation(ui::InterfaceOrientation::Portrait);
    // A second view fresh from the portrait file serves as the yardstick, so the expected frames
    // follow that file when it changes.
    auto portrait =
        MusicPackageDetailsView_iPad::createViewForOrientation(ui::InterfaceOrientation::Portrait);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(view->tracksListView()->frame(), portrait->tracksListView()->frame());
    EXPECT_EQ(view->packgageDetailsView()->frame(), portrait->packgageDetailsView()->frame());
    EXPECT_EQ(view->lblPackgageName()->frame(), portrait->lblPackgageName()->frame());
    EXPECT_EQ(view->btnBuyPackage()->frame(), portrait->btnBuyPackage()->frame());
    EXPECT_EQ(view->buyAllButtonView()->frame(), portrait->buyAllButtonView()->frame());
    EXPECT_EQ(view->imgPackageBg()->image(), ui::Image::named("music_top.png"));
    EXPECT_TRUE(view->clipsToBounds());

    // A list reaching below the view is shortened to end at its bottom.
    view->setFrame({0, 194, 768, 500});
    view->rearrangeForOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(view->tracksListView()->frame().maxY(), 500);
    // Turning back must bring the landscape background again, so the rearranging works in both
    // directions on one view.
    view->rearrangeForOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(view->imgPackageBg()->image(), ui::Image::named("music_left.png"));
}

TEST_F(MusicPackageDetailsView, DownloadingTheShownPackFollowsItsProgressAndOfflineShowsOnlyTheAlert) {
    auto view = details("pack.ocean");
    auto ocean = shop.world.item("pack.ocean");
    net::Reachability::force(false);
    view->buyInappItem();
    view->buyAll();
    ASSERT_NE(ui::AlertView::visibleAlert(), nullptr);
    // Two purchases were tried offline, so alerts are dismissed until none is left.
    while (ui::AlertView::visibleAlert())
        ui::AlertView::visibleAlert()->dismiss(0, false);
    EXPECT_TRUE(shop.hits().empty());
    net::Reachability::force(true);

    // Describes the view in one string for each state seen, so that values which must hold
    // together are compared together. The casts cut fractions: an opacity of 0.5 counts as 0, and
    // 1 means fully shown.
    shop_testing::ShownStates shown(*ocean, [&] {
        return view->lblStatus()->text() + " percents " +
               std::to_string(int(view->lblPackagePercents()->alpha())) + " busy " +
               std::to_string(int(view->busyView()->alpha())) + " button " +
               std::to_string(int(view->btnBuyPackage()->alpha())) + " all busy " +
               std::to_string(int(view->buyAllActivityIndicator()->alpha()));
    });
    view->buyInappItem();
    // The exact match shows that going online queued this one hit and that neither offline attempt
    // left any.
    EXPECT_THAT(shop.hits(),
                ElementsAre("MusicViewController BUY_PACKAGE_BUTTON_CLICKED " + ocean->productId() + " 0"));
    ASSERT_TRUE(shop.world.settleDownloads());
    // The all-music bundle holds the pack: its panel is busy while the pack downloads.
    EXPECT_THAT(shown.seen, Contains("Downloading percents 1 busy 1 button 0 all busy 1"));
    // After the download the state label changes to the installed text and the percentage is
    // hidden again.
    EXPECT_EQ(view->lblStatus()->text(), "Installed");
    EXPECT_EQ(view->lblPackagePercents()->alpha(), 0);
}
