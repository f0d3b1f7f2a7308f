// The forecast side of WeatherManager: the location-forecast reply turned into forecast days,
// and the screens' questions about them.
#include "app/weather/WeatherManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/XmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace orvelle {
namespace {

using foundation::Date;
using foundation::TimeZone;

// The quotes make T, Z and the separators literal text, so the pattern carries no zone: the
// formatter's own zone decides how a stamp is read.
constexpr std::string_view stampPattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'";
constexpr std::string_view dayKeyPattern = "yyyy-MM-dd";

Date now() {
    return Date{foundation::Clock::shared().now()};
}

// An hour the calendar leaves out counts as 0.
int localHour(Date date) {
    return foundation::Calendar(TimeZone::local()).components(date).hour.value_or(0);
}

// The attribute of the first node the query selects, or nullopt.
std::optional<std::string> firstAttribute(const net::XmlNode& node, std::string_view query,
                                          std::string_view attribute) {
    // The result has two layers: the query itself may fail, or it may succeed and match nothing.
    // Both end as nullopt.
    auto found = node.selectFirst(query);
    if (!found || !*found)
        return std::nullopt;
    return found->attribute(attribute);
}

// A missing node or attribute gives 0.0, so the caller can't tell it from a real zero.
double firstNumber(const net::XmlNode& node, std::string_view query, std::string_view attribute) {
    auto text = firstAttribute(node, query, attribute);
    return text ? foundation::Value(*text).doubleValue() : 0.0;
}

} // namespace

// One formatter serves two jobs, reading UTC stamps and writing local day keys, so its state is
// whatever the last caller left. Call this right before each use.
void WeatherManager::useFormatter(std::string_view pattern, const TimeZone& zone) {
    if (m_rfc3339DateFormatter.pattern() != pattern)
        m_rfc3339DateFormatter.setPattern(std::string(pattern));
    if (!(m_rfc3339DateFormatter.timeZone() == zone))
        m_rfc3339DateFormatter.setTimeZone(zone);
}

// Leaves the shared formatter on the day pattern and the local zone. Code that is still reading
// stamps must not call this in between.
std::string WeatherManager::dayKey(Date date) {
    useFormatter(dayKeyPattern, TimeZone::local());
    return m_rfc3339DateFormatter.format(date);
}

// The pointer leads into the stored map, so it holds only until the next successful parse replaces
// that map. Use it at once and don't keep it.
const WeatherData* WeatherManager::dayFor(Date date) {
    if (!m_weatherDataLoaded)
        return nullptr;
    auto found = m_weatherDataLoaded->find(dayKey(date));
    return found == m_weatherDataLoaded->end() ? nullptr : &found->second;
}

// Works in two passes: the first sorts the time nodes into moments and intervals, the second
// builds the days. The members are replaced only at the end, so an early error return leaves the
// previous forecast in place.
foundation::Result<void> WeatherManager::parseWeatherData(std::string_view text) {
    auto document = net::XmlDocument::parse(text);
    if (!document)
        return document.error().withContext("forecast reply");
    auto timeNodes = document->root().select("//product/time");
    if (!timeNodes)
        return timeNodes.error().withContext("forecast reply");

    // The stamps end in "Z": they are UTC, read as such. Days and hours are local.
    useFormatter(stampPattern, TimeZone::utc());
    struct Entry {
        net::XmlNode node;
        std::optional<Date> moment; // set for a forecast moment, nullopt for an interval
    };
    // All stamps are read before any day is built, because dayKey() in the second pass switches
    // the shared formatter away from the stamp pattern.
    std::vector<Entry> entries;
    entries.reserve(timeNodes->size());
    for (const net::XmlNode& node : *timeNodes) {
        auto from = node.attribute("from");
        auto to = node.attribute("to");
        // A node with equal ends is a moment and carries the measured values. One with differing
        // or missing ends is kept as an interval, of which only the symbol is used.
        if (!from || !to || *from != *to) {
            entries.push_back({node, std::nullopt});
            continue;
        }
        auto moment = m_rfc3339DateFormatter.parse(*from);
        if (!moment) {
            // Without its moment the values belong to no day.
            foundation::logf("Weather: skipped a forecast moment at line {} stamped \"{}\"", node.line(),
                             *from);
            continue;
        }
        entries.push_back({node, moment});
    }

    DayMap days;
    std::optional<std::string> currentDayKey;
    WeatherData currentDay;
    std::shared_ptr<WeatherItem> previousItem;
    std::vector<std::string> symbolQueue;
    // A moment's symbol is the one of the first interval that follows it.
    auto takeQueuedSymbol = [&] {
        // Symbols queued before the first moment have no item to go to and are dropped. For the
        // sequence moment A, interval SUN, interval CLOUD, moment B, reaching B gives A the symbol
        // SUN and empties the queue.
        if (previousItem && !symbolQueue.empty())
            previousItem->weatherSymbol = symbolQueue.front();
        symbolQueue.clear();
    };
    for (const Entry& entry : entries) {
        if (!entry.moment) {
            if (auto symbol = firstAttribute(entry.node, "location/symbol", "id"))
                symbolQueue.push_back(std::move(*symbol));
            continue;
        }
        takeQueuedSymbol();
        std::string key = dayKey(*entry.moment);
        // A change of key closes the running day. This relies on the moments of one day standing
        // together in the reply, since storing a key again replaces the day kept under it.
        if (key != currentDayKey) {
            if (currentDayKey)
                days[*currentDayKey] = std::move(currentDay);
            // The day's date is its first moment, whatever the hour; getItemFromWeatherData()
            // takes just the calendar date from it.
            currentDay = WeatherData{*entry.moment, {}};
        }
        auto item = std::make_shared<WeatherItem>(m_units);
        item->weatherItemTime = *entry.moment;
        item->temperature = firstNumber(entry.node, "location/temperature", "value");
        item->pressure = firstNumber(entry.node, "location/pressure", "value");
        item->humidity = firstNumber(entry.node, "location/humidity", "value");
        item->windDirection = firstNumber(entry.node, "location/windDirection", "deg");
        if (auto name = firstAttribute(entry.node, "location/windDirection", "name"))
            item->windDirectionSymbol = m_bundle.localizedString(*name);
        item->windSpeed = firstNumber(entry.node, "location/windSpeed", "mps");
        currentDay.weatherItems.push_back(item);
        // The day and previousItem share the item, so a symbol found later still reaches the
        // stored one.
        previousItem = std::move(item);
        currentDayKey = std::move(key);
    }
    // No further moment follows to trigger these two steps, so the last item's symbol and the last
    // day are stored here.
    takeQueuedSymbol();
    if (currentDayKey)
        days[*currentDayKey] = std::move(currentDay);

    // The data and its time are set before the post, so that observers who query the manager find
    // the new forecast.
    m_weatherDataLoaded = std::move(days);
    m_weatherLastUpdateTime = now();
    foundation::log("Weather parsing finished.");
    foundation::NotificationCenter::defaultCenter().post(weatherHasBeenLoadedNotification);
    return {};
}

