#include "history/StatisticsItem.h"

#include "core/settings/DataSource.h"
#include "core/utils/LocalDateFormatting.h"
#include "core/utils/TimeOfDayText.h"
#include "engine/ClipName.h"
#include "engine/DataFile.h"
#include "engine/EREvents.h"
#include "history/PhaseProfile.h"
#include "platform/foundation/Clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <limits>
#include <string_view>

namespace orvelle {
namespace {

using foundation::Date;

// The model profile behind the three level lengths: ProfileLength one-second entries, of
// which the last 900 are always a fixed tail (600 at level 1, then 300 at level 2), so the
// cycles decide only the entries before TailStart.
constexpr std::int64_t ProfileLength = 28007;
constexpr std::int64_t TailStart = ProfileLength - 900;
constexpr std::int64_t TailLevelTwoStart = ProfileLength - 300;

std::int32_t clampToInt32(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// The first k in [from, to) for which keepsGoing(k) is false, for a predicate that is true up
// to some point and false from there on.
template <typename Predicate>
std::int64_t partitionPoint(std::int64_t from, std::int64_t to, Predicate keepsGoing) {
    while (from < to) {
        std::int64_t middle = from + (to - from) / 2;
        if (keepsGoing(middle))
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

struct LevelCounts {
    std::int64_t atLeastOne = 0;
    std::int64_t atLeastTwo = 0;
};

// Counts the levels of entries [0, covered) of a cycle of e entries without visiting each:
// the level falls monotonically over the cycle's first half and rises over its second.
LevelCounts cycleLevelCounts(std::int64_t e, std::int64_t covered) {
    LevelCounts counts;
    std::int64_t half = e / 2;
    std::int64_t firstEnd = std::min(half, covered);
    for (int level = 1; level <= 2; ++level) {
        std::int64_t falling =
            partitionPoint(0, firstEnd, [&](std::int64_t k) { return phaseCycleLevel(k, e) >= level; });
        std::int64_t secondEnd = std::max(half, covered);
        std::int64_t rising =
            partitionPoint(half, secondEnd, [&](std::int64_t k) { return phaseCycleLevel(k, e) < level; });
        std::int64_t count = falling + (secondEnd - rising);
        (level == 1 ? counts.atLeastOne : counts.atLeastTwo) += count;
    }
    return counts;
}

} // namespace

std::shared_ptr<StatisticsItem> StatisticsItem::itemWithFolderName(const std::string& folderName) {
    return itemWithFolderName(folderName, DataSource::applicationDocumentsDirectory() / "stat");
}

std::shared_ptr<StatisticsItem> StatisticsItem::itemWithFolderName(const std::string& folderName,
                                                                   const std::filesystem::path& statFolder) {
    // The constructor is private: items come only from here.
    std::shared_ptr<StatisticsItem> item(new StatisticsItem());
    if (!item->initWithFolderName(folderName, statFolder))
        return nullptr;
    return item;
}

bool StatisticsItem::initWithFolderName(const std::string& folderName,
                                        const std::filesystem::path& statFolder) {
    // Read as stored settings are: "1700000000.000000" and "1700000000 copy" both count, a
    // name that is not a finite number gives 0.
    m_ti = foundation::Value(folderName).doubleValue();
    if (m_ti == 0)
        return false;
    m_folderName = folderName;
    m_folderPath = statFolder / folderName;

    DataFile dataFile(m_folderPath, 0);
    // A log that is missing or damaged leaves the mask 0: the night shows without clips.
    if (dataFile.readHeader())
        m_eventMask = dataFile.header().eventMask;
    SleepStats stats = dataFile.getStats();
    if (stats.lengthSeconds <= 0)
        return false;

    if (m_eventMask & ER_EVENT_NOISE_LEVEL)
        readNoises();
    m_noiseDisturbances = std::int32_t(m_noises.size());
    m_actualNoisesCount = m_noiseDisturbances;
    m_sleepLength = stats.lengthSeconds;
    m_length = fmt::format("{}:{:02}", stats.lengthSeconds / 3600, stats.lengthSeconds % 3600 / 60);

    // The night's start on the wall clock of the zone it was recorded in: its moment moved by
    // the difference between that zone's offset and this zone's offset, both at the night's end
    // (the fit stores the offset there). A night across a change of summer time, or a summer
    // night seen in the winter of the same zone, is thus not shown an hour off.
    LocalDateFormatting formatting;
    double onset = foundation::Clock::absoluteTime(m_ti);
    int localOffset = formatting.secondsFromGMT(Date{onset + double(stats.lengthSeconds)});
    m_itemStartDateTime = Date{onset + double(stats.gmtOffset) - double(localOffset)};
    Date end{m_itemStartDateTime.absoluteTime + double(stats.lengthSeconds)};

    m_month = formatting.format(m_itemStartDateTime, "LLLL yyyy");
    // A name whose moment lies beyond what the calendar can name has no month to be listed
    // under: it is no night of ours.
    if (m_month.empty())
        return false;
    foundation::DateComponents parts = formatting.components(m_itemStartDateTime);
    m_itemStartYear = parts.year.value_or(0);
    m_itemStartMonth = parts.month.value_or(0);
    m_itemStartDay = parts.day.value_or(0);
    m_date = formatting.format(m_itemStartDateTime, "d cccc");
    bool clocks24h = DataSource::data().boolForKey("Clocks24hMode");
    m_time = timeOfDayText(m_itemStartDateTime, clocks24h);
    m_timeEnd = timeOfDayText(end, clocks24h);

    calculatePeriods(stats);
    return true;
}

void StatisticsItem::readNoises() {
    // The listing is taken in name order, so that a night reads the same on every file system.
    // (Plain readdir: the listing is the larger part of a night's reading.)
    if (DIR* folder = ::opendir(m_folderPath.c_str())) {
        while (const dirent* entry = ::readdir(folder))
            if (ClipName::isClip(entry->d_name))
                m_noises.emplace_back(entry->d_name);
        ::closedir(folder);
    }
    std::sort(m_noises.begin(), m_noises.end());

    // A name that does not follow the clips' pattern still counts as a clip, its missing
    // pieces as 0.
    std::vector<std::pair<std::int32_t, std::string>> byStart;
    std::int64_t total = 0;
    for (const std::string& name : m_noises) {
        ClipName clip = ClipName::parse(name);
        total += std::int64_t(clip.last) - clip.first;
        byStart.emplace_back(clip.first, name);
    }
    m_totalNoisesLength = clampToInt32(total);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    for (auto& [first, name] : byStart)
        m_actualNoises.push_back(std::move(name));
}

void StatisticsItem::calculatePeriods(const SleepStats& stats) {
    // The fitted cycles laid end to end from entry 0, up to the fixed tail; entries no cycle
    // reaches stay at level 0. A cycle of no length (or an impossible negative one from a
    // damaged file) covers nothing.
    std::int64_t levelOne = 0, levelTwo = 0;
    std::int64_t position = 0;
    int cycles = std::clamp(stats.cycles, 0, SleepStats::MaxCycles);
    for (int i = 0; i < cycles && position < TailStart; ++i) {
        std::int64_t entries = 60 * std::int64_t(stats.cycleMinutes[std::size_t(i)]);
        if (entries <= 0)
            continue;
        LevelCounts counts = cycleLevelCounts(entries, std::min(entries, TailStart - position));
        levelOne += counts.atLeastOne - counts.atLeastTwo;
        levelTwo += counts.atLeastTwo;
        position += entries;
    }
    levelOne += TailLevelTwoStart - TailStart;
    levelTwo += ProfileLength - TailLevelTwoStart;
    m_remSleepLength = std::int32_t(levelTwo);
    m_lightSleepLength = std::int32_t(levelOne);
    m_deepSleepLength = std::int32_t(ProfileLength - levelOne - levelTwo);
}

std::weak_ordering StatisticsItem::compare(const StatisticsItem& other) const {
    // Names that are not finite numbers never make an item, so the values always order.
    if (m_ti < other.m_ti)
        return std::weak_ordering::less;
    if (m_ti > other.m_ti)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

} // namespace orvelle
