#pragma once

#include "history/SoundEventInfo.h"

#include <deque>
#include <vector>

namespace orvelle {

// The clips of the tapped marker still to play, the playing one first. A tap on the marker
// whose last clip is queued stops; any other tap replaces the queue (a tap on no marker
// leaves it empty). Main thread; the frame reads back() to choose the stop button.
class ClipPlayQueue {
public:
    enum class Tap { Stopped, Started };

    // A tap whose marker holds clips (empty: no marker was hit).
    Tap tap(const std::vector<SoundEventInfo>& clips);
    // The clip in front has ended (played out, would not open, or was interrupted).
    void playStopped();
    void stop() { m_queue.clear(); }

    bool empty() const { return m_queue.empty(); }
    const SoundEventInfo* front() const { return m_queue.empty() ? nullptr : &m_queue.front(); }
    const SoundEventInfo* back() const { return m_queue.empty() ? nullptr : &m_queue.back(); }

private:
    std::deque<SoundEventInfo> m_queue;
};

} // namespace orvelle
