/*
 * Keeps decoders by class name behind one mutex; a lookup returns a copy, so a decoder runs
 * outside the lock and stays usable even when another thread replaces its entry.
 */
#include "platform/foundation/ArchiveClassRegistry.h"

namespace foundation {

ArchiveClassRegistry& ArchiveClassRegistry::shared() {
    static ArchiveClassRegistry registry;
    return registry;
}

void ArchiveClassRegistry::registerClass(std::string className, Decoder decoder) {
    std::lock_guard lock(m_mutex);
    m_decoders[std::move(className)] = std::move(decoder);
}

ArchiveClassRegistry::Decoder ArchiveClassRegistry::decoder(std::string_view className) const {
    std::lock_guard lock(m_mutex);
    auto found = m_decoders.find(std::string(className));
    return found == m_decoders.end() ? Decoder() : found->second;
}

} // namespace foundation
