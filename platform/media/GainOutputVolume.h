#pragma once

#include "platform/media/OutputVolume.h"

#include <mutex>

namespace media {

// The output volume as the program's own gain on a mixer, where no sound server runs.
class GainOutputVolume : public OutputVolume {
public:
    explicit GainOutputVolume(std::shared_ptr<Mixer> mixer);

    std::string_view name() const override { return "gain"; }
    double volume() const override;
    void setVolume(double volume) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;

private:
    void apply();

    std::shared_ptr<Mixer> m_mixer;
    mutable std::mutex m_mutex;
    double m_volume = 1.0; // guarded by m_mutex
    bool m_muted = false;  // guarded by m_mutex
};

} // namespace media
