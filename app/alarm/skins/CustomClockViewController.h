#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>

namespace ui {
class Button;
class ImageView;
} // namespace ui

namespace orvelle {

class ClockViewController;

// The photo skin: the user's picture ("Library/Caches/custom_clock.jpg" in the home folder)
// behind an analogue or a digital face ("CustomClockSkinMode" 0 or 1), with a button that
// switches between the two. Main thread only.
class CustomClockViewController : public ui::ViewController {
public:
    CustomClockViewController();
    ~CustomClockViewController() override;

    // Where the picked picture is kept.
    static std::filesystem::path customClockImagePath();

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    // Makes the face the stored mode names and puts it under the switch button.
    void addCustomClocksAsSubview();
    void switchCustomClockMode();

    const foundation::Dictionary& clockSkinInfo() const { return m_clockSkinInfo; }
    void setClockSkinInfo(foundation::Dictionary skin) { m_clockSkinInfo = std::move(skin); }
    ClockViewController* clockViewController() const { return m_clockViewController.get(); }
    ui::ImageView* customBackgroundImageView() const { return m_customBackgroundImageView.get(); }
    ui::Button* switchClockModeButton() const { return m_switchClockModeButton.get(); }

private:
    std::shared_ptr<ui::ImageView> m_customBackgroundImageView;
    std::shared_ptr<ui::View> m_customClockView;
    std::shared_ptr<ui::Button> m_switchClockModeButton;
    std::shared_ptr<ClockViewController> m_clockViewController;
    foundation::Dictionary m_clockSkinInfo;
};

} // namespace orvelle
