#pragma once

#include "engine/EngineSound.h"

namespace orvelle {

// The engine's sound side on the sound manager in use (SoundManager::Instance()). The sound
// manager belongs to the main thread: every operation is called there, except
// setRecordCategory, which hands itself to the main thread when called from elsewhere.
class SoundManagerEngineSound : public EngineSound {
public:
    bool isSilentSound(const std::string& soundId) override;
    void playRising(const std::string& soundId) override;
    void slideToMinVolume() override;
    void stop() override;
    void setRecordCategory() override;
};

} // namespace orvelle
