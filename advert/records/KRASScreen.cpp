/*
 * Converts a promotional screen to archive fields and back; the constructor and encode use one set
 * of keys between them, all for texts.
 */
#include "advert/records/KRASScreen.h"

#include "advert/records/RecordFields.h"

namespace advert {

// A screen does not derive from KRASPresentable, so it reads Title and Text itself, under the same
// key names.
KRASScreen::KRASScreen(const foundation::Dictionary& fields)
    : m_screenId(textField(fields, "ScreenId")), m_title(textField(fields, "Title")),
      m_text(textField(fields, "Text")), m_url(textField(fields, "Url")), m_icon(textField(fields, "Icon")),
      m_portrait(textField(fields, "Portrait")), m_landscape(textField(fields, "Landscape")) {}

std::shared_ptr<KRASScreen> KRASScreen::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<KRASScreen>(new KRASScreen(fields));
}

foundation::Dictionary KRASScreen::encode() const {
    return {{"ScreenId", textValue(m_screenId)},  {"Title", textValue(m_title)},
            {"Text", textValue(m_text)},          {"Url", textValue(m_url)},
            {"Icon", textValue(m_icon)},          {"Portrait", textValue(m_portrait)},
            {"Landscape", textValue(m_landscape)}};
}

} // namespace advert
