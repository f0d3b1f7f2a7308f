#pragma once

#include "core/sound/SoundItem.h"

namespace orvelle {

// A sound of the program's bundle, by its resource file name ("rng-A New Day.caf").
class SoundItemBuildIn : public SoundItem {
public:
    static std::shared_ptr<SoundItemBuildIn> SoundItemWithName(std::string name);
    static std::shared_ptr<SoundItemBuildIn> decode(const foundation::Dictionary& fields);

    const std::string& name() const { return m_name; }
    bool isSoundItemWithName(std::string_view name) const { return m_name == name; }

    // The localized text of the file name.
    std::string displayName() const override;
    std::string displayNameNotLocalized() const override;
    // A player for the bundle resource, or null when the bundle has no such sound.
    std::shared_ptr<media::AudioPlayer> audioPlayer() const override;

    std::string className() const override { return "SoundItemBuildIn"; }
    foundation::Dictionary encode() const override;

private:
    explicit SoundItemBuildIn(std::string name) : m_name(std::move(name)) {}
    explicit SoundItemBuildIn(const foundation::Dictionary& fields);

    std::string m_name;
};

} // namespace orvelle
