/*
 * Runs the common part of a launch and then routes the application's events to the services.
 * launchCommon registers the delegate, counts the run, builds the modes, settings, engine and
 * sound manager through startupInit, and starts the reporting clients. The work of a counted run,
 * processApplicationRun, is put on the run loop at launch and again when an activation counts as a
 * new run. The advert callbacks share m_rateAlertOffered with it, and the stored offers switch
 * decides what adverts and push messages may do.
 */
#include "app/launch/AppDelegateCommon.h"

#include "app/engine/StandardEngineServices.h"
#include "app/sharing/SharingManager.h"
#include "app/tabs/TabBarViewController.h"
#include "app/utils/NoNetworkAlert.h"
#include "core/analytics/KREventsLogger.h"
#include "core/config/BuildSettings.h"
#include "core/localization/Localization.h"
#include "core/runs/KRRunsCounter.h"
#include "core/settings/DataSource.h"
#include "core/sound/SoundManager.h"
#include "engine/EventRecorderObjective.h"
#include "platform/device/IconBadge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace orvelle {
namespace {

// Not owned. It is null until a delegate launches, and a later launch replaces it.
AppDelegateCommon* g_delegate = nullptr;

constexpr double analyticsDispatchPeriod = 10;
constexpr const char* launchBannerName = "launch";

bool offersSwitchIsOn() {
    return foundation::UserDefaults::standard().boolForKey(AppDelegateCommon::specialOfferKey);
}

} // namespace

AppDelegateCommon::AppDelegateCommon(AppServices services) : m_services(std::move(services)) {
    // Must come first: the lines below and the later methods use services such as facebook and
    // advertService without testing them for null.
    m_services.fillMissingWithStandIns();
    SharingManager::instance().setFacebook(m_services.facebook);
    SharingManager::instance().setTwitter(m_services.twitter);
}

AppDelegateCommon::~AppDelegateCommon() {
    // Another delegate may have launched since and taken either place, so each is cleared only
    // while it still points here.
    if (g_delegate == this)
        g_delegate = nullptr;
    if (DataSource::applicationDelegate() == this)
        DataSource::setApplicationDelegate(nullptr);
}

AppDelegateCommon* AppDelegateCommon::delegate() {
    return g_delegate;
}

void AppDelegateCommon::schedule(double delay, std::function<void()> step) {
    // Finished timers are dropped at each call, so the list does not grow with every activation.
    // The pending ones must stay in it, because their steps capture this and have to be cancelled
    // with the delegate.
    std::erase_if(m_timers, [](const foundation::Timer& timer) { return !timer.isValid(); });
    m_timers.push_back(foundation::RunLoop::main().schedule(delay, std::move(step)));
}

void AppDelegateCommon::applicationDidFinishLaunching(ui::Application& application) {
    didFinishLaunching(application.window(), &application);
}

void AppDelegateCommon::didFinishLaunching(ui::Window& window, ui::Application* application) {
    m_window = &window;
    launchCommon(application);
}

void AppDelegateCommon::launchCommon(ui::Application* application) {
    g_delegate = this;
    // The settings store asks this delegate for its defaults when it is first used, which
    // startupInit does once the mode lists are complete.
    DataSource::setApplicationDelegate(this);
    // The answer is not needed here, since the launch schedules the run's work itself;
    // didBecomeActive does act on it.
    KRRunsCounter::updateVersionsAndNumberOfRunsForce(true);
    // The callbacks are in place before the launch options are parsed and the checks run, so
    // content that arrives early finds its handler.
    installAdvertCallbacks();
    startupInit();
    auto& defaults = foundation::UserDefaults::standard();
    // Only a missing value is filled in: a stored false, the user's choice to have no offers,
    // survives later launches.
    if (defaults.objectForKey(specialOfferKey).isNull()) {
        defaults.setBool(specialOfferKey, true);
        defaults.synchronize();
    }
    m_requestsManager = m_services.makeRequestsManager();
    if (application)
        application->registerForRemoteNotificationTypes(remoteNotificationTypes);
    // A delay of zero still means a later turn of the run loop, so the run's work starts after
    // launchCommon has returned and the engine and sound manager exist.
    schedule(0, [this] { processApplicationRun(); });
    // Without an application, or with options that are not a dictionary, the service gets an empty
    // dictionary.
    const foundation::Value* options = application ? &application->launchOptions() : nullptr;
    m_services.advertService->parseLaunchOptions(options && options->dictionary() ? *options->dictionary()
                                                                                  : foundation::Dictionary{});
    startReportingClients();
}

