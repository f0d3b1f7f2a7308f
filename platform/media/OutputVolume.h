#pragma once

#include "platform/foundation/Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace media {

class Mixer;

// The loudness of everything the program plays, 0 … 1. Where a sound server runs
// (PulseAudio, or PipeWire's PulseAudio service) it is the volume of the default output
// device ("pulse"), which the user may also change elsewhere; where none runs it is the
// program's own output gain ("gain"). Every change, by this program or from elsewhere, posts
// didChangeNotification (object: this volume, user info "Volume") on the main run loop.
// Safe from any thread.
class OutputVolume {
public:
    static constexpr const char* didChangeNotification = "MediaOutputVolumeDidChangeNotification";

    struct Options {
        std::string server; // the sound server; empty: the default (PULSE_SERVER, ...)
    };

    // The program's volume, chosen at first use by $ORVELLE_VOLUME ("pulse" or "gain"); by
    // default "pulse" when a sound server answers, else "gain" on the shared output's mixer.
    static OutputVolume& shared();
    // A volume of the named kind; "gain" acts on mixer.
    static foundation::Result<std::unique_ptr<OutputVolume>>
    make(std::string_view name, std::shared_ptr<Mixer> mixer, const Options& options);
    virtual ~OutputVolume() = default;

    virtual std::string_view name() const = 0;
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;

protected:
    // Posts didChangeNotification on the main run loop.
    void postChange(double volume) const;
};

} // namespace media
