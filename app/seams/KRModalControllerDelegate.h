#pragma once

#include "social/screens/KRModalControllerDelegate.h"

namespace orvelle {

// Told by a screen shown in place of the window's root (the start-up login prompt) that it
// is closing (the social components' own protocol). Main thread only.
using KRModalControllerDelegate = social::KRModalControllerDelegate;

} // namespace orvelle
