/*
 * Plays and archives a track of a sound pack, which it finds in the current catalogue by product
 * id. fileName() answers only for a file that is on disk at that moment, and isValid() and
 * audioPlayer() go through it each time. An item thus turns invalid when its pack or file goes
 * away, and valid again when they return.
 */
#include "core/sound/SoundItemInapp.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/Log.h"

#include <system_error>

namespace orvelle {

std::shared_ptr<SoundItemInapp> SoundItemInapp::SoundItemWithItunesId(std::string itunesId,
                                                                      std::string fileName) {
    return std::shared_ptr<SoundItemInapp>(new SoundItemInapp(std::move(itunesId), std::move(fileName)));
}

std::shared_ptr<SoundItemInapp> SoundItemInapp::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<SoundItemInapp>(new SoundItemInapp(fields));
}

SoundItemInapp::SoundItemInapp(const foundation::Dictionary& fields)
    : SoundItem(fields), m_itunesId(fields["ItunesId"].stringValue()),
      m_fileName(fields["FileName"].stringValue()) {}

std::optional<SoundPack> SoundItemInapp::inappItem() const {
    return SoundManager::Instance().catalog().inappItemWithProductId(m_itunesId);
}

std::optional<std::filesystem::path> SoundItemInapp::fileName() const {
    // Checked before the join, since an absolute name would replace the folder in the path.
    if (!isSafeTrackFileName(m_fileName))
        return std::nullopt;
    auto pack = inappItem();
    if (!pack)
        return std::nullopt;
    auto path = pack->contentFolder / m_fileName;
    std::error_code error;
    // The error_code form makes a failed lookup count as no file; the other form would throw.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

bool SoundItemInapp::isValid() const {
    auto pack = inappItem();
    return pack && pack->haveContentData && fileName().has_value();
}

std::string SoundItemInapp::displayName() const {
    // A title once found outlives its file: later calls return it without a look at the disk or
    // the catalogue.
    if (!m_displayNameCache.empty())
        return m_displayNameCache;
    auto pack = inappItem();
    auto file = fileName();
    if (!pack || !file)
        return {};
    m_displayNameCache = trackTitle(pack->tracks, pack->contentFolder, *file);
    return m_displayNameCache;
}

std::shared_ptr<media::AudioPlayer> SoundItemInapp::audioPlayer() const {
    auto file = fileName();
    if (!file) {
        foundation::logf("pack sound {} of {}: no such file", m_fileName, m_itunesId);
        return nullptr;
    }
    return playerForFile(*file, "pack sound " + m_fileName);
}

foundation::Dictionary SoundItemInapp::encode() const {
    auto fields = SoundItem::encode();
    fields.set("ItunesId", m_itunesId);
    fields.set("FileName", m_fileName);
    return fields;
}

} // namespace orvelle
