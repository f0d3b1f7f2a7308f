#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/HttpResponse.h"

#include <optional>

namespace packs {

class KRFileLoader;

// What a file loader tells its delegate, on the main run loop. Every operation is optional.
class KRFileLoaderDelegate {
public:
    virtual ~KRFileLoaderDelegate() = default;

    // Bytes were stored; progress is the share of the whole file (1.0 once complete).
    virtual void didRecieveDataWithProgress(KRFileLoader& /*loader*/, float /*progress*/) {}
    virtual void didReceiveResponse(KRFileLoader& /*loader*/, const net::HttpResponse& /*response*/) {}
    // The download failed for good; error is empty when the loader had none (a body
    // shorter than announced, no length, a write error).
    virtual void didFailWithError(KRFileLoader& /*loader*/,
                                  const std::optional<foundation::Error>& /*error*/) {}
    // The file is at its place.
    virtual void loaderDidFinishLoading(KRFileLoader& /*loader*/) {}
};

} // namespace packs
