#pragma once

#include "platform/media/MediaItem.h"

#include <vector>

namespace media {

class MediaPickerController;

// What the music-library picker tells its owner: the songs checked when "Done" was tapped
// (in the picker's order), or that "Cancel" was. The owner closes the picker.
class MediaPickerControllerDelegate {
public:
    virtual ~MediaPickerControllerDelegate() = default;
    virtual void mediaPickerDidPickMediaItems(MediaPickerController& picker,
                                              const std::vector<MediaItem>& items) = 0;
    virtual void mediaPickerDidCancel(MediaPickerController& picker) = 0;
};

} // namespace media
