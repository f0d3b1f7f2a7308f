#pragma once

#include "core/sound/SoundPackCatalog.h"
#include "platform/foundation/Value.h"
#include "platform/media/MediaItem.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {
class ArchiveClassRegistry;
}

namespace media {
class AudioPlayer;
}

namespace orvelle {

// One entry of the user's list of lull and alarm sounds: an id unique in the list, a type
// (kSoundTypeLull or kSoundTypeAlarm) and the item's own volume. The kinds say whether they
// can still be played, give their display name and what plays them. Items are archived in
// the settings store by class name; the decoders of every kind are registered in the shared
// class registry when the program starts. Main thread, except volume(), which the engine's
// threads may read.
class SoundItem : public foundation::Archivable {
public:
    static constexpr double defaultVolume = 0.8;

    const std::string& soundId() const { return m_soundId; }
    int soundType() const { return m_soundType; }
    void setSoundType(int soundType) { m_soundType = soundType; }
    double volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(double volume) { m_volume.store(volume, std::memory_order_relaxed); }

    virtual bool isValid() const { return true; }
    virtual bool isSilence() const { return false; }
    virtual std::string displayName() const { return {}; }
    // The English display name, whatever the user's language.
    virtual std::string displayNameNotLocalized() const { return {}; }
    // A new player for the item's sound, or null when it plays otherwise or cannot be played
    // (the reason is logged).
    virtual std::shared_ptr<media::AudioPlayer> audioPlayer() const { return nullptr; }
    // The music-library song that plays the item, for a song item whose song is there.
    virtual std::optional<media::MediaItem> mediaQuerry() const { return std::nullopt; }

    // Sort order: a silent item first, then display names compared without case (Unicode case
    // folding, any script), code point by code point.
    // Negative, 0 or positive like strcmp.
    int compare(const SoundItem& other) const;

    std::string className() const override { return "SoundItem"; }
    std::vector<std::string> classHierarchy() const override;
    foundation::Dictionary encode() const override;

    // Registers the decoders of every kind under their class names (done at start-up; again
    // does no harm).
    static void registerClasses(foundation::ArchiveClassRegistry& registry);

protected:
    // A new item: an id from the sound manager, the default volume, no type yet.
    SoundItem();
    // A decoded item: "SoundId", "SoundType", "Volume" (0 becomes the default volume).
    explicit SoundItem(const foundation::Dictionary& fields);

    // A player for a sound file on the manager's mixer, or null (logged with `what`).
    static std::shared_ptr<media::AudioPlayer> playerForFile(const std::filesystem::path& file,
                                                             std::string_view what);
    // The title of the first track in `folder` whose file is `file` and that has a title.
    static std::string trackTitle(const std::vector<SoundPackTrack>& tracks,
                                  const std::filesystem::path& folder, const std::filesystem::path& file);

private:
    std::string m_soundId;
    int m_soundType = 0;
    std::atomic<double> m_volume{defaultVolume};
};

inline constexpr int kSoundTypeLull = 1;
inline constexpr int kSoundTypeAlarm = 2;

// Whether a track file name from outside (the catalogue) is safe to join to a folder: not
// empty, not "." or "..", and without "/", a backslash or NUL.
bool isSafeTrackFileName(std::string_view name);

} // namespace orvelle
