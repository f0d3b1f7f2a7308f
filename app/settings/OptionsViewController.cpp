/*
 * Builds a table of settings rows and turns each tap into an operation found by name. viewDidLoad
 * makes the switches, rebuildOptionsList fills the rows that refer to them by name, and cellForRow
 * puts each switch into its row. A tap on a switch row and a change of the switch itself end in
 * the same handler, which reads the switch and updates the settings in DataSource. Two operations
 * finish later: the sign-in for automatic posts in aboutMeDidLoad, and the clearing of the
 * statistics in clickedButtonAtIndex.
 */
#include "app/settings/OptionsViewController.h"

#include "app/controls/UICustomSwitch.h"
#include "app/launch/AppDelegateCommon.h"
#include "app/seams/NorvaneFacebook.h"
#include "app/settings/SettingsListController.h"
#include "app/weather/WeatherManager.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/SettingsData.h"
#include "history/StatisticsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace orvelle {

namespace {

constexpr const char* optionsClassName = "OptionsViewController";
// Both values go to startAutoUpdatingWeather together; the life time is twelve times the interval
// (12 * 900 = 10800).
constexpr double weatherInterval = 900;
constexpr double weatherLifeTime = 10800;

void logEvent(std::string_view action, std::string_view label = {}, std::int64_t value = -1) {
    KREventsLogger::logger().logEvent(optionsClassName, action, label, value);
}

// Sends the state twice, as text and as a number: on gives "ON" and 1, off gives "OFF" and 0, so
// off stays distinct from the -1 of an event without a value.
void logSwitch(std::string_view action, bool on) {
    logEvent(action, on ? "ON" : "OFF", on ? 1 : 0);
}

} // namespace

OptionsViewController::OptionsViewController() : NWViewController(optionsClassName) {
    bindOutlet("optionsTableView", m_optionsTableView);
    bindOutlet("shadowImageView", m_shadowImageView);
}

// The table and the sheet were given this object as a plain pointer, and as shared objects they
// may have other owners that keep them longer. Clearing the pointers stops them from calling a
// destroyed screen.
OptionsViewController::~OptionsViewController() {
    if (m_optionsTableView) {
        m_optionsTableView->setDataSource(nullptr);
        m_optionsTableView->setDelegate(nullptr);
    }
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
}

WeatherManager& OptionsViewController::weather() const {
    return m_weather ? *m_weather : WeatherManager::instance();
}

// The location setting overrides the user's stored choice without changing it: with
// WeatherAvailable true and LocationStatusDisabledByUser true the switch shows off, and it shows
// on again once location is allowed.
bool OptionsViewController::weatherState() const {
    const SettingsData& data = DataSource::data();
    return !data.boolForKey("LocationStatusDisabledByUser") && data.boolForKey("WeatherAvailable");
}

// The result may be null, when no session was set and there is no application delegate or it holds
// no session. Callers have to check it.
NorvaneFacebook* OptionsViewController::facebook() const {
    if (m_facebook)
        return m_facebook;
    AppDelegateCommon* delegate = AppDelegateCommon::delegate();
    return delegate ? delegate->services().facebook.get() : nullptr;
}

bool OptionsViewController::facebookAuthorized() const {
    NorvaneFacebook* session = facebook();
    return session && session->isAuthorized();
}

// Needs both a sign-in and the stored choice, so a signed-out user sees the switch off even while
// FBAutoPostAvailable is still true.
bool OptionsViewController::facebookState() const {
    return facebookAuthorized() && DataSource::data().boolForKey("FBAutoPostAvailable");
}

// The names here must match the switch names in rebuildOptionsList. An unknown name gives nullptr,
// and so does a known one before viewDidLoad has made the switches.
std::shared_ptr<UICustomSwitch> OptionsViewController::switchShared(const std::string& name) const {
    if (name == "swcClock24Mode")
        return m_swcClock24Mode;
    if (name == "swcTapSounds")
        return m_swcTapSounds;
    if (name == "swcWeather")
        return m_swcWeather;
    if (name == facebookSwitchName)
        return m_swcFacebookAutopost;
    return nullptr;
}

