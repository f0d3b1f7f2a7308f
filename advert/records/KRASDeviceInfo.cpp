/*
 * Archives the push token and its pending flag, and rebuilds them under the same two keys.
 */
#include "advert/records/KRASDeviceInfo.h"

#include "advert/records/RecordFields.h"

namespace advert {

KRASDeviceInfo::KRASDeviceInfo(const foundation::Dictionary& fields)
    : m_pushToken(textField(fields, "PushToken")),
      m_needsSendPushToken(flagField(fields, "NeedsSendPushToken")) {}

std::shared_ptr<KRASDeviceInfo> KRASDeviceInfo::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<KRASDeviceInfo>(new KRASDeviceInfo(fields));
}

foundation::Dictionary KRASDeviceInfo::encode() const {
    // An absent token is still written, as a null, so both keys are in each encoding.
    return {{"PushToken", textValue(m_pushToken)}, {"NeedsSendPushToken", m_needsSendPushToken}};
}

} // namespace advert
