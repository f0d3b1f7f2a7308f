/*
 * Builds request addresses, sends them on the service's queue and hands each parsed reply to a
 * handler running there. A check request gathers the pending identification under the lock, and
 * only a list reply clears its flags, so a failed check leaves them for the next one. A load
 * request sends its address without such parameters. The records read at construction are changed
 * under m_mutex, which is recursive, so a locked helper can call a method that locks again.
 */
#include "advert/service/KRAdvertService.h"

#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/ReplyFields.h"
#include "advert/service/UbiquitousKeyValueStore.h"
#include "core/config/BuildSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpClient.h"

#include <fmt/format.h>

#include <cmath>

namespace advert {

KRAdvertService& KRAdvertService::advertService() {
    // Never destroyed: requests of the process may still run at its end.
    static KRAdvertService* service = new KRAdvertService;
    return *service;
}

KRAdvertService::KRAdvertService(std::shared_ptr<UbiquitousKeyValueStore> ubiquitousStore)
    : m_ubiquitousStore(std::move(ubiquitousStore)), m_queue("advert-service", 2) {
    readDeviceInfo();
    readUserInfo();
    readAlertsData();
    readPopupsData();
    readOffersData();
    readLastBlockId();
    // A new service starts with its device identifiers pending, so its first check carries
    // deviceIdParams().
    m_needsSend = true;
    std::error_code error;
    // With an error code this look-up does not throw: a failure counts as no downloaded set, and
    // the bundle's screens are used.
    if (std::filesystem::exists(dataDirectory() / screenDataFilename(), error))
        m_screenBasePath = dataDirectory();
    else
        m_screenBasePath = foundation::Bundle::main().resourcePath();
}

KRAdvertService::~KRAdvertService() {
    // A running reply handler may still start a screen builder: let them end first.
    m_queue.cancelAll();
    m_queue.waitUntilAllFinished();
    waitUntilScreensBuilt();
}

std::string KRAdvertService::baseUrl() {
    return orvelle::BuildSettings::shared().stringForKey(orvelle::BuildSettings::advertServiceBaseUrlKey);
}

// The result already holds a "?", so callers can go on with "&", as checkAlerts() does with
// "&onlyid=1".
std::string KRAdvertService::adUrl() const {
    return fmt::format("{}/json/?lang={}&country={}&device={}&application={}&version={}", baseUrl(),
                       KRAdvertServiceUtils::getLanguage(), KRAdvertServiceUtils::getCountry(),
                       KRAdvertServiceUtils::platformString(), KRAdvertServiceUtils::getAppId(),
                       KRAdvertServiceUtils::getAppVersion());
}

std::optional<std::string> KRAdvertService::url(const std::optional<std::string>& address,
                                                const AdvertParams& params) {
    return AdvertRequest::appendParams(address, params);
}

void KRAdvertService::performRequestWithURL(const std::string& address, ReplyHandler handler) {
    // The request is made on the calling thread, so the queued work keeps no reference to address.
    // Without a handler it is still sent, and the reply is dropped.
    m_queue.add([request = AdvertRequest::make(address), handler = std::move(handler)] {
        auto reply = net::HttpClient::send(request);
        if (!handler)
            return;
        auto body = AdvertRequest::acceptedBody(reply);
        handler(body ? AdvertRequest::parseReply(*body) : std::nullopt);
    });
}

// A handler queues its follow-up request before its own operation ends, so this wait also covers a
// load started by a check.
void KRAdvertService::waitUntilAllRequestsFinished() {
    m_queue.waitUntilAllFinished();
}

AdvertParams KRAdvertService::userIdParam() const {
    std::lock_guard lock(m_mutex);
    if (!m_userInfo.userId())
        return {};
    return {{"user_id", AdvertRequest::escapeQueryValue(*m_userInfo.userId())}};
}

AdvertParams KRAdvertService::deviceIdParams() const {
    AdvertParams params;
    if (auto address = KRAdvertServiceUtils::getMACAddress())
        params.emplace_back("universal_id", *address);
    if (auto identifier = KRAdvertServiceUtils::getOpenUDID())
        params.emplace_back("open_udid", *identifier);
    if (auto advertising = KRAdvertServiceUtils::getAdvertDeviceIdenty();
        advertising && !advertising->empty())
        params.emplace_back("advert_id", *advertising);
    return params;
}

AdvertParams KRAdvertService::userParams() const {
    std::lock_guard lock(m_mutex);
    AdvertParams params;
    // Escaping each value keeps it from ending its parameter: "A&B" becomes "A%26B".
    // AdvertRequest::make later escapes the whole address but leaves "%" alone, so nothing is
    // escaped twice.
    auto add = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            params.emplace_back(key, AdvertRequest::escapeQueryValue(*value));
    };
    add("first_name", m_userInfo.firstName());
    add("last_name", m_userInfo.lastName());
    add("username", m_userInfo.username());
    add("email", m_userInfo.userEmail());
    add("fbemail", m_userInfo.fbEmail());
    return params;
}