void AppDelegateCommon::installAdvertCallbacks() {
    auto& service = *m_services.advertService;
    service.setOnLoadedAlertBlock([this](std::shared_ptr<KRAdvertService::Content> alert) {
        // An alert that is missing, already presented or not presentable now gives way to the rate
        // alert. The exchange reads and sets the flag in one step, so a second such answer in the
        // same run offers nothing, while showing a service alert leaves the rate alert's turn
        // unused.
        if (alert && !alert->isPresented() && alert->canPresent())
            m_services.advertService->showAlert(std::move(alert));
        else if (!std::exchange(m_rateAlertOffered, true))
            m_services.makeAlerts()->showRateAlertIfNeeded();
    });
    service.setOnLoadedPopupBlock([this](std::shared_ptr<KRAdvertService::Content> popup) {
        if (!popup)
            return;
        // The very first run never shows a popup.
        bool showNow = KRRunsCounter::numberOfRuns() != 1 && !popup->isPresented() && popup->canPresent();
        // With offers switched off nothing is shown; the notification goes out for each popup that
        // arrives, also for one that showNow rules out.
        if (!offersSwitchIsOn()) {
            foundation::NotificationCenter::defaultCenter().post(
                "KRAdvertServiceReceivedPushToPresentNotification");
            return;
        }
        if (showNow)
            m_services.advertService->showPopup(std::move(popup));
    });
}

void AppDelegateCommon::startReportingClients() {
    const BuildSettings& build = BuildSettings::shared();
    m_services.crashReports->start(build.stringForKey(BuildSettings::crashReportAppTokenKey));
    auto& attribution = *m_services.installAttribution;
    auto started = attribution.start(build.stringForKey(BuildSettings::installAttributionAdvertiserIdKey),
                                     build.stringForKey(BuildSettings::installAttributionConversionKeyKey));
    // A failed start is only logged, and the update or install is still recorded below.
    if (!started)
        foundation::logf("install attribution: {}", started.error().message());
    if (KRRunsCounter::isUpdate())
        attribution.recordUpdate();
    else
        attribution.recordInstall();
    KREventsLogger::logger().startGAN(build.stringForKey(BuildSettings::analyticsTrackingIdKey),
                                      analyticsDispatchPeriod);
}

void AppDelegateCommon::startupInit() {
    m_validModes = {0, 1, 2, 3};
    for (const auto& item : m_services.purchases->modeInappItems()) {
        if (item.state != SoundPack::installedState)
            continue;
        const foundation::Value* mode = item.additionalInfoDictionary.find("mode-id");
        // An item without a numeric "mode-id" counts as mode 3, which is already in the list and
        // so adds nothing. An installed item with the id 5 turns the list into 0, 1, 2, 3, 5.
        addValidMode(mode && mode->isNumber() ? mode->intValue() : 3);
    }
    rebuildAllModes();

    DataSource::source(); // its first use: the archive, then initDefaultData
    std::error_code error;
    auto stat = DataSource::applicationDocumentsDirectory() / "stat";
    if (!std::filesystem::exists(stat, error))
        std::filesystem::create_directories(stat,
                                            error); // a failure is left to the engine's own night folder

    // The standard engine services include the settings store, so the engine is made only after
    // that store's first use above.
    m_eventRecorder = m_services.makeEngine
                          ? m_services.makeEngine()
                          : std::make_unique<EventRecorderObjective>(standardEngineServices());
    SoundManager::Services sounds;
    // The catalogue is lent, not shared. m_services is declared before m_soundManager and is
    // therefore destroyed after it, which keeps this pointer valid for the sound manager's whole
    // life.
    sounds.catalog = m_services.purchases.get();
    m_soundManager = std::make_unique<SoundManager>(sounds);
    m_soundManager->setAlertPresenter(
        [](const std::string& caption, const std::string& message, const std::string& button) {
            std::make_shared<ui::AlertView>(caption, message, nullptr, button)->show();
        });
}

// Duplicates are ignored and the order of arrival is kept. allModes does not follow until
// rebuildAllModes is called.
void AppDelegateCommon::addValidMode(std::int64_t mode) {
    if (std::find(m_validModes.begin(), m_validModes.end(), mode) == m_validModes.end())
        m_validModes.push_back(mode);
}

void AppDelegateCommon::rebuildAllModes() {
    m_allModes = m_validModes;
}

void AppDelegateCommon::processApplicationRun() {
    device::IconBadge::shared().setApplicationIconBadgeNumber(0);
    // Reset before the checks below, whose answers may come to the alert callback that reads this
    // flag.
    m_rateAlertOffered = false;
    m_services.purchases->updateProductsInfo();
    m_services.makeAlerts()->chain();
    auto& service = *m_services.advertService;
    service.checkOffers();
    service.checkPopups();
    service.checkScreens();
    m_services.migration->migrateDataIfNeeded();
}

void AppDelegateCommon::processMigrationIfNeeded() {
    // A URL the migration manager does not take stays stored and is offered again after the next
    // activation.
    if (m_openUrl && m_services.migration->handleFinishMigrationWithURL(*m_openUrl))
        m_openUrl.reset();
}

bool AppDelegateCommon::connectedToNetwork() {
    return net::Reachability::isReachable();
}

bool AppDelegateCommon::showNoNetworkAlertIfNeed() {
    return orvelle::showNoNetworkAlertIfNeed();
}

ui::ViewController* AppDelegateCommon::viewControllerForPresentingModalView() const {
    return m_window ? m_window->rootViewController() : nullptr;
}

