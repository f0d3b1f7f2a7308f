#pragma once

#include "platform/ui/ViewController.h"
#include "social/tabbar/KRContainedController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
class View;
} // namespace ui

namespace social {

class KRNavigationController;
class KRTabBarController;

// The base of the library's full-screen screens: a content view at the back that fills the
// screen, a background picture that follows the interface orientation, the layout hooks
// layoutPortrait and layoutLandscape run on every appearance and before every rotation, and
// the page view "viewAppear" logged each time the screen is about to appear. Beside that it
// offers custom navigation-bar buttons, a dimming view with a spinner and a screen waiting
// to be presented as soon as this one can. It may stand in the library's custom containers
// (social/tabbar), which it finds through its krParentViewController. Turns to every
// orientation. Main thread only.
class KRViewController : public ui::ViewController, public KRContainedController {
public:
    explicit KRViewController(std::string className, std::string interfaceName = {});
    ~KRViewController() override;

    // Behind everything in the view; sized to the view once loaded.
    ui::View& contentView() const { return *m_contentView; }
    const std::shared_ptr<ui::Image>& portraitBackgroundImage() const { return m_portraitBackgroundImage; }
    void setPortraitBackgroundImage(std::shared_ptr<ui::Image> image) {
        m_portraitBackgroundImage = std::move(image);
    }
    const std::shared_ptr<ui::Image>& landscapeBackgroundImage() const { return m_landscapeBackgroundImage; }
    void setLandscapeBackgroundImage(std::shared_ptr<ui::Image> image) {
        m_landscapeBackgroundImage = std::move(image);
    }
    // The view that shows the background (inside the content view); nullptr before the
    // view is loaded.
    ui::ImageView* backgroundImageView() const { return m_backgroundImageView.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    // Show the picture of the orientation; subclasses move their own views, then call these.
    virtual void layoutPortrait();
    virtual void layoutLandscape();
    // The bundle pictures of the two backgrounds; none in the base.
    virtual std::optional<std::string> portraitBackgroundImageName() const { return std::nullopt; }
    virtual std::optional<std::string> landscapeBackgroundImageName() const { return std::nullopt; }
    // Loads both pictures again and shows the one of the current orientation.
    void updateBackgroundImageView();

    // The custom tab bar controller this screen stands in: its parent, or its custom
    // navigation controller's parent; nullptr when none.
    KRTabBarController* krTabBarController();
    // The custom navigation controller this screen stands in: its parent, or else the
    // navigation controller whose stack holds it when that is a custom one (which then
    // becomes its parent); nullptr when none.
    KRNavigationController* krNavigationController();

    // Modal screens go through the custom tab bar controller when the screen stands in one.
    // The screen this one presents, else the tab bar controller's modal screen, else nullptr.
    ui::ViewController* modalViewController();
    void presentModalViewController(std::shared_ptr<ui::ViewController> controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);

    // A screen presented modally (animated) as soon as this one presents nothing.
    const std::shared_ptr<ui::ViewController>& messageController() const { return m_messageController; }
    void setMessageController(std::shared_ptr<ui::ViewController> controller);
    void showMessageControllerIfPossible();

    // Covers the view with black at half opacity around a spinning indicator; hide removes it.
    void showDimView();
    void hideDimView();
    ui::View* dimView() const { return m_dimView.get(); }

    // Custom navigation-bar buttons (bold system font of 12, white titles).
    // The width of text in that font laid out in at most 120 points (0 for no text).
    static double widthForNavigationButtonText(const std::string& text);
    // Pictures of the buttons for the normal (0) and highlighted (1) state; none in the base.
    virtual std::shared_ptr<ui::Image> navigationButtonImageForState(unsigned /*state*/) const {
        return nullptr;
    }
    virtual std::shared_ptr<ui::Image> backNavigationButtonImageForState(unsigned /*state*/) const {
        return nullptr;
    }
    virtual double textHorizontalOffset() const { return 6; }
    virtual double backButtonTextLeftOffset() const { return 12; }
    std::shared_ptr<ui::Button> normalBarButtonItemWithText(const std::string& text) const;
    std::shared_ptr<ui::Button>
    normalBarButtonItemWithText(const std::string& text, std::shared_ptr<ui::Image> normalImage,
                                std::shared_ptr<ui::Image> highlightedImage) const;
    std::shared_ptr<ui::Button> backBarButtonItemWithText(const std::string& text) const;
    void addBackNavigationButtonWithText(const std::string& text);
    void addLeftNavigationButtonWithText(const std::string& text);
    void addRightNavigationButtonWithText(const std::string& text);
    void addStandardBackNavigationButtonWithText(const std::string& text);
    void addLeftStandardNavigationButtonWithText(const std::string& text);
    void addLeftStandardBackNavigatonButtonWithText(const std::string& text) {
        addLeftStandardNavigationButtonWithText(text);
    }
    void addRightStandardNavigationButtonWithText(const std::string& text);
    void addRightNavigationButton(std::shared_ptr<ui::Button> button);
    void removeRightNavigationButton(const std::shared_ptr<ui::Button>& button);
    void addLeftNavigationButton(std::shared_ptr<ui::Button> button);
    void removeLeftNavigationButton(const std::shared_ptr<ui::Button>& button);
    void reloadRightNavigationButtons();
    void reloadLeftNavigationButtons();
    const std::vector<std::shared_ptr<ui::Button>>& rightNavigationButtons() const {
        return m_rightNavigationButtons;
    }
    const std::vector<std::shared_ptr<ui::Button>>& leftNavigationButtons() const {
        return m_leftNavigationButtons;
    }

    // Pops the navigation controller (animated).
    virtual void backNavigationButtonTapped();
    virtual void leftNavigationButtonTapped() {}
    virtual void rightNavigationButtonTapped() {}

private:
    std::shared_ptr<ui::View> buttonContainer(std::vector<std::shared_ptr<ui::Button>>& buttons) const;

    std::shared_ptr<ui::View> m_contentView;
    std::vector<std::shared_ptr<ui::Button>> m_rightNavigationButtons;
    std::vector<std::shared_ptr<ui::Button>> m_leftNavigationButtons;
    std::shared_ptr<ui::ViewController> m_messageController;
    std::shared_ptr<ui::Image> m_landscapeBackgroundImage;
    std::shared_ptr<ui::Image> m_portraitBackgroundImage;
    std::shared_ptr<ui::Button> m_leftNavigationButton;
    std::shared_ptr<ui::Button> m_rightNavigationButton;
    std::shared_ptr<ui::ImageView> m_backgroundImageView;
    std::shared_ptr<ui::View> m_dimView;
};

} // namespace social
