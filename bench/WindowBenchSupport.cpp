/*
 * Measures CPU time through getrusage and prepares the environment SDL reads when it picks a
 * display, so useDisplay has to run before the window backend starts.
 */
#include "bench/WindowBenchSupport.h"

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace bench_support {

double cpuSeconds() {
    rusage usage{};
    // RUSAGE_SELF covers all threads: two busy for one second add about 2.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

bool useDisplay(benchmark::State& state, std::unique_ptr<testing_support::XvfbServer>& server) {
    if (!std::getenv("DISPLAY")) {
        std::string error;
        server = testing_support::XvfbServer::start(1024, 768, error);
        if (!server) {
            state.SkipWithError(error.c_str());
            return false;
        }
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

} // namespace bench_support
