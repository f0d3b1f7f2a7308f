#pragma once

#include <string>

namespace orvelle {

// What the engine asks of the sound manager for the lull music and the audio session. The
// alarm thread reaches every operation through the main thread, where the sound manager
// lives; setRecordCategory may be called from any thread.
class EngineSound {
public:
    virtual ~EngineSound() = default;

    // Whether the sound with that id is the silent sound (the lull then plays nothing and
    // the microphone starts at once).
    virtual bool isSilentSound(const std::string& soundId) = 0;
    // Plays the sound with that id looped, from silence, and slides it up to its volume. A
    // sound that does not exist plays nothing.
    virtual void playRising(const std::string& soundId) = 0;
    // Slides what plays down to silence.
    virtual void slideToMinVolume() = 0;
    // Stops what plays.
    virtual void stop() = 0;
    // Switches the audio session to playing and recording, for the microphone.
    virtual void setRecordCategory() = 0;
};

} // namespace orvelle
