/*
 * Defines these members where MotionManager is a complete type, which the unique_ptr needs to
 * delete it.
 */
#include "engine/EngineServices.h"

#include "platform/sensors/MotionManager.h"

namespace orvelle {

EngineServices::EngineServices() = default;
EngineServices::~EngineServices() = default;
EngineServices::EngineServices(EngineServices&&) noexcept = default;
EngineServices& EngineServices::operator=(EngineServices&&) noexcept = default;

} // namespace orvelle
