#pragma once

#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <memory>

// What the benchmarks that open a real window share.
namespace bench_support {

// The process's CPU time so far (user and system), in seconds.
double cpuSeconds();

// Leaves DISPLAY alone when it is set; otherwise starts an Xvfb of 1024 × 768 and points
// DISPLAY at it. Sets SDL's video driver to X11. Answers false (the benchmark skipped with
// the reason) when no server could start; server keeps a started one alive.
bool useDisplay(benchmark::State& state, std::unique_ptr<testing_support::XvfbServer>& server);

} // namespace bench_support
