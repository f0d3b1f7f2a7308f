#pragma once

#include "social/facebook/KRFacebookDelegate.h"

namespace orvelle {

// Told how a Facebook request of the session ended (the social components' own protocol):
// every callback is optional, main thread only.
using KRFacebookDelegate = social::KRFacebookDelegate;

} // namespace orvelle
