#pragma once

// Counts the file-system calls (opening, reading, writing, seeking, syncing, truncating,
// closing, renaming and removing files, making folders) made on threads while they are
// watched (bench::WatchedScope of AllocationCounter.h), so that a benchmark can show that a
// hot path makes none. A benchmark program links FileSystemCallCounter.cpp, which stands in
// for the C library's functions and hands every call on to them.
namespace bench {

void resetWatchedFileSystemCallCount();
long watchedFileSystemCallCount();

} // namespace bench
