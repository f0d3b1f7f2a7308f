#pragma once

#include "tests/support/Fixtures.h"

#include <string>

namespace weather_testing {

// The text of a file under tests/fixtures.
inline std::string fixtureText(const std::string& relative) {
    auto bytes = testing_support::readFileBytes(testing_support::fixturePath(relative));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace weather_testing
