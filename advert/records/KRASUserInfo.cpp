/*
 * Saves the user's id, details and pending flag as archive fields and restores them under the same
 * keys.
 */
#include "advert/records/KRASUserInfo.h"

#include "advert/records/RecordFields.h"

namespace advert {

// No field is required: an empty dictionary gives a user without an id and with m_needsSend false.
KRASUserInfo::KRASUserInfo(const foundation::Dictionary& fields)
    : m_userId(textField(fields, "UserId")), m_username(textField(fields, "Username")),
      m_firstName(textField(fields, "FirstName")), m_lastName(textField(fields, "LastName")),
      m_userEmail(textField(fields, "UserEmail")), m_fbEmail(textField(fields, "FbEmail")),
      m_needsSend(flagField(fields, "NeedsSend")) {}

std::shared_ptr<KRASUserInfo> KRASUserInfo::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<KRASUserInfo>(new KRASUserInfo(fields));
}

foundation::Dictionary KRASUserInfo::encode() const {
    // An absent text becomes a null through textValue; the flag is written directly as a boolean,
    // the kind flagField tries first.
    return {{"UserId", textValue(m_userId)},
            {"Username", textValue(m_username)},
            {"FirstName", textValue(m_firstName)},
            {"LastName", textValue(m_lastName)},
            {"UserEmail", textValue(m_userEmail)},
            {"FbEmail", textValue(m_fbEmail)},
            {"NeedsSend", m_needsSend}};
}

} // namespace advert
