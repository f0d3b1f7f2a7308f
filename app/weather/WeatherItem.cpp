/*
 * Turns the raw values of one forecast moment into display texts and picture names. The unit texts
 * follow one path: the caller's index picks a row from the tables given at construction, and
 * without a row the unconverted number is shown. Pressure and wind speed are scaled by the row's
 * coefficient, while temperature is converted by formula. Sun symbols have a night variant marked
 * by "2"; the localized text asks WeatherManager whether it is night now, whereas the picture name
 * takes that from its caller.
 */
#include "app/weather/WeatherItem.h"

#include "app/weather/WeatherManager.h"
#include "core/localization/Localization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string_view>

namespace orvelle {
namespace {

// Gives the unit methods a table to refer to when the item has none. It is static because they
// hold it by reference.
const std::vector<WeatherUnit>& noRows() {
    static const std::vector<WeatherUnit> empty;
    return empty;
}

// Explicit ranges keep the test independent of the C locale and valid for negative char values,
// unlike std::isalnum.
bool isLetterOrDigit(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

} // namespace

WeatherItem::WeatherItem(std::shared_ptr<const WeatherUnitTables> units) : m_units(std::move(units)) {}

bool WeatherItem::isSunAvailable() const {
    static constexpr std::array<std::string_view, 7> sunSymbols = {
        "SUN", "LIGHTCLOUD", "PARTLYCLOUD", "SLEETSUN", "SNOWSUN", "LIGHTRAINSUN", "LIGHTRAINTHUNDERSUN"};
    return std::find(sunSymbols.begin(), sunSymbols.end(), weatherSymbol) != sunSymbols.end();
}

std::string WeatherItem::weatherSymbolLocalized() const {
    // Night is judged by the clock now, not by this item's own time.
    if (isSunAvailable() && WeatherManager::isNightNow())
        return Localization::Instance().localizationForKey(weatherSymbol + "2");
    return Localization::Instance().localizationForKey(weatherSymbol);
}

std::string WeatherItem::windDirectionSymbolLocalized() const {
    return Localization::Instance().localizationForKey(windDirectionSymbol);
}

std::string WeatherItem::scaledValueText(double value, const std::vector<WeatherUnit>& table,
                                         std::int64_t index) const {
    const WeatherUnit* row = WeatherUnitTables::row(table, index);
    // Without unit tables the value shows in the service's own unit, with no unit text.
    if (!row)
        return fmt::format("{:.1f}", value);
    return fmt::format("{:.1f} {}", value * row->coefficient, row->unit);
}

std::string WeatherItem::pressureDataForUnitWithIndex(std::int64_t index) const {
    return scaledValueText(pressure, m_units ? m_units->pressure : noRows(), index);
}

std::string WeatherItem::windSpeedDataForUnitWithIndex(std::int64_t index) const {
    return scaledValueText(windSpeed, m_units ? m_units->windSpeed : noRows(), index);
}

std::string WeatherItem::temperatureDataForUnitWithIndex(std::int64_t index, bool shortFormat,
                                                         bool plusNeeded, bool forNight) const {
    const WeatherUnit* row = WeatherUnitTables::row(m_units ? m_units->temperature : noRows(), index);
    double value = forNight ? temperatureNight : temperature;
    // A row type other than 0 means Fahrenheit: 22 becomes 71.6 and shows as 72. Multiplying the
    // double first keeps 9 / 5 from being a whole-number division.
    if (row && row->type != 0)
        value = value * 9 / 5 + 32;
    // Rounded the way the text rounds (half to even), so that nothing between -0.5 and 0
    // shows as "-0".
    if (std::nearbyint(value) == 0)
        value = 0;
    // Values that round to zero were set to 0 above, so 0.3 shows as "0°" without a plus. Negative
    // numbers bring their own minus.
    std::string_view sign = plusNeeded && value > 0 ? "+" : "";
    if (shortFormat || !row)
        return fmt::format("{}{:.0f}°", sign, value);
    return fmt::format("{}{:.0f}°{}", sign, value, row->unit);
}

std::string WeatherItem::weatherImageName(ImageSize size, bool night) const {
    // The empty check is needed because all_of holds for an empty string. A small picture of "SUN"
    // at night becomes "SUN2_s.png".
    if (weatherSymbol.empty() || !std::all_of(weatherSymbol.begin(), weatherSymbol.end(), isLetterOrDigit))
        return {};
    return fmt::format("{}{}{}", weatherSymbol, night && isSunAvailable() ? "2" : "",
                       size == ImageSize::Large ? "_m.png" : "_s.png");
}

} // namespace orvelle
