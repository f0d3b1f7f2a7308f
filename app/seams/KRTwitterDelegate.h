#pragma once

#include "social/twitter/KRTwitterDelegate.h"

namespace orvelle {

// Told when a Twitter post's compose screen should be or has been closed (the social
// components' own protocol). Main thread only.
using KRTwitterDelegate = social::KRTwitterDelegate;

} // namespace orvelle
