#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// One track of a sound pack or bonus package: its file name in the content folder and its
// title, as the catalogue lists them ("name", "title").
struct SoundPackTrack {
    std::string name;
    std::string title;
};

// A content item of the catalogue, as the sound list and the previews see it.
struct SoundPack {
    static constexpr int soundPackType = 3; // `type` of a sound pack
    static constexpr int installedState = 4;

    std::string productId;
    int type = 0;
    int state = 0;
    bool haveContentData = false;
    std::string bank; // the product information's "bank": "Relax", "Awake", ...
    int bankType = 0;
    std::filesystem::path contentFolder;
    std::vector<SoundPackTrack> tracks;
};

// A bonus track package of the catalogue.
struct BonusPackage {
    std::string bonusItemID;
    int type = 0; // the sound type its tracks get
    int state = 0;
    std::filesystem::path musicContentFolder;
    std::vector<SoundPackTrack> tracks;
};

// What the sounds ask of the pack catalogue. The catalogue implements it; until it exists,
// empty() finds no content, so that only built-in, music-library and silent sounds play.
// Main thread only.
class SoundPackCatalog {
public:
    virtual ~SoundPackCatalog() = default;

    virtual std::vector<SoundPack> inappItems() const { return {}; }
    virtual std::vector<BonusPackage> bonusItems() const { return {}; }
    // The item with that product id (default: searched in inappItems()).
    virtual std::optional<SoundPack> inappItemWithProductId(std::string_view productId) const;
    // The package with that id (default: searched in bonusItems()).
    virtual std::optional<BonusPackage> bonusItemWithId(std::string_view bonusItemID) const;

    // A catalogue without any content.
    static SoundPackCatalog& empty();
};

} // namespace orvelle
