#pragma once

#include "tests/support/ScopedEnvironment.h"

#include <string>

namespace testing_support {

// Runs one test in the time zone TZ names ("Europe/Berlin"): sets TZ, has the system zone
// detected again, and puts both back when it goes.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    ScopedEnvironment m_environment;
};

} // namespace testing_support
