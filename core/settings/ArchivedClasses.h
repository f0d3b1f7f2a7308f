#pragma once

namespace orvelle {

// Puts the decoders of every class of ours that the settings archive may hold (the sound
// items) into the shared archive registry. The settings store calls it before it reads its
// archive, so that no program that uses the store can mistake a good archive for a damaged
// one because a class was never registered. Safe to call more than once, from any thread.
void registerArchivedClasses();

} // namespace orvelle
