#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace advert {

// Carries out what the advert service asks of the program: a request "target=ACTION&
// object=ARGUMENT" in a link tapped in a popup (after the marker "OrvelRequest") or as the
// reward of a fulfilled install offer. The one action unlocks a bonus track. It listens from
// the moment it is made until it goes. Main thread only.
class AdvertServiceRequestsManager {
public:
    static constexpr const char* AdvertServiceRequestKey = "OrvelRequest";
    static constexpr const char* AdvertServiceTargetKey = "target";
    static constexpr const char* AdvertServiceObjectKey = "object";
    static constexpr const char* AdvertServiceDownloadBonusTrackSelectorName = "downloadBonusTrack";

    // Makes the bonus item whose reason matches, ignoring case, available; nothing when no
    // item has that reason.
    using BonusTrackUnlocker = std::function<void(const std::string& reason)>;

    explicit AdvertServiceRequestsManager(BonusTrackUnlocker unlockBonusTrack);
    ~AdvertServiceRequestsManager();
    AdvertServiceRequestsManager(const AdvertServiceRequestsManager&) = delete;
    AdvertServiceRequestsManager& operator=(const AdvertServiceRequestsManager&) = delete;

    // The names of the actions offered, in the order they are matched.
    static const std::vector<std::string>& availableTargets();

    // Logs the request, parses it and runs its action at the next turn of this thread's run
    // loop; anything malformed or not offered is ignored.
    void processAdvertServiceRequest(const std::string& request);
    // Pieces split at "&", each taken when it splits at "=" into exactly two parts (a later
    // key replaces an earlier one); nothing is percent-decoded.
    static std::map<std::string, std::string> parseRequestString(std::string_view request);
    // The offered action of that name, ignoring case, or none.
    static std::optional<std::string> correctTargetForRequestTarget(std::string_view target);

    // The one action: logs and unlocks the bonus track of that reason.
    void downloadBonusTrack(const std::string& object);

    // A link tapped in a popup (user info "requestURL"): the whole address lower-cased, the
    // request after the marker and one separator.
    void krPopupAdvertViewWillStartLoadRequestURL(const foundation::Notification& notification);
    // A fulfilled offer: its reward id is a request, run at the next turn of the main loop.
    void krAdvertServiceOfferDone(const foundation::Notification& notification);

private:
    void signForAdvertServiceNotifications();

    BonusTrackUnlocker m_unlockBonusTrack;
    // Held weakly by the delayed runs, so that none runs after the manager went.
    std::shared_ptr<AdvertServiceRequestsManager*> m_self;
    std::vector<foundation::Observation> m_observations;
};

} // namespace advert
