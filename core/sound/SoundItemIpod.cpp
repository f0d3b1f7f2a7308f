/*
 * Refers to a song of the music library by its persistent id and asks the library for it at each
 * use. The title is stored with the id, so the item still has a name to show and sort by when the
 * song is gone. It makes no file player: mediaQuerry() gives the song instead.
 */
#include "core/sound/SoundItemIpod.h"

#include "core/sound/SoundManager.h"
#include "platform/media/MusicLibrary.h"

namespace orvelle {

std::shared_ptr<SoundItemIpod> SoundItemIpod::SoundItemWithIPodId(std::uint64_t ipodId, std::string name) {
    return std::shared_ptr<SoundItemIpod>(new SoundItemIpod(ipodId, std::move(name)));
}

std::shared_ptr<SoundItemIpod> SoundItemIpod::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<SoundItemIpod>(new SoundItemIpod(fields));
}

// The id comes back through the signed number that encode() wrote, and the cast restores it.
SoundItemIpod::SoundItemIpod(const foundation::Dictionary& fields)
    : SoundItem(fields), m_ipodId(std::uint64_t(fields["IpodId"].intValue())),
      m_name(fields["Name"].stringValue()) {}

bool SoundItemIpod::isValid() const {
    return mediaQuerry().has_value();
}

std::optional<media::MediaItem> SoundItemIpod::mediaQuerry() const {
    return SoundManager::Instance().musicLibrary().itemWithPersistentId(m_ipodId);
}

foundation::Dictionary SoundItemIpod::encode() const {
    auto fields = SoundItem::encode();
    // Persistent ids are kept below 2^63, so they stay positive as the archive's signed numbers.
    fields.set("IpodId", static_cast<long long>(m_ipodId));
    fields.set("Name", m_name);
    return fields;
}

} // namespace orvelle
