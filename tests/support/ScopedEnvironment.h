#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Sets or unsets environment variables for one test and puts the old values back when it
// goes. Not for tests that run threads reading the environment meanwhile.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets name to value, or unsets it for nullopt.
    ScopedEnvironment& set(const std::string& name, std::optional<std::string> value);
    // Puts every variable back now.
    void restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved; // oldest first
};

} // namespace testing_support
