// Alerts and popups: the checks, the take-over of loaded records, the offers to the
// application's callbacks, and showing or holding back their views.
#include "advert/service/KRAdvertService.h"
#include "advert/service/PresentableView.h"
#include "advert/service/ReplyFields.h"
#include "advert/views/KRASAlertView.h"
#include "advert/views/KRASPopupView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace advert {

namespace {

// A reply's id against a stored record's: a text equal to the stored id is the same; a
// number never is, and with no stored record every id is new.
bool isNewId(const foundation::Value& replyId, const std::optional<std::string>& storedId, bool hasStored) {
    if (!hasStored)
        return true;
    const std::string* text = replyId.string();
    // With "12" stored, the text "12" is known, while the number 12 counts as new and costs a load
    // request; the take-over then compares ids once more.
    return !text || !storedId || *text != *storedId;
}

// Whether two copies stand for the same stored record.
bool sameRecord(const KRASPresentable& left, const KRASPresentable& right) {
    // The start date is set when a record is taken over, so it tells a reloaded record from an
    // earlier one with the same wording.
    return left.startDate() == right.startDate() && left.title() == right.title() &&
           left.text() == right.text();
}

} // namespace

void KRAdvertService::setOnLoadedAlertBlock(AlertBlock block) {
    // Handlers on the queue's threads copy this callback, so it is replaced only under the lock.
    std::lock_guard lock(m_mutex);
    m_onLoadedAlertBlock = std::move(block);
}

void KRAdvertService::setOnLoadedPopupBlock(PopupBlock block) {
    std::lock_guard lock(m_mutex);
    m_onLoadedPopupBlock = std::move(block);
}

// Works in two steps: a request with "&onlyid=1" gives the user id and the alert's id, and only a
// new id leads to loading the record. Each way out reaches offerAlert(), with nullptr when there
// is nothing new or a request failed, so the application learns that the check has ended.
void KRAdvertService::checkAlerts() {
    if (baseUrl().empty()) {
        offerAlert(nullptr); // the service is off
        return;
    }
    const std::string loadAddress = adUrl();
    checkObjectWithURL(
        loadAddress + "&onlyid=1", [this, loadAddress](std::optional<foundation::Dictionary> reply) {
            bool load = false;
            if (reply) {
                // The user id is taken over before the alert is looked at, so it is kept even when
                // no new alert follows.
                checkOnUserIdInfo(*reply);
                if (const foundation::Value* replyId = reply->find("id_ad")) {
                    std::lock_guard lock(m_mutex);
                    load = isNewId(*replyId, m_lastAlert ? m_lastAlert->alertId() : std::nullopt,
                                   m_lastAlert != nullptr);
                }
            }
            if (!load) {
                offerAlert(nullptr);
                return;
            }
            loadObjectWithURL(loadAddress, [this](std::optional<foundation::Dictionary> loaded) {
                if (loaded)
                    checkOnAlertInfo(*loaded, true);
                else
                    offerAlert(nullptr);
            });
        });
}

void KRAdvertService::checkOnAlertInfo(const foundation::Dictionary& reply, bool appendServerURL) {
    std::shared_ptr<KRASAlert> offered;
    {
        std::lock_guard lock(m_mutex);
        auto alertId = ReplyFields::id(reply, "id_ad");
        // A reply without an id, or with the stored one, replaces nothing, so the stored record
        // keeps its start date, run count and presented mark. It may still be offered below.
        if (alertId && (!m_lastAlert || m_lastAlert->alertId() != alertId)) {
            auto alert = std::make_shared<KRASAlert>();
            alert->setAlertId(alertId);
            alert->setTitle(ReplyFields::text(reply, "title"));
            alert->setText(ReplyFields::text(reply, "text"));
            alert->setCancelButton(ReplyFields::text(reply, "nobuttontext"));
            alert->setOkButton(ReplyFields::text(reply, "yesbuttontext"));
            // The link is joined on without a separator: "/x" becomes the base address directly
            // followed by "/x".
            if (auto link = ReplyFields::text(reply, "yesbuttonlink"))
                alert->setOkURL(appendServerURL ? baseUrl() + *link : *link);
            alert->setMinDayOfUse(ReplyFields::integer(reply, "min_days_of_use"));
            alert->setMinNumberOfRuns(ReplyFields::integer(reply, "min_runs"));
            // Use is counted from the take-over: this moment is the start and the current run is
            // number 1.
            alert->setStartDate(foundation::Date{foundation::Clock::shared().now()});
            alert->setNumberOfRuns(1);
            alert->setIsPresented(false);
            m_lastAlert = std::move(alert);
            saveAlertsDataLocked();
        }
        if (m_lastAlert && !m_lastAlert->isPresented() && m_lastAlert->canPresent())
            offered = std::make_shared<KRASAlert>(*m_lastAlert);
    }
    offerAlert(std::move(offered));
}

void KRAdvertService::offerAlert(std::shared_ptr<KRASAlert> alert) {
    AlertBlock block;
    {
        std::lock_guard lock(m_mutex);
        // The callback is copied under the lock but called later on the main loop without it. An
        // offer already posted keeps its callback even if another is set meanwhile.
        block = m_onLoadedAlertBlock;
    }
    if (block)
        foundation::RunLoop::main().post([block, alert = std::move(alert)] { block(alert); });
}

