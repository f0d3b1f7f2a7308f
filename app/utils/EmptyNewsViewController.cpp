/*
 * Binds two labels and a close action by name at construction, then fills the labels and the title
 * with localized text once the view has loaded.
 */
#include "app/utils/EmptyNewsViewController.h"

#include "core/localization/Localization.h"
#include "platform/ui/Label.h"

namespace orvelle {

EmptyNewsViewController::EmptyNewsViewController(std::string interfaceName)
    : NWViewController("EmptyNewsViewController", std::move(interfaceName)) {
    bindOutlet("emptyNewsHeaderLabel", m_emptyNewsHeaderLabel);
    bindOutlet("emptyNewsTextLabel", m_emptyNewsTextLabel);
    bindAction("close", [this](ui::Control&) { close(); });
}

void EmptyNewsViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    const Localization& localization = Localization::Instance();
    // Either label may be null, so each is tested on its own, and the title below is set whatever
    // the tests find.
    if (m_emptyNewsHeaderLabel)
        m_emptyNewsHeaderLabel->setText(localization.localizationForKey("EmptyNewsInfo1TextKey"));
    if (m_emptyNewsTextLabel)
        m_emptyNewsTextLabel->setText(localization.localizationForKey("EmptyNewsInfo2TextKey"));
    // The tablet build: a modal screen with its own title.
    setTitle(localization.localizationForKey("MainNewsViewControllerTitle"));
}

void EmptyNewsViewController::close() {
    dismissViewController(true);
}

} // namespace orvelle
