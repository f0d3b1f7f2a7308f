#pragma once

// Counts heap allocations made through operator new, on any thread, while counting is on, so
// that a benchmark can report how many its hot path makes. A benchmark program links
// AllocationCounter.cpp, which replaces the global allocation functions.
namespace bench {

void resetAllocationCount();
void setCountingAllocations(bool counting);
long allocationCount();

} // namespace bench
