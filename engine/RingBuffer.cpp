#include "engine/RingBuffer.h"

#include "platform/foundation/Check.h"

#include <algorithm>
#include <cstring>

namespace orvelle {

void RingBuffer::alloc(std::int32_t elementSize, std::int32_t capacity) {
    ORVELLE_CHECK(elementSize >= 0 && capacity >= 0, "Give RingBuffer::alloc sizes of 0 or more.");
    std::size_t bytes = std::size_t(elementSize) * std::size_t(capacity);
    if (bytes == byteSize())
        return;
    m_elementSize = elementSize;
    m_capacity = capacity;
    // A position left over from a larger layout would make the next write run past the end.
    if (m_position >= m_capacity)
        m_position = 0;
    if (bytes > m_storageBytes) {
        m_storage.reset();
        m_storage = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        m_storageBytes = bytes;
    }
    m_data = m_storage.get();
    if (bytes > 0)
        std::memset(m_data, 0, bytes);
}

void RingBuffer::write(const void* source, std::int32_t count) {
    if (count <= 0 || m_capacity <= 0)
        return;
    auto bytes = static_cast<const std::uint8_t*>(source);
    std::size_t elementSize = std::size_t(m_elementSize);
    // Of a write longer than the buffer only the last capacity elements survive; skipping
    // the others leaves the same contents and position as copying them all in turn.
    if (count > m_capacity) {
        std::int32_t skipped = count - m_capacity;
        bytes += std::size_t(skipped) * elementSize;
        m_position = std::int32_t((std::int64_t(m_position) + skipped) % m_capacity);
        count = m_capacity;
    }
    while (count > 0) {
        std::int32_t run = std::min(count, m_capacity - m_position);
        std::memcpy(m_data + std::size_t(m_position) * elementSize, bytes, std::size_t(run) * elementSize);
        bytes += std::size_t(run) * elementSize;
        m_position += run;
        if (m_position == m_capacity)
            m_position = 0;
        count -= run;
    }
}

void RingBuffer::reset() {
    m_position = 0;
    if (m_data && byteSize() > 0)
        std::memset(m_data, 0, byteSize());
}

} // namespace orvelle
