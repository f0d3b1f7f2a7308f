// Install offers, the push token and push messages, and loading an alert or a popup by id.
#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/ReplyFields.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <fmt/format.h>

#include <algorithm>

namespace advert {

namespace {

// "result" counts as 1 when it is a number, a bool or a text whose integer value is 1.
bool reportsInstalled(const foundation::Dictionary& record) {
    // A missing "result", or one of another kind such as a list, counts as not installed, so the
    // offer stays active and is asked about again by the next check.
    const foundation::Value* result = record.find("result");
    if (!result || !(result->isNumber() || result->string()))
        return false;
    return result->intValue() == 1;
}

// Two lower-case digits for each byte, zero-padded: the bytes 10 and 255 give "0aff". Without the
// padding different tokens could give the same text.
std::string hexText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes)
        text += fmt::format("{:02x}", byte);
    return text;
}

} // namespace

// Takes the reply as a list and returns a copy of its first entry, so the record can outlive the
// reply. An absent reply, a reply that is not a list, an empty list or a first entry that is no
// dictionary gives nullopt; later entries are ignored.
std::optional<foundation::Dictionary>
KRAdvertService::firstRecord(const std::optional<foundation::Value>& reply) {
    if (!reply || !reply->array() || reply->array()->empty())
        return std::nullopt;
    const foundation::Dictionary* first = reply->array()->front().dictionary();
    if (!first)
        return std::nullopt;
    return *first;
}

void KRAdvertService::checkOffers() {
    if (baseUrl().empty())
        return; // the service is off
    AdvertParams userId = userIdParam();
    if (userId.empty())
        return;
    const std::string address = *url(baseUrl() + "/is_app_installed", userId);
    std::vector<std::shared_ptr<KRASOffer>> offers;
    {
        // The list is copied under the lock and walked without it, since a reply handled by
        // takeOverOfferReply erases from m_activeOffers under the same lock.
        std::lock_guard lock(m_mutex);
        offers = m_activeOffers;
    }
    for (const auto& offer : offers) {
        // Appending with "&" relies on the address already having a query, here the user id
        // parameters. An offer without a bundle id is asked about with an empty application value.
        std::string request = fmt::format("{}&application={}", address,
                                          AdvertRequest::escapeQueryValue(offer->bundleId().value_or("")));
        performRequestWithURL(request, [this, offer](std::optional<foundation::Value> reply) {
            takeOverOfferReply(offer, reply);
        });
    }
}

void KRAdvertService::takeOverOfferReply(const std::shared_ptr<KRASOffer>& offer,
                                         const std::optional<foundation::Value>& reply) {
    auto record = firstRecord(reply);
    if (!record || !reportsInstalled(*record))
        return;
    {
        std::lock_guard lock(m_mutex);
        // Offers are matched by pointer, not by content. When two checks overlap, both replies may
        // report the same offer, but the first one erases it and the second stops here, so the
        // reward is announced once.
        auto found = std::find(m_activeOffers.begin(), m_activeOffers.end(), offer);
        if (found == m_activeOffers.end())
            return; // announced already
        m_activeOffers.erase(found);
        // The shortened list is stored before the announcement goes out, while the lock is still
        // held.
        saveOffersDataLocked();
    }
    foundation::Dictionary info;
    info.set(offerRewardIdKey, offer->rewardId().value_or(""));
    // Posted through the main run loop, after the lock is released, so observers run on the main
    // loop and can call back into the service.
    foundation::RunLoop::main().post([info = std::move(info)] {
        foundation::NotificationCenter::defaultCenter().post(offerDoneNotification, nullptr, info);
    });
}

// An empty token becomes nullopt, which clears a token held before. Returns false when the token
// is unchanged; otherwise it stores the token, marks it as still to be sent and returns true.
bool KRAdvertService::updatePushToken(const std::vector<std::uint8_t>& token) {
    std::optional<std::string> text;
    if (!token.empty())
        text = hexText(token);
    {
        std::lock_guard lock(m_mutex);
        if (m_deviceInfo.pushToken() == text)
            return false;
        m_deviceInfo.setPushToken(text);
        m_deviceInfo.setNeedsSendPushToken(true);
        saveDeviceInfoLocked();
    }
    // Called after the block above has released the lock.
    checkAlerts();
    return true;
}

bool KRAdvertService::parseLaunchOptions(const foundation::Dictionary& options) {
    const foundation::Value* payload = options.find(remoteNotificationLaunchKey);
    return payload && processNotificationInfo(*payload);
}

// Returns true when a load has been scheduled, not when something has been loaded or shown. A
// payload without "kras_id" is left alone; one with both "id_msg" and "id_ad" loads just the
// alert.
bool KRAdvertService::processNotificationInfo(const foundation::Value& userInfo) {
    const foundation::Dictionary* payload = userInfo.dictionary();
    if (!payload || !payload->find("kras_id"))
        return false;
    if (auto alertId = ReplyFields::id(*payload, "id_msg")) {
        // The load is put on the current run loop instead of being started inside this call. The
        // weak handle lets the task do nothing if the service has gone by then.
        foundation::RunLoop::current().postAfter(0, [self = weakSelf(), alertId = *alertId] {
            if (auto service = self.lock())
                (*service)->loadAlertWithId(alertId);
        });
        return true;
    }
    if (auto popupId = ReplyFields::id(*payload, "id_ad")) {
        foundation::RunLoop::current().postAfter(0, [self = weakSelf(), popupId = *popupId] {
            if (auto service = self.lock())
                (*service)->loadPopupWithId(popupId);
        });
        return true;
    }
    return false;
}

// Shared by alerts (type 1) and popups (type 5). The first record of the reply goes to
// checkOnUserIdInfo and then to takeOver; without a record neither is called.
void KRAdvertService::loadItemWithId(const std::string& itemId, int adType,
                                     std::function<void(const foundation::Dictionary&)> takeOver) {
    if (baseUrl().empty())
        return;
    performRequestWithURL(fmt::format("{}/get_item/?id_ad={}&lang={}&ad_type={}", baseUrl(),
                                      AdvertRequest::escapeQueryValue(itemId),
                                      KRAdvertServiceUtils::getLanguage(), adType),
                          [this, takeOver = std::move(takeOver)](std::optional<foundation::Value> reply) {
                              auto record = firstRecord(reply);
                              if (!record)
                                  return;
                              checkOnUserIdInfo(*record);
                              takeOver(*record);
                          });
}

void KRAdvertService::loadAlertWithId(const std::string& alertId) {
    loadItemWithId(alertId, 1,
                   [this](const foundation::Dictionary& record) { checkOnAlertInfo(record, false); });
}

void KRAdvertService::loadPopupWithId(const std::string& popupId) {
    loadItemWithId(popupId, 5, [this](const foundation::Dictionary& record) { checkOnPopupInfo(record); });
}

} // namespace advert
