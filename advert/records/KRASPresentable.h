#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace advert {

// What an alert and a popup of the service share: their texts, when they may be shown
// (`canPresent`) and whether they were. Plain data, used from one thread at a time.
class KRASPresentable : public foundation::Archivable {
public:
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const std::optional<std::string>& text() const { return m_text; }
    void setText(std::optional<std::string> text) { m_text = std::move(text); }
    std::int32_t minDayOfUse() const { return m_minDayOfUse; }
    void setMinDayOfUse(std::int32_t days) { m_minDayOfUse = days; }
    std::int32_t minNumberOfRuns() const { return m_minNumberOfRuns; }
    void setMinNumberOfRuns(std::int32_t runs) { m_minNumberOfRuns = runs; }
    std::int32_t numberOfRuns() const { return m_numberOfRuns; }
    void setNumberOfRuns(std::int32_t runs) { m_numberOfRuns = runs; }
    const std::optional<foundation::Date>& startDate() const { return m_startDate; }
    void setStartDate(std::optional<foundation::Date> date) { m_startDate = date; }
    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented) { m_isPresented = presented; }

    // NO while fewer runs than minNumberOfRuns (when that is above 0) were counted; else YES
    // when minDayOfUse is 0 or less, or when at least minDayOfUse × 86400 s passed since
    // startDate (an absent start date counts as the reference date). `now` is absolute time.
    bool canPresent(double now) const;
    // The same at the shared clock's now.
    bool canPresent() const;

protected:
    KRASPresentable() = default;
    // Reads the shared fields under their coder keys.
    explicit KRASPresentable(const foundation::Dictionary& fields);
    // Adds the shared fields to an encoding, after the class's own id.
    void encodeShared(foundation::Dictionary& fields) const;

private:
    std::optional<std::string> m_title;
    std::optional<std::string> m_text;
    std::int32_t m_minDayOfUse = 0;
    std::int32_t m_minNumberOfRuns = 0;
    std::int32_t m_numberOfRuns = 0;
    std::optional<foundation::Date> m_startDate;
    bool m_isPresented = false;
};

} // namespace advert
