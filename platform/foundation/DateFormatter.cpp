/*
 * Turns the settings into a pair of ICU objects and runs dates and text through them. Each setter
 * stores its value and calls rebuild(), which drops the old pair and installs a new one only after
 * every step has succeeded. Formatting and parsing use separate objects, because the parser's
 * pattern carries an extra end marker that must not show up in formatted text. Without a pair,
 * formatting gives an empty string and parsing gives nullopt.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace foundation {
namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::None:
        return icu::DateFormat::kNone;
    case DateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

} // namespace

// ICU's parser accepts text that ends before the pattern's closing literal ("…:00" for
// "…:ss'Z'"). The parser's pattern therefore ends in a noncharacter that is appended to the
// text as well, so that every literal stands between two parts of the text.
constexpr UChar endOfText = 0xFFFF;

// The ICU formatter and parser made from the current settings; none when there is nothing to
// format by.
struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::unique_ptr<icu::SimpleDateFormat> parser;
};

DateFormatter::DateFormatter() : DateFormatter(std::string()) {}

DateFormatter::DateFormatter(std::string pattern, std::string locale, TimeZone zone)
    : m_pattern(std::move(pattern)), m_locale(std::move(locale)), m_zone(std::move(zone)),
      m_impl(std::make_unique<Impl>()) {
    rebuild();
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setPattern(std::string pattern) {
    m_pattern = std::move(pattern);
    // The style values stay stored, so a later setDateStyle() or setTimeStyle() switches back to
    // styles and combines with whatever the other style was.
    m_usesStyles = false;
    rebuild();
}

void DateFormatter::setDateStyle(Style style) {
    m_dateStyle = style;
    m_usesStyles = true;
    rebuild();
}

void DateFormatter::setTimeStyle(Style style) {
    m_timeStyle = style;
    m_usesStyles = true;
    rebuild();
}

void DateFormatter::setLocale(std::string locale) {
    m_locale = std::move(locale);
    rebuild();
}

void DateFormatter::setTimeZone(TimeZone zone) {
    m_zone = std::move(zone);
    rebuild();
}

void DateFormatter::rebuild() {
    // Both are dropped first, so an early return below leaves a formatter that produces nothing
    // rather than one that still follows the old settings.
    m_impl->format.reset();
    m_impl->parser.reset();
    icu::Locale locale(m_locale.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (m_usesStyles) {
        if (m_dateStyle == Style::None && m_timeStyle == Style::None)
            return;
        std::unique_ptr<icu::DateFormat> styled(
            icu::DateFormat::createDateTimeInstance(icuStyle(m_dateStyle), icuStyle(m_timeStyle), locale));
        // ICU makes a SimpleDateFormat for every style; the pattern is read from it.
        format.reset(dynamic_cast<icu::SimpleDateFormat*>(styled.get()));
        // Ownership passes to format only if the cast succeeded; otherwise styled still deletes
        // the object, and the null format is reported below.
        if (format)
            styled.release();
    } else {
        if (m_pattern.empty())
            return;
        format = std::make_unique<icu::SimpleDateFormat>(unicode(m_pattern), locale, status);
    }
    if (!format || U_FAILURE(status)) {
        logf("make date formatter for \"{}\" in {}: {}", m_pattern, m_locale, u_errorName(status));
        return;
    }
    // The raw pointer is not leaked: the calendar constructor adopts the zone.
    auto* zone = icu::TimeZone::createTimeZone(unicode(m_zone.identifier()));
    // The calendar is set explicitly because a locale may bring another one by default, which
    // would change the year numbers.
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, locale, status);
    if (U_FAILURE(status)) {
        logf("make date formatter calendar in {}: {}", m_zone.identifier(), u_errorName(status));
        return;
    }
    format->adoptCalendar(calendar.release());
    // Strict: no out-of-range fields, no extra or missing whitespace, every literal in full.
    format->setLenient(false);
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    // Read back from ICU because a style has no pattern of its own until the locale has chosen
    // one; it then replaces m_pattern, so pattern() can report it.
    icu::UnicodeString pattern;
    format->toPattern(pattern);
    if (m_usesStyles) {
        m_pattern.clear();
        pattern.toUTF8String(m_pattern);
    }
    // Cloned only now, so that the parser inherits the calendar, the zone and the strict settings
    // made above.
    std::unique_ptr<icu::SimpleDateFormat> parser(format->clone());
    parser->applyPattern(pattern + endOfText);
    m_impl->format = std::move(format);
    m_impl->parser = std::move(parser);
}

std::string DateFormatter::pattern() const {
    // m_pattern can hold text that no formatter was made from, so it is reported only while one
    // exists.
    return m_impl->format ? m_pattern : std::string();
}

std::string DateFormatter::format(Date date) const {
    if (!m_impl->format)
        return {};
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970: absolute time 0 becomes 978307200 seconds and is passed
    // as 978307200000.
    m_impl->format->format(Clock::unixTime(date.absoluteTime) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    if (!m_impl->parser)
        return std::nullopt;
    icu::UnicodeString unicodeText = unicode(text) + endOfText;
    icu::ParsePosition position(0);
    UDate time = m_impl->parser->parse(unicodeText, position);
    // The index must reach the end of the text including the marker. With the pattern HH:mm'Z',
    // the text "12:30" fails because the marker stands where Z is expected, and "12:30Zx" fails
    // because x stands where the marker is expected.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicodeText.length())
        return std::nullopt;
    return Date{Clock::absoluteTime(time / 1000.0)};
}

} // namespace foundation
