#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvelle {

// A circular buffer of fixed-size elements. Readers take the storage as it lies, in index
// order 0 ... capacity - 1; position() is where the next write goes, so the oldest element
// of a full buffer is at position(). Not thread-safe: the engine's lock guards it.
class RingBuffer {
public:
    RingBuffer() = default;
    RingBuffer(RingBuffer&&) noexcept = default;
    RingBuffer& operator=(RingBuffer&&) noexcept = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Sizes the storage to capacity elements of elementSize bytes, zeroed. Does nothing at
    // all (layout and contents stay) when the byte size would not change. Keeps position()
    // unless it lies past the new capacity (then 0).
    void alloc(std::int32_t elementSize, std::int32_t capacity);
    // Copies count elements from source, wrapping at the end; past capacity, the last
    // capacity elements remain.
    void write(const void* source, std::int32_t count);
    // Position 0 and the storage zeroed.
    void reset();

    const std::uint8_t* data() const { return m_data; }
    std::uint8_t* data() { return m_data; }
    std::int32_t position() const { return m_position; }
    std::int32_t capacity() const { return m_capacity; }
    std::int32_t elementSize() const { return m_elementSize; }
    std::size_t byteSize() const { return std::size_t(m_capacity) * std::size_t(m_elementSize); }

    // The storage as elements of type T (doubles, samples), in index order.
    template <typename T>
    const T* elementsAs() const {
        return reinterpret_cast<const T*>(m_data);
    }

private:
    // Storage is kept when a later alloc needs no more bytes, so that buffers whose element
    // size alternates (a slot taking 8- and 24-byte events) stop allocating.
    std::unique_ptr<std::uint8_t[]> m_storage;
    std::size_t m_storageBytes = 0;
    std::uint8_t* m_data = nullptr;
    std::int32_t m_position = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_elementSize = 0;
};

} // namespace orvelle
