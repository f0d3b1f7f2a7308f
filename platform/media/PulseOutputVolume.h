#pragma once

#include "platform/media/OutputVolume.h"

#include <memory>

namespace media {

// The volume and mute switch of the sound server's default output device, through libpulse
// (PulseAudio, or PipeWire's PulseAudio service). Follows a change of the default device and
// changes made by other programs. libpulse's own thread runs the connection.
class PulseOutputVolume : public OutputVolume {
public:
    // Connects to the server (without starting one); fails when none answers or it has no
    // output device.
    static foundation::Result<std::unique_ptr<PulseOutputVolume>> connect(const Options& options);
    ~PulseOutputVolume() override;

    std::string_view name() const override { return "pulse"; }
    double volume() const override;
    void setVolume(double volume) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    // The server's name of the device whose volume this is.
    std::string deviceName() const;

    struct State;
    // libpulse's thread: the server reported a new volume.
    void postChangeFromServer(double volume) const { postChange(volume); }

private:
    PulseOutputVolume();
    std::unique_ptr<State> m_state;
};

} // namespace media
