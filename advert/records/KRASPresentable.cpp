/*
 * Reads and writes the fields alerts and popups have in common, and decides from the run and day
 * limits whether one may be shown.
 */
#include "advert/records/KRASPresentable.h"

#include "advert/records/RecordFields.h"
#include "platform/foundation/Clock.h"

namespace advert {

KRASPresentable::KRASPresentable(const foundation::Dictionary& fields)
    : m_title(textField(fields, "Title")), m_text(textField(fields, "Text")),
      m_minDayOfUse(int32Field(fields, "MinDayOfUse")),
      m_minNumberOfRuns(int32Field(fields, "MinNumberOfRuns")),
      m_numberOfRuns(int32Field(fields, "NumberOfRuns")), m_startDate(dateField(fields, "StartDate")),
      m_isPresented(flagField(fields, "IsPresented")) {}

void KRASPresentable::encodeShared(foundation::Dictionary& fields) const {
    fields.set("Title", textValue(m_title));
    fields.set("Text", textValue(m_text));
    fields.set("MinDayOfUse", m_minDayOfUse);
    fields.set("MinNumberOfRuns", m_minNumberOfRuns);
    fields.set("NumberOfRuns", m_numberOfRuns);
    fields.set("StartDate", dateValue(m_startDate));
    fields.set("IsPresented", m_isPresented);
}

// m_isPresented plays no part here: an item already shown can still pass.
bool KRASPresentable::canPresent(double now) const {
    // Both limits must hold. With a minimum of 3 runs, a count of 2 stops here whatever the date
    // says.
    if (m_minNumberOfRuns > 0 && m_numberOfRuns < m_minNumberOfRuns)
        return false;
    if (m_minDayOfUse <= 0)
        return true;
    double start = m_startDate ? m_startDate->absoluteTime : 0;
    // A minimum of 3 days asks for 259200 seconds, and exactly that many already pass. Working in
    // double avoids the 32-bit overflow that would start at 24856 days.
    return now - start >= double(m_minDayOfUse) * 86400.0;
}

bool KRASPresentable::canPresent() const {
    return canPresent(foundation::Clock::shared().now());
}

} // namespace advert
