#pragma once

#include <memory>

namespace ui {

class Image;
class ImagePickerController;

// Told of the picture the user picked (as it is in its file, unedited). The picker keeps a
// plain pointer: a delegate clears itself from the picker before it goes. Main thread only.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPicking(ImagePickerController& picker,
                                                       std::shared_ptr<Image> originalImage) = 0;
};

} // namespace ui