AdvertParams KRAdvertService::tokenParams() const {
    std::lock_guard lock(m_mutex);
    if (!m_deviceInfo.pushToken())
        return {};
    // One clock reading serves both values, so the offset is the one in force at the sent time.
    // Unix time 1700000000.9 is sent as 1700000000, and a zone two hours ahead of GMT as 7200.
    double now = foundation::Clock::shared().now();
    int offset = foundation::TimeZone::local().secondsFromGMT(foundation::Date{now});
    return {{"token", *m_deviceInfo.pushToken()},
            {"timestamp",
             fmt::format("{}", static_cast<std::int64_t>(std::floor(foundation::Clock::unixTime(now))))},
            {"utc_offset", fmt::format("{}", offset)}};
}

AdvertParams KRAdvertService::currentTimeParam() {
    // The fixed locale and UTC keep the user's regional settings out of the text, which looks like
    // "2024-03-05 14:07:09 +0000". Its spaces are escaped later, when AdvertRequest::make takes
    // the whole address.
    foundation::DateFormatter formatter("yyyy-MM-dd HH:mm:ss Z", "en_US_POSIX", foundation::TimeZone::utc());
    return {{"currentTime", formatter.format(foundation::Date{foundation::Clock::shared().now()})}};
}

// The caller holds m_mutex. Flags are only read here and cleared once a list reply has come. With
// a push token pending, the device identifiers go along even when m_needsSend is false; with
// nothing pending, at most user_id is sent.
AdvertParams KRAdvertService::checkParamsLocked() const {
    AdvertParams params = userIdParam();
    auto append = [&](AdvertParams more) { params.insert(params.end(), more.begin(), more.end()); };
    if (m_needsSend || m_deviceInfo.needsSendPushToken())
        append(deviceIdParams());
    if (m_userInfo.needsSend())
        append(userParams());
    if (m_deviceInfo.needsSendPushToken())
        append(tokenParams());
    return params;
}

void KRAdvertService::takeOverCheckReplyLocked() {
    m_needsSend = false;
    if (m_userInfo.needsSend()) {
        m_userInfo.setNeedsSend(false);
        saveUserInfoLocked();
    }
    if (m_deviceInfo.needsSendPushToken()) {
        m_deviceInfo.setNeedsSendPushToken(false);
        saveDeviceInfoLocked();
    }
}

void KRAdvertService::checkObjectWithURL(const std::string& address, DictionaryHandler handler) {
    AdvertParams params;
    {
        std::lock_guard lock(m_mutex);
        params = checkParamsLocked();
    }
    performRequestWithURL(*url(address, params), [this, handler = std::move(handler)](auto reply) {
        std::optional<foundation::Dictionary> first;
        // An empty list still confirms the check and clears the flags, though the handler gets
        // nothing. A dictionary reply or a failure leaves them set. The lock ends with this block,
        // so the handler runs without it.
        if (reply && reply->array()) {
            std::lock_guard lock(m_mutex);
            takeOverCheckReplyLocked();
            const foundation::Array& list = *reply->array();
            if (!list.empty() && list.front().dictionary())
                first = *list.front().dictionary();
        }
        if (handler)
            handler(std::move(first));
    });
}

void KRAdvertService::loadObjectWithURL(const std::string& address, DictionaryHandler handler) {
    performRequestWithURL(address, [handler = std::move(handler)](auto reply) {
        if (!handler)
            return;
        std::optional<foundation::Dictionary> result;
        if (reply) {
            const foundation::Value* object = &*reply;
            // For a list of two dictionaries the first is taken. An empty list stays selected
            // itself, is no dictionary, and so gives the handler nothing.
            if (reply->array() && !reply->array()->empty())
                object = &reply->array()->front();
            if (object->dictionary())
                result = *object->dictionary();
        }
        handler(std::move(result));
    });
}

void KRAdvertService::checkOnUserIdInfo(const foundation::Dictionary& reply) {
    auto userId = ReplyFields::id(reply, "id_user");
    if (!userId)
        return;
    std::lock_guard lock(m_mutex);
    m_userInfo.setUserId(std::move(userId));
    saveUserInfoLocked();
}

KRASDeviceInfo KRAdvertService::deviceInfo() const {
    std::lock_guard lock(m_mutex);
    return m_deviceInfo;
}

KRASUserInfo KRAdvertService::userInfo() const {
    std::lock_guard lock(m_mutex);
    return m_userInfo;
}

// The caller gets a record of its own, so changing it does not touch the stored alert; showAlert()
// therefore has to find and mark the stored one separately.
std::shared_ptr<KRASAlert> KRAdvertService::lastAlert() const {
    std::lock_guard lock(m_mutex);
    return m_lastAlert ? std::make_shared<KRASAlert>(*m_lastAlert) : nullptr;
}

std::shared_ptr<KRASPopup> KRAdvertService::lastPopup() const {
    std::lock_guard lock(m_mutex);
    return m_lastPopup ? std::make_shared<KRASPopup>(*m_lastPopup) : nullptr;
}

std::vector<std::shared_ptr<KRASOffer>> KRAdvertService::activeOffers() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<KRASOffer>> copies;
    for (const auto& offer : m_activeOffers)
        copies.push_back(std::make_shared<KRASOffer>(*offer));
    return copies;
}

std::optional<std::string> KRAdvertService::lastBlockId() const {
    std::lock_guard lock(m_mutex);
    return m_lastBlockId;
}

std::filesystem::path KRAdvertService::screenBasePath() const {
    std::lock_guard lock(m_mutex);
    return m_screenBasePath;
}

bool KRAdvertService::needsSend() const {
    std::lock_guard lock(m_mutex);
    return m_needsSend;
}

} // namespace advert
