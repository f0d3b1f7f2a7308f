#pragma once

#include "app/tabs/NWViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
class View;
} // namespace ui

namespace orvelle {

// The root screen: a tab bar of its own (interface file "TabBarViewController_iPad", buttons
// tagged 11 to 15) over the application's one navigation controller, whose whole stack is
// swapped when the tab changes, so that each tab keeps the screens the user left it with.
// The More button (15) pushes the more-apps screen onto the current stack instead. It also
// owns the full-screen clock switch of the alarm tab. Main thread only.
class TabBarViewController : public NWViewController {
public:
    static constexpr int AlarmTab_ID = 0;
    static constexpr int MusicTab_ID = 1;
    static constexpr int MoreTab_ID = 4;
    static constexpr int firstButtonTag = 11;
    static constexpr double fullScreenAnimationDuration = 0.5;

    TabBarViewController();

    // Set before the view loads; not owned.
    void setGlobalNavigationController(ui::NavigationController* controller) {
        m_globalNavigationController = controller;
    }
    ui::NavigationController* globalNavigationController() const { return m_globalNavigationController; }

    void viewDidLoad() override;

    // The action of the tab buttons: showTab with the sender's tag.
    void onTabButton(ui::Control& sender);
    // Switches to the tab of that button tag (11 to 14), opens More (15), or pops the
    // selected tab to its first screen when it is already shown.
    void showTab(int tag);
    // Leaves the more-apps screen.
    void dissmissAdsViewController();
    // Toggles the full-screen clock: the tab bar slides off or back in.
    void fullScreenMode();
    // fullScreenMode, then hides the full-screen button (the night started).
    void fullScreenModeAlarmStarted();
    // Hides both bars and presents the screen over the navigation controller, at once.
    void showModalViewController(std::shared_ptr<ui::ViewController> screen);
    // Shows the tab bar (and the navigation bar off the alarm tab) and closes that screen.
    void closeModalViewController();

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;

    int selectedTab() const { return m_selectedTab; }
    const std::vector<std::string>& controllerClasses() const { return m_controllerClasses; }
    const std::vector<std::vector<std::shared_ptr<ui::ViewController>>>& tabNavControllers() const {
        return m_tabNavControllers;
    }
    const std::shared_ptr<ui::ViewController>& alarmClockViewController() const {
        return m_alarmClockViewController;
    }
    ui::View* tabBarView() const { return m_tabBarView.get(); }
    ui::ImageView* tabBarImageView() const { return m_tabBarImageView.get(); }
    ui::Button* fullScreenButton() const { return m_fullScreenButton.get(); }
    ui::View* notificationsCountView() const { return m_notificationsCountView.get(); }
    ui::Label* notificationsCountLabel() const { return m_notificationsCountLabel.get(); }
    // There is no status bar on the desktop; the container still keeps what it asked for.
    bool statusBarHidden() const { return m_statusBarHidden; }

private:
    // Tab buttons 11 to 10 + the number of tab classes.
    std::vector<ui::Button*> tabButtons() const;
    void showAlarmTabChrome();
    void showOtherTabChrome();
    void showMusicTabOfShop(bool animated);

    int m_selectedTab = 0;
    std::vector<std::string> m_controllerClasses;
    std::vector<std::vector<std::shared_ptr<ui::ViewController>>> m_tabNavControllers;
    ui::NavigationController* m_globalNavigationController = nullptr;
    std::shared_ptr<ui::ViewController> m_alarmClockViewController;
    std::shared_ptr<ui::ViewController> m_adsViewController;
    std::shared_ptr<ui::View> m_tabBarView;
    std::shared_ptr<ui::ImageView> m_tabBarImageView;
    std::shared_ptr<ui::View> m_notificationsCountView;
    std::shared_ptr<ui::Label> m_notificationsCountLabel;
    std::shared_ptr<ui::Button> m_fullScreenButton;
    bool m_statusBarHidden = false;
};

} // namespace orvelle
