/*
 * Shows the user's picture with a clock face over it and swaps that face between analogue and
 * digital. The stored mode decides which is built: switching writes the new mode, retires the old
 * face and builds another through the same method viewDidLoad uses. The face is a plain member
 * whose view is placed by hand, so this class also has to stop it by hand.
 */
#include "app/alarm/skins/CustomClockViewController.h"

#include "app/alarm/skins/ArrowClockViewController.h"
#include "app/alarm/skins/DigitalClockViewController.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace orvelle {

CustomClockViewController::CustomClockViewController() : ui::ViewController("CustomClockViewController") {
    bindOutlet("customBackgroundImageView", m_customBackgroundImageView);
    bindOutlet("customClockView", m_customClockView);
    bindOutlet("switchClockModeButton", m_switchClockModeButton);
    bindAction("switchCustomClockMode:", [this](ui::Control&) { switchCustomClockMode(); });
}

CustomClockViewController::~CustomClockViewController() = default;

std::filesystem::path CustomClockViewController::customClockImagePath() {
    return foundation::Sandbox::cachesPath() / "custom_clock.jpg";
}

void CustomClockViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (m_customBackgroundImageView) {
        // With an error code, exists reports a failed check as false instead of throwing.
        std::error_code error;
        std::filesystem::path path = customClockImagePath();
        // No picture yet, or one that cannot be read: the view stays empty.
        if (std::filesystem::exists(path, error)) {
            auto picture = ui::Image::fromFile(path);
            if (picture)
                m_customBackgroundImageView->setImage(*picture);
            else
                foundation::logf("photo clock: {}", picture.error().message());
        }
    }
    addCustomClocksAsSubview();
}

void CustomClockViewController::addCustomClocksAsSubview() {
    // Mode 0 is analogue; any other value gives the digital face.
    if (DataSource::data().integerForKey("CustomClockSkinMode") == 0)
        m_clockViewController = std::make_shared<ArrowClockViewController>("ArrowClockView_custom");
    else
        m_clockViewController = std::make_shared<DigitalClockViewController>("DigitalClockView_custom");
    // The face reads its skin in its own viewDidLoad, so the skin must be set before its view is
    // asked for.
    m_clockViewController->setClockSkinInfo(m_clockSkinInfo);
    if (!m_customClockView)
        return;
    auto face = m_clockViewController->viewShared();
    // The face goes below the button so that it does not cover it. Inserting below needs both in
    // the same parent, hence the superview check; otherwise the face is simply added on top.
    if (m_switchClockModeButton && m_switchClockModeButton->superview() == m_customClockView.get())
        m_customClockView->insertSubviewBelow(face, *m_switchClockModeButton);
    else
        m_customClockView->addSubview(face);
}

void CustomClockViewController::switchCustomClockMode() {
    SettingsData& settings = DataSource::data();
    // 0 becomes 1 and any other value becomes 0. It is stored first because
    // addCustomClocksAsSubview reads the mode back from the settings.
    settings.setObject("CustomClockSkinMode",
                       std::int64_t(settings.integerForKey("CustomClockSkinMode") == 0 ? 1 : 0));
    if (m_clockViewController) {
        // Cancels the old face's timer before the face is replaced; its callback points at that
        // face.
        m_clockViewController->viewWillDisappear(false);
        // Without a container view, the face's view was never requested here, so there may be none
        // to remove.
        if (m_clockViewController->isViewLoaded())
            m_clockViewController->view().removeFromSuperview();
    }
    addCustomClocksAsSubview();
}

void CustomClockViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                                 double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    foundation::log("will rotate!");
}

} // namespace orvelle
