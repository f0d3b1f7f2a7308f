/*
 * Holds what the kinds of sound item share: identity, archiving, sort order and the making of file
 * players. A new item takes its id from the current SoundManager, while a decoded one keeps the id
 * in its fields. encode() writes the three common fields and a kind with more data adds its own,
 * and registerClasses ties a class name in the archive to the decode() that reads them back.
 */
#include "core/sound/SoundItem.h"

#include "core/sound/SoundItemBonus.h"
#include "core/sound/SoundItemBuildIn.h"
#include "core/sound/SoundItemInapp.h"
#include "core/sound/SoundItemIpod.h"
#include "core/sound/SoundItemSilence.h"
#include "core/sound/SoundManager.h"
#include "platform/foundation/ArchiveClassRegistry.h"
#include "platform/foundation/CaseFolding.h"
#include "platform/foundation/FileName.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"

namespace orvelle {

namespace {

template <typename Kind>
foundation::ArchiveClassRegistry::Decoder decoderOf() {
    return [](const foundation::Dictionary& fields)
               -> foundation::Result<std::shared_ptr<foundation::Archivable>> {
        return std::shared_ptr<foundation::Archivable>(Kind::decode(fields));
    };
}

} // namespace

SoundItem::SoundItem() : m_soundId(SoundManager::Instance().newUniqueSoundID()) {}

SoundItem::SoundItem(const foundation::Dictionary& fields)
    : m_soundId(fields["SoundId"].stringValue()), m_soundType(int(fields["SoundType"].intValue())) {
    double volume = fields["Volume"].doubleValue();
    // A missing "Volume" reads as 0, so such an archive gets 0.8 and not a mute item.
    m_volume.store(volume == 0 ? defaultVolume : volume, std::memory_order_relaxed);
}

int SoundItem::compare(const SoundItem& other) const {
    // A silent item against one that is not gives -1 without a look at the names; two of the same
    // sort go on to the names.
    if (isSilence() != other.isSilence())
        return isSilence() ? -1 : 1;
    return foundation::compareCaseFolded(displayName(), other.displayName());
}

std::vector<std::string> SoundItem::classHierarchy() const {
    if (className() == "SoundItem")
        return {"SoundItem", "NSObject"};
    return {className(), "SoundItem", "NSObject"};
}

foundation::Dictionary SoundItem::encode() const {
    return {{"SoundId", m_soundId}, {"SoundType", m_soundType}, {"Volume", volume()}};
}

void SoundItem::registerClasses(foundation::ArchiveClassRegistry& registry) {
    // These names must equal what className() returns, since an archived item is found by that
    // name.
    registry.registerClass("SoundItemSilence", decoderOf<SoundItemSilence>());
    registry.registerClass("SoundItemIpod", decoderOf<SoundItemIpod>());
    registry.registerClass("SoundItemBuildIn", decoderOf<SoundItemBuildIn>());
    registry.registerClass("SoundItemInapp", decoderOf<SoundItemInapp>());
    registry.registerClass("SoundItemBonus", decoderOf<SoundItemBonus>());
}

std::shared_ptr<media::AudioPlayer> SoundItem::playerForFile(const std::filesystem::path& file,
                                                             std::string_view what) {
    auto player = media::AudioPlayer::makeWithFile(file, SoundManager::Instance().mixer());
    if (!player) {
        foundation::logf("{}: {}", what, player.error().message());
        return nullptr;
    }
    return *player;
}

std::string SoundItem::trackTitle(const std::vector<SoundPackTrack>& tracks,
                                  const std::filesystem::path& folder, const std::filesystem::path& file) {
    for (const SoundPackTrack& track : tracks) {
        // The name check comes first because joining an absolute name would drop the folder. A
        // match without a title is passed over, so a later entry for the same file can still give
        // one.
        if (isSafeTrackFileName(track.name) && folder / track.name == file && !track.title.empty())
            return track.title;
    }
    return {};
}

bool isSafeTrackFileName(std::string_view name) {
    return foundation::isPlainFileName(name);
}

} // namespace orvelle
