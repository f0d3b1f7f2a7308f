#pragma once

#include "app/launch/AppDelegateCommon.h"
#include "app/seams/KRModalControllerDelegate.h"

#include <memory>
#include <optional>

namespace orvelle {

class Window;

// The application delegate the program names: the shared launch, then the window's roots
// (the hidden navigation controller holding the tab container), the start-up login prompt,
// the audio session and the default settings; on activation the weather, on resign and
// termination the saving of the settings and user defaults, and at termination the alarm
// notifications re-issued with the alarm's sound. Main thread only.
class AppDelegate_iPad : public AppDelegateCommon, public KRModalControllerDelegate {
public:
    static constexpr const char* registerPromptRunsKey = "FBShouldShowRegisterControllerOnStartupNumber";
    static constexpr const char* fallbackAlarmSoundName = "rng-A New Day.caf";
    static constexpr double weatherUpdateInterval = 900;
    static constexpr double weatherLifeTime = 10800;

    explicit AppDelegate_iPad(AppServices services = AppServices::standIns());
    ~AppDelegate_iPad() override;

    void didFinishLaunching(ui::Window& window, ui::Application* application) override;
    void startupInit() override;
    void initDefaultData(SettingsData& data) override;
    void didBecomeActive() override;
    void willResignActive() override;
    void willTerminate() override;

    // Cancels every scheduled alarm notification and stops the sound.
    void stopAlarm();
    // "LocationStatusDisabledByUser" from the location service's answer.
    void refreshLocationAuthorisationStatus();
    void willDismissModalController(ui::ViewController& controller) override;

    ui::ViewController* registerController() const { return m_registerController.get(); }

    // Whether the start-up prompt shows on this run: always on the first; on runs up to
    // lastPromptRun only with network and no Facebook login, and without network the
    // window of runs grows by 2 (newLastPromptRun).
    struct PromptDecision {
        bool show = false;
        std::optional<std::int64_t> newLastPromptRun;
        bool operator==(const PromptDecision&) const = default;
    };
    static PromptDecision registerPromptDecision(std::int64_t runs, std::int64_t lastPromptRun,
                                                 bool connected, bool authorized);

private:
    void buildRoots();
    void showRegisterPromptIfNeeded();
    void reissueAlarmNotifications();

    std::shared_ptr<ui::ViewController> m_registerController;
    std::unique_ptr<Window> m_touchWatch; // the tap sound and "WindowTouchEvent"
};

} // namespace orvelle
