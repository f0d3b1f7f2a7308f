/*
 * Runs the life of a clock face: fills it on load, refreshes it from a repeating timer and stops
 * that timer when the view goes. Subclasses supply the two update methods, which are already
 * called during viewDidLoad here, so they must set up their hands or fonts before calling it.
 */
#include "app/alarm/skins/ClockViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace orvelle {

ClockViewController::ClockViewController(std::string className, std::string interfaceName)
    : ui::ViewController(std::move(className), std::move(interfaceName)) {
    bindOutlet("clockBackgroundImageView", m_clockBackgroundImageView);
}

void ClockViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    updateClockValues();
    updateWakeTimeValue();
    startClockTimer();
    const std::string& base = m_clockSkinInfo["background_image"].stringValue();
    if (!base.empty()) {
        // A base name of "wood" loads "wood.jpg" and "wood_land.jpg". They are first shown in
        // viewWillAppear, so loading them last is early enough.
        m_backgroundImagePortrait = ui::Image::named(base + ".jpg");
        m_backgroundImageLandscape = ui::Image::named(base + "_land.jpg");
    }
}

void ClockViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    showBackground(ui::isLandscape(m_orientation));
    updateClockValues();
    // On first showing, the timer from viewDidLoad is still running; a restart is needed only
    // after viewWillDisappear cancelled it.
    if (!m_clockTimer.isValid())
        startClockTimer();
}

void ClockViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    m_clockTimer.cancel();
}

void ClockViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) {
    ui::ViewController::didRotateFromInterfaceOrientation(previous);
    if (m_clockBackgroundImageView)
        showBackground(!ui::isLandscape(previous));
}

void ClockViewController::startClockTimer() {
    // The first tick comes after 5 seconds, hence the direct updates on load and on appearing. The
    // callback holds a plain this, so the timer must not outlast the face.
    m_clockTimer = foundation::RunLoop::main().schedule(
        clockInterval, [this] { updateClockValues(); }, clockInterval);
}

void ClockViewController::showBackground(bool landscape) {
    if (m_clockBackgroundImageView)
        m_clockBackgroundImageView->setImage(landscape ? m_backgroundImageLandscape
                                                       : m_backgroundImagePortrait);
}

} // namespace orvelle
