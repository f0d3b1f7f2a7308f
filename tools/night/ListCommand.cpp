#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "history/StatisticsManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/Value.h"
#include "tools/night/NightCommand.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvelle {
namespace {

// A folder name as text: a name made on another system may hold bytes that are not UTF-8,
// and those show as U+FFFD instead of leaving the whole list unprintable.
std::string displayName(std::string_view name) {
    return foundation::replacingInvalidUtf8(name);
}

foundation::Value nightRecord(const StatisticsItem& night) {
    return foundation::Dictionary{
        {"folder", displayName(night.folderName())},
        {"date", night.date()},
        {"time", night.time()},
        {"timeEnd", night.timeEnd()},
        {"length", night.length()},
        {"clips", night.noiseDisturbances()},
    };
}

} // namespace

int runListCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2 || arguments[0] != "--home" || arguments[1].empty()) {
        err << "usage: orvelle-night list --home DIR\n";
        return 2;
    }
    const std::filesystem::path home = arguments[1];
    std::error_code error;
    if (!std::filesystem::is_directory(home, error)) {
        err << "orvelle-night list: " << home.string() << " is not a folder\n";
        return 1;
    }
    // A home without nights is listed as it is: nothing is made in it.
    if (!std::filesystem::is_directory(home / "Documents" / "stat", error)) {
        out << "[]\n";
        return 0;
    }
    foundation::Sandbox::setHome(home);
    // The settings (the 12- or 24-hour clock) come from the home's settings archive, with the
    // defaults for what it lacks; nothing is written back.
    static DefaultSettings defaults;
    if (!DataSource::applicationDelegate())
        DataSource::setApplicationDelegate(&defaults);

    StatisticsManager nights(StatisticsManager::defaultStatFolder());
    foundation::Array months;
    for (std::int32_t index = 0; index < nights.contentsNumberIfItemsWithNoSoundsNeeded(true); ++index) {
        auto month = nights.contentForIndex(index, true);
        foundation::Array records;
        for (const auto& night : *month)
            records.push_back(nightRecord(*night));
        months.push_back(foundation::Dictionary{
            {"month", month->front()->month()},
            {"nights", std::move(records)},
        });
    }
    auto text = foundation::Json::serialize(foundation::Value(std::move(months)));
    if (!text) {
        err << "orvelle-night list: " << text.error().message() << "\n";
        return 1;
    }
    out << *text << "\n";
    return 0;
}

} // namespace orvelle