void AppDelegateCommon::showLaunchBannerIfNeeded() {
    // Runs 3, 6 and 9 of a version go on from here; runs 1, 2, 4 and 5 stop.
    if (KRRunsCounter::numberOfRunsLastVersion() % 3 != 0)
        return;
    std::string bannerId = launchBannerName;
    // Kept in a local because entry, launch and adId below all point into it.
    foundation::Dictionary banners = m_services.purchases->allBanners();
    if (const foundation::Value* entry = banners.find(launchBannerName); entry && entry->dictionary()) {
        const foundation::Dictionary& launch = *entry->dictionary();
        const foundation::Value* enabled = launch.find("enabled");
        const foundation::Value* adId = launch.find("id_ad");
        // A missing "enabled" counts as enabled, but "id_ad" must be a string; otherwise the
        // default name "launch" stays in use.
        if ((!enabled || enabled->boolValue()) && adId && adId->string())
            bannerId = *adId->string();
    }
    auto service = m_services.advertService;
    // The banner is shown on a later turn of the main run loop, not inside the service's own
    // callback. The service is captured as a shared pointer and this is not captured, so the step
    // does not depend on the delegate being alive.
    auto show = [service](std::shared_ptr<KRAdvertService::Content> banner) {
        foundation::RunLoop::main().post([service, banner] { service->showPopupView(banner); });
    };
    service->bannerWithId(
        bannerId, [service, bannerId, show](std::shared_ptr<KRAdvertService::Content> banner) {
            if (banner)
                show(std::move(banner));
            else if (bannerId != launchBannerName)
                service->bannerWithId(launchBannerName,
                                      [show](std::shared_ptr<KRAdvertService::Content> fallback) {
                                          if (fallback)
                                              show(std::move(fallback));
                                      });
        });
}

void AppDelegateCommon::applicationDidBecomeActive(ui::Application&) {
    didBecomeActive();
}

void AppDelegateCommon::didBecomeActive() {
    // The stored URL is read when the timer fires, not now, so one that arrives during this second
    // is still offered. Before a root controller is set nothing is scheduled.
    if (m_window && m_window->rootViewController())
        schedule(1.0, [this] { processMigrationIfNeeded(); });
    m_services.facebook->handleDidBecomeActive();
    if (KRRunsCounter::updateVersionsAndNumberOfRunsForce(false))
        schedule(0, [this] { processApplicationRun(); });
    m_services.installAttribution->recordAction("open");
}

void AppDelegateCommon::applicationWillResignActive(ui::Application&) {
    willResignActive();
}

void AppDelegateCommon::willResignActive() {
    m_services.installAttribution->recordAction("close");
}

void AppDelegateCommon::applicationDidEnterBackground(ui::Application&) {
    foundation::NotificationCenter::defaultCenter().post(didEnterBackgroundNotification);
}

void AppDelegateCommon::applicationWillTerminate(ui::Application&) {
    willTerminate();
}

void AppDelegateCommon::willTerminate() {
    m_services.facebook->close();
}

bool AppDelegateCommon::applicationOpenURL(ui::Application&, const std::string& url, const std::string&,
                                           const foundation::Value&) {
    return openURL(url);
}

bool AppDelegateCommon::openURL(const std::string& url) {
    // Kept whatever the answer below, which is the facebook service's alone: a migration URL may
    // be answered with false here and still be taken later. A newer URL replaces one still
    // waiting.
    m_openUrl = url;
    return m_services.facebook->handleOpenURL(url);
}

void AppDelegateCommon::applicationDidRegisterForRemoteNotifications(
    ui::Application&, const std::vector<std::uint8_t>& deviceToken) {
    didRegisterForRemoteNotifications(deviceToken);
}

void AppDelegateCommon::didRegisterForRemoteNotifications(const std::vector<std::uint8_t>& deviceToken) {
    // With offers switched off the token is neither passed on nor kept here.
    if (offersSwitchIsOn())
        m_services.advertService->updatePushToken(deviceToken);
}

void AppDelegateCommon::applicationDidFailToRegisterForRemoteNotifications(ui::Application&,
                                                                           const foundation::Error& error) {
    foundation::logf("Error in remote notifications registration. Error: {}", error.message());
}

void AppDelegateCommon::applicationDidReceiveRemoteNotification(ui::Application&,
                                                                const foundation::Value& userInfo) {
    didReceiveRemoteNotification(userInfo);
}

void AppDelegateCommon::didReceiveRemoteNotification(const foundation::Value& userInfo) {
    // Clearing the badge and telling observers happen for every push message; only the advert
    // service's handling depends on the offers switch.
    device::IconBadge::shared().setApplicationIconBadgeNumber(0);
    foundation::NotificationCenter::defaultCenter().post(receivedRemoteNotification);
    if (offersSwitchIsOn())
        m_services.advertService->processNotificationInfo(userInfo);
}

void AppDelegateCommon::applicationDidReceiveMemoryWarning(ui::Application&) {
    DataSource::source().clearImageCache();
}

} // namespace orvelle
