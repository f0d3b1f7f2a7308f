#pragma once

#include <string>
#include <vector>

namespace orvelle {

// The calls the stand-ins of later subsystems received, in order ("KRAdvertService.checkOffers").
// Tests read it to check the launch's order; the program keeps it only in memory. Main
// thread only.
class CallLog {
public:
    void record(std::string call) { m_calls.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};

} // namespace orvelle
