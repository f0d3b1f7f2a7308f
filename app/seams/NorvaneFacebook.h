#pragma once

#include <string>

namespace orvelle {

// The Facebook session as the application delegate uses it. Main thread only.
class NorvaneFacebook {
public:
    virtual ~NorvaneFacebook() = default;
    virtual bool isAuthorized() const = 0;
    // Whether the URL was the session's own (its login return).
    virtual bool handleOpenURL(const std::string& url) = 0;
    virtual void handleDidBecomeActive() = 0;
    virtual void close() = 0;
};

} // namespace orvelle
