/*
 * Archives a popup as its own id plus the fields the base class shares with alerts, and reads both
 * back.
 */
#include "advert/records/KRASPopup.h"

#include "advert/records/RecordFields.h"

namespace advert {

KRASPopup::KRASPopup(const foundation::Dictionary& fields)
    : KRASPresentable(fields), m_popupId(textField(fields, "PopupId")) {}

std::shared_ptr<KRASPopup> KRASPopup::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<KRASPopup>(new KRASPopup(fields));
}

foundation::Dictionary KRASPopup::encode() const {
    foundation::Dictionary fields;
    fields.set("PopupId", textValue(m_popupId));
    // Pairs with the base constructor, which reads the same keys.
    encodeShared(fields);
    return fields;
}

} // namespace advert
