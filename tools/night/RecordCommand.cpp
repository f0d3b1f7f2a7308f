/*
 * Turns the words of the record command into the options of a simulated night, runs it and prints
 * the result. The work goes from cheap checks to costly ones: first the option pairs, then times
 * and settings, then the motion and microphone files, and last recordNight itself. Bad words give
 * status 2 with the usage text, while a file that cannot be opened or a night that fails gives
 * status 1. The small parsers on top accept a text only if all of it fits the type.
 */
#include "core/settings/DefaultSettings.h"
#include "core/utils/LocalDateText.h"
#include "platform/foundation/Json.h"
#include "platform/media/SoundFileReader.h"
#include "platform/sensors/ReplayAccelerometer.h"
#include "tools/night/NightCommand.h"
#include "tools/night/NightRecording.h"
#include "tools/night/RecordProgress.h"
#include "tools/night/ReplayMicrophone.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace orvelle {
namespace {

// from_chars stops at the first character that does not fit, so the end is compared with the end
// of the text: "90s" is refused and "90" or "1.5" is taken. It also reads "inf" and "nan", which
// is why isfinite is asked.
std::optional<double> parseSeconds(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0)
        return std::nullopt;
    return value;
}

// "12.5" is refused because reading stops at the point, and a number beyond 64 bits is refused
// through the error code. A leading plus sign or space is not accepted either.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Unlike parseSeconds, this lets negative numbers through, since a setting may be one.
std::optional<double> parseReal(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> parseBool(std::string_view text) {
    std::string lower(text);
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "yes" || lower == "true" || lower == "1")
        return true;
    if (lower == "no" || lower == "false" || lower == "0")
        return false;
    return std::nullopt;
}

// The value of a setting from its text, of the type of its default (integers, reals,
// booleans, strings); a key without a default (the chosen sounds' ids) is text.
std::optional<foundation::Value> settingValue(const foundation::Value* fallback, std::string_view text) {
    using Type = foundation::Value::Type;
    // A missing default is treated as Null, which lands in the default branch and keeps the text
    // as it is.
    Type type = fallback ? fallback->type() : Type::Null;
    switch (type) {
    case Type::Integer:
        if (auto value = parseInteger(text))
            return foundation::Value(*value);
        return std::nullopt;
    case Type::Real:
        if (auto value = parseReal(text))
            return foundation::Value(*value);
        return std::nullopt;
    case Type::Bool:
        if (auto value = parseBool(text))
            return foundation::Value(*value);
        return std::nullopt;
    default:
        return foundation::Value(text);
    }
}

// Worded to end the message "KEY takes ...", and matched to the types that settingValue can
// refuse.
const char* typeName(const foundation::Value* value) {
    switch (value ? value->type() : foundation::Value::Type::Null) {
    case foundation::Value::Type::Integer:
        return "an integer";
    case foundation::Value::Type::Real:
        return "a number";
    case foundation::Value::Type::Bool:
        return "YES or NO";
    default:
        return "a value";
    }
}

} // namespace

int runRecordCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    auto misuse = [&](const std::string& problem) {
        err << "orvelle-night record: " << problem << "\nusage: orvelle-night " << recordUsage << "\n";
        return 2;
    };
    std::optional<std::string> home, motion, mic, start, until;
    std::optional<double> stopAfterRing;
    std::vector<std::string> sets;
    std::vector<double> snoozes;
    // Words are taken strictly in pairs, so a value is never checked for looking like an option:
    // "--home --motion x" makes "--motion" the home and then complains that "x" needs a value. A
    // repeated option replaces the earlier value, except --set and --snooze-at, which add up in
    // order.
    for (std::size_t index = 0; index < arguments.size(); index += 2) {
        const std::string& option = arguments[index];
        if (index + 1 >= arguments.size())
            return misuse(option + " needs a value");
        const std::string& value = arguments[index + 1];
        if (option == "--home")
            home = value;
        else if (option == "--motion")
            motion = value;
        else if (option == "--mic")
            mic = value;
        else if (option == "--start")
            start = value;
        else if (option == "--until")
            until = value;
        else if (option == "--set")
            sets.push_back(value);
        else if (option == "--snooze-at" || option == "--stop-after-ring") {
            auto seconds = parseSeconds(value);
            if (!seconds)
                return misuse(option + " " + value + ": expected seconds (0 or more)");
            // The first --snooze-at belongs to the first ring, the second to the second, and so
            // on; recordNight pairs them by position.
            if (option == "--snooze-at")
                snoozes.push_back(*seconds);
            else
                stopAfterRing = *seconds;
        } else
            return misuse("unknown option " + option);
    }
    // An empty home must be refused here, because recordNight takes an empty path to mean the
    // environment's own program home.
    if (!home || home->empty())
        return misuse("--home is needed");
    if (!motion)
        return misuse("--motion is needed");
    if (!start)
        return misuse("--start is needed");

    NightRecordingOptions options;
    options.home = *home;
    auto startTime = parseLocalDate(*start);
    if (!startTime)
        return misuse("--start " + *start + ": expected local time as YYYY-MM-DD HH:MM:SS");
    options.start = *startTime;
    if (until) {
        options.until = parseLocalDate(*until);
        if (!options.until)
            return misuse("--until " + *until + ": expected local time as YYYY-MM-DD HH:MM:SS");
    }
    options.snoozes = snoozes;
    options.stopAfterRing = stopAfterRing.value_or(60);

    // These defaults only tell which keys exist and what type each has; their values are not
    // passed on to the night.
    foundation::Dictionary defaults;
    DefaultSettings::initDefaultData(defaults, {0, 1, 2, 3});
    for (const std::string& set : sets) {
        std::size_t equals = set.find('=');
        // The split is at the first equals sign, so "KEY=a=b" gives the value "a=b". An empty key
        // is refused, while an empty value goes on to the type check, where only text accepts it.
        if (equals == 0 || equals == std::string::npos)
            return misuse("--set " + set + ": expected KEY=VALUE");
        std::string key = set.substr(0, equals);
        const foundation::Value* fallback = defaults.find(key);
        // Only settings the program knows: a misspelt key would be stored and never read.
        const bool soundChoice = key == "SelectedMusicId" || key == "SelectedAlarmId";
        if (!fallback && !soundChoice)
            return misuse("--set " + set + ": no setting is named " + key);
        auto value = settingValue(fallback, std::string_view(set).substr(equals + 1));
        if (!value)
            return misuse("--set " + set + ": " + key + " takes " + typeName(fallback));
        // Order is kept and recordNight applies the settings one by one, so the last of two values
        // for one key wins.
        options.settings.emplace_back(std::move(key), std::move(*value));
    }

    auto replay = sensors::ReplayAccelerometer::open(*motion);
    if (!replay) {
        err << "orvelle-night record: " << replay.error().message() << "\n";
        return 1;
    }
    // recordNight stops the night at this moment if no alarm has rung by then. It is read before
    // the accelerometer is moved.
    options.motionEnd = (*replay)->duration();
    options.accelerometer = std::move(*replay);
    if (mic) {
        // Opened here only to report an unreadable file before the night begins; this reader is
        // dropped and the microphone is made from the path later.
        if (auto readable = media::SoundFileReader::open(*mic); !readable) {
            err << "orvelle-night record: microphone file " << *mic << ": " << readable.error().message()
                << "\n";
            return 1;
        }
        // The path is copied into the lambda, which recordNight calls once its sensor thread has a
        // loop to deliver on.
        options.microphone = [path = std::filesystem::path(*mic)](std::shared_ptr<foundation::RunLoop> loop) {
            return std::unique_ptr<media::Microphone>(ReplayMicrophone::ofFile(path, std::move(loop)));
        };
    }
    options.progress = recordProgress(err);

    auto result = recordNight(std::move(options));
    if (!result) {
        err << "orvelle-night record: " << result.error().message() << "\n";
        return 1;
    }
    return printNightRecording(*result, out, err);
}

} // namespace orvelle
