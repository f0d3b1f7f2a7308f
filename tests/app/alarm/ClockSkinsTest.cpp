/*
 * Runs the whole application on a headless window and checks how the alarm screen picks, shows and
 * replaces its clock faces. Most tests store an index under CurrentClockSkin, let the screen
 * reload, and then look at the face it holds; others tap through the chooser popover or the photo
 * picker. The skin list lives in one shared ClockSkinsManager, so tests that swap it rely on the
 * fixture to put it back. Separate small tests cover the hand's angle arithmetic and the reading
 * of a broken list without launching the application.
 */
#include "app/alarm/skins/Arrow.h"
#include "app/alarm/skins/ArrowClockViewController.h"
#include "app/alarm/skins/ChangeSkinViewController.h"
#include "app/alarm/skins/ClockSkinsManager.h"
#include "app/alarm/skins/CustomClockViewController.h"
#include "app/alarm/skins/DigitalClockViewController.h"
#include "app/alarm/skins/SkinTableCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableView.h"
#include "tests/app/alarm/AlarmScreenFixture.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

namespace {

using orvelle::ArrowClockViewController;
using orvelle::ChangeSkinViewController;
using orvelle::ClockSkinsManager;
using orvelle::DigitalClockViewController;

orvelle::SettingsData& settings() {
    return orvelle::DataSource::data();
}

// The angle in degrees, 0 to 360, a hand's transform turns it by.
double angleOf(const orvelle::Arrow& hand) {
    // atan2 gives -180 to 180 degrees, so the left half of the dial comes out negative and is
    // lifted by a full turn: -135 becomes 225. Zero is lifted too, which is why a hand pointing
    // straight up is expected at 360 and not at 0.
    const ui::AffineTransform& turn = hand.transform();
    double degrees = std::atan2(turn.b, turn.a) * 180 / M_PI;
    return degrees <= 0 ? degrees + 360 : degrees;
}

// The application's screen with the bundle's skins; the skin list is the bundle's again
// after each test.
class ClockSkinsTest : public alarm_test::AlarmScreenFixture {
protected:
    // Taken while the fixture is being built, before a test body can replace the list in the
    // shared manager.
    foundation::Array bundleSkins = ClockSkinsManager::instance().skinsInfoArray();

    void TearDown() override {
        // The list goes back first, because the base class still works with the running screen
        // before it destroys the application.
        ClockSkinsManager::instance().setSkinsInfoArray(bundleSkins);
        AlarmScreenFixture::TearDown();
    }

