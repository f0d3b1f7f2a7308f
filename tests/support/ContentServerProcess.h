#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The project's content server (orvelle-content-server, as built) run for one test on a
// free port, with the faults the test asks for; ended when the object goes.
class ContentServerProcess {
public:
    // Extra arguments such as {"--fault", "short"}. Fails the test when it does not start.
    explicit ContentServerProcess(std::vector<std::string> arguments = {});

    bool started() const { return !m_baseUrl.empty(); }
    // "http://127.0.0.1:<port>", followed by pathAndQuery.
    std::string url(std::string_view pathAndQuery = "") const {
        return m_baseUrl + std::string(pathAndQuery);
    }
    // Replaces the faults ("/_control/faults?set=...").
    bool setFaults(const std::string& faults) const;
    // The requests served so far, as the server's JSON array.
    std::string requestsJson() const;

private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_baseUrl;
};

} // namespace testing_support
