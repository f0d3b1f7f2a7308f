#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
class NavigationController;
class View;
} // namespace ui

namespace orvelle {

class OptionsViewController;

// The settings tab: a side menu (Options, Calibration, Help; buttons tagged 1 to 3) and a
// content area with its own navigation stack over an options list. In landscape the menu
// stays at the left; in portrait it hides and slides in from the "Menu" bar button. Main
// thread only.
class SettingsViewController : public ui::ViewController {
public:
    static constexpr double portraitContentHeight = 870;
    static constexpr double landscapeContentHeight = 615;
    static constexpr double menuSlideDuration = 0.5;

    SettingsViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;

    void relocateSubviewsforOrientation(ui::InterfaceOrientation orientation);
    void toggleMenuView();
    void hideMenuView();
    // A menu button (tag 1 to 3) was tapped: shows its screen above the root options list.
    void onSectionChangeButton(ui::Button& sender);

    ui::View* menuView() const { return m_menuView.get(); }
    ui::View* contentView() const { return m_contentView.get(); }
    ui::NavigationController* navController() const { return m_navController.get(); }
    ui::ViewController* shownViewController() const { return m_viewController.get(); }
    OptionsViewController* rootOptions() const { return m_root.get(); }

private:
    void slideMenu(double x);
    // The screen chosen in the menu when it is the one shown, else nullptr.
    ui::ViewController* chosenOnTop() const;
    ui::Button* menuButton(int tag) const;

    std::shared_ptr<ui::View> m_menuView;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::NavigationController> m_navController;
    std::shared_ptr<OptionsViewController> m_root;
    std::shared_ptr<ui::ViewController> m_viewController;
    foundation::Observation m_spyHits;
};

} // namespace orvelle
