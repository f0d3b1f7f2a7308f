/*
 * Drives the options screen through a headless window: a test seeds the settings store, opens the
 * screen, taps rows or switches, then compares the switches, the stored values and the navigation
 * stack. Values that decide the first state are seeded before open(), because the switches are
 * read as soon as the screen is shown. Rows are addressed by their position in section 0, so the
 * row numbers in later tests follow the table in the first one. A second fixture hands the screen
 * a recording Facebook object before it is shown, so that a sign-in can be played step by step.
 */
#include "app/settings/OptionsViewController.h"

#include "app/controls/UICustomSwitch.h"
#include "app/seams/CallLog.h"
#include "app/seams/RecordingStandIns.h"
#include "core/settings/SettingsData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/app/settings/SettingsFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::DataSource;
using orvelle::OptionsViewController;

// Holds the screen beside the navigation controller, so tests can still reach it while a
// sub-screen covers it.
class OptionsViewControllerTest : public settings_testing::SettingsFixture {
protected:
    std::shared_ptr<OptionsViewController> options;

    void open() {
        options = std::make_shared<OptionsViewController>();
        show(options);
    }
    // The row must exist, since the result is a reference. ASSERT macros return void and cannot be
    // used here, so EXPECT prints the row number instead.
    ui::TableViewCell& cell(int row) {
        ui::TableViewCell* found = options->optionsTableView()->cellForRow({0, row});
        EXPECT_NE(found, nullptr) << row;
        return *found;
    }
    // Runs the animations to their end, so that a push or a sliding switch has settled before the
    // caller checks it.
    void tapRow(int row) {
        driver.tap(cell(row));
        driver.finishAnimations();
    }
    // Reads the store and not the switch, because the two may differ: a refused weather switch is
    // off while its stored value stays true.
    bool stored(const char* key) { return DataSource::data().boolForKey(key); }
};

TEST_F(OptionsViewControllerTest, ShowsTheNineRowsWithTheirTextsAndAccessories) {
    open();
    struct Row {
        const char* text;
        ui::TableViewCellAccessory accessory;
        const char* switchName;
    };
    using enum ui::TableViewCellAccessory;
    // The index in this array is the row number, so the order is part of what is tested.
    const Row rows[] = {
        {"Alarm mode", DisclosureIndicator, ""},
        {"Sensitivity", DisclosureIndicator, ""},
        {"Clear history", None, ""},
        {"24-hour clock", None, "swcClock24Mode"},
        {"Tap sounds", None, "swcTapSounds"},
        {"Weather", None, "swcWeather"},
        {"Weather units", DisclosureIndicator, ""},
        {"Post bedtime and wake-up automatically", None, "swcFacebookAutopost"},
        {"Offers and news", None, ""},
    };
    // Stops on a different count, because the loop below asks for a cell at each index.
    ASSERT_EQ(options->optionsList().size(), std::size(rows));
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const Row& row = rows[i];
        ui::TableViewCell& shown = cell(i);
        EXPECT_EQ(shown.textLabel().text(), row.text);
        EXPECT_EQ(shown.accessoryType(), row.accessory) << row.text;
        // A row that names a switch must hold the very object switchNamed returns, compared by
        // address. The other rows must have no accessory view.
        if (*row.switchName)
            EXPECT_EQ(shown.accessoryView().get(), options->switchNamed(row.switchName)) << row.text;
        else
            EXPECT_EQ(shown.accessoryView(), nullptr) << row.text;
    }
    // Row 1 begins where row 0 ends, so its y equals one row height only if nothing takes up space
    // above row 0.
    EXPECT_EQ(options->optionsTableView()->rectForRow({0, 1}).y(), OptionsViewController::rowHeight);
}

