/*
 * Chains a download, an unpacking and a folder swap, reporting to the delegate on the way.
 * download() creates the ArchiveDownload, whose end leads through loaderDidFail or loaderDidFinish
 * to gotContentWithFilename; that queues an UnzipTask, and contentDecompressed installs what it
 * unpacked. m_download and m_unpackTask carry the state: each is set while its step runs and
 * cleared before the delegate hears of that step's end.
 */
#include "packs/items/ContentRoad.h"

#include "core/settings/DataSource.h"
#include "packs/items/ArchiveDownload.h"
#include "packs/loaders/KRLoadingManager.h"
#include "packs/tasks/TaskManager.h"
#include "packs/tasks/UnzipTask.h"
#include "platform/foundation/Log.h"

namespace packs {

namespace fs = std::filesystem;

ContentRoad::ContentRoad(fs::path folder, std::string id, std::string label, Delegate& delegate)
    : m_folder(std::move(folder)), m_id(std::move(id)), m_label(std::move(label)), m_delegate(delegate) {}

// Defined here, where ArchiveDownload is a complete type, because unique_ptr needs that to delete
// it.
ContentRoad::~ContentRoad() = default;

const std::shared_ptr<KRItemLoader>& ContentRoad::loader() const {
    static const std::shared_ptr<KRItemLoader> none;
    return m_download ? m_download->loader() : none;
}

void ContentRoad::download(const fs::path& path, const std::string& link) {
    if (m_download)
        return;
    m_download = std::make_unique<ArchiveDownload>(
        KRLoadingManager::manager(), path, link,
        ArchiveDownload::Handlers{[this](double progress) { m_delegate.contentDidReceiveData(progress); },
                                  [this](const std::string& error) { loaderDidFail(error); },
                                  [this] { loaderDidFinish(); }});
}

void ContentRoad::loaderDidFail(const std::string& error) {
    // The name belongs to the download's loader, so the path is copied out before the download is
    // dropped.
    const fs::path archive = m_download->name();
    m_download.reset();
    m_delegate.contentDownloadDidEnd();
    gotContentWithFilename(archive, error);
}

void ContentRoad::loaderDidFinish() {
    const fs::path archive = m_download->name();
    m_download.reset();
    orvelle::DataSource::resetFilePathForItunesId(m_id); // the next download gets a new path
    m_delegate.contentDownloadDidEnd();
    gotContentWithFilename(archive, std::nullopt);
}

void ContentRoad::gotContentWithFilename(const fs::path& archive, const std::optional<std::string>& error) {
    if (error) {
        foundation::logf("{}: download failed: {}", m_label, *error);
        m_unpackTask.reset();
        m_delegate.contentDidFail();
        return;
    }
    // Staging is emptied first, so that files left by an earlier attempt cannot mix with the new
    // content.
    if (auto prepared = m_folder.prepareStaging(); !prepared) {
        foundation::logf("{}: {}", m_label, prepared.error().message());
        std::error_code ignored;
        fs::remove(archive, ignored);
        m_delegate.contentDidFail();
        return;
    }
    auto task = UnzipTask::taskWithZipFile(archive, m_folder.stagingPath());
    task->setWeakTarget<ContentRoad*>(
        m_self, [raw = task.get()](ContentRoad*& road, const foundation::Value& result) {
            road->contentDecompressed(*raw, result);
        });
    // Both are set before the task is queued, since contentDecompressed compares the task with
    // m_unpackTask and deletes m_archive.
    m_unpackTask = task;
    m_archive = archive;
    TaskManager::manager().addGeneralTask(task);
    m_delegate.contentUnpackingDidStart();
}

void ContentRoad::contentDecompressed(const BaseTask& task, const foundation::Value& result) {
    // A later unpacking or a failed download may have replaced or cleared m_unpackTask; the
    // earlier task's result is then ignored.
    if (m_unpackTask.get() != &task)
        return;
    m_unpackTask.reset();
    std::error_code ignored;
    fs::remove(m_archive, ignored);
    // A text result is the error; a value of another kind counts as success.
    if (const std::string* error = result.string()) {
        foundation::logf("{}: the archive did not unpack: {}", m_label, *error);
        m_folder.discardStaging();
        m_delegate.contentDidFail();
        return;
    }
    // Tells the two failures of install() apart: if the old folder had gone aside, the delegate
    // was told and has to be told again; if it never moved, nothing changed.
    bool oldWentAside = false;
    auto installed = m_folder.install([&] {
        oldWentAside = true;
        m_delegate.contentAvailabilityChanged();
    });
    if (!installed) {
        foundation::logf("{}: {}", m_label, installed.error().message());
        m_folder.discardStaging();
        if (oldWentAside)
            m_delegate.contentAvailabilityChanged(); // the old content is back
        m_delegate.contentDidFail();
        return;
    }
    m_delegate.contentDidInstall();
}

} // namespace packs
