#pragma once

namespace orvelle {

// Whether the system offers posting to Twitter. Main thread only.
class KRTwitter {
public:
    virtual ~KRTwitter() = default;
    virtual bool twitterIsAvailable() const = 0;
};

// A system without Twitter support, until the Twitter subsystem answers for itself.
class NoTwitter final : public KRTwitter {
public:
    bool twitterIsAvailable() const override { return false; }
};

} // namespace orvelle
