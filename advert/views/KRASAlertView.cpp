/*
 * Turns an alert record into a platform alert. The constructor settles the buttons and the index
 * that opens the link, show attaches this object as delegate if there is a link, and the click
 * handler compares against that index.
 */
#include "advert/views/KRASAlertView.h"

#include "platform/device/UrlOpener.h"
#include "platform/ui/AlertView.h"

namespace advert {

namespace {

bool hasText(const std::optional<std::string>& text) {
    return text && !text->empty();
}

} // namespace

std::shared_ptr<KRASAlertView> KRASAlertView::alertViewWithAlert(std::shared_ptr<KRASAlert> alert) {
    if (!alert)
        return nullptr;
    // The constructor is private, out of reach of make_shared; show needs the shared ownership for
    // shared_from_this.
    return std::shared_ptr<KRASAlertView>(new KRASAlertView(std::move(alert)));
}

KRASAlertView::KRASAlertView(std::shared_ptr<KRASAlert> alert) : m_alert(std::move(alert)) {
    std::string cancel = hasText(m_alert->cancelButton()) ? *m_alert->cancelButton() : std::string();
    std::vector<std::string> others;
    if (hasText(m_alert->okButton())) {
        // A cancel button takes index 0 and pushes OK to 1. The stand-alone "OK" below leaves the
        // index at -1, so it opens nothing.
        m_okButtonIndex = cancel.empty() ? 0 : 1;
        others.push_back(*m_alert->okButton());
    }
    if (cancel.empty() && others.empty())
        others.push_back("OK");
    // No delegate yet, because shared_from_this cannot be used during construction.
    m_alertView = std::make_shared<ui::AlertView>(m_alert->title().value_or(""), m_alert->text().value_or(""),
                                                  nullptr, std::move(cancel), std::move(others));
}

void KRASAlertView::show() {
    // Only an alert that can open something needs to hear of its clicks; the alert keeps
    // this object alive until it is dismissed.
    if (m_alert->okURL())
        m_alertView->setDelegate(std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
    m_alertView->show();
}

void KRASAlertView::clickedButtonAtIndex(ui::AlertView&, int index) {
    if (index == m_okButtonIndex && m_alert->okURL())
        device::UrlOpener::shared().open(*m_alert->okURL());
}

} // namespace advert
