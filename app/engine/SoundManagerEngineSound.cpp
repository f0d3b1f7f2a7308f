#include "app/engine/SoundManagerEngineSound.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/RunLoop.h"

namespace orvelle {

bool SoundManagerEngineSound::isSilentSound(const std::string& soundId) {
    auto item = SoundManager::Instance().findSoundById(soundId);
    return item && item->isSilence();
}

void SoundManagerEngineSound::playRising(const std::string& soundId) {
    SoundManager& sounds = SoundManager::Instance();
    sounds.play(sounds.findSoundById(soundId), 0);
    sounds.slideToMaxVolume();
}

void SoundManagerEngineSound::slideToMinVolume() {
    SoundManager::Instance().slideToMinVolume();
}

void SoundManagerEngineSound::stop() {
    SoundManager::Instance().stop();
}

void SoundManagerEngineSound::setRecordCategory() {
    // The alarm thread starts the microphone under a lock the main thread also takes: the
    // category is applied on the main thread's next turn, without waiting for it.
    if (foundation::RunLoop::isMainThread())
        SoundManager::Instance().setRecordCategory();
    else
        foundation::RunLoop::main().post([] { SoundManager::Instance().setRecordCategory(); });
}

} // namespace orvelle
