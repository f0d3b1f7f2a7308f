#pragma once

namespace ui {
class Button;
}

namespace packs {

// Told that a pack tab of the music shop was tapped, with the tab's details button (its tag
// is the tab's). Main thread only.
class MusicTabViewDelegate {
public:
    virtual ~MusicTabViewDelegate() = default;
    virtual void showMusicPackageDetails(ui::Button& detailsButton) = 0;
};

} // namespace packs
