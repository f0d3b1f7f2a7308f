#pragma once

#include "social/ads/KRAdsScreen.h"

#include <filesystem>
#include <vector>

namespace social {

// Where the more-apps page takes its promotional screens from: the screens stored at the
// moment of asking, and the folder their pictures are read from. Main thread.
class KRAdsScreenSource {
public:
    virtual ~KRAdsScreenSource() = default;
    // In the order of the banners; none when no set is stored or it cannot be read.
    virtual std::vector<KRAdsScreen> screens() const = 0;
    virtual std::filesystem::path screensPath() const = 0;
};

} // namespace social
