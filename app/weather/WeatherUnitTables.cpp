#include "app/weather/WeatherUnitTables.h"

#include "platform/foundation/PropertyList.h"

namespace orvelle {
namespace {

using foundation::Value;

std::vector<WeatherUnit> readTable(const Value& table) {
    std::vector<WeatherUnit> rows;
    const foundation::Array* entries = table.array();
    if (!entries)
        return rows;
    rows.reserve(entries->size());
    // A row that is not a dictionary keeps its place (so that stored indexes still name the
    // same rows) with an empty unit and zero values.
    for (const Value& entry : *entries)
        rows.push_back(
            {entry["unit"].stringValue(), entry["coefficient"].doubleValue(), entry["type"].intValue()});
    return rows;
}

} // namespace

foundation::Result<WeatherUnitTables> WeatherUnitTables::read(std::span<const std::uint8_t> bytes) {
    auto root = foundation::PropertyList::read(bytes);
    if (!root)
        return root.error();
    if (!root->dictionary())
        return foundation::Error("the weather units are not a dictionary");
    return WeatherUnitTables{readTable((*root)["temperature"]), readTable((*root)["pressure"]),
                             readTable((*root)["windspeed"])};
}

const WeatherUnit* WeatherUnitTables::row(const std::vector<WeatherUnit>& table, std::int64_t index) {
    if (table.empty())
        return nullptr;
    if (index < 0 || std::uint64_t(index) >= table.size())
        return &table.front();
    return &table[std::size_t(index)];
}

} // namespace orvelle
