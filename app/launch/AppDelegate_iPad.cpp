/*
 * Builds the controller tree at launch, may put a login prompt in its place as the window's root,
 * and brings the tree back once the prompt reports its dismissal. The prompt is decided from the
 * run count, a stored limit, the network and the login state, so the tree has to exist before that
 * decision is taken. Activation and resignation work as a pair on the output volume and the
 * weather updates, and both read the sound manager's playing state first. Location permission
 * reaches the weather code through a settings value, which is refreshed before it is read.
 * Termination also rewrites the pending alarm notifications so that they carry the chosen sound.
 */
#include "app/launch/AppDelegate_iPad.h"

#include "app/seams/RegisterScreen.h"
#include "app/tabs/NavigationBarLook.h"
#include "app/tabs/RotatingNavigationController.h"
#include "app/tabs/TabBarViewController.h"
#include "app/utils/Window.h"
#include "app/weather/WeatherManager.h"
#include "core/config/BuildSettings.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "core/runs/KRRunsCounter.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "core/settings/SettingsData.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundManager.h"
#include "platform/device/LocalNotifications.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/LocationManager.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

namespace orvelle {
namespace {

// A weather manager handed in with the services wins over the shared one. Weather and location
// calls here go through this function so that they all reach the same object.
WeatherManager& weatherOf(const AppServices& services) {
    return services.weather ? *services.weather : WeatherManager::instance();
}

void saveSettings() {
    // A failed save is logged and nothing more; the user defaults are synchronized in either case.
    if (auto saved = DataSource::source().saveData(); !saved)
        foundation::logf("{}", saved.error().message());
    foundation::UserDefaults::standard().synchronize();
}

} // namespace

AppDelegate_iPad::AppDelegate_iPad(AppServices services) : AppDelegateCommon(std::move(services)) {}

// The prompt holds a plain pointer to this object and is shared, so it may live longer. Clearing
// the delegate keeps it from calling into a destroyed object. With no prompt the cast gives null
// and nothing happens.
AppDelegate_iPad::~AppDelegate_iPad() {
    if (auto* prompt = dynamic_cast<RegisterScreen*>(m_registerController.get()))
        prompt->setModalDelegate(nullptr);
}

void AppDelegate_iPad::startupInit() {
    AppDelegateCommon::startupInit();
    // The session is made here, set up with nothing more: the sound manager sets its
    // category whenever it plays or records.
    media::AudioSession::shared();
}

void AppDelegate_iPad::initDefaultData(SettingsData& data) {
    auto device = DefaultSettings::Device::current();
    data.modify([&](foundation::Dictionary& values) {
        DefaultSettings::initDefaultData(values, validModes(), device);
    });
}

void AppDelegate_iPad::didFinishLaunching(ui::Window& window, ui::Application* application) {
    // The order of this launch matters. The base launch comes before buildRoots(), which uses
    // m_window without setting it, and the prompt comes after buildRoots(), because both set the
    // window's root and the later one wins.
    ViewLocalization::localizeLoadedInterfaces();
    installNavigationBarLook();
    AppDelegateCommon::didFinishLaunching(window, application);
    m_touchWatch = std::make_unique<Window>(window);
    buildRoots();
    showRegisterPromptIfNeeded();
    window.makeKey();
    m_services.crashReports->start(
        BuildSettings::shared().stringForKey(BuildSettings::crashReportTeamTokenKey));
    // The migration is handed to the scheduler instead of being run as a step of the launch
    // itself.
    schedule(1.0, [this] { processMigrationIfNeeded(); });
}

// The tab container is never pushed on the navigation stack. Its view is laid over the navigation
// controller's own view, whose root is an empty placeholder controller. Code that installs the
// navigation controller again must therefore attach the tab view again too, as
// willDismissModalController() does.
void AppDelegate_iPad::buildRoots() {
    auto navigation = std::make_shared<RotatingNavigationController>(
        std::make_shared<ui::ViewController>("UIViewController"));
    navigation->navigationBar().setBarStyle(ui::NavigationBar::Style::Black);
    bool landscape = ui::isLandscape(m_window->interfaceOrientation());
    navigation->navigationBar().setBackgroundImage(ui::Image::named(navigationBarPictureName(landscape)));
    navigation->setNavigationBarHidden(true, false);
    m_globalNavigationController = navigation;

    m_mainController = std::make_shared<TabBarViewController>();
    // The tab container gets a plain pointer; m_globalNavigationController is what keeps the
    // navigation controller alive here.
    m_mainController->setGlobalNavigationController(navigation.get());

    m_window->setRootViewController(navigation);
    navigation->view().addSubview(m_mainController->viewShared());
}

// Works from its arguments alone and leaves storing to the caller. With lastPromptRun 3, run 1
// shows the prompt whatever the network or login. Run 2 without network shows nothing and returns
// a new limit of 5. Run 4 is then still within the limit and shows the prompt if there is network
// and no login, while run 6 is past it and shows nothing.
AppDelegate_iPad::PromptDecision AppDelegate_iPad::registerPromptDecision(std::int64_t runs,
                                                                          std::int64_t lastPromptRun,
                                                                          bool connected, bool authorized) {
    if (runs == 1)
        return {true, std::nullopt};
    // Run 1 has already returned, so the first test catches a count of zero or below.
    if (runs < 2 || runs > lastPromptRun)
        return {false, std::nullopt};
    if (!connected)
        return {false, lastPromptRun + 2};
    return {!authorized, std::nullopt};
}

void AppDelegate_iPad::showRegisterPromptIfNeeded() {
    SettingsData& settings = DataSource::data();
    PromptDecision decision =
        registerPromptDecision(KRRunsCounter::numberOfRuns(), settings.integerForKey(registerPromptRunsKey),
                               connectedToNetwork(), m_services.facebook->isAuthorized());
    // The new limit is stored before the early return below, because it comes with a decision not
    // to show. Stored later, it would be lost and runs without network would use up the prompt's
    // chances.
    if (decision.newLastPromptRun)
        settings.setObject(registerPromptRunsKey, *decision.newLastPromptRun);
    if (!decision.show)
        return;
    m_registerController = ui::ControllerRegistry::makeController("RegisterViewController");
    // Giving up here is harmless to the launch, since buildRoots() has already installed the main
    // screen as the root.
    if (!m_registerController) {
        foundation::logf("no start-up prompt: the class \"RegisterViewController\" is not registered");
        return;
    }
    if (auto* prompt = dynamic_cast<RegisterScreen*>(m_registerController.get()))
        prompt->setModalDelegate(this);
    m_window->setRootViewController(m_registerController);
}

void AppDelegate_iPad::willDismissModalController(ui::ViewController&) {
    // The prompt is taken off the window before it is given up. When no prompt is held, the call
    // just installs the main tree again.
    if (m_registerController) {
        m_window->setRootViewController(nullptr);
        // Kept to the next turn: the prompt may be inside its own call.
        foundation::RunLoop::main().post([prompt = std::move(m_registerController)] {});
        m_registerController = nullptr;
    }
    if (m_globalNavigationController) {
        m_window->setRootViewController(m_globalNavigationController);
        // Setting the root brings back only the navigation controller; the tab container's view
        // lies outside its stack and is attached by hand, as in buildRoots().
        m_globalNavigationController->view().addSubview(m_mainController->viewShared());
    }
}

void AppDelegate_iPad::didBecomeActive() {
    AppDelegateCommon::didBecomeActive();
    SoundManager& sounds = soundManager();
    // A sound that is still playing keeps its volume and audio category. Otherwise the current
    // volume is saved here, and willResignActive() is the place that restores it.
    if (!sounds.isPlaying()) {
        sounds.savePlayVolume();
        sounds.setLastCategory();
    }
    // This writes "LocationStatusDisabledByUser", which is read just below, so it must come first
    // or the weather would follow the previous answer.
    refreshLocationAuthorisationStatus();
    SettingsData& settings = DataSource::data();
    WeatherManager& weather = weatherOf(m_services);
    if (!settings.boolForKey("WeatherAvailable") || settings.boolForKey("LocationStatusDisabledByUser"))
        weather.stopAutoUpdatingWeather();
    else
        weather.startAutoUpdatingWeather(weatherUpdateInterval, weatherLifeTime);
}

void AppDelegate_iPad::refreshLocationAuthorisationStatus() {
    location::LocationManager* manager = weatherOf(m_services).locationManager();
    // Without a location manager the status counts as undetermined, which stores false. Only a
    // restricted or denied status turns the weather off, so a user who has not been asked yet does
    // not block it.
    auto status = manager ? manager->authorizationStatus() : location::AuthorizationStatus::NotDetermined;
    bool disabled = status == location::AuthorizationStatus::Restricted ||
                    status == location::AuthorizationStatus::Denied;
    DataSource::data().setObject("LocationStatusDisabledByUser", disabled);
}

void AppDelegate_iPad::willResignActive() {
    saveSettings();
    // The volume stays as it is while a sound plays, so leaving the foreground does not change how
    // loud it is.
    if (!soundManager().isPlaying())
        soundManager().restorePlayVolume();
    weatherOf(m_services).stopAutoUpdatingWeather();
    AppDelegateCommon::willResignActive();
}

void AppDelegate_iPad::willTerminate() {
    AppDelegateCommon::willTerminate();
    saveSettings();
    // Unlike on resigning, the volume is restored even while a sound is playing, because the
    // program is ending.
    soundManager().restorePlayVolume();
    reissueAlarmNotifications();
}

void AppDelegate_iPad::reissueAlarmNotifications() {
    auto alarm = soundManager().findSoundById(DataSource::data().stringForKey("SelectedAlarmId"));
    // The cast gives null both when no sound has the stored id and when the chosen sound is not a
    // built-in one, such as a song from the music library. Both cases take the fallback name.
    auto* builtIn = dynamic_cast<SoundItemBuildIn*>(alarm.get());
    std::string soundName = builtIn ? builtIn->name() : fallbackAlarmSoundName;
    std::string alarmText = Localization::Instance().localizationForKey("_Loc_ALARM");
    auto& notifications = device::LocalNotifications::shared();
    for (const auto& old : notifications.scheduledLocalNotifications()) {
        // An alarm is recognised only by its text, so whatever schedules one must use this same
        // localized string. Notifications with another text are left alone.
        if (old.alertBody != alarmText)
            continue;
        device::LocalNotification renewed;
        renewed.timeZone = old.timeZone;
        renewed.fireDate = old.fireDate;
        renewed.alertBody = old.alertBody;
        renewed.soundName = soundName;
        // The old notification is cancelled and a copy takes its place, with the same time zone,
        // date and text. Without the cancel the alarm would be scheduled twice.
        notifications.cancelLocalNotification(old);
        notifications.scheduleLocalNotification(std::move(renewed));
    }
}

void AppDelegate_iPad::stopAlarm() {
    // There is no filter by text here, so notifications other than alarms are cancelled as well.
    device::LocalNotifications::shared().cancelAllLocalNotifications();
    soundManager().stop();
}

} // namespace orvelle
