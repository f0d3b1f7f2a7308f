#include "core/nights/StatisticsManager.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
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

// The length of the UTF-8 sequence that starts text, or 0 when it is not a valid one.
std::size_t validSequenceLength(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

// A folder name as text: a name made on another system may hold bytes that are not UTF-8,
// and those show as U+FFFD instead of leaving the whole list unprintable.
std::string displayName(std::string_view name) {
    std::string text;
    while (!name.empty()) {
        std::size_t length = validSequenceLength(name);
        if (length == 0) {
            foundation::appendUtf8(text, U'\uFFFD');
            length = 1;
        } else {
            text.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return text;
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
