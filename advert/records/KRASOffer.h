/*
 * Carries the ids of an application and of its reward between the archive and the code that uses
 * them, through decode and encode.
 */
#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// One install offer: an application to install and what the user gets for it.
class KRASOffer : public foundation::Archivable {
public:
    KRASOffer() = default;
    static std::shared_ptr<KRASOffer> decode(const foundation::Dictionary& fields);

    const std::optional<std::string>& bundleId() const { return m_bundleId; }
    void setBundleId(std::optional<std::string> bundleId) { m_bundleId = std::move(bundleId); }
    const std::optional<std::string>& rewardId() const { return m_rewardId; }
    void setRewardId(std::optional<std::string> rewardId) { m_rewardId = std::move(rewardId); }

    std::string className() const override { return "KRASOffer"; }
    foundation::Dictionary encode() const override;

private:
    explicit KRASOffer(const foundation::Dictionary& fields);

    std::optional<std::string> m_bundleId;
    // The reward id of a fulfilled offer is run as a request by AdvertServiceRequestsManager, for
    // example target=downloadBonusTrack&object=NAME.
    std::optional<std::string> m_rewardId;
};

} // namespace advert