void KRAdvertService::checkPopups() {
    if (baseUrl().empty())
        return; // the service is off
    // The address is built once, so both requests carry the same currentTime. It joins with "&"
    // because adUrl() already has a "?".
    const std::string loadAddress = *url(adUrl() + "&ad_type=5", currentTimeParam());
    checkObjectWithURL(
        loadAddress + "&onlyid=1", [this, loadAddress](std::optional<foundation::Dictionary> reply) {
            if (!reply)
                return;
            checkOnUserIdInfo(*reply);
            const foundation::Value* replyId = reply->find("id_ad");
            if (!replyId)
                return;
            {
                // The guard ends with this block, before the load is queued; the early return
                // releases it too.
                std::lock_guard lock(m_mutex);
                if (!isNewId(*replyId, m_lastPopup ? m_lastPopup->popupId() : std::nullopt,
                             m_lastPopup != nullptr))
                    return;
            }
            loadObjectWithURL(loadAddress, [this](std::optional<foundation::Dictionary> loaded) {
                if (loaded)
                    checkOnPopupInfo(*loaded);
            });
        });
}

void KRAdvertService::checkOnPopupInfo(const foundation::Dictionary& reply) {
    std::shared_ptr<KRASPopup> offered;
    PopupBlock block;
    {
        std::lock_guard lock(m_mutex);
        auto popupId = ReplyFields::id(reply, "id_ad");
        // Unlike an alert, a popup without an id always replaces the stored one. After this block
        // m_lastPopup is therefore never null, which the test further down relies on.
        if (!popupId || !m_lastPopup || m_lastPopup->popupId() != popupId) {
            auto popup = std::make_shared<KRASPopup>();
            popup->setPopupId(popupId);
            popup->setTitle(ReplyFields::text(reply, "title"));
            popup->setText(ReplyFields::text(reply, "text"));
            popup->setMinDayOfUse(ReplyFields::integer(reply, "min_days_of_use"));
            popup->setMinNumberOfRuns(ReplyFields::integer(reply, "min_runs"));
            popup->setStartDate(foundation::Date{foundation::Clock::shared().now()});
            popup->setNumberOfRuns(1);
            popup->setIsPresented(false);
            m_lastPopup = std::move(popup);
            auto bundleId = ReplyFields::text(reply, "bundle_id");
            auto rewardId = ReplyFields::text(reply, "internal_prod_id");
            // An offer needs both ids, and there is one per program: if a second popup names a
            // bundle id already in the list, the first offer and its reward stay.
            if (bundleId && !bundleId->empty() && rewardId && !rewardId->empty() &&
                std::none_of(m_activeOffers.begin(), m_activeOffers.end(),
                             [&](const auto& offer) { return offer->bundleId() == bundleId; })) {
                auto offer = std::make_shared<KRASOffer>();
                offer->setBundleId(bundleId);
                offer->setRewardId(rewardId);
                m_activeOffers.push_back(std::move(offer));
                saveOffersDataLocked();
            }
            savePopupsDataLocked();
        }
        block = m_onLoadedPopupBlock;
        // Without a callback no copy is made and nothing is posted; the popup stays stored and
        // unpresented for a later offer.
        if (block && !m_lastPopup->isPresented() && m_lastPopup->canPresent())
            offered = std::make_shared<KRASPopup>(*m_lastPopup);
    }
    if (offered)
        foundation::RunLoop::main().post([block, popup = std::move(offered)] { block(popup); });
}

void KRAdvertService::showAlert(const std::shared_ptr<KRASAlert>& alert) {
    if (!alert)
        return;
    alert->setIsPresented(true);
    {
        std::lock_guard lock(m_mutex);
        // The caller usually holds a copy, so the stored alert is marked as well, but only if it
        // is still the same record. One that has replaced it meanwhile stays unpresented and can
        // be offered.
        if (m_lastAlert && m_lastAlert->alertId() == alert->alertId() && sameRecord(*m_lastAlert, *alert))
            m_lastAlert->setIsPresented(true);
    }
    // The view is shown after the lock is released. The presented mark is already set, so an alert
    // held back by presentView() is not offered again while it waits.
    presentView(KRASAlertView::alertViewWithAlert(alert));
    saveAlertsData();
}

void KRAdvertService::showPopup(const std::shared_ptr<KRASPopup>& popup) {
    if (!popup)
        return;
    popup->setIsPresented(true);
    {
        std::lock_guard lock(m_mutex);
        // Two popups without ids have equal popupId() values, so the start date, title and text
        // must tell them apart.
        if (m_lastPopup && m_lastPopup->popupId() == popup->popupId() && sameRecord(*m_lastPopup, *popup))
            m_lastPopup->setIsPresented(true);
    }
    presentView(KRASPopupView::popupViewWithPopup(popup));
    savePopupsData();
}

void KRAdvertService::presentView(std::shared_ptr<PresentableView> view) {
    if (!view)
        return;
    // Held views keep the order in which they came. The flag and list have no lock, so this must
    // run on the main thread.
    if (m_ignorePresentEvents)
        m_viewsToPresent.push_back(std::move(view));
    else
        view->show();
}

void KRAdvertService::beginIgnoringPresentEvents() {
    // This is a flag and not a count: after two calls, one stopIgnoringPresentEvents() ends the
    // quiet.
    m_ignorePresentEvents = true;
}

void KRAdvertService::stopIgnoringPresentEvents() {
    // The list is moved out and the flag cleared before the first show(). A view that presents
    // another while being shown thus has it shown at once, and the loop's vector is not changed
    // under it.
    auto views = std::move(m_viewsToPresent);
    m_viewsToPresent.clear();
    m_ignorePresentEvents = false;
    for (const auto& view : views)
        view->show();
}

void KRAdvertService::setPopupStyle(int style, ui::Point point) {
    KRASPopupView::setPopupStyle(style, point);
}

} // namespace advert
