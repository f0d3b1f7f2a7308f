#pragma once

namespace orvelle {

// The screen that shows which pack track's preview downloads or plays. Every call is
// optional: a screen overrides those it shows. Main thread.
class TrackPreviewDelegate {
public:
    virtual ~TrackPreviewDelegate() = default;
    virtual void selectPlayingTrackRow(int trackIndex) { (void)trackIndex; }
    virtual void deselectPlayingTrackRow(int trackIndex) { (void)trackIndex; }
    virtual void startAnimatingDownloadingTrackRow(int trackIndex) { (void)trackIndex; }
    virtual void stopAnimatingDownloadingTrackRow(int trackIndex) { (void)trackIndex; }
};

} // namespace orvelle
