/*
 * Keeps a log of old values and undoes it backwards, so a variable set more than once ends with
 * its first value: for 1, then 2, then 3, restore() applies 2 and then 1.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

namespace testing_support {
namespace {

void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedEnvironment::~ScopedEnvironment() {
    restore();
}

void ScopedEnvironment::restore() {
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
        apply(saved->first, saved->second);
    // Emptied, so that a later restore(), such as the destructor's, changes nothing.
    m_saved.clear();
}

ScopedEnvironment& ScopedEnvironment::set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before apply(), since setenv may invalidate getenv's pointer.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
    return *this;
}

} // namespace testing_support
