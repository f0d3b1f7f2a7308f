#pragma once

// Counts heap allocations made through operator new, on any thread, while counting is on, so
// that a benchmark can report how many its hot path makes. A benchmark program links
// AllocationCounter.cpp, which replaces the global allocation functions.
namespace bench {

void resetAllocationCount();
void setCountingAllocations(bool counting);
long allocationCount();

// Allocations made on threads while they are watched (a hot path that must not allocate, as
// the audio thread), counted apart from the above whether counting is on or not.
void setWatchingThisThread(bool watching);
bool isWatchingThisThread();
void resetWatchedAllocationCount();
long watchedAllocationCount();

// Watches the calling thread while it lives.
class WatchedScope {
public:
    WatchedScope() { setWatchingThisThread(true); }
    ~WatchedScope() { setWatchingThisThread(false); }
    WatchedScope(const WatchedScope&) = delete;
    WatchedScope& operator=(const WatchedScope&) = delete;
};

} // namespace bench
