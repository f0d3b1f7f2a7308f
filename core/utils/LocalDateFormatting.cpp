#include "core/utils/LocalDateFormatting.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvelle {
namespace {

using foundation::Date;
using foundation::DateFormatter;
using foundation::TimeZone;

// What one thread keeps: everything made for the locale and zone it was made for.
struct Formatting {
    std::string locale;
    std::optional<TimeZone> zone;
    std::vector<std::pair<std::string, std::unique_ptr<DateFormatter>>> formatters; // by pattern
    std::optional<foundation::Calendar> calendar;
};

// The thread's formatting for the locale and zone in force now.
Formatting& current() {
    thread_local Formatting formatting;
    std::string locale = foundation::Locale::current();
    TimeZone zone = TimeZone::local();
    if (formatting.locale != locale || formatting.zone != zone) {
        formatting.formatters.clear();
        formatting.calendar.reset();
        formatting.locale = std::move(locale);
        formatting.zone = std::move(zone);
    }
    return formatting;
}

} // namespace

std::string LocalDateFormatting::format(Date date, std::string_view pattern) {
    Formatting& formatting = current();
    for (const auto& [known, formatter] : formatting.formatters)
        if (known == pattern)
            return formatter->format(date);
    auto formatter =
        std::make_unique<DateFormatter>(std::string(pattern), formatting.locale, *formatting.zone);
    std::string text = formatter->format(date);
    formatting.formatters.emplace_back(std::string(pattern), std::move(formatter));
    return text;
}

foundation::DateComponents LocalDateFormatting::components(Date date) {
    Formatting& formatting = current();
    if (!formatting.calendar)
        formatting.calendar.emplace(*formatting.zone, formatting.locale);
    return formatting.calendar->components(date);
}

int LocalDateFormatting::secondsFromGMT(Date date) {
    return current().zone->secondsFromGMT(date);
}

} // namespace orvelle
