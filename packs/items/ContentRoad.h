#pragma once

#include "packs/items/ContentFolder.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace packs {

class ArchiveDownload;
class BaseTask;
class KRItemLoader;
class TaskCallback;

// The road of a content archive into its content folder: downloaded through the loader
// registry (an automatic loader named after its scratch path), unpacked on the general queue
// into the folder's staging sibling, then swapped in whole. The unpacking's outcome is
// examined: a damaged or hostile archive or a failed move leaves the old content in place.
// The owner hears every step through Delegate. Main thread only.
class ContentRoad {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void contentDidReceiveData(double progress) = 0;
        // The download ended (finished or failed), before what follows from it.
        virtual void contentDownloadDidEnd() {}
        virtual void contentUnpackingDidStart() = 0;
        // The old content went aside, or came back after a failed move.
        virtual void contentAvailabilityChanged() = 0;
        virtual void contentDidInstall() = 0;
        // The download, the unpacking or the move failed.
        virtual void contentDidFail() = 0;
    };

    // id: the product or package id under which the scratch path is remembered; label names
    // the content in log lines ("pack <id>").
    ContentRoad(std::filesystem::path folder, std::string id, std::string label, Delegate& delegate);
    ~ContentRoad();
    ContentRoad(const ContentRoad&) = delete;
    ContentRoad& operator=(const ContentRoad&) = delete;

    const ContentFolder& folder() const { return m_folder; }
    bool isDownloading() const { return m_download != nullptr; }
    bool isUnpacking() const { return m_unpackTask != nullptr; }
    // The download's loader, or nullptr.
    const std::shared_ptr<KRItemLoader>& loader() const;
    const std::shared_ptr<TaskCallback>& unpackTask() const { return m_unpackTask; }

    // Starts downloading link into path (unless a download runs).
    void download(const std::filesystem::path& path, const std::string& link);

private:
    void loaderDidFail(const std::string& error);
    void loaderDidFinish();
    // The download's end: the failure, or the unpacking of the archive at archive.
    void gotContentWithFilename(const std::filesystem::path& archive,
                                const std::optional<std::string>& error);
    void contentDecompressed(const BaseTask& task, const foundation::Value& result);

    const ContentFolder m_folder;
    const std::string m_id;
    const std::string m_label;
    Delegate& m_delegate;
    std::unique_ptr<ArchiveDownload> m_download;
    std::shared_ptr<TaskCallback> m_unpackTask;
    std::filesystem::path m_archive; // of the unpacking
    // Lets an unpack result that arrives after this road went find that out.
    std::shared_ptr<ContentRoad*> m_self = std::make_shared<ContentRoad*>(this);
};

} // namespace packs