    // Opens the chooser from the skin button.
    ChangeSkinViewController& openChooser() {
        // Goes through the real button, so the popover and its content are the ones the screen
        // made. The reference cast throws if the popover shows some other controller, for instance
        // the photo picker.
        driver.tap(*screen().switchClocksButton());
        driver.finishAnimations();
        auto* popover = screen().popoverController();
        EXPECT_TRUE(popover && popover->isPopoverVisible());
        return dynamic_cast<ChangeSkinViewController&>(popover->contentViewController());
    }
    // Bypasses the chooser: stores the index and has the screen rebuild its face from it. The
    // index is not checked here, which lets a test store one that lies outside the list.
    void chooseSkin(std::int64_t index) {
        settings().setObject("CurrentClockSkin", index);
        screen().reloadClockSkin();
    }
};

TEST_F(ClockSkinsTest, TheBundleHasFourAnalogueTwoDigitalFacesAndThePhotoSkinLast) {
    const foundation::Array& skins = ClockSkinsManager::instance().skinsInfoArray();
    ASSERT_EQ(skins.size(), 7u);
    std::vector<std::string> types;
    for (const foundation::Value& skin : skins)
        types.push_back(skin["clock_type"].stringValue());
    EXPECT_EQ(types,
              (std::vector<std::string>{"arrow", "arrow", "arrow", "arrow", "digital", "digital", "custom"}));
    // Other tests count on this position: index 6 is the photo skin in the bundle's list.
    EXPECT_EQ(skins.back()["skin_name"].stringValue(), "custom_clock");
    // Every skin's face file and pictures are in the bundle, and each one shows.
    for (std::size_t index = 0; index < skins.size(); ++index) {
        const foundation::Value& skin = skins[index];
        EXPECT_NE(ui::Image::named(skin["icon_small"].stringValue()), nullptr) << index;
        EXPECT_NE(ui::Image::named(skin["icon_large"].stringValue()), nullptr) << index;
        chooseSkin(std::int64_t(index));
        // currentClockFace() also answers for the photo skin, where clockViewController() is null,
        // so one loop can cover all seven skins.
        orvelle::ClockViewController* face = screen().currentClockFace();
        ASSERT_NE(face, nullptr) << index;
        EXPECT_TRUE(face->isTicking()) << index;
        // The photo skin has no background pictures of its own to compare, so it only has to tick
        // and show its icon.
        if (!ClockSkinsManager::isPhotoSkin(*skin.dictionary())) {
            ASSERT_NE(face->clockBackgroundImageView(), nullptr) << index;
            EXPECT_NE(face->backgroundImagePortrait(), nullptr) << index;
            EXPECT_NE(face->backgroundImageLandscape(), nullptr) << index;
            // The window is landscape.
            EXPECT_EQ(face->clockBackgroundImageView()->image(), face->backgroundImageLandscape()) << index;
        }
        EXPECT_EQ(screen().selectedSkinImageView()->image(),
                  ui::Image::named(skin["icon_small"].stringValue()));
    }
}

TEST_F(ClockSkinsTest, ChooserRowsPairTheSkinsAndLeaveThePhotoSkinOut) {
    struct Case {
        int skins;
        int rows;
        bool lastRowHasRight;
    };
    // The photo skin takes no place in the rows, and the others go two to a row, rounded up. Seven
    // skins leave six and fill 3 rows; six leave five, so the third row has only its left half.
    // With one skin or none there must be 0 rows, not a negative count.
    for (Case c :
         {Case{7, 3, true}, Case{6, 3, false}, Case{2, 1, false}, Case{1, 0, false}, Case{0, 0, false}}) {
        foundation::Array list;
        // Puts the photo skin (6) last in a list of any length and fills the places before it with
        // the bundle's first skins. A list of one is therefore the photo skin alone.
        for (int index = 0; index < c.skins; ++index)
            list.push_back(bundleSkins[std::size_t(index == c.skins - 1 ? 6 : index % 6)]);
        ClockSkinsManager::instance().setSkinsInfoArray(list);
        ChangeSkinViewController& chooser = openChooser();
        ui::TableView& table = *chooser.skinsTableView();
        // The popover has just opened, so the rows are laid out before their cells are asked for.
        table.layoutIfNeeded();
        ASSERT_EQ(table.numberOfRows(0), c.rows) << c.skins;
        for (int row = 0; row < c.rows; ++row) {
            auto* cell = dynamic_cast<orvelle::SkinTableCell*>(table.cellForRow({0, row}));
            ASSERT_NE(cell, nullptr) << c.skins << " row " << row;
            // Tags count the skins from 1 across the rows: row 0 has 1 and 2, row 1 has 3 and 4.
            // The skin's index is the tag less one.
            EXPECT_EQ(cell->skin1Button()->tag(), 2 * row + 1);
            EXPECT_FALSE(cell->skin1Label()->text().empty());
            // Only the last row can lack its right half. That half must be disabled as well as
            // hidden, so that it cannot choose a skin that does not exist.
            bool right = row < c.rows - 1 || c.lastRowHasRight;
            EXPECT_EQ(cell->skin2Button()->isHidden(), !right) << c.skins << " row " << row;
            EXPECT_EQ(cell->skin2Button()->isEnabled(), right) << c.skins << " row " << row;
            EXPECT_EQ(cell->skin2Label()->isHidden(), !right) << c.skins << " row " << row;
            if (right) {
                EXPECT_EQ(cell->skin2Button()->tag(), 2 * row + 2);
            }
        }
        // The same application serves each case, so the popover is closed before the next list is
        // installed and the button is tapped again.
        screen().popoverController()->dismiss(false);
    }
}

TEST_F(ClockSkinsTest, ChoosingASkinStoresItsIndexAndShowsItWithThePopoverOpen) {
    // Starts from a digital face, so that the tap on the first skin has to change both the stored
    // index and the kind of face.
    chooseSkin(4);
    ChangeSkinViewController& chooser = openChooser();
    chooser.skinsTableView()->layoutIfNeeded();
    auto* firstRow = dynamic_cast<orvelle::SkinTableCell*>(chooser.skinsTableView()->cellForRow({0, 0}));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_EQ(firstRow->skin1Label()->text(), "Classic");

    driver.tap(*firstRow->skin1Button()); // tag 1
    EXPECT_EQ(settings().integerForKey("CurrentClockSkin"), 0);
    EXPECT_NE(dynamic_cast<ArrowClockViewController*>(screen().clockViewController()), nullptr);
    EXPECT_TRUE(screen().popoverController()->isPopoverVisible());

    auto* right = dynamic_cast<orvelle::SkinTableCell*>(chooser.skinsTableView()->cellForRow({0, 1}));
    ASSERT_NE(right, nullptr);
    driver.tap(*right->skin2Button()); // tag 4: skin 3
    EXPECT_EQ(settings().integerForKey("CurrentClockSkin"), 3);
    EXPECT_EQ(screen().clockViewController()->clockSkinInfo()["skin_name"].stringValue(), "skin_brass");
}

TEST_F(ClockSkinsTest, AnalogueHandsShowTheTimeAndTheWakeTimeOnATwelveHourDial) {
    // The arithmetic below takes the time of day as the clock's seconds modulo 86400, which
    // matches the local time only in UTC.
    testing_support::ScopedTimeZone zone("UTC");
    chooseSkin(0);
    auto& face = dynamic_cast<ArrowClockViewController&>(*screen().clockViewController());
    // On a turn of the main loop, so that no other thread moves the simulated clock meanwhile.
    double hourAngle = 0, minuteAngle = 0;
    bool done = false;
    foundation::RunLoop::main().post([&] {
        // 18:30 is 66600 seconds into the day. If the clock stands at 20:00 (72000) the difference
        // is -5400, and adding a day makes it 81000, so the clock jumps forward to the next 18:30
        // and never back.
        double toHalfPastSix = 18.5 * 3600 - std::fmod(time->clock().now(), 86400);
        time->clock().jumpWallClock(toHalfPastSix < 0 ? toHalfPastSix + 86400 : toHalfPastSix);
        face.updateClockValues();
        hourAngle = angleOf(*face.hourArrow());
        minuteAngle = angleOf(*face.minuteArrow());
        done = true;
    });
    // The posted block writes to this test's local variables, so the test waits for it before
    // reading the angles.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_NEAR(hourAngle, 195, 1e-6);   // 6.5 of 12
    EXPECT_NEAR(minuteAngle, 180, 1e-6); // 30 of 60
    struct Case {
        std::int64_t wakeTime;
        double alarmAngle;
    };
    // Wake times are minutes after midnight. 7:30 is 450 and 19:30 is 1170, and both fall on 7.5
    // of 12, or 225 degrees. Noon (720) and midnight (0) both point straight up, which angleOf
    // reports as 360.
    for (Case c : {Case{720, 360}, Case{7 * 60 + 30, 225}, Case{19 * 60 + 30, 225}, Case{0, 360}}) {
        settings().setObject("WakeUpTime", c.wakeTime);
        screen().updateWakeTime();
        EXPECT_NEAR(angleOf(*face.alarmArrow()), c.alarmAngle, 1e-6) << c.wakeTime;
    }
}

TEST(ArrowTest, AValueOutsideTheRangeIsDrawnAtTheNearestEnd) {
    orvelle::Arrow hand;
    hand.setFrame({0, 0, 10, 100});
    hand.setMinValue(0);
    hand.setMaxValue(12);
    hand.setMinAngle(0);
    hand.setMaxAngle(360);
    struct Case {
        double value;
        double angle;
    };
    // Twelve units spread over 360 degrees make 30 degrees each, so 3 gives 90. -3 is held at 0
    // and 15 at 360 instead of turning past the ends.
    for (Case c : {Case{-3, 0}, Case{0, 0}, Case{3, 90}, Case{12, 360}, Case{15, 360}})
        EXPECT_NEAR(hand.angleForValue(c.value), c.angle, 1e-9) << c.value;
    // The pivot, the picture's bottom centre, stays at the bottom centre of the given frame.
    for (double value : {0.0, 3.0, 7.5}) {
        hand.setValue(value, false);
        // The point is given in the hand's own 10 by 100 coordinates. As the frame starts at the
        // origin, the converted point must be the same (5, 100) whatever the turn: 0, 90 or 225
        // degrees for these values.
        ui::Point pivot = hand.convertPointToView({5, 100}, nullptr);
        EXPECT_NEAR(pivot.x, 5, 1e-9) << value;
        EXPECT_NEAR(pivot.y, 100, 1e-9) << value;
    }
}

TEST_F(ClockSkinsTest, ModesThatRingNothingHideTheAlarmOnEitherFace) {
    settings().setObject("WakeUpTime", std::int64_t(7 * 60 + 5));
    settings().setObject("Clocks24hMode", true);
    // Mode 2 comes first, so the second round also shows that the alarm hand and the time return
    // once a ringing mode is set.
    for (std::int64_t mode : {std::int64_t(2), std::int64_t(1)}) {
        settings().setObject("AlarmMode", mode);
        chooseSkin(1);
        // The face was just replaced, and no tab change follows that would make the screen appear
        // again, so the test makes the call itself.
        screen().viewDidAppear(false);
        auto& analogue = dynamic_cast<ArrowClockViewController&>(*screen().clockViewController());
        EXPECT_EQ(analogue.alarmArrow()->isHidden(), mode == 2) << mode;
        chooseSkin(4);
        screen().viewDidAppear(false);
        auto& digital = dynamic_cast<DigitalClockViewController&>(*screen().clockViewController());
        // 425 minutes are 7:05; the 24-hour setting above fixes the form of the text, and the hour
        // has no leading zero.
        EXPECT_EQ(digital.alarmLabel()->text(), mode == 2 ? "-- : --" : "7:05") << mode;
        EXPECT_EQ(digital.timeLabel()->font(), ui::Font("DSEG7 Classic", 100));
    }
}

TEST_F(ClockSkinsTest, OnlyTheFaceOnScreenTicks) {
    chooseSkin(0);
    // Holds a share in the first face. The screen lets go of it when the skin changes, and the
    // test still has to ask it whether it ticks.
    auto first = screen().clockViewController()->shared_from_this();
    auto* face = dynamic_cast<orvelle::ClockViewController*>(first.get());
    EXPECT_TRUE(face->isTicking());
    chooseSkin(2);
    EXPECT_FALSE(face->isTicking()); // replaced
    orvelle::ClockViewController* shown = screen().clockViewController();
    EXPECT_TRUE(shown->isTicking());

    // Another tab hides the screen and its face; the alarm tab shows them again.
    auto& tabs = *delegate->mainController();
    tabs.showTab(orvelle::TabBarViewController::firstButtonTag + 2);
    driver.runFor(1);
    EXPECT_FALSE(shown->isTicking());
    tabs.showTab(orvelle::TabBarViewController::firstButtonTag);
    driver.runFor(1);
    // The same face object starts ticking again; coming back to the tab does not need a new one.
    EXPECT_TRUE(shown->isTicking());
}

TEST_F(ClockSkinsTest, AStoredSkinOutsideTheListShowsTheFirstAndStaysStored) {
    // The list has seven skins, so 42 matches none. The screen falls back to the first one for
    // display and leaves the setting alone.
    chooseSkin(42);
    EXPECT_EQ(settings().integerForKey("CurrentClockSkin"), 42);
    auto* face = screen().clockViewController();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->clockSkinInfo()["skin_name"].stringValue(), "skin_classic");

