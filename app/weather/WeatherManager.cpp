#include "app/weather/WeatherManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <filesystem>
#include <system_error>

namespace orvelle {
namespace {

constexpr std::size_t maximumUnitsFileSize = 1024 * 1024;

// The format number a property list reader reports for these bytes: 200 binary, 100 XML.
int propertyListFormat(const foundation::Data& bytes) {
    return foundation::PropertyList::isBinary(bytes) ? 200 : 100;
}

// Reads one copy of "WeatherUnits.plist"; failures are logged with `what` naming the copy.
void readUnitTables(const std::filesystem::path& path, std::string_view what, WeatherUnitTables& tables) {
    auto bytes = foundation::File::read(path, maximumUnitsFileSize);
    if (!bytes) {
        foundation::logf("Error reading {}weather units plist: {}, format: {}", what, bytes.error().message(),
                         0);
        return;
    }
    auto read = WeatherUnitTables::read(*bytes);
    if (!read) {
        foundation::logf("Error reading {}weather units plist: {}, format: {}", what, read.error().message(),
                         propertyListFormat(*bytes));
        return;
    }
    tables = std::move(*read);
}

} // namespace

WeatherManager::WeatherManager(const foundation::Bundle& bundle)
    : m_bundle(bundle), m_rfc3339DateFormatter("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'", "en_US_POSIX",
                                               foundation::TimeZone::local()) {
    loadWeatherUnitsData();
}

WeatherManager::~WeatherManager() = default;

void WeatherManager::loadWeatherUnitsData() {
    auto units = std::make_shared<WeatherUnitTables>();
    if (auto path = m_bundle.pathForResource("WeatherUnits", "plist"))
        readUnitTables(*path, "", *units);
    m_units = std::move(units);

    m_unitsEN = {};
    if (auto english = m_bundle.pathForResource("en", "lproj")) {
        std::filesystem::path path = *english / "WeatherUnits.plist";
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            readUnitTables(path, "English ", m_unitsEN);
    }
}

} // namespace orvelle
