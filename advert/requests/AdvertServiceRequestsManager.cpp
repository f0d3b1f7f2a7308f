/*
 * Turns requests from the advert service into calls of the bonus track unlocker. They arrive by
 * two notifications, a popup link and a fulfilled offer, and meet in processAdvertServiceRequest,
 * which parses the text, matches the action and posts the call to the run loop. A link is parsed
 * at once, while an offer first waits for a turn of the main loop. The delayed steps hold m_self
 * weakly, so one that comes due after the manager is gone does nothing.
 */
#include "advert/requests/AdvertServiceRequestsManager.h"

#include "advert/service/KRAdvertService.h"
#include "advert/views/KRASPopupView.h"
#include "platform/foundation/CaseFolding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace advert {

namespace {

// Addresses are ASCII once escaped; other bytes stay as they are.
std::string lowercasedAscii(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    });
    return lowered;
}

// Returns views into text, which must outlive them. Empty pieces are kept: "a=" split at "=" gives
// "a" and "", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

// m_self wraps the bare pointer so that delayed runs have something to hold weekly or lose;
// subscribing comes last, once the members the handlers use are set.
AdvertServiceRequestsManager::AdvertServiceRequestsManager(BonusTrackUnlocker unlockBonusTrack)
    : m_unlockBonusTrack(std::move(unlockBonusTrack)),
      m_self(std::make_shared<AdvertServiceRequestsManager*>(this)) {
    signForAdvertServiceNotifications();
}

AdvertServiceRequestsManager::~AdvertServiceRequestsManager() = default;

const std::vector<std::string>& AdvertServiceRequestsManager::availableTargets() {
    static const std::vector<std::string> targets = {AdvertServiceDownloadBonusTrackSelectorName};
    return targets;
}

void AdvertServiceRequestsManager::signForAdvertServiceNotifications() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The handlers capture the bare this, so the observations are kept as a member and go with the
    // manager.
    m_observations.push_back(center.addObserver(KRASPopupView::willStartLoadRequestNotification, nullptr,
                                                [this](const foundation::Notification& notification) {
                                                    krPopupAdvertViewWillStartLoadRequestURL(notification);
                                                }));
    m_observations.push_back(center.addObserver(
        KRAdvertService::offerDoneNotification, nullptr,
        [this](const foundation::Notification& notification) { krAdvertServiceOfferDone(notification); }));
}

void AdvertServiceRequestsManager::krPopupAdvertViewWillStartLoadRequestURL(
    const foundation::Notification& notification) {
    const foundation::Value* address = notification.userInfo.find(KRASPopupView::requestUrlKey);
    if (!address || !address->string())
        return;
    const std::string lowered = lowercasedAscii(*address->string());
    // The marker has capitals, so it is lowered too; otherwise it could not match the lowered
    // address.
    const std::string key = lowercasedAscii(AdvertServiceRequestKey);
    std::size_t found = lowered.find(key);
    if (found == std::string::npos)
        return;
    // In x/orvelrequest?target=a the marker is at 2 and is 12 long, so the request starts at 15.
    std::size_t start = found + key.size() + 1; // past the separator after the key
    // When the marker ends the address, start lies one past the size and substr would throw; the
    // empty request passed instead is dropped for lack of a target.
    processAdvertServiceRequest(start < lowered.size() ? lowered.substr(start) : std::string());
}

void AdvertServiceRequestsManager::krAdvertServiceOfferDone(const foundation::Notification& notification) {
    const foundation::Value* rewardId = notification.userInfo.find(KRAdvertService::offerRewardIdKey);
    if (!rewardId || !rewardId->string())
        return;
    std::weak_ptr<AdvertServiceRequestsManager*> self = m_self;
    // The closure takes its own copy of the text, since rewardId points into the notification's
    // data.
    foundation::RunLoop::main().postAfter(0, [self, request = *rewardId->string()] {
        if (auto manager = self.lock())
            (*manager)->processAdvertServiceRequest(request);
    });
}

std::map<std::string, std::string>
AdvertServiceRequestsManager::parseRequestString(std::string_view request) {
    std::map<std::string, std::string> parsed;
    for (std::string_view piece : split(request, '&')) {
        auto parts = split(piece, '=');
        // a=b=c gives three parts and is dropped, as is a bare a; a= is kept with an empty value.
        if (parts.size() == 2)
            parsed[std::string(parts[0])] = std::string(parts[1]);
    }
    return parsed;
}

std::optional<std::string>
AdvertServiceRequestsManager::correctTargetForRequestTarget(std::string_view target) {
    // The result has the list's spelling, so downloadbonustrack from a lowered link comes back as
    // downloadBonusTrack.
    for (const std::string& available : availableTargets())
        if (foundation::compareCaseFolded(available, target) == 0)
            return available;
    return std::nullopt;
}

void AdvertServiceRequestsManager::processAdvertServiceRequest(const std::string& request) {
    foundation::logf("************ processAdvertServiceRequest: {}", request);
    auto parsed = parseRequestString(request);
    auto target = parsed.find(AdvertServiceTargetKey);
    if (target == parsed.end())
        return;
    auto action = correctTargetForRequestTarget(target->second);
    auto object = parsed.find(AdvertServiceObjectKey);
    // Every action offered takes its object; without one there is nothing to run.
    if (!action || object == parsed.end())
        return;
    std::weak_ptr<AdvertServiceRequestsManager*> self = m_self;
    // Only the argument is passed on: with a single action offered, a match is enough. A second
    // action would need a choice here.
    foundation::RunLoop::current().postAfter(0, [self, argument = object->second] {
        if (auto manager = self.lock())
            (*manager)->downloadBonusTrack(argument);
    });
}

void AdvertServiceRequestsManager::downloadBonusTrack(const std::string& object) {
    foundation::logf("downloadBonusTrack: {}", object);
    // Calling an empty std::function would throw, so without an unlocker the request is just
    // logged.
    if (m_unlockBonusTrack)
        m_unlockBonusTrack(object);
}

} // namespace advert