UICustomSwitch* OptionsViewController::switchNamed(const std::string& name) const {
    return switchShared(name).get();
}

void OptionsViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    view().setClipsToBounds(true);
    // Without a table from the interface, one is made that fills the view and follows its size.
    if (!m_optionsTableView) {
        m_optionsTableView = std::make_shared<ui::TableView>(view().bounds(), ui::TableView::Style::Plain);
        m_optionsTableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        view().addSubview(m_optionsTableView);
    }
    m_optionsTableView->setBackgroundView(nullptr);
    m_optionsTableView->setBackgroundColor(ui::Color::rgba(1, 1, 1));
    m_optionsTableView->setRowHeight(rowHeight);
    m_optionsTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    m_optionsTableView->setDataSource(this);
    m_optionsTableView->setDelegate(this);

    const SettingsData& data = DataSource::data();
    // slot is a reference, so the loop below fills the member itself and not a copy of the
    // pointer.
    struct Made {
        std::shared_ptr<UICustomSwitch>& slot;
        void (OptionsViewController::*action)();
        bool on;
    };
    for (const Made& made :
         {Made{m_swcClock24Mode, &OptionsViewController::clocksModeChanged, data.boolForKey("Clocks24hMode")},
          Made{m_swcTapSounds, &OptionsViewController::soundValueChanged, data.boolForKey("TouchSounds")},
          Made{m_swcWeather, &OptionsViewController::weatherAvailabilityChanged, weatherState()},
          Made{m_swcFacebookAutopost, &OptionsViewController::facebookAutopostChanged, facebookState()}}) {
        made.slot = std::make_shared<UICustomSwitch>();
        // The member pointer is copied for the lambda, because made refers to an element of a
        // temporary list that is gone after the loop, while the action is called much later.
        auto action = made.action;
        made.slot->addAction(ui::ValueChanged, [this, action](ui::Control&) { (this->*action)(); });
        made.slot->setOn(made.on, false);
    }
    if (m_shadowImageView)
        if (auto frame = ui::Image::named("tabl.png"))
            m_shadowImageView->setImage(frame->withCapInsets({10, 10, 10, 10}));
}

void OptionsViewController::viewWillAppear(bool animated) {
    NWViewController::viewWillAppear(animated);
    // The settings container tells a list it will appear before pushing it.
    view();
    rebuildOptionsList();
    // rebuildOptionsList refreshes the weather switch alone, so this one is set here; the sign-in
    // may have changed while the screen was away. The switch is used unchecked, which is why the
    // view has to be loaded by now.
    m_swcFacebookAutopost->setOn(facebookState(), true);
    if (m_currentViewController)
        m_currentViewController->viewWillAppear(animated);
    // The observation lasts from here to viewWillDisappear, so a return to the foreground
    // refreshes the rows only while this screen is showing.
    m_becameActive = foundation::NotificationCenter::defaultCenter().addObserver(
        "UIApplicationDidBecomeActiveNotification", nullptr,
        [this](const foundation::Notification&) { checkWeatherAndUpdateTable(); });
}

void OptionsViewController::viewWillDisappear(bool animated) {
    NWViewController::viewWillDisappear(animated);
    if (m_currentViewController)
        m_currentViewController->viewWillDisappear(animated);
    m_becameActive.remove();
}

void OptionsViewController::viewDidAppear(bool animated) {
    NWViewController::viewDidAppear(animated);
}

