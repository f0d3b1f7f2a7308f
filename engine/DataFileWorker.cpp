#include "engine/DataFileWorker.h"

#include <pthread.h>
#include <unistd.h>

namespace orvelle {

DataFileWorker::DataFileWorker(Sync sync) : m_sync(std::move(sync)), m_thread([this] { run(); }) {}

void DataFileWorker::syncToDisk(int file) {
    // A failing sync leaves the records with the kernel, which still writes them out.
    (void)::fdatasync(file);
}

DataFileWorker::~DataFileWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void DataFileWorker::requestSync(int file) {
    {
        std::lock_guard lock(m_mutex);
        m_syncFile = file;
    }
    m_wake.notify_one();
}

void DataFileWorker::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !hasWork() && !m_working; });
}

void DataFileWorker::run() {
    pthread_setname_np(pthread_self(), "night file");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return hasWork() || m_stopping; });
        if (!hasWork())
            return; // stopping, with nothing left to do
        int file = m_syncFile;
        m_syncFile = -1;
        m_working = true;
        lock.unlock();
        m_sync(file);
        lock.lock();
        m_working = false;
        if (!hasWork())
            m_idle.notify_all();
    }
}

} // namespace orvelle
