#pragma once

#include "history/StatisticsItem.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

// The nights of one month ("LLLL yyyy" text), from the earliest to the latest.
using MonthGroup = std::vector<std::shared_ptr<const StatisticsItem>>;

// The recorded nights, read from the folders under Documents/"stat" and grouped by calendar
// month. Two lists are kept: the shown nights (every night whose folder holds no "removed"
// marker file) and the nights with at least one noise clip (marker or not); the operations'
// itemsWithNoSoundsNeeded flag picks the first (true) or the second (false). A month group is
// shared by the list and its index by month text. Main thread.
class StatisticsManager {
public:
    static constexpr const char* RemovedMarkerFileName = "removed";

    // The process's list, made (and read) on first use.
    static StatisticsManager& instance();

    // A list of the nights under statFolder, read at once.
    explicit StatisticsManager(std::filesystem::path statFolder = defaultStatFolder());
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    // Documents/"stat" of the sandbox.
    static std::filesystem::path defaultStatFolder();

    // Reads the folder again. A folder that makes no night is left out; it never stops the
    // others from being listed.
    void reloadData();

    std::int32_t contentsNumberIfItemsWithNoSoundsNeeded(bool itemsWithNoSoundsNeeded) const;
    // The month group at index, or nullptr when there is none.
    std::shared_ptr<const MonthGroup> contentForIndex(std::int32_t index, bool itemsWithNoSoundsNeeded) const;
    // The group of that month text, or nullptr.
    std::shared_ptr<const MonthGroup> contentForMonthYear(const std::string& monthYear,
                                                          bool itemsWithNoSoundsNeeded) const;
    // The index of the group of the date's month, else of the group whose first night starts
    // nearest the date (the earlier group on a tie); -1 when there are no groups.
    std::int32_t contentIndexNearestToMonthYear(foundation::Date date, bool itemsWithNoSoundsNeeded) const;
    // The index of the night of the group that starts nearest the date (the first of equally
    // near ones); -1 for an empty group.
    static std::int32_t nearestIndexInContent(const MonthGroup& content, foundation::Date date);
    // Takes the night at index out of the shown group at contentIndex, and the group out of
    // the shown list when it is left empty (its month text keeps it). Indices out of range
    // change nothing.
    void removeItemWithIndex(std::int32_t index, std::int32_t contentIndex);

    std::int32_t currentContentIndex() const { return m_currentContentIndex; }
    void setCurrentContentIndex(std::int32_t index) { m_currentContentIndex = index; }

    const std::filesystem::path& statFolder() const { return m_statFolder; }

private:
    using Groups = std::vector<std::shared_ptr<MonthGroup>>;
    using GroupIndex = std::map<std::string, std::shared_ptr<MonthGroup>, std::less<>>;

    static void addToGroup(Groups& groups, GroupIndex& index,
                           const std::shared_ptr<const StatisticsItem>& item);
    static void sortGroups(Groups& groups);
    const Groups& groups(bool itemsWithNoSoundsNeeded) const;

    std::filesystem::path m_statFolder;
    Groups m_statContents;
    GroupIndex m_statContentsRef;
    Groups m_archContents;
    GroupIndex m_archContentsRef;
    std::int32_t m_currentContentIndex = -1;
};

} // namespace orvelle
