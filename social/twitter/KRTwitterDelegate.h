#pragma once

namespace social {

// Told when a Twitter post's compose screen should be or has been closed. Both callbacks
// are optional; a post sent without a compose screen sends neither. Main thread only.
class KRTwitterDelegate {
public:
    virtual ~KRTwitterDelegate() = default;
    virtual void shouldDismissTwitterController() {}
    virtual void didDismissTwitterController() {}
};

} // namespace social
