/*
 * Makes volume controls by kind and chooses the one that the whole program shares. That choice
 * happens once, at first use, and favours the sound server; if it can't be reached, the shared
 * mixer's own gain takes over, so callers need not handle a failure. Announcing a change goes
 * through a task on the main run loop, whichever thread made the change.
 */
#include "platform/media/OutputVolume.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/GainOutputVolume.h"
#include "platform/media/PulseOutputVolume.h"

#include <cstdlib>
#include <fmt/format.h>

namespace media {

using foundation::Error;
using foundation::Result;

Result<std::unique_ptr<OutputVolume>> OutputVolume::make(std::string_view name, std::shared_ptr<Mixer> mixer,
                                                         const Options& options) {
    if (name == "gain")
        return std::unique_ptr<OutputVolume>(std::make_unique<GainOutputVolume>(std::move(mixer)));
    if (name == "pulse") {
        auto pulse = PulseOutputVolume::connect(options);
        if (!pulse)
            return pulse.error();
        return std::unique_ptr<OutputVolume>(std::move(*pulse));
    }
    return Error(fmt::format("output volume: unknown kind \"{}\" (pulse or gain)", name));
}

OutputVolume& OutputVolume::shared() {
    // Kept for the life of the process, like the output whose gain it may be.
    static OutputVolume* volume = [] {
        const char* chosen = std::getenv("ORVELLE_VOLUME");
        // An unset variable and an empty one count the same: both try the sound server first.
        std::string_view name = chosen && *chosen ? chosen : "";
        if (name.empty() || name == "pulse") {
            // The pulse branch of make doesn't use the mixer, so null will do.
            auto pulse = make("pulse", nullptr, {});
            if (pulse)
                return pulse->release();
            foundation::logf("{}; using the program's own output gain", pulse.error().message());
        } else if (name != "gain") {
            foundation::logf("ORVELLE_VOLUME: unknown kind \"{}\" (pulse or gain); using gain", name);
        }
        // Dereferenced unchecked because the gain branch of make has no error return. A failure
        // added there would have to be handled here.
        return make("gain", AudioOutput::sharedMixer(), {})->release();
    }();
    return *volume;
}

void OutputVolume::postChange(double volume) const {
    // Only the identity of this object travels: the task never touches it.
    const void* object = this;
    foundation::RunLoop::mainShared()->post([object, volume] {
        foundation::NotificationCenter::defaultCenter().post(didChangeNotification, object,
                                                             foundation::Dictionary{{"Volume", volume}});
    });
}

} // namespace media
