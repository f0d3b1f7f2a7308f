#pragma once

#include <string>

namespace orvelle {

// The outside crash-report client. Its token is a setting of the build, never logged.
class CrashReportClient {
public:
    virtual ~CrashReportClient() = default;
    virtual void start(const std::string& token) = 0;
};

} // namespace orvelle
