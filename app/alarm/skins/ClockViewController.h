#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

namespace orvelle {

// The base of the clock faces: a background picture for each orientation and a clock
// timer that refreshes the face every 5 seconds while it is shown (from viewDidLoad or
// viewWillAppear to viewWillDisappear), so only the face on screen ticks. The faces fill
// updateClockValues and updateWakeTimeValue. Main thread only.
class ClockViewController : public ui::ViewController {
public:
    static constexpr double clockInterval = 5.0;

    ClockViewController(std::string className, std::string interfaceName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    // The face shows the time now, and the wake time ("WakeUpTime").
    virtual void updateClockValues() {}
    virtual void updateWakeTimeValue() {}

    // The skin this face shows (a dictionary of "ClockSkins.plist"); set before the view loads.
    const foundation::Dictionary& clockSkinInfo() const { return m_clockSkinInfo; }
    void setClockSkinInfo(foundation::Dictionary skin) { m_clockSkinInfo = std::move(skin); }
    ui::InterfaceOrientation orientation() const { return m_orientation; }
    void setOrientation(ui::InterfaceOrientation orientation) { m_orientation = orientation; }

    bool isTicking() const { return m_clockTimer.isValid(); }
    ui::ImageView* clockBackgroundImageView() const { return m_clockBackgroundImageView.get(); }
    const std::shared_ptr<ui::Image>& backgroundImagePortrait() const { return m_backgroundImagePortrait; }
    const std::shared_ptr<ui::Image>& backgroundImageLandscape() const { return m_backgroundImageLandscape; }

private:
    void startClockTimer();
    void showBackground(bool landscape);

    foundation::Timer m_clockTimer;
    std::shared_ptr<ui::ImageView> m_clockBackgroundImageView;
    std::shared_ptr<ui::Image> m_backgroundImagePortrait;
    std::shared_ptr<ui::Image> m_backgroundImageLandscape;
    foundation::Dictionary m_clockSkinInfo;
    ui::InterfaceOrientation m_orientation = ui::InterfaceOrientation::LandscapeRight;
};

} // namespace orvelle
