/*
 * Turns taps into a play queue: a tap either loads the marker's clips or empties the queue, and
 * each ended clip leaves from the front.
 */
#include "history/ClipPlayQueue.h"

#include <algorithm>

namespace orvelle {

ClipPlayQueue::Tap ClipPlayQueue::tap(const std::vector<SoundEventInfo>& clips) {
    if (!clips.empty()) {
        auto last = std::max_element(
            clips.begin(), clips.end(),
            [](const SoundEventInfo& a, const SoundEventInfo& b) { return a.start < b.start; });
        // With clips in start order, the latest leaves last: of clips at 10, 20 and 30, a tap
        // while 20 plays still finds 30 and stops.
        bool queued = std::any_of(m_queue.begin(), m_queue.end(),
                                  [&](const SoundEventInfo& clip) { return clip.start == last->start; });
        if (queued) {
            m_queue.clear();
            return Tap::Stopped;
        }
    }
    m_queue.assign(clips.begin(), clips.end());
    return m_queue.empty() ? Tap::Stopped : Tap::Started;
}

void ClipPlayQueue::playStopped() {
    if (!m_queue.empty())
        m_queue.pop_front();
}

} // namespace orvelle
