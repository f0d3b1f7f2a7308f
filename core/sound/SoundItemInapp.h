#pragma once

#include "core/sound/SoundItem.h"
#include "core/sound/SoundPackCatalog.h"

#include <filesystem>

namespace orvelle {

// A track of an installed sound pack: the pack's product id and the track's file name in
// the pack's content folder.
class SoundItemInapp : public SoundItem {
public:
    static std::shared_ptr<SoundItemInapp> SoundItemWithItunesId(std::string itunesId, std::string fileName);
    static std::shared_ptr<SoundItemInapp> decode(const foundation::Dictionary& fields);

    const std::string& itunesId() const { return m_itunesId; }
    bool isSoundItemWithItunesID(std::string_view itunesId, std::string_view fileName) const {
        return m_itunesId == itunesId && m_fileName == fileName;
    }
    // The catalogue's content item of the pack.
    std::optional<SoundPack> inappItem() const;
    // The track's file when it exists (and its name is safe to use).
    std::optional<std::filesystem::path> fileName() const;

    // The pack is in the catalogue, has its content, and the file exists.
    bool isValid() const override;
    // The track's title from the pack's track list; empty until found.
    std::string displayName() const override;
    std::string displayNameNotLocalized() const override { return displayName(); }
    std::shared_ptr<media::AudioPlayer> audioPlayer() const override;

    std::string className() const override { return "SoundItemInapp"; }
    foundation::Dictionary encode() const override;

private:
    SoundItemInapp(std::string itunesId, std::string fileName)
        : m_itunesId(std::move(itunesId)), m_fileName(std::move(fileName)) {}
    explicit SoundItemInapp(const foundation::Dictionary& fields);

    std::string m_itunesId;
    std::string m_fileName;
    mutable std::string m_displayNameCache;
};

} // namespace orvelle
