/*
 * Keeps a push token together with a flag for its sending, and passes both through an archive by
 * decode and encode.
 */
#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace advert {

// The device's push token and whether it still has to reach the service.
class KRASDeviceInfo : public foundation::Archivable {
public:
    KRASDeviceInfo() = default;
    static std::shared_ptr<KRASDeviceInfo> decode(const foundation::Dictionary& fields);

    // Lower-case hexadecimal text.
    const std::optional<std::string>& pushToken() const { return m_pushToken; }
    // Changes the token alone; the flag stays as it was, so a caller whose new token must be sent
    // raises it separately.
    void setPushToken(std::optional<std::string> token) { m_pushToken = std::move(token); }
    bool needsSendPushToken() const { return m_needsSendPushToken; }
    void setNeedsSendPushToken(bool needsSend) { m_needsSendPushToken = needsSend; }

    std::string className() const override { return "KRASDeviceInfo"; }
    foundation::Dictionary encode() const override;

private:
    explicit KRASDeviceInfo(const foundation::Dictionary& fields);

    std::optional<std::string> m_pushToken;
    // A new record, and an archive without the flag, both start with nothing to send.
    bool m_needsSendPushToken = false;
};

} // namespace advert
