#pragma once

#include "core/sound/SoundItem.h"

#include <cstdint>

namespace orvelle {

// A song of the music library, known by its persistent id and its title.
class SoundItemIpod : public SoundItem {
public:
    static std::shared_ptr<SoundItemIpod> SoundItemWithIPodId(std::uint64_t ipodId, std::string name);
    static std::shared_ptr<SoundItemIpod> decode(const foundation::Dictionary& fields);

    std::uint64_t ipodId() const { return m_ipodId; }
    const std::string& ipodName() const { return m_name; }

    // Whether the music library still has the song.
    bool isValid() const override;
    std::string displayName() const override { return m_name; }
    std::string displayNameNotLocalized() const override { return m_name; }
    std::optional<media::MediaItem> mediaQuerry() const override;

    std::string className() const override { return "SoundItemIpod"; }
    foundation::Dictionary encode() const override;

private:
    SoundItemIpod(std::uint64_t ipodId, std::string name) : m_ipodId(ipodId), m_name(std::move(name)) {}
    explicit SoundItemIpod(const foundation::Dictionary& fields);

    std::uint64_t m_ipodId = 0;
    std::string m_name;
};

} // namespace orvelle