TEST_F(OptionsViewControllerTest, SubScreenRowsPushTheirScreens) {
    open();
    struct Case {
        int row;
        const char* screen;
    };
    for (const Case& c :
         {Case{0, "AlarmModeOptionController"}, Case{1, "SensivityOptionController"},
          Case{6, "WeatherSettingsController"}, Case{8, "SpecialOfferSettingsViewController_iPad"}}) {
        tapRow(c.row);
        // Two controllers are the options list and the one screen just pushed.
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << c.screen;
        EXPECT_EQ(navigation->topViewController()->className(), c.screen);
        EXPECT_EQ(options->currentViewController(), navigation->topViewController());
        // Goes back to the list before the next case, otherwise its row would be covered and the
        // stack would grow past two.
        navigation->popViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(OptionsViewControllerTest, SwitchRowsFlipAndStoreTheirSettings) {
    // The two settings start with opposite values, so a switch bound to the other one's key fails
    // the first check in the loop.
    DataSource::data().setObject("Clocks24hMode", false);
    DataSource::data().setObject("TouchSounds", true);
    open();
    struct Case {
        int row;
        const char* switchName;
        const char* key;
    };
    for (const Case& c :
         {Case{3, "swcClock24Mode", "Clocks24hMode"}, Case{4, "swcTapSounds", "TouchSounds"}}) {
        bool before = stored(c.key);
        EXPECT_EQ(options->switchNamed(c.switchName)->isOn(), before) << c.key;
        tapRow(c.row);
        EXPECT_EQ(stored(c.key), !before) << c.key;
        EXPECT_EQ(options->switchNamed(c.switchName)->isOn(), !before) << c.key;
        // The second tap must lead back to the starting value, which a row that only ever sets one
        // value would not do.
        tapRow(c.row);
        EXPECT_EQ(stored(c.key), before) << c.key;
    }
}

TEST_F(OptionsViewControllerTest, WeatherSwitchWithLocationRefusedSnapsBackAndExplains) {
    DataSource::data().setObject("LocationStatusDisabledByUser", true);
    DataSource::data().setObject("WeatherAvailable", true);
    open();
    EXPECT_FALSE(options->switchNamed("swcWeather")->isOn()); // refused wins over the stored value
    tapRow(5);
    EXPECT_FALSE(options->switchNamed("swcWeather")->isOn());
    // The refused tap changes neither side: the switch stays off and the stored true is kept.
    EXPECT_TRUE(stored("WeatherAvailable"));
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    EXPECT_NE(alert->message().find("location"), std::string::npos);
    EXPECT_EQ(alert->buttonTitle(0), "OK");
}

TEST_F(OptionsViewControllerTest, FacebookRowSignedOutLeavesTheSwitchOff) {
    DataSource::data().setObject("FBAutoPostAvailable", true);
    // This fixture's open() never calls setFacebook, so the screen has no account and shows off
    // despite the stored true. The tap must not overwrite that value either.
    open();
    EXPECT_FALSE(options->switchNamed("swcFacebookAutopost")->isOn());
    tapRow(7);
    EXPECT_FALSE(options->switchNamed("swcFacebookAutopost")->isOn());
    EXPECT_TRUE(stored("FBAutoPostAvailable"));
}

class OptionsWithFacebookTest : public OptionsViewControllerTest {
protected:
    // Declared before facebook, which is built from it; members are initialised in the order of
    // declaration.
    std::shared_ptr<orvelle::CallLog> log = std::make_shared<orvelle::CallLog>();
    orvelle::StandInFacebook facebook{log};

    // Hides the base version, which is not virtual. The Facebook object is set before show(), so
    // that the first appearance can already take the account's state into account, as the
    // signed-in test expects.
    void open() {
        options = std::make_shared<OptionsViewController>();
        options->setFacebook(&facebook);
        show(options);
    }
    orvelle::UICustomSwitch& facebookSwitch() { return *options->switchNamed("swcFacebookAutopost"); }
    // Plays leaving and coming back without a new screen, so a switch state that was shown but not
    // stored would come to light.
    void reappear() {
        options->beginAppearance(false, false);
        options->beginAppearance(true, false);
        driver.finishAnimations();
    }
};

TEST_F(OptionsWithFacebookTest, SignedOutTheRowSignsInAfreshAndTheProfileTurnsPostsOn) {
    open();
    EXPECT_FALSE(facebookSwitch().isOn());
    tapRow(7);
    EXPECT_FALSE(facebookSwitch().isOn()); // until the profile has loaded
    // The comparison includes the order: the cookies go before the profile is requested.
    EXPECT_EQ(log->calls(), (std::vector<std::string>{"NorvaneFacebook.removeFacebookCookies",
                                                      "NorvaneFacebook.loadAboutMeWithDelegate"}));
    // Only a weak pointer is kept for the answer. Locking it lets the test deliver the replies
    // itself, one at a time.
    auto delegate = facebook.aboutMeDelegate.lock();
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(stored("FBAutoPostAvailable"));

    // Anything but a profile dictionary is no sign-in.
    delegate->aboutMeDidLoad(foundation::Value("not a profile"));
    // A failure does not end the exchange: the same delegate still accepts the profile delivered
    // further down.
    delegate->facebookAboutMeFailed();
    EXPECT_FALSE(facebookSwitch().isOn());
    EXPECT_FALSE(stored("FBAutoPostAvailable"));
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey("facebook_userinfo").dictionary());

    // From here the account counts as signed in, the state in which the next signed-in test
    // starts.
    facebook.authorized = true;
    delegate->aboutMeDidLoad(foundation::Value(foundation::Dictionary{{"first_name", "Ada"}}));
    driver.finishAnimations();
    EXPECT_TRUE(facebookSwitch().isOn());
    EXPECT_TRUE(stored("FBAutoPostAvailable"));
    EXPECT_EQ(foundation::UserDefaults::standard().objectForKey("facebook_userinfo")["first_name"],
              foundation::Value("Ada"));
    reappear();
    EXPECT_TRUE(facebookSwitch().isOn());
}

TEST_F(OptionsWithFacebookTest, SignedOutTurningTheSwitchOffDoesNothing) {
    open();
    // The switch is already off, and a tap would turn it on. Setting off and calling the change
    // action by name plays the remaining case, a change to off.
    facebookSwitch().setOn(false, false);
    options->runTarget("facebookAutopostChanged");
    EXPECT_TRUE(log->calls().empty());
    EXPECT_FALSE(facebookSwitch().isOn());
}

TEST_F(OptionsWithFacebookTest, SignedInTheRowFlipsAndStoresThePosts) {
    facebook.authorized = true;
    DataSource::data().setObject("FBAutoPostAvailable", true);
    open();
    EXPECT_TRUE(facebookSwitch().isOn());
    // Starting from on, three taps give off, on, off. Ending on off makes the reappearance below
    // show the opposite of the seeded value.
    for (bool expected : {false, true, false}) {
        tapRow(7);
        EXPECT_EQ(facebookSwitch().isOn(), expected);
        EXPECT_EQ(stored("FBAutoPostAvailable"), expected);
    }
    // Both the cookie removal and the profile request would be in this log.
    EXPECT_TRUE(log->calls().empty()); // no sign-in while signed in
    reappear();
    EXPECT_FALSE(facebookSwitch().isOn());
}

TEST_F(OptionsWithFacebookTest, AProfileArrivingAfterTheListHasGoneReachesNoOne) {
    open();
    tapRow(7);
    // The fixture and the window share the navigation controller, which holds the screen, and the
    // test holds the screen too. All these owners must let go before the weak delegate can expire;
    // a lock that still succeeds would mean the pending request keeps the screen alive.
    navigation.reset();
    window.setRootViewController(nullptr);
    options.reset();
    EXPECT_EQ(facebook.aboutMeDelegate.lock(), nullptr);
}

TEST_F(OptionsViewControllerTest, TheWeatherSwitchFollowsStoredValuesOnAppearanceAndOnReturn) {
    DataSource::data().setObject("WeatherAvailable", false);
    open();
    EXPECT_FALSE(options->switchNamed("swcWeather")->isOn());
    // Refused location found on return to the foreground turns it off again.
    DataSource::data().setObject("WeatherAvailable", true);
    // The same screen appears again, so the new stored value is seen only if the switch is read on
    // each appearance and not just on loading.
    options->beginAppearance(true, false);
    options->endAppearance(true, false);
    EXPECT_TRUE(options->switchNamed("swcWeather")->isOn());
    DataSource::data().setObject("LocationStatusDisabledByUser", true);
    // No appearance call is made here, so the screen must react to the notification itself.
    // WeatherAvailable is still true, which shows that the refusal wins.
    foundation::NotificationCenter::defaultCenter().post("UIApplicationDidBecomeActiveNotification");
    EXPECT_FALSE(options->switchNamed("swcWeather")->isOn());
}

TEST_F(OptionsViewControllerTest, ClearingTheHistoryKeepsNightsOnCancelAndEmptiesStatOnClear) {
    namespace fs = std::filesystem;
    fs::path stat = DataSource::applicationDocumentsDirectory() / "stat";
    fs::create_directories(stat / "1700000000");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the screen opens.
    std::ofstream(stat / "1700000000" / "log.bin") << "night";
    fs::path outside = home.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "kept.txt") << "kept";
    // A link inside stat that leads out of it: clearing must remove the link itself and not follow
    // it to kept.txt.
    fs::create_directory_symlink(outside, stat / "linked");
    open();

    struct Case {
        const char* button;
        bool nightKept;
    };
    // Cancel comes first, because Clear removes the night that the Cancel case needs.
    for (const Case& c : {Case{"Cancel", true}, Case{"Clear", false}}) {
        tapRow(2);
        ASSERT_NE(options->clearSheet(), nullptr);
        EXPECT_EQ(options->clearSheet()->buttonTitle(0), "Clear");
        ui::View* button = driver.findByText(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        driver.tap(*button);
        driver.finishAnimations();
        EXPECT_EQ(fs::exists(stat / "1700000000" / "log.bin"), c.nightKept) << c.button;
    }
    EXPECT_TRUE(fs::is_directory(stat));
    // Empty also means that the link is gone, while the folder itself stays.
    EXPECT_TRUE(fs::is_empty(stat));
    EXPECT_TRUE(fs::exists(outside / "kept.txt"));
}

TEST_F(OptionsViewControllerTest, TappingASwitchItselfStoresItsSettingAsTheRowDoes) {
    DataSource::data().setObject("Clocks24hMode", false);
    DataSource::data().setObject("TouchSounds", true);
    open();
    struct Case {
        const char* switchName;
        const char* key;
    };
    for (const Case& c : {Case{"swcClock24Mode", "Clocks24hMode"}, Case{"swcTapSounds", "TouchSounds"}}) {
        orvelle::UICustomSwitch* control = options->switchNamed(c.switchName);
        bool before = stored(c.key);
        // The tap lands on the control inside the row. If both the switch and the row handled it,
        // the value would flip twice and end where it began.
        driver.tap(*control);
        driver.finishAnimations();
        EXPECT_EQ(control->isOn(), !before) << c.key;
        EXPECT_EQ(stored(c.key), !before) << c.key;
    }
}

} // namespace
