#pragma once

#include "engine/SleepStats.h"
#include "platform/foundation/Value.h"

#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

// One recorded night as the history shows it, read from its folder Documents/"stat"/<name>:
// the start as the wall clock showed it where the night was recorded, the texts the screens
// show, the night's length and its noise clips. Only the night list makes items; an item
// never changes once made. Main thread (it reads the settings and the user's locale).
class StatisticsItem {
public:
    // The night of Documents/"stat"/folderName, or nullptr when the folder is refused: a
    // name that is not a number, a night without statistics or of no length.
    static std::shared_ptr<StatisticsItem> itemWithFolderName(const std::string& folderName);
    // The same for a night folder of statFolder.
    static std::shared_ptr<StatisticsItem> itemWithFolderName(const std::string& folderName,
                                                              const std::filesystem::path& statFolder);

    // The nights in the order they started: less when this one started earlier.
    std::weak_ordering compare(const StatisticsItem& other) const;

    double ti() const { return m_ti; } // the folder name's value: seconds since 1970 at sleep onset
    const std::string& folderName() const { return m_folderName; }
    const std::filesystem::path& folderPath() const { return m_folderPath; }
    std::int32_t eventMask() const { return m_eventMask; } // the log's column mask
    foundation::Date itemStartDateTime() const { return m_itemStartDateTime; }
    std::int32_t itemStartYear() const { return m_itemStartYear; }
    std::int32_t itemStartMonth() const { return m_itemStartMonth; }
    std::int32_t itemStartDay() const { return m_itemStartDay; }
    const std::string& month() const { return m_month; } // "LLLL yyyy": the night's month group
    const std::string& date() const { return m_date; }   // "d cccc"
    const std::string& time() const { return m_time; }   // the start's time of day
    const std::string& timeEnd() const { return m_timeEnd; }
    std::int32_t sleepLength() const { return m_sleepLength; } // seconds
    const std::string& length() const { return m_length; }     // "h:mm"
    std::int32_t noiseDisturbances() const { return m_noiseDisturbances; }
    // The clip file names, in the folder's listing order (sorted by name here).
    const std::vector<std::string>& noises() const { return m_noises; }
    // The same names by the clip's first second.
    const std::vector<std::string>& actualNoises() const { return m_actualNoises; }
    std::int32_t actualNoisesCount() const { return m_actualNoisesCount; }
    std::int32_t totalNoisesLength() const { return m_totalNoisesLength; } // seconds
    // Seconds of the model profile at levels 0, 1 and 2.
    std::int32_t deepSleepLength() const { return m_deepSleepLength; }
    std::int32_t lightSleepLength() const { return m_lightSleepLength; }
    std::int32_t remSleepLength() const { return m_remSleepLength; }

private:
    StatisticsItem() = default;
    bool initWithFolderName(const std::string& folderName, const std::filesystem::path& statFolder);
    void readNoises();
    void calculatePeriods(const SleepStats& stats);

    double m_ti = 0;
    std::string m_folderName;
    std::filesystem::path m_folderPath;
    std::int32_t m_eventMask = 0;
    foundation::Date m_itemStartDateTime;
    std::int32_t m_itemStartYear = 0;
    std::int32_t m_itemStartMonth = 0;
    std::int32_t m_itemStartDay = 0;
    std::string m_month;
    std::string m_date;
    std::string m_time;
    std::string m_timeEnd;
    std::int32_t m_sleepLength = 0;
    std::string m_length;
    std::int32_t m_noiseDisturbances = 0;
    std::vector<std::string> m_noises;
    std::vector<std::string> m_actualNoises;
    std::int32_t m_actualNoisesCount = 0;
    std::int32_t m_totalNoisesLength = 0;
    std::int32_t m_deepSleepLength = 0;
    std::int32_t m_lightSleepLength = 0;
    std::int32_t m_remSleepLength = 0;
};

} // namespace orvelle
