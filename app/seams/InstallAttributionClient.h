#pragma once

#include "platform/foundation/Result.h"

#include <string>

namespace orvelle {

// The outside install-attribution client. Its identifiers are settings of the build, never
// logged.
class InstallAttributionClient {
public:
    virtual ~InstallAttributionClient() = default;
    virtual foundation::Result<void> start(const std::string& advertiserId,
                                           const std::string& conversionKey) = 0;
    virtual void recordInstall() = 0;
    virtual void recordUpdate() = 0;
    // "open" on activation, "close" on resign.
    virtual void recordAction(const std::string& action) = 0;
};

} // namespace orvelle
