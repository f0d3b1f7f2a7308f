/*
 * Defines functions under the C library's own names, so that the program's calls to them arrive
 * here first. Each adds one to a shared counter if the calling thread is being watched, then finds
 * the next definition of its name through dlsym and passes the arguments and result through
 * unchanged. The open functions with variable arguments are written out, and one macro produces
 * the rest. A measurement resets the counter, runs its watched stretch and then reads the total.
 */
#include "bench/FileSystemCallCounter.h"

#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Shared by all threads, hence atomic. The increments are relaxed because just the total matters
// and no other data is published through it.
std::atomic<long> watchedCalls{0};

void countCall() {
    if (bench::isWatchingThisThread())
        watchedCalls.fetch_add(1, std::memory_order_relaxed);
}

// The C library's own function of that name.
template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT starts the search after the object holding this code. A default lookup could
    // return the function defined here, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

namespace bench {

void resetWatchedFileSystemCallCount() {
    watchedCalls = 0;
}

long watchedFileSystemCallCount() {
    return watchedCalls.load();
}

} // namespace bench

// Parameters and arguments come in their own parentheses, so their commas don't split the macro's
// arguments. The name serves both as the symbol defined and, through #name, as the string looked
// up. The static pointer is filled on the first call and reused later.
#define ORVELLE_FORWARD(result, name, parameters, arguments)                                                 \
    extern "C" result name parameters {                                                                      \
        countCall();                                                                                         \
        static auto real = next<result(*) parameters>(#name);                                                \
        return real arguments;                                                                               \
    }

extern "C" int open(const char* path, int flags, ...) {
    // Counted before forwarding, so an open that fails counts too.
    countCall();
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static auto real = next<int (*)(const char*, int, ...)>("open");
    // The mode goes along even when it is 0; the C library ignores it unless the call creates a
    // file.
    return real(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    countCall();
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    countCall();
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

ORVELLE_FORWARD(int, creat, (const char* path, mode_t mode), (path, mode))
ORVELLE_FORWARD(ssize_t, read, (int file, void* bytes, size_t count), (file, bytes, count))
ORVELLE_FORWARD(ssize_t, write, (int file, const void* bytes, size_t count), (file, bytes, count))
ORVELLE_FORWARD(ssize_t, pwrite, (int file, const void* bytes, size_t count, off_t at),
                (file, bytes, count, at))
ORVELLE_FORWARD(ssize_t, writev, (int file, const iovec* pieces, int count), (file, pieces, count))
ORVELLE_FORWARD(off_t, lseek, (int file, off_t offset, int whence), (file, offset, whence))
ORVELLE_FORWARD(int, fsync, (int file), (file))
ORVELLE_FORWARD(int, fdatasync, (int file), (file))
ORVELLE_FORWARD(int, ftruncate, (int file, off_t length), (file, length))
ORVELLE_FORWARD(int, close, (int file), (file))
ORVELLE_FORWARD(int, rename, (const char* from, const char* to), (from, to))
ORVELLE_FORWARD(int, renameat, (int fromFolder, const char* from, int toFolder, const char* to),
                (fromFolder, from, toFolder, to))
ORVELLE_FORWARD(int, unlink, (const char* path), (path))
ORVELLE_FORWARD(int, unlinkat, (int folder, const char* path, int flags), (folder, path, flags))
ORVELLE_FORWARD(int, remove, (const char* path), (path))
ORVELLE_FORWARD(int, mkdir, (const char* path, mode_t mode), (path, mode))
ORVELLE_FORWARD(int, fstat, (int file, struct stat* status), (file, status))
ORVELLE_FORWARD(int, stat, (const char* path, struct stat* status), (path, status))