    // Without any skin there is no face, and the screen goes on working.
    ClockSkinsManager::instance().setSkinsInfoArray({});
    screen().reloadClockSkin();
    EXPECT_EQ(screen().currentClockFace(), nullptr);
    settings().setObject("WakeUpTime", std::int64_t(8 * 60));
    settings().setObject("AlarmMode", std::int64_t(0));
    screen().viewDidAppear(false);
    EXPECT_FALSE(screen().wakeTimeLabel()->text().empty());
    // The night can be started without a face. The fixture's teardown then finds the alarm running
    // and stops it.
    slide(600);
    EXPECT_TRUE(screen().alarmStarted());
}

TEST(ClockSkinsManagerTest, AnUnreadableListIsLoggedAndLeavesTheListAsItWas) {
    testing_support::TemporaryDirectory folder;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the list is read. Its elements are left open, which makes it an invalid property list.
    std::ofstream(folder.path() / "ClockSkins.plist") << "<plist><array><dict><key>clock_type";
    // A manager of the test's own, so the shared list the other tests use is not touched.
    ClockSkinsManager manager;
    foundation::Array before = manager.skinsInfoArray();
    std::vector<std::string> logged;
    foundation::LogCapture capture([&](std::string_view line) { logged.emplace_back(line); });
    manager.loadClockSkinsData(foundation::Bundle(folder.path()));
    EXPECT_EQ(manager.skinsInfoArray(), before);
    ASSERT_EQ(logged.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the prefix.
    EXPECT_EQ(logged.front().rfind("Error reading skins plist: ", 0), 0u) << logged.front();
    EXPECT_NE(logged.front().find("format: 100"), std::string::npos) << logged.front();

    // No list at all: nothing changes and nothing is said.
    logged.clear();
    testing_support::TemporaryDirectory empty;
    manager.loadClockSkinsData(foundation::Bundle(empty.path()));
    EXPECT_EQ(manager.skinsInfoArray(), before);
    EXPECT_TRUE(logged.empty());
}

TEST_F(ClockSkinsTest, ThePhotoClockSwitchesItsFaceAndTwiceReturnsToTheAnalogueFace) {
    // CustomClockSkinMode 0 stands for the analogue face and 1 for the digital one; each tap on
    // the switch button flips it and replaces the inner face.
    settings().setObject("CustomClockSkinMode", std::int64_t(0));
    chooseSkin(6);
    auto* photo = screen().customClockViewController();
    ASSERT_NE(photo, nullptr);
    // With the photo skin the screen has no face of its own: the photo controller holds it, and
    // currentClockFace() looks there.
    EXPECT_EQ(screen().clockViewController(), nullptr);
    EXPECT_NE(dynamic_cast<ArrowClockViewController*>(photo->clockViewController()), nullptr);

    driver.tap(*photo->switchClockModeButton());
    EXPECT_EQ(settings().integerForKey("CustomClockSkinMode"), 1);
    EXPECT_NE(dynamic_cast<DigitalClockViewController*>(photo->clockViewController()), nullptr);
    driver.tap(*photo->switchClockModeButton());
    EXPECT_EQ(settings().integerForKey("CustomClockSkinMode"), 0);
    // Fetched again, because the analogue face seen at the start was replaced by the digital one.
    auto* analogue = dynamic_cast<ArrowClockViewController*>(photo->clockViewController());
    ASSERT_NE(analogue, nullptr);
    EXPECT_EQ(screen().currentClockFace(), analogue);
    EXPECT_TRUE(analogue->isTicking());
    // Its face gets the skin the photo clock was given.
    EXPECT_EQ(analogue->clockSkinInfo()["skin_name"].stringValue(), "custom_clock");
}

TEST_F(ClockSkinsTest, TurningTheScreenClosesTheChooserAndTurnsTheBackground) {
    chooseSkin(0);
    openChooser();
    auto& face = *screen().clockViewController();
    // The argument is the orientation being left, so coming from landscape must give the portrait
    // picture. The call goes to the screen, which passes the turn on to its face.
    screen().didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight);
    driver.finishAnimations();
    EXPECT_FALSE(screen().popoverController()->isPopoverVisible());
    EXPECT_EQ(face.clockBackgroundImageView()->image(), face.backgroundImagePortrait());
    // Here the face is told directly, and leaving portrait brings the landscape picture back.
    face.didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(face.clockBackgroundImageView()->image(), face.backgroundImageLandscape());
}

} // namespace

