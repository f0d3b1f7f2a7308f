#pragma once

#include "core/sound/SoundItem.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

class Localization;

// One section of the sound list as the music tab shows it: a title and its sounds in
// sound-list order.
struct SoundListSection {
    std::string title;
    std::vector<std::shared_ptr<SoundItem>> rows;
};

// The sound list grouped by where each sound comes from: the music library first (only when
// it has songs), then the built-in sounds with silence and bonus tracks (always there), then
// one section per sound pack in the order its first track comes. Positions from outside are
// brought back into range, so no caller reads past the sections.
class SoundListSections {
public:
    // The catalogue name of the pack with that product id, when the catalogue has one.
    using PackName = std::function<std::optional<std::string>(std::string_view productId)>;

    SoundListSections() = default;
    SoundListSections(const std::vector<std::shared_ptr<SoundItem>>& sounds, const Localization& localization,
                      const PackName& packName);

    const std::vector<SoundListSection>& sections() const { return m_sections; }
    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRows(int section) const;
    // The sound at the position, or null outside the sections.
    std::shared_ptr<SoundItem> itemAt(ui::IndexPath path) const;
    // Where the item (the same object) stands, if listed.
    std::optional<ui::IndexPath> pathOf(const SoundItem* item) const;
    // The music-library section's index, if it is shown.
    std::optional<int> musicLibrarySection() const;

    // The position itself when it names a row, else the first row (section 0, row 0).
    ui::IndexPath inRange(ui::IndexPath path) const;
    // One row on (direction 1) or back (-1), wrapping over sections and around the list; any
    // other direction keeps the position. Starts from inRange(path).
    ui::IndexPath shifted(ui::IndexPath path, int direction) const;

private:
    std::vector<SoundListSection> m_sections;
    std::string m_musicLibraryTitle;
};

} // namespace orvelle
