#pragma once

#include "app/seams/AppServices.h"
#include "core/settings/DataSourceDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class ViewController;
class Window;
} // namespace ui

namespace orvelle {

class EventRecorderObjective;
class SoundManager;
class TabBarViewController;

// The first half of every launch and what every subsystem reaches through the running
// application's delegate: the alarm-mode lists, the engine object, the root controllers,
// the network test, and the routing of URLs and push messages. AppDelegate_iPad, the class
// the program names, builds on it. Main thread only.
class AppDelegateCommon : public ui::ApplicationDelegate, public DataSourceDelegate {
public:
    static constexpr const char* specialOfferKey = "SpecialOfferIsOnUserDefaultsKey";
    static constexpr const char* didEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* receivedRemoteNotification = "didReceiveRemoteNotification";
    static constexpr int remoteNotificationTypes = 7; // badge, sound and alert

    explicit AppDelegateCommon(AppServices services);
    ~AppDelegateCommon() override;
    AppDelegateCommon(const AppDelegateCommon&) = delete;
    AppDelegateCommon& operator=(const AppDelegateCommon&) = delete;

    // The running application's delegate: the one that launched last and still exists.
    static AppDelegateCommon* delegate();

    // The launch on the application's window.
    void applicationDidFinishLaunching(ui::Application& application) override;
    // The launch on a window of the caller's (tests), with no application to register with.
    virtual void didFinishLaunching(ui::Window& window, ui::Application* application);

    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    bool applicationOpenURL(ui::Application& application, const std::string& url,
                            const std::string& sourceApplication,
                            const foundation::Value& annotation) override;
    void applicationDidRegisterForRemoteNotifications(ui::Application& application,
                                                      const std::vector<std::uint8_t>& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(ui::Application& application,
                                                            const foundation::Error& error) override;
    void applicationDidReceiveRemoteNotification(ui::Application& application,
                                                 const foundation::Value& userInfo) override;
    void applicationDidReceiveMemoryWarning(ui::Application& application) override;

    // The life-cycle steps without an application (tests call them too).
    virtual void didBecomeActive();
    virtual void willResignActive();
    virtual void willTerminate();
    bool openURL(const std::string& url);
    void didRegisterForRemoteNotifications(const std::vector<std::uint8_t>& deviceToken);
    void didReceiveRemoteNotification(const foundation::Value& userInfo);

    // The mode lists, the settings store's first use, the "stat" folder, the engine object
    // and the sound manager.
    virtual void startupInit();
    // allModes becomes a copy of validModes.
    void rebuildAllModes();
    // Adds a mode id the screens offer (an alarm-mode item became installed).
    void addValidMode(std::int64_t mode);
    // The work of each counted run: badge, catalogue, alerts, the service's checks, migration.
    void processApplicationRun();
    // Offers the kept URL to the migration manager; forgets it when taken.
    void processMigrationIfNeeded();
    static bool connectedToNetwork();
    // Without network: shows the no-network alert and answers true; else false.
    static bool showNoNetworkAlertIfNeed();
    ui::ViewController* viewControllerForPresentingModalView() const;
    // Every third run of this version, the launch banner of the catalogue, if the service
    // has one.
    void showLaunchBannerIfNeeded();
    void trackAds() {}

    const std::vector<std::int64_t>& validModes() const { return m_validModes; }
    const std::vector<std::int64_t>& allModes() const { return m_allModes; }
    EventRecorderObjective* eventRecorder() const { return m_eventRecorder.get(); }
    TabBarViewController* mainController() const { return m_mainController.get(); }
    ui::NavigationController* globalNavigationController() const {
        return m_globalNavigationController.get();
    }
    ui::Window* window() const { return m_window; }
    const std::optional<std::string>& openUrl() const { return m_openUrl; }
    SoundManager& soundManager() const { return *m_soundManager; }
    const AppServices& services() const { return m_services; }

protected:
    // Steps 3 to 11 of the launch.
    void launchCommon(ui::Application* application);

    AppServices m_services;
    ui::Window* m_window = nullptr;
    std::shared_ptr<TabBarViewController> m_mainController;
    std::shared_ptr<ui::NavigationController> m_globalNavigationController;
    std::vector<foundation::Timer> m_timers; // scheduled steps; cancelled with the delegate

    void schedule(double delay, std::function<void()> step);

private:
    void installAdvertCallbacks();
    void startReportingClients();

    std::vector<std::int64_t> m_validModes;
    std::vector<std::int64_t> m_allModes;
    std::unique_ptr<EventRecorderObjective> m_eventRecorder;
    std::unique_ptr<SoundManager> m_soundManager;
    std::unique_ptr<AdvertServiceRequestsManager> m_requestsManager;
    std::optional<std::string> m_openUrl;
    // A new push token asks for an alert a second time in a run: the rate alert is offered
    // once per counted run.
    bool m_rateAlertOffered = false;
};

} // namespace orvelle