namespace {

TEST_F(ClockSkinsTest, APickedPhotoBecomesThePhotoClockAndABadOneChangesNothing) {
    testing_support::TemporaryDirectory pictures;
    environment.set("ORVELLE_PICTURES_DIR", pictures.path().string());
    auto photo = ui::Image::blank(64, 48);
    ASSERT_TRUE(photo->writePng(pictures.path() / "garden.png"));
    // Begins with the bytes of a JPEG file but holds no picture, so it can be listed by the picker
    // and still fail to decode.
    std::ofstream(pictures.path() / "broken.jpg") << "\xff\xd8\xff not a picture";
    // This one is a valid PNG, 8193 pixels wide, and picking it must be refused all the same.
    ASSERT_TRUE(ui::Image::blank(8193, 1)->writePng(pictures.path() / "panorama.png"));
    // The picker lists the newest picture first. Making the good one an hour older puts it last,
    // at index 2, so the two bad ones are 0 and 1 in whichever order they come.
    std::filesystem::last_write_time(pictures.path() / "garden.png",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Skin 2 is neither the first skin nor the photo skin, so a refused picture that changed the
    // setting would show.
    chooseSkin(2);

    ChangeSkinViewController& chooser = openChooser();
    driver.tap(*chooser.customViewButton());
    // Tapping the photo button changes the content of the popover, so the picker is found where
    // the chooser was.
    auto* picker =
        dynamic_cast<ui::ImagePickerController*>(&screen().popoverController()->contentViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->pictures().size(), 3u);
    EXPECT_EQ(picker->pictures().back(), pictures.path() / "garden.png");
    std::filesystem::path kept = orvelle::CustomClockViewController::customClockImagePath();
    for (std::size_t bad : {0u, 1u}) {
        picker->pickPicture(bad);
        EXPECT_EQ(settings().integerForKey("CurrentClockSkin"), 2) << picker->pictures()[bad];
        EXPECT_FALSE(std::filesystem::exists(kept));
    }

    picker->pickPicture(2);
    EXPECT_EQ(settings().integerForKey("CurrentClockSkin"), 6);
    // The picture is kept in a file of the application's own. Its size of 64 by 48 tells that it
    // came from garden.png.
    auto stored = ui::Image::fromFile(kept);
    ASSERT_TRUE(stored) << stored.error().message();
    EXPECT_EQ((*stored)->pixelWidth(), 64);
    EXPECT_EQ((*stored)->pixelHeight(), 48);
    ASSERT_NE(screen().customClockViewController(), nullptr);
    auto shown = screen().customClockViewController()->customBackgroundImageView()->image();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixelWidth(), 64);
    EXPECT_TRUE(screen().popoverController()->isPopoverVisible());
}

} // namespace

