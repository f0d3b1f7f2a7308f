#pragma once

namespace foundation {
class ArchiveClassRegistry;
}

namespace advert {

// The decoders of the service's six record classes, by their archived class names; the
// service's stores are read with this registry alone.
const foundation::ArchiveClassRegistry& advertArchiveClasses();

} // namespace advert
