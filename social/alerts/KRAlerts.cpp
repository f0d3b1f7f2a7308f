/*
 * Runs the rating offer from the version check to the store page. chain() compares versions and
 * clears an outdated rated mark, so it should run before showRateAlertIfNeeded(), which reads that
 * mark. The user's answer arrives in willDismissWithButtonIndex(), which may lead to rateTheApp().
 * The mark and the last version live in the user defaults, which is how separate objects share
 * them.
 */
#include "social/alerts/KRAlerts.h"

#include "core/config/BuildSettings.h"
#include "core/localization/KRNSBundleAdditions.h"
#include "core/runs/KRRunsCounter.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "social/alerts/KRAlertsInfo.h"

namespace social {

namespace {

// The table's text for key; none when the table lacks it.
std::optional<std::string> localized(const std::string& key) {
    std::string text = orvelle::KRNSBundleAdditions::krLocalizedStringForKey(foundation::Bundle::main(), key,
                                                                             {}, KRAlerts::localizationTable);
    // The key handed back unchanged counts as missing, so a text worded exactly like its key does
    // too.
    if (text.empty() || text == key)
        return std::nullopt;
    return text;
}

std::string localizedOrKey(const std::string& key) {
    return localized(key).value_or(key);
}

} // namespace

KRAlerts::KRAlerts(CheckAlerts checkAlerts) : m_checkAlerts(std::move(checkAlerts)) {}

std::shared_ptr<KRAlerts> KRAlerts::alerts(CheckAlerts checkAlerts) {
    return std::make_shared<KRAlerts>(std::move(checkAlerts));
}

bool KRAlerts::isAppRated() {
    return foundation::UserDefaults::standard().boolForKey(appIsAlreadyRatedKey);
}

void KRAlerts::chain() {
    auto& defaults = foundation::UserDefaults::standard();
    std::int64_t current = orvelle::KRRunsCounter::currentVersion();
    foundation::Value last = defaults.objectForKey(lastVersionKey);
    // With 3 stored and 4 running, 4 is stored and the mark removed; an equal or lower version
    // changes nothing. A first start has no stored value and takes the same path.
    if (last.isNull() || last.intValue() < current) {
        defaults.setInteger(lastVersionKey, current);
        defaults.removeObjectForKey(appIsAlreadyRatedKey);
        defaults.synchronize();
    }
    if (m_checkAlerts)
        m_checkAlerts();
}

void KRAlerts::showRateAlertIfNeeded() {
    if (!m_needShowRateTheAppAlert || isAppRated())
        return;
    std::int64_t run = orvelle::KRRunsCounter::numberOfRunsLastVersion();
    const char* messageKey = nullptr;
    // Runs are compared for equality, so an offer missed on its run is not made up later: after an
    // install, run 6 shows nothing and run 10 is the next chance.
    if (orvelle::KRRunsCounter::isUpdate()) {
        if (run == 2 || run == 7)
            messageKey = "KRAlerts_UpdateRateTitle";
    } else if (run == 5 || run == 10) {
        messageKey = "KRAlerts_InstallRateTitle";
    }
    if (!messageKey)
        return;
    // Without a message there is no alert at all, while a missing button title falls back to its
    // key.
    auto message = localized(messageKey);
    if (!message)
        return;
    auto view =
        std::make_shared<ui::AlertView>(std::string(), *message, nullptr, localizedOrKey("KRAlerts_NoThanks"),
                                        std::vector<std::string>{localizedOrKey("KRAlerts_RateTheApp")});
    view->setTag(rateAlertTag);
    // A fresh object answers the alert, so this one may go while the alert is still open. It
    // receives the check function but not m_alert.
    view->setDelegate(std::make_shared<KRAlerts>(m_checkAlerts));
    view->show();
}

void KRAlerts::willDismissWithButtonIndex(ui::AlertView& alertView, int index) {
    if (alertView.tag() == rateAlertTag) {
        // Any button but the cancel one means yes.
        if (index != alertView.cancelButtonIndex())
            rateTheApp();
    } else if (index == 1 && m_alert) {
        KRAlertsInfo info = KRAlertsInfo::infoWithText(m_alert->okButton);
        if (info.action == KRAlertsInfo::ShowShop)
            foundation::NotificationCenter::defaultCenter().post(willShowPurchasesNotification);
        else
            device::UrlOpener::shared().open(m_alert->okURL);
    }
    foundation::UserDefaults::standard().synchronize();
    // The alert holds this delegate until it is dismissed and lets it go then.
}

void KRAlerts::rateTheApp() {
    const auto& build = orvelle::BuildSettings::shared();
    std::string storeId = build.stringForKey(orvelle::BuildSettings::storeIdKey);
    if (storeId.empty())
        return;
    std::string_view path = reviewPagePath;
    std::size_t placeholder = path.find("%@");
    std::string url = build.stringForKey(orvelle::BuildSettings::storeWebUrlKey);
    // The path is cut around its two-character placeholder, which it must therefore keep: id 123
    // gives "...?id=123&pageNumber=0...". The path starts with a slash, so the host setting needs
    // none at its end.
    url.append(path.substr(0, placeholder)).append(storeId).append(path.substr(placeholder + 2));
    // A page that did not open leaves the offers of this version open.
    if (!device::UrlOpener::shared().open(url))
        return;
    foundation::UserDefaults::standard().setBool(appIsAlreadyRatedKey, true);
}

} // namespace social
