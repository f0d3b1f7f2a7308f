/*
 * Turns an alert into archive fields and back, with the base class handling the fields shared with
 * popups and the same key strings used on both sides.
 */
#include "advert/records/KRASAlert.h"

#include "advert/records/RecordFields.h"

namespace advert {

KRASAlert::KRASAlert(const foundation::Dictionary& fields)
    : KRASPresentable(fields), m_alertId(textField(fields, "AlertId")),
      m_cancelButton(textField(fields, "CancelButton")), m_okButton(textField(fields, "OkButton")),
      m_okURL(textField(fields, "OkURL")) {}

std::shared_ptr<KRASAlert> KRASAlert::decode(const foundation::Dictionary& fields) {
    // Plain new, since make_shared cannot reach the private constructor.
    return std::shared_ptr<KRASAlert>(new KRASAlert(fields));
}

foundation::Dictionary KRASAlert::encode() const {
    foundation::Dictionary fields;
    fields.set("AlertId", textValue(m_alertId));
    // The shared fields follow the alert's id; decoding looks fields up by key, so it does not
    // depend on this order.
    encodeShared(fields);
    fields.set("CancelButton", textValue(m_cancelButton));
    fields.set("OkButton", textValue(m_okButton));
    fields.set("OkURL", textValue(m_okURL));
    return fields;
}

} // namespace advert
