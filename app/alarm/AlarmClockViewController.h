#pragma once

#include "app/alarm/CustomModeSettingsViewController_iPadDelegate.h"
#include "app/alarm/skins/ChangeSkinViewControllerDelegate.h"
#include "app/seams/AlarmClockScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class PopoverController;
class ScrollView;
class View;
} // namespace ui

namespace orvelle {

class ClockViewController;
class CustomClockViewController;
struct SleepStats;

// The alarm tab's first screen, where a night begins and ends. Idle, it shows the slide
// control that starts a night, the alarm-mode selector with its description, the wake time
// and its picker. A completed slide switches to the full-screen clock, starts the engine
// and waits for its "DoAlarm"; the ring plays the alarm sound rising from silence and offers
// snooze; stop ends the night and warns when it gave no statistics. In full screen (and
// through the night) vertical swipes dim the screen. The weather block shows the weather now
// and opens its details; the news button shows the advert service's last popup and badges it
// until it was presented. Main thread only.
class AlarmClockViewController : public ui::ViewController,
                                 public AlarmClockScreen,
                                 public ChangeSkinViewControllerDelegate,
                                 public CustomModeSettingsViewController_iPadDelegate,
                                 private ui::ScrollViewDelegate,
                                 private ui::PopoverControllerDelegate {
public:
    static constexpr const char* pageName = "AlarmClockViewController";
    static constexpr double buttonFadeDuration = 1.0;
    static constexpr double fullScreenAnimationDuration = 1.0;
    static constexpr double descriptionFadeDuration = 0.5;
    static constexpr double swipeStep = 40;  // vertical points of one dimming step
    static constexpr double swipeDrift = 10; // sideways points a dimming swipe may drift
    static constexpr int descriptionMaxFontSize = 17;
    static constexpr int descriptionMinFontSize = 11;
    static constexpr ui::Size wakeTimePopoverSize{240, 245};
    static constexpr ui::Size skinPopoverSize{300, 464};

    AlarmClockViewController();
    ~AlarmClockViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

    // Night control.
    void startAlarm();
    void alarm();
    void snoozePressed();
    void stopPressed();
    void showSnoozeButton(bool animated);
    void hideSnoozeButton(bool animated);
    void showNoDataAlertIfNecessary();
    void processAlarmState();

    // Modes and wake time.
    void changeAlarmMode(int step);
    void updateAlarmMode();
    void updateAlarmModeDescription();
    void updateLayoutWithNoAlarmIfNeeded();
    void toggleDescription();
    void updateWakeTime();
    void setAlarmButtonPressed();
    // The custom mode's settings changed: the no-alarm state may have changed with them.
    void alarmSettingChanged() override { updateLayoutWithNoAlarmIfNeeded(); }
    // Presents the custom mode's settings as a form sheet in a navigation controller.
    void showCustomModeSettings();
    // A screen presented over this one closed.
    void modalControllerDismissed(ui::ViewController& controller) override;

    // Weather: refreshing while the program is active, the block and its details.
    void resolveWeather();
    void showWeather();
    void showWeatherDetails();
    void hideWeather();

    // News: the advert service's last popup, else the empty-news screen, and the badge.
    void showNews();
    void showEmptyNewsViewController();
    void manageBadges();
    void pushReceived();
    void krAdvertPopupWillShow();

    // The clock face: the skin "CurrentClockSkin" names (skin 0 when the stored index is
    // outside the list; no face without a skin list), and the chooser in its popover.
    void reloadClockSkin() override;
    void changeClockSkinButtonPressed();
    // A photo picked for the photo clock: kept as "Library/Caches/custom_clock.jpg" and shown
    // with the photo skin; a picture that cannot be kept changes nothing.
    void imagePickerControllerDidFinishPicking(ui::ImagePickerController& picker,
                                               std::shared_ptr<ui::Image> originalImage) override;
    // The face in use: the skin's own, or the photo clock's.
    ClockViewController* currentClockFace() const;
    ClockViewController* clockViewController() const { return m_clockViewController.get(); }
    CustomClockViewController* customClockViewController() const { return m_customClockViewController.get(); }
    // The weather block and the news area go to their places for the orientation.
    void placeWeatherAndNews(ui::InterfaceOrientation orientation, bool animated);

    // AlarmClockScreen: the full-screen clock.
    void enterFullScreenClockMode() override;
    void backToNormalMode() override;
    void clockFaceViewWillAppear(bool animated) override;

    // The wake-time text "7:05" or "7:05 am" for minutes after midnight.
    static std::string wakeTimeText(std::int64_t minutes, bool clock24h);
    // The localisation key of the no-data alert's message for a night's statistics (nullptr:
    // none, or none fitted), or nullptr when the night has fitted cycles and needs no alert.
    static const char* noDataMessageKey(const SleepStats* stats);
    // The English text of a localisation key (analytics labels), the key when it has none.
    static std::string englishText(const std::string& key);

    bool alarmStarted() const { return m_alarmStarted; }
    bool isFullScreenMode() const { return m_isFullScreenMode; }
    bool isNoAlarmMode() const { return m_isNoAlarmMode; }
    bool descriptionVisible() const { return m_descriptionVisible; }
    int selectedModeIndex() const { return m_selectedModeIndex; }
    double fadingViewAlpha() const { return m_fadingViewAlpha; }
    ui::PopoverController* popoverController() const { return m_popoverController.get(); }

    ui::ScrollView* startAlarmScrollView() const { return m_startAlarmScrollView.get(); }
    ui::Button* startAlarmButton() const { return m_startAlarmButton.get(); }
    ui::Button* snoozeButton() const { return m_snoozeButton.get(); }
    ui::Button* stopButton() const { return m_stopButton.get(); }
    ui::Button* setAlarmTimeButton() const { return m_setAlarmTimeButton.get(); }
    ui::Button* alarmModeButton() const { return m_alarmModeButton.get(); }
    ui::Button* editCustomModeButton() const { return m_editCustomModeButton.get(); }
    ui::Label* wakeTimeLabel() const { return m_wakeTimeLabel.get(); }
    ui::Label* descriptionLabel() const { return m_descriptionLabel.get(); }
    ui::View* startAlarmView() const { return m_startAlarmView.get(); }
    ui::View* modeView() const { return m_modeView.get(); }
    ui::View* modeDescriptionFullView() const { return m_modeDescriptionFullView.get(); }
    ui::View* fadingView() const { return m_fadingView.get(); }
    ui::ImageView* fadingIndicatorImageView() const { return m_fadingIndicatorImageView.get(); }
    ui::Button* switchClocksButton() const { return m_switchClocksButton.get(); }
    ui::ImageView* selectedSkinImageView() const { return m_selectedSkinImageView.get(); }
    ui::View* weatherView() const { return m_weatherView.get(); }
    ui::View* offerwallView() const { return m_offerwallView.get(); }
    ui::View* bangeView() const { return m_bangeView.get(); }
    ui::Label* bangeLabel() const { return m_bangeLabel.get(); }

private:
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // The modes the selector offers (the delegate's allModes).
    std::vector<std::int64_t> allModes() const;
    std::int64_t shownMode() const;
    void selectStoredMode();
    ui::Point restingSlideOffset() const;
    void resetSlide(bool animated);
    void logRingEvent(const char* action);
    // Runs the screen's own call on the next turn of the main loop, unless the screen is gone.
    void onNextTurn(void (AlarmClockViewController::*call)());

    std::shared_ptr<ui::View> m_startAlarmView;
    std::shared_ptr<ui::ScrollView> m_startAlarmScrollView;
    std::shared_ptr<ui::Button> m_startAlarmButton;
    std::shared_ptr<ui::Button> m_snoozeButton;
    std::shared_ptr<ui::Button> m_stopButton;
    std::shared_ptr<ui::Button> m_setAlarmTimeButton;
    std::shared_ptr<ui::Label> m_wakeTimeLabel;
    std::shared_ptr<ui::View> m_modeView;
    std::shared_ptr<ui::View> m_modeDescriptionView;
    std::shared_ptr<ui::View> m_modeDescriptionFullView;
    std::shared_ptr<ui::Button> m_alarmModeButton;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::Button> m_editCustomModeButton;
    std::shared_ptr<ui::Button> m_switchClocksButton;
    std::shared_ptr<ui::ImageView> m_selectedSkinImageView;
    std::shared_ptr<ui::View> m_fadingView;
    std::shared_ptr<ui::ImageView> m_fadingIndicatorImageView;
    std::shared_ptr<ui::View> m_weatherView;
    std::shared_ptr<ui::Label> m_temperatureLabel;
    std::shared_ptr<ui::Label> m_pressureLabel;
    std::shared_ptr<ui::Label> m_humidityLabel;
    std::shared_ptr<ui::Label> m_windLabel;
    std::shared_ptr<ui::Label> m_weatherTextLabel;
    std::shared_ptr<ui::Label> m_cityLabel;
    std::shared_ptr<ui::ImageView> m_weatherImageView;
    std::shared_ptr<ui::View> m_offerwallView;
    std::shared_ptr<ui::View> m_bangeView;
    std::shared_ptr<ui::Label> m_bangeLabel;

    std::shared_ptr<ui::PopoverController> m_popoverController;
    std::shared_ptr<ClockViewController> m_clockViewController;
    std::shared_ptr<CustomClockViewController> m_customClockViewController;

    bool m_alarmStarted = false;
    bool m_isFullScreenMode = false;
    bool m_descriptionVisible = false;
    int m_selectedModeIndex = 0;
    bool m_isNoAlarmMode = false;
    double m_fadingViewAlpha = 0;
    ui::Point m_swipeStartPoint;

    foundation::Observation m_doAlarmObservation;    // between start and stop
    foundation::Observation m_activationObservation; // while shown
    foundation::Observation m_weatherObservation;    // while shown
    foundation::Observation m_pushObservation;
    foundation::Observation m_popupObservation;
    std::shared_ptr<std::function<void()>> m_ring; // the ring, while a night runs
};

} // namespace orvelle
