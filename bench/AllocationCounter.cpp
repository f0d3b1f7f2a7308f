/*
 * Replaces the global operator new and delete with malloc and free, adding to two independent
 * tallies on the way. One follows a switch shared by all threads, the other a flag of each thread,
 * so an allocation can land in both, one or neither. Array new is counted too, as its library
 * default calls this operator.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced allocation functions pair malloc with free; GCC takes the inlined library
// deallocations for mismatches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
std::atomic<long> watchedAllocations{0};
thread_local bool watchingThisThread = false;

} // namespace

namespace bench {

void resetAllocationCount() {
    allocations = 0;
}

void setCountingAllocations(bool counting) {
    countingAllocations.store(counting, std::memory_order_relaxed);
}

long allocationCount() {
    return allocations.load();
}

void setWatchingThisThread(bool watching) {
    watchingThisThread = watching;
}

bool isWatchingThisThread() {
    return watchingThisThread;
}

void resetWatchedAllocationCount() {
    watchedAllocations = 0;
}

long watchedAllocationCount() {
    return watchedAllocations.load();
}

} // namespace bench

void* operator new(std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (watchingThisThread)
        watchedAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken here for exhausted memory, so an empty
    // request asks for one byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
