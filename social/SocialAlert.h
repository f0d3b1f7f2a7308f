#pragma once

#include <functional>
#include <string>

namespace social {

// An alert of the social components, its texts named by their keys in a strings table
// (an empty key: no such text).
struct SocialAlert {
    std::string table;
    std::string titleKey;
    std::string messageKey;
    std::string buttonKey;

    bool operator==(const SocialAlert&) const = default;
};

// Shows an alert; called on the main thread.
using AlertPresenter = std::function<void(const SocialAlert& alert)>;

// The presenter that shows an alert view with the localised texts and no delegate.
AlertPresenter alertViewPresenter();

} // namespace social