std::shared_ptr<WeatherItem> WeatherManager::getItemFromWeatherData(const WeatherData* weatherData,
                                                                    int hour) {
    if (!weatherData || weatherData->weatherItems.empty())
        return nullptr;
    foundation::Calendar calendar(TimeZone::local());
    // The target is the requested hour on the day's local date, so the time of day in weatherDate
    // has no effect.
    foundation::DateComponents day = calendar.components(weatherData->weatherDate);
    auto target = calendar.date({.era = day.era,
                                 .year = day.year,
                                 .month = day.month,
                                 .day = day.day,
                                 .hour = hour,
                                 .minute = 0,
                                 .second = 0});
    if (!target)
        return nullptr;
    // Whole seconds, truncated toward zero, in 64 bits (32 would overflow in 2038).
    auto secondsBetween = [](Date later, Date earlier) {
        return std::int64_t(later.absoluteTime - earlier.absoluteTime);
    };
    // The search starts from a fixed reference moment, not from the first item. An item is chosen
    // only if it is nearer to the target than that moment; if none is, the result is nullptr.
    Date bestTime{foundation::Clock::absoluteTime(0)};
    std::optional<std::size_t> bestIndex;
    for (std::size_t index = 0; index < weatherData->weatherItems.size(); ++index) {
        Date itemTime = weatherData->weatherItems[index]->weatherItemTime;
        // The strict comparison keeps the earlier entry on a tie: for hour 12, items at 10:00 and
        // 14:00 are both 7200 seconds away, and the 10:00 one stays.
        if (std::llabs(secondsBetween(*target, itemTime)) < std::llabs(secondsBetween(*target, bestTime))) {
            bestIndex = index;
            bestTime = itemTime;
        }
    }
    return bestIndex ? weatherData->weatherItems[*bestIndex] : nullptr;
}

std::shared_ptr<WeatherItem> WeatherManager::getWeatherDataForNow() {
    // The clock is read once, so that the day and the hour belong to the same moment.
    Date moment = now();
    return getItemFromWeatherData(dayFor(moment), localHour(moment));
}

std::optional<std::array<std::shared_ptr<WeatherItem>, 3>> WeatherManager::getDetailedForecastForToday() {
    Date moment = now();
    const WeatherData* today = dayFor(moment);
    const WeatherData* tomorrow = dayFor(Date{moment.absoluteTime + 86400});
    if (!today || !tomorrow)
        return std::nullopt;
    // Indices 0 to 3 are today's quarters, 4 to 7 tomorrow's. At 13:00 the part is 2, which picks
    // 3, 4 and 5: today 18:00, tomorrow 00:00 and 06:00. The latest part, 3, reaches index 6, so
    // the array is never overrun.
    std::vector<std::shared_ptr<WeatherItem>> parts;
    for (const WeatherData* day : {today, tomorrow})
        for (int hour : {0, 6, 12, 18})
            parts.push_back(getItemFromWeatherData(day, hour));
    int part = currentTimeOfDay();
    return std::array<std::shared_ptr<WeatherItem>, 3>{parts[part + 1], parts[part + 2], parts[part + 3]};
}

std::shared_ptr<WeatherItem> WeatherManager::getWeatherDataForDate(Date date) {
    const WeatherData* day = dayFor(date);
    if (!day)
        return nullptr;
    // Both lookups take the nearest item, so a day with a single item yields the same one twice
    // and its night temperature equals its own. The write goes to the shared stored item, not to a
    // copy.
    auto noon = getItemFromWeatherData(day, 12);
    auto midnight = getItemFromWeatherData(day, 0);
    if (noon && midnight)
        noon->temperatureNight = midnight->temperature;
    return noon;
}

int WeatherManager::currentTimeOfDay() {
    // Whole division maps hours 0 to 23 onto 0 to 3: 5 gives 0, 6 gives 1, 23 gives 3.
    // getDetailedForecastForToday() uses the result as an index.
    return localHour(now()) / 6;
}

bool WeatherManager::isNightNow() {
    int hour = localHour(now());
    // The night spans midnight, hence "or" between the two bounds.
    return hour >= 23 || hour < 6;
}

} // namespace orvelle
