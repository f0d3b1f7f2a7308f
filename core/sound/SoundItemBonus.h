#pragma once

#include "core/sound/SoundItem.h"
#include "core/sound/SoundPackCatalog.h"

#include <filesystem>

namespace orvelle {

// A bonus track: the package's id and the track's file name in its music content folder.
class SoundItemBonus : public SoundItem {
public:
    static constexpr const char* bonusItemIdKey = "BonusItemId";

    static std::shared_ptr<SoundItemBonus> SoundItemWithBonusItemID(std::string bonusItemID,
                                                                    std::string fileName);
    static std::shared_ptr<SoundItemBonus> decode(const foundation::Dictionary& fields);

    const std::string& bonusItemID() const { return m_bonusItemID; }
    bool isSoundItemWithBonusItemID(std::string_view bonusItemID, std::string_view fileName) const {
        return m_bonusItemID == bonusItemID && m_fileName == fileName;
    }
    // The catalogue's package.
    std::optional<BonusPackage> bonusItem() const;
    // The package's music folder joined to the track's file name (not checked for existence);
    // none when the package is unknown or the name is not safe to use.
    std::optional<std::filesystem::path> fileName() const;

    // The package is known, its state is not 0, and it gives a file path.
    bool isValid() const override;
    std::string displayName() const override;
    std::string displayNameNotLocalized() const override { return displayName(); }
    std::shared_ptr<media::AudioPlayer> audioPlayer() const override;

    std::string className() const override { return "SoundItemBonus"; }
    foundation::Dictionary encode() const override;

private:
    SoundItemBonus(std::string bonusItemID, std::string fileName)
        : m_bonusItemID(std::move(bonusItemID)), m_fileName(std::move(fileName)) {}
    explicit SoundItemBonus(const foundation::Dictionary& fields);

    std::string m_bonusItemID;
    std::string m_fileName;
    mutable std::string m_displayNameCache;
};

} // namespace orvelle
