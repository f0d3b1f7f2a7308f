#pragma once

#include "platform/foundation/Result.h"
#include "platform/net/ZipEntry.h"
#include "platform/net/ZipLimits.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace net {

// A ZIP archive on disk, open for reading (minizip). Members are stored or deflated; a
// member's declared size is checked against the limits before it is read, and what it
// actually inflates to is checked again while it is read, along with its checksum.
// One thread at a time per archive; different archives may be used on different threads.
class ZipArchive {
public:
    // (bytes written so far, bytes of all files to write), after every piece written.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // Opens the archive and reads its directory. A missing file, a file that is not a ZIP
    // archive, a damaged directory or more than limits.maxEntries members is an Error.
    static foundation::Result<ZipArchive> open(const std::filesystem::path& path,
                                               const ZipLimits& limits = {});

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // The members, in the directory's order.
    const std::vector<ZipEntry>& entries() const;

    // The whole content of the member with exactly this name.
    foundation::Result<std::vector<std::uint8_t>> read(std::string_view name);

    // Extracts every member into `folder` (made when missing), overwriting files already
    // there. A "\" in a name separates folders like "/"; "." and empty parts are dropped;
    // folders on a member's path are made; a member whose name ends in a separator is only
    // a folder; members under "__MACOSX/" (resource forks) are passed over. Nothing can land
    // outside `folder`: an archive with an absolute name, a ".." part, a symbolic link or an
    // encrypted member, or whose declared sizes pass the limits, is refused before anything
    // is written, and a path that would lead through a symbolic link already in `folder` is
    // refused when it is met.
    // On a failure while writing (damaged data, a checksum or size mismatch, a full disk),
    // the members written before the failing one stay and the failing member's file is
    // removed; the Error names the member.
    foundation::Result<void> extractTo(const std::filesystem::path& folder, const Progress& progress = {});

private:
    struct State;
    explicit ZipArchive(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace net