// Replaces all rows, then has the table reload, in that order, since the table asks numberOfRows
// and cellForRow, which read the new list. The weather switch is set again because the location
// setting can change outside this screen.
void OptionsViewController::rebuildOptionsList() {
    const Localization& localization = Localization::Instance();
    auto text = [&](const char* key) { return localization.localizationForKey(key); };
    std::string offers = foundation::Bundle::main().localizedString("_loc_Special_Offer", "", "");
    using enum OptionType;
    // Each row gives its text, icon, type, target and switch name. A target must be a key in
    // runTarget and a switch name must be known to switchShared; a mismatch raises no error, and
    // the row then does nothing or shows no switch.
    m_optionsList = {
        {text("_Loc_AlarmMode"), "icon_alarmmode.png", SubScreen, "alarmModeSelected", ""},
        {text("_Loc_Sensivity"), "icon_sensivity.png", SubScreen, "sensvitySelected", ""},
        {text("ClearStatistics"), "icon_trash.png", Action, "clearStatistics", ""},
        {text("Clock24Mode"), "icon_24time.png", Switch, "clocksModeChanged", "swcClock24Mode"},
        {text("PlayClicks"), "icon_tsound.png", Switch, "soundValueChanged", "swcTapSounds"},
        {text("Weather"), "icon_weather.png", Switch, "weatherAvailabilityChanged", "swcWeather"},
        {text("_Loc_WeatherSettings"), "icon_w_settings.png", SubScreen, "weatherSettingsSelected", ""},
        {text("FB_Auto_Post"), "icon_autopost.png", Switch, "facebookAutopostChanged", facebookSwitchName},
        {offers, "icon_special.png", Action, "specialOfferSettingsSelected", ""},
    };
    if (m_optionsTableView)
        m_optionsTableView->reloadData();
    if (m_swcWeather)
        m_swcWeather->setOn(weatherState(), false);
}

// Looks the name up in a map built on the first call and shared by all instances. The operations
// of the four switches read their switch unchecked, so those names need a loaded view.
bool OptionsViewController::runTarget(const std::string& target) {
    using Operation = void (OptionsViewController::*)();
    static const std::map<std::string, Operation, std::less<>> operations = {
        {"alarmModeSelected", &OptionsViewController::alarmModeSelected},
        {"sensvitySelected", &OptionsViewController::sensvitySelected},
        {"clearStatistics", &OptionsViewController::clearStatistics},
        {"clocksModeChanged", &OptionsViewController::clocksModeChanged},
        {"soundValueChanged", &OptionsViewController::soundValueChanged},
        {"weatherAvailabilityChanged", &OptionsViewController::weatherAvailabilityChanged},
        {"weatherSettingsSelected", &OptionsViewController::weatherSettingsSelected},
        {"facebookAutopostChanged", &OptionsViewController::facebookAutopostChanged},
        {"specialOfferSettingsSelected", &OptionsViewController::specialOfferSettingsSelected},
    };
    auto found = operations.find(target);
    if (found == operations.end())
        return false;
    (this->*found->second)();
    return true;
}

int OptionsViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(m_optionsList.size());
}

std::shared_ptr<ui::TableViewCell> OptionsViewController::cellForRow(ui::TableView& table,
                                                                     ui::IndexPath path) {
    // at() throws std::out_of_range for a row beyond the list; a negative row turns into a huge
    // size_t and throws too.
    const Option& option = m_optionsList.at(static_cast<std::size_t>(path.row));
    auto cell = table.dequeueReusableCell("OptionCell");
    if (!cell)
        cell =
            SettingsListController::newCell(table, "OptionCell", ui::TableViewCellStyle::Default, 16, true);
    cell->textLabel().setText(option.name);
    cell->imageView().setImage(ui::Image::named(option.icon));
    // A reused cell still carries the accessories of its former row, so both are reset first.
    // Otherwise a cell that last held the weather switch could show it in a sub-screen row.
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(option.type == OptionType::SubScreen
                               ? ui::TableViewCellAccessory::DisclosureIndicator
                               : ui::TableViewCellAccessory::None);
    if (option.type == OptionType::Switch)
        if (auto control = switchShared(option.switchName))
            cell->setAccessoryView(control);
    return cell;
}

void OptionsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
    // A copy, not a reference: rebuildOptionsList replaces the list, and the row must stay valid
    // to the end should the operation lead there.
    const Option option = m_optionsList.at(static_cast<std::size_t>(path.row));
    if (option.type == OptionType::Switch) {
        // The switch flips before the operation runs, because the handlers store what the switch
        // shows. With the 24-hour clock off, a tap sets the switch on, then clocksModeChanged
        // reads true and stores true.
        if (UICustomSwitch* control = switchNamed(option.switchName)) {
            // While signed out a tap is a request to sign in, so the switch is forced on whatever
            // it showed. facebookAutopostChanged returns early for a switch that is off, and would
            // not start the sign-in.
            if (option.switchName == facebookSwitchName && !facebookAuthorized())
                control->setOn(true, false);
            else
                control->setOn(!control->isOn(), true);
        }
    }
    runTarget(option.target);
    table.deselectRow(path, true);
}

void OptionsViewController::accessoryButtonTapped(ui::TableView& table, ui::IndexPath path) {
    didSelectRow(table, path);
}

// Logs the click first, so it is recorded even when the registry cannot make the screen; in that
// case the method stops with a log line and keeps the former sub-screen.
void OptionsViewController::pushSubScreen(const char* action, const char* screen, bool logPageView) {
    logEvent(action);
    auto controller = ui::ControllerRegistry::makeController(screen);
    if (!controller) {
        foundation::logf("{}: no screen {}", optionsClassName, screen);
        return;
    }
    // Kept after the push so that viewWillAppear and viewWillDisappear can pass their calls on to
    // it. The next sub-screen replaces it.
    m_currentViewController = controller;
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(controller, true);
    if (logPageView)
        KREventsLogger::logger().logPageview(std::string_view(screen));
}

void OptionsViewController::alarmModeSelected() {
    pushSubScreen("SETTINGS_ALARM_CLICKED", "AlarmModeOptionController", true);
}

void OptionsViewController::sensvitySelected() {
    pushSubScreen("SETTINGS_SENSITIVITY_CLICKED", "SensivityOptionController", true);
}

// The one sub-screen opened here without logging a page view.
void OptionsViewController::weatherSettingsSelected() {
    pushSubScreen("SETTINGS_WEATHER_SETTINGS_CLICKED", "WeatherSettingsController", false);
}

void OptionsViewController::specialOfferSettingsSelected() {
    pushSubScreen("SETTINGS_SPECIAL_OFFER_SETTINGS_CLICKED", "SpecialOfferSettingsViewController_iPad", true);
}

void OptionsViewController::clocksModeChanged() {
    bool on = m_swcClock24Mode->isOn();
    logSwitch("SETTINGS_24H_MODE", on);
    DataSource::data().setObject("Clocks24hMode", foundation::Value(on));
}

void OptionsViewController::soundValueChanged() {
    bool on = m_swcTapSounds->isOn();
    logSwitch("SETTINGS_TAP_SOUNDS", on);
    DataSource::data().setObject("TouchSounds", foundation::Value(on));
}

// Goes by the switch, not by WeatherAvailable, so callers set the switch first. The location
// setting is asked as well, because on a return to the foreground this runs before
// rebuildOptionsList corrects the switch, which may still show on after location was turned off.
void OptionsViewController::startOrStopWeather() {
    if (m_swcWeather->isOn() && !DataSource::data().boolForKey("LocationStatusDisabledByUser"))
        weather().startAutoUpdatingWeather(weatherInterval, weatherLifeTime);
    else
        weather().stopAutoUpdatingWeather();
}

