/*
 * Maps an install offer to archive fields and back, by the same two keys.
 */
#include "advert/records/KRASOffer.h"

#include "advert/records/RecordFields.h"

namespace advert {

// A missing or non-text field leaves that id absent; decoding goes on regardless.
KRASOffer::KRASOffer(const foundation::Dictionary& fields)
    : m_bundleId(textField(fields, "BundleId")), m_rewardId(textField(fields, "RewardId")) {}

std::shared_ptr<KRASOffer> KRASOffer::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<KRASOffer>(new KRASOffer(fields));
}

foundation::Dictionary KRASOffer::encode() const {
    return {{"BundleId", textValue(m_bundleId)}, {"RewardId", textValue(m_rewardId)}};
}

} // namespace advert
