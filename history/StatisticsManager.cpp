/*
 * Builds an in-memory catalogue of recorded nights from the folders on disk. reloadData collects
 * the folder names, makes an item from each, files it by month into the shown list, the list of
 * nights with clips, both or neither, and sorts at the end. Each list has a map from month text to
 * the same group objects, so a change to a group is seen through both. The lookups only read these
 * four containers, and removeItemWithIndex edits the shown list in memory without touching the
 * disk.
 */
#include "history/StatisticsManager.h"

#include "core/settings/DataSource.h"
#include "core/utils/LocalDateFormatting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvelle {
namespace {

// Whole seconds between two moments (the fraction dropped), as a distance.
double distanceInSeconds(foundation::Date from, foundation::Date to) {
    // Truncating makes moments less than a second apart equal: 0.9 s before and 0.4 s after both
    // give 0, and nearestIndex then settles the tie by position.
    return std::fabs(std::trunc(to.absoluteTime - from.absoluteTime));
}

// The index of the entry whose start (startOf) lies nearest the date, the first of equally
// near ones; -1 when there are none.
template <typename Entries, typename StartOf>
std::int32_t nearestIndex(const Entries& entries, foundation::Date date, StartOf startOf) {
    std::int32_t nearest = -1;
    // Starting at infinity lets the first finite distance win. The strict comparison below keeps
    // the first of equals: distances 5, 3, 3 give index 1.
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        double distance = distanceInSeconds(date, startOf(entries[i]));
        if (distance < nearestDistance) {
            nearest = std::int32_t(i);
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool startsEarlier(const std::shared_ptr<const StatisticsItem>& left,
                   const std::shared_ptr<const StatisticsItem>& right) {
    return left->compare(*right) < 0;
}

} // namespace

StatisticsManager& StatisticsManager::instance() {
    static StatisticsManager manager;
    return manager;
}

std::filesystem::path StatisticsManager::defaultStatFolder() {
    return DataSource::applicationDocumentsDirectory() / "stat";
}

StatisticsManager::StatisticsManager(std::filesystem::path statFolder) : m_statFolder(std::move(statFolder)) {
    reloadData();
}

void StatisticsManager::reloadData() {
    // All four are emptied together. An index left filled would make addToGroup find an old group
    // and add nights to one that is no longer in the list.
    m_statContents.clear();
    m_statContentsRef.clear();
    m_archContents.clear();
    m_archContentsRef.clear();

    // Taken in name order, so that nights starting at the same moment keep one order.
    std::vector<std::string> names;
    // With error codes a missing or unreadable folder ends the loop instead of throwing, and the
    // names gathered so far are still used.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(m_statFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Only a folder can hold a night; anything else would only make a failing read.
        std::error_code typeError;
        if (entry->is_directory(typeError))
            names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        std::shared_ptr<const StatisticsItem> item = StatisticsItem::itemWithFolderName(name, m_statFolder);
        if (!item)
            continue;
        std::error_code markerError;
        // symlink_status does not follow links, so a marker that is a dangling link still counts.
        auto marker =
            std::filesystem::symlink_status(item->folderPath() / RemovedMarkerFileName, markerError);
        if (!std::filesystem::exists(marker))
            addToGroup(m_statContents, m_statContentsRef, item);
        // Tested apart from the marker: a marked night with clips goes only here, an unmarked one
        // without clips only above, and a marked one without clips into neither.
        if (!item->noises().empty())
            addToGroup(m_archContents, m_archContentsRef, item);
    }
    // Sorting moves pointers and reorders inside the shared groups, so the two indexes stay valid.
    sortGroups(m_statContents);
    sortGroups(m_archContents);
}

void StatisticsManager::addToGroup(Groups& groups, GroupIndex& index,
                                   const std::shared_ptr<const StatisticsItem>& item) {
    auto found = index.find(item->month());
    // A group is made only when an item is about to go into it, so no listed group is empty.
    // sortGroups and the month lookup rely on this when they call front().
    if (found == index.end()) {
        auto group = std::make_shared<MonthGroup>();
        groups.push_back(group);
        found = index.emplace(item->month(), std::move(group)).first;
    }
    found->second->push_back(item);
}

void StatisticsManager::sortGroups(Groups& groups) {
    // Stable: nights (and months) that start at the same moment keep the listing's order.
    for (auto& group : groups)
        std::stable_sort(group->begin(), group->end(), startsEarlier);
    // Must follow the sorting inside the groups, because front() is the month's earliest night
    // only after that.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& left, const auto& right) {
        return startsEarlier(left->front(), right->front());
    });
}

const StatisticsManager::Groups& StatisticsManager::groups(bool itemsWithNoSoundsNeeded) const {
    return itemsWithNoSoundsNeeded ? m_statContents : m_archContents;
}

std::int32_t StatisticsManager::contentsNumberIfItemsWithNoSoundsNeeded(bool itemsWithNoSoundsNeeded) const {
    return std::int32_t(groups(itemsWithNoSoundsNeeded).size());
}

std::shared_ptr<const MonthGroup> StatisticsManager::contentForIndex(std::int32_t index,
                                                                     bool itemsWithNoSoundsNeeded) const {
    const Groups& list = groups(itemsWithNoSoundsNeeded);
    if (index < 0 || std::size_t(index) >= list.size())
        return nullptr;
    return list[std::size_t(index)];
}

std::shared_ptr<const MonthGroup> StatisticsManager::contentForMonthYear(const std::string& monthYear,
                                                                         bool itemsWithNoSoundsNeeded) const {
    const GroupIndex& index = itemsWithNoSoundsNeeded ? m_statContentsRef : m_archContentsRef;
    auto found = index.find(monthYear);
    // A month emptied by removeItemWithIndex is still in the index, so the result can be a group
    // with no nights as well as nullptr.
    return found == index.end() ? nullptr : found->second;
}

std::int32_t StatisticsManager::contentIndexNearestToMonthYear(foundation::Date date,
                                                               bool itemsWithNoSoundsNeeded) const {
    const Groups& list = groups(itemsWithNoSoundsNeeded);
    std::string monthYear = LocalDateFormatting().format(date, "LLLL yyyy");
    // Searches the list, not the map, because the caller needs a position and the map can hold a
    // month the list has dropped.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->front()->month() == monthYear)
            return std::int32_t(i);
    // With groups starting on 3 January and 20 March, 5 February is 33 days from the first and 43
    // from the second, so January's index is returned.
    return nearestIndex(list, date, [](const auto& group) { return group->front()->itemStartDateTime(); });
}

std::int32_t StatisticsManager::nearestIndexInContent(const MonthGroup& content, foundation::Date date) {
    return nearestIndex(content, date, [](const auto& item) { return item->itemStartDateTime(); });
}

void StatisticsManager::removeItemWithIndex(std::int32_t index, std::int32_t contentIndex) {
    if (contentIndex < 0 || std::size_t(contentIndex) >= m_statContents.size())
        return;
    MonthGroup& group = *m_statContents[std::size_t(contentIndex)];
    if (index < 0 || std::size_t(index) >= group.size())
        return;
    group.erase(group.begin() + index);
    // Later groups move down by one here, so indices taken before the call may no longer fit. The
    // clips list has groups of its own and keeps the night.
    if (group.empty())
        m_statContents.erase(m_statContents.begin() + contentIndex);
}

} // namespace orvelle