void OptionsViewController::weatherAvailabilityChanged() {
    // With location turned off the switch goes back to off and an alert tells the user.
    // WeatherAvailable is left as it was, so the earlier choice survives.
    if (DataSource::data().boolForKey("LocationStatusDisabledByUser")) {
        m_swcWeather->setOn(false, true);
        auto alert = std::make_shared<ui::AlertView>(
            "", Localization::Instance().localizationForKey("_Loc_EnableLocationInSettings"), nullptr, "OK");
        alert->show();
        return;
    }
    DataSource::data().setObject("WeatherAvailable", foundation::Value(m_swcWeather->isOn()));
    startOrStopWeather();
}

// Signed in, it simply stores the choice. Signed out, switching off changes nothing, and switching
// on starts a sign-in whose result arrives in aboutMeDidLoad; until then neither the switch nor
// the setting is on because of this tap.
void OptionsViewController::facebookAutopostChanged() {
    bool on = m_swcFacebookAutopost->isOn();
    if (facebookAuthorized()) {
        logSwitch("SETTINGS_FB_AUTOPOST", on);
        DataSource::data().setObject("FBAutoPostAvailable", foundation::Value(on));
        return;
    }
    if (!on)
        return;
    // Signed out: the switch waits for the profile; a fresh sign-in forgets the last user.
    m_swcFacebookAutopost->setOn(false, false);
    if (NorvaneFacebook* session = facebook()) {
        session->removeFacebookCookies();
        // The session gets a weak pointer, so a pending request does not keep this screen alive.
        // The cast leads from the base type to this class, which then converts to the delegate. If
        // no shared_ptr owns the screen, the delegate passed is empty.
        auto self = std::static_pointer_cast<OptionsViewController>(weak_from_this().lock());
        session->loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate>(self));
    }
}

void OptionsViewController::aboutMeDidLoad(const foundation::Value& profile) {
    // Anything but a dictionary is no profile, and the switch and the settings stay as they are.
    if (!profile.dictionary())
        return;
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject("facebook_userinfo", profile);
    defaults.synchronize();
    if (m_swcFacebookAutopost)
        m_swcFacebookAutopost->setOn(true, true);
    // Written directly, so the setting goes on even when the view was never loaded and there is no
    // switch.
    DataSource::data().setObject("FBAutoPostAvailable", foundation::Value(true));
}

// Only asks; nothing is deleted until clickedButtonAtIndex gets the answer. An earlier sheet is
// detached first, so that a late answer from it cannot reach this screen.
void OptionsViewController::clearStatistics() {
    logEvent("SETTINGS_CLEAR_STATS_CLICKED");
    const Localization& localization = Localization::Instance();
    if (m_sheet)
        m_sheet->setDelegate(nullptr);
    // Clear has to stay button 0, since clickedButtonAtIndex deletes on that index and ignores the
    // others.
    m_sheet = std::make_shared<ui::ActionSheet>(
        localization.localizationForKey("ClearMessage"), this, "", localization.localizationForKey("Clear"),
        std::vector<std::string>{localization.localizationForKey("Cancel")});
    m_sheet->showInView(view());
}

void OptionsViewController::clickedButtonAtIndex(ui::ActionSheet&, int index) {
    if (index != 0)
        return;
    logEvent("SETTINGS_STATISTIC_CLEARED");
    // remove_all removes a symbolic link inside, never what it points to.
    std::filesystem::path stat = DataSource::applicationDocumentsDirectory() / "stat";
    // Passing an error code makes the file calls report through it instead of throwing. The result
    // is not looked at, so a failed removal still goes on to the reload, which then works with
    // whatever is left.
    std::error_code ignored;
    std::filesystem::remove_all(stat, ignored);
    std::filesystem::create_directories(stat, ignored);
    // Comes last, after the directory has been emptied and made again, so that the manager does
    // not go on with the deleted nights.
    StatisticsManager::instance().reloadData();
}

void OptionsViewController::checkWeatherAndUpdateTable() {
    startOrStopWeather();
    rebuildOptionsList();
}

} // namespace orvelle
