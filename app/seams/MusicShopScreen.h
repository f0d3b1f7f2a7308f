#pragma once

namespace orvelle {

// What the tab container asks of the music shop's first screen: to show its own first tab.
class MusicShopScreen {
public:
    virtual ~MusicShopScreen() = default;
    virtual void showMusicTabAnimated(bool animated) = 0;
};

} // namespace orvelle