namespace {

TEST_F(ClockSkinsTest, TheWeatherBlockAndTheNewsAreaHaveTheirPlacesForEachOrientation) {
    ui::View* block = driver.findByOutlet("weatherView");
    ui::View* news = driver.findByOutlet("offerwallView");
    ASSERT_TRUE(block && news);
    struct Case {
        ui::InterfaceOrientation orientation;
        double weatherTop;
        ui::Point newsOrigin;
    };
    // Placement is asked for directly with each orientation, while the headless window itself
    // stays landscape.
    for (Case c : {Case{ui::InterfaceOrientation::Portrait, 140, {21, 140}},
                   Case{ui::InterfaceOrientation::LandscapeLeft, 0, {152, 10}}}) {
        screen().placeWeatherAndNews(c.orientation, true);
        driver.finishAnimations();
        EXPECT_EQ(block->frame().y(), c.weatherTop);
        EXPECT_EQ(news->frame().origin, c.newsOrigin);
    }
    // In full screen a turn leaves them where the full screen put them.
    screen().enterFullScreenClockMode();
    driver.finishAnimations();
    // -200 is a height that neither orientation uses (140 and 10), so if the turn placed the news
    // area again, the check below would see it.
    news->setFrame({news->frame().x(), -200, news->frame().width(), news->frame().height()});
    screen().didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    driver.finishAnimations();
    EXPECT_EQ(news->frame().y(), -200);
    // Leaving full screen applies the normal places again, which also undoes the position set by
    // hand above.
    screen().backToNormalMode();
    driver.finishAnimations();
    EXPECT_EQ(news->frame().origin, (ui::Point{152, 10})); // the window is landscape
}

} // namespace
