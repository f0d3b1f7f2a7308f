/*
 * Groups a flat list of sounds into titled sections and answers questions about positions in the
 * result. The constructor does all the grouping: it asks SectionTitles for each sound's title and
 * appends the sound to the section of that title. Sections are matched by their title text, so two
 * packs with the same name share one. The queries only read the finished sections and rest on
 * numberOfRows, which gives 0 for a section that does not exist.
 */
#include "app/music/SoundListSections.h"

#include "core/localization/Localization.h"
#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundItemSilence.h"

#include <algorithm>
#include <map>

namespace orvelle {

namespace {

// The section titles of one build: the fixed ones looked up once, the others once per pack or
// kind (a lookup in the strings tables costs file-system calls).
class SectionTitles {
public:
    SectionTitles(const Localization& localization, const SoundListSections::PackName& packName)
        : m_localization(localization), m_packName(packName),
          m_musicLibrary(localization.localizationForKey("SoundItemIpod")),
          m_builtIn(localization.localizationForKey("SoundItemBuildIn")),
          m_pack(localization.localizationForKey("SoundItemInapp")) {}

    const std::string& musicLibrary() const { return m_musicLibrary; }
    const std::string& builtIn() const { return m_builtIn; }

    // The returned reference stays valid as long as this object: it refers to a member or to a map
    // node, and std::map does not move its nodes when others are added.
    const std::string& of(const SoundItem& item) {
        if (dynamic_cast<const SoundItemIpod*>(&item))
            return m_musicLibrary;
        if (dynamic_cast<const SoundItemBuildIn*>(&item) || dynamic_cast<const SoundItemSilence*>(&item) ||
            dynamic_cast<const SoundItemBonus*>(&item))
            return m_builtIn;
        if (const auto* track = dynamic_cast<const SoundItemInapp*>(&item)) {
            auto [named, added] = m_packs.try_emplace(track->itunesId());
            if (added) {
                // The catalogue's name is shown as it is, untranslated.
                std::optional<std::string> name = m_packName ? m_packName(track->itunesId()) : std::nullopt;
                // Packs with a missing or empty catalogue name get the general pack title, and so
                // end up together in one section.
                named->second = name && !name->empty() ? *name : m_pack;
            }
            return named->second;
        }
        auto [kind, added] = m_kinds.try_emplace(item.className());
        if (added)
            kind->second = m_localization.localizationForKey(item.className());
        return kind->second;
    }

private:
    // The two references are enough because the object lives only inside the SoundListSections
    // constructor, whose arguments outlast it.
    const Localization& m_localization;
    const SoundListSections::PackName& m_packName;
    std::string m_musicLibrary;
    std::string m_builtIn;
    std::string m_pack;
    std::map<std::string, std::string, std::less<>> m_packs; // by product id
    std::map<std::string, std::string, std::less<>> m_kinds; // by class name
};

} // namespace

SoundListSections::SoundListSections(const std::vector<std::shared_ptr<SoundItem>>& sounds,
                                     const Localization& localization, const PackName& packName) {
    SectionTitles titles(localization, packName);
    m_musicLibraryTitle = titles.musicLibrary();
    // Both fixed sections are added before any sound is looked at, which settles their place
    // whatever order the sounds come in.
    m_sections.push_back({m_musicLibraryTitle, {}});
    m_sections.push_back({titles.builtIn(), {}});
    for (const std::shared_ptr<SoundItem>& item : sounds) {
        if (!item)
            continue;
        const std::string& title = titles.of(*item);
        // title refers into titles and not into m_sections, so it survives the vector growing
        // below.
        auto section = std::find_if(m_sections.begin(), m_sections.end(),
                                    [&](const SoundListSection& s) { return s.title == title; });
        if (section == m_sections.end())
            section = m_sections.insert(m_sections.end(), SoundListSection{title, {}});
        section->rows.push_back(item);
    }
    // This has to wait until all sounds are placed. Once the section is erased, index 0 belongs to
    // the built-in sounds.
    if (m_sections.front().rows.empty())
        m_sections.erase(m_sections.begin());
}

int SoundListSections::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].rows.size());
}

std::shared_ptr<SoundItem> SoundListSections::itemAt(ui::IndexPath path) const {
    // A bad section has 0 rows, so this one test covers both indexes before they are cast to
    // unsigned.
    if (path.row < 0 || path.row >= numberOfRows(path.section))
        return nullptr;
    return m_sections[static_cast<std::size_t>(path.section)].rows[static_cast<std::size_t>(path.row)];
}

std::optional<ui::IndexPath> SoundListSections::pathOf(const SoundItem* item) const {
    if (!item)
        return std::nullopt;
    // A sound that is listed twice is found at its first position.
    for (int section = 0; section < numberOfSections(); ++section)
        for (int row = 0; row < numberOfRows(section); ++row)
            if (itemAt({section, row}).get() == item)
                return ui::IndexPath{section, row};
    return std::nullopt;
}

std::optional<int> SoundListSections::musicLibrarySection() const {
    // The title tells whether section 0 is still the music library or the built-in section that
    // took its place; a default-made object has no sections at all.
    if (!m_sections.empty() && !m_sections.front().rows.empty() &&
        m_sections.front().title == m_musicLibraryTitle)
        return 0;
    return std::nullopt;
}

ui::IndexPath SoundListSections::inRange(ui::IndexPath path) const {
    if (path.row >= 0 && path.row < numberOfRows(path.section))
        return path;
    // This position may name no row: with no sounds the built-in section is empty, and itemAt
    // gives null for it.
    return {0, 0};
}

ui::IndexPath SoundListSections::shifted(ui::IndexPath path, int direction) const {
    ui::IndexPath at = inRange(path);
    // Past this check the starting section has at least one row, so both loops below end there at
    // the latest.
    if (numberOfRows(at.section) == 0 || (direction != 1 && direction != -1))
        return at;
    const int sections = numberOfSections();
    if (direction == 1) {
        ++at.row;
        // Empty sections are stepped over (only the built-in one can be empty).
        while (at.row >= numberOfRows(at.section)) {
            // With sections of 2, 0 and 3 rows, a step on from {0, 1} gives row 2, moves to the
            // empty {1, 0} and stops at {2, 0}.
            at.row = 0;
            at.section = (at.section + 1) % sections;
        }
    } else {
        --at.row;
        while (at.row < 0) {
            // Adding sections keeps the remainder from going negative: from section 0 of 3, (0 + 3
            // - 1) % 3 is 2. An empty section yields row -1, so the loop goes on.
            at.section = (at.section + sections - 1) % sections;
            at.row = numberOfRows(at.section) - 1;
        }
    }
    return at;
}

} // namespace orvelle
