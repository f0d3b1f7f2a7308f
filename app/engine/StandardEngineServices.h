#pragma once

#include "engine/EngineServices.h"

namespace orvelle {

// The services the program's own engine object runs on, for its start-up:
//
//     EventRecorderObjective engine(standardEngineServices());
//
// the settings store (DataSource::data()), a motion service on the accelerometer the
// environment names (ORVELLE_ACCELEROMETER), the one microphone recorder
// (AERecord::getInstance()), the sound manager in use for the lull and the audio session,
// the program's local notifications and idle timer, the bundle's texts and the system
// sounds' vibration. The stores must be usable (the settings store given its application
// delegate) before the engine starts a night; every object the services point at lives for
// the whole process.
EngineServices standardEngineServices();

} // namespace orvelle
