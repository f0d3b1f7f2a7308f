/*
 * Runs one thread that takes clip commands and sync requests from the callers and carries them out
 * with the mutex released. Callers only change queue state under the mutex and then wake the
 * thread, so a slow write never holds them up. Commands run in the order given and share a sample
 * ring; a Samples command carries just a count, because the ring keeps the samples in that same
 * order. A clip has to be opened, filled and closed in turn, and operations that find no accepted
 * clip do nothing.
 */
#include "engine/DataFileWorker.h"

#include "engine/ClipName.h"
#include "platform/foundation/Log.h"
#include "platform/media/WaveClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace orvelle {
namespace {

// One fixed name is enough: commands run in order, so a clip has been renamed or deleted by its
// Close before the next Open uses the name.
constexpr const char* ClipFileName = "tmp.wav";

} // namespace

DataFileWorker::DataFileWorker(std::filesystem::path folder, Sync sync)
    : m_sync(std::move(sync)), m_folder(std::move(folder)), m_samples(SampleCapacity),
      m_thread([this] { run(); }) {}

void DataFileWorker::syncToDisk(int file) {
    // A failing sync leaves the records with the kernel, which still writes them out.
    (void)::fdatasync(file);
}

DataFileWorker::~DataFileWorker() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the thread cannot test its wait condition, miss the change and
        // then sleep through the notification.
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

bool DataFileWorker::push(const Command& command) {
    if (m_commandCount == CommandCapacity)
        return false;
    // The queue is a ring: with the front at 60 and 10 commands waiting, the new one goes to place
    // 70 % 64 = 6.
    m_commands[(m_commandFront + m_commandCount) % CommandCapacity] = command;
    ++m_commandCount;
    return true;
}

bool DataFileWorker::openClip() {
    {
        std::lock_guard lock(m_mutex);
        // Room for the clip's samples and its end as well.
        m_clipTaken = CommandCapacity - m_commandCount >= 3 && push({Command::Kind::Open});
        m_clipLeftOut = 0;
        if (!m_clipTaken)
            return false;
    }
    m_wake.notify_one();
    return true;
}

std::int32_t DataFileWorker::appendSamples(const std::int16_t* samples, std::int32_t count) {
    if (count <= 0)
        return 0;
    std::int32_t taken = 0;
    {
        std::lock_guard lock(m_mutex);
        // Samples for a refused or already closed clip are dropped here and not counted as left
        // out.
        if (!m_clipTaken)
            return 0;
        // Takes what fits and drops the tail: with 400 places free, a block of 1000 gives 400
        // taken and 600 left out.
        taken = std::int32_t(std::min<std::size_t>(std::size_t(count), SampleCapacity - m_sampleCount));
        // Extending the last waiting Samples command keeps the queue short while the thread is
        // busy. A command being carried out has already left the queue, so its count cannot change
        // under the worker.
        Command* last = m_commandCount > 0
                            ? &m_commands[(m_commandFront + m_commandCount - 1) % CommandCapacity]
                            : nullptr;
        if (last && last->kind == Command::Kind::Samples)
            last->count += taken;
        else if (taken > 0 &&
                 (CommandCapacity - m_commandCount < 2 || !push({Command::Kind::Samples, taken})))
            taken = 0; // the last place is kept for the clip's end
        std::size_t back = (m_sampleFront + m_sampleCount) % SampleCapacity;
        for (std::int32_t i = 0; i < taken; ++i)
            m_samples[(back + std::size_t(i)) % SampleCapacity] = samples[i];
        m_sampleCount += std::size_t(taken);
        m_clipLeftOut += count - taken;
    }
    if (taken > 0)
        m_wake.notify_one();
    return taken;
}

void DataFileWorker::closeClip(std::int32_t first, std::int32_t last, bool keep) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_clipTaken)
            return;
        // Later samples and a second close now do nothing until another clip is accepted.
        m_clipTaken = false;
        // openClip and appendSamples keep a place for this.
        push({Command::Kind::Close, m_clipLeftOut, first, last, keep});
    }
    m_wake.notify_one();
}

void DataFileWorker::moveTo(std::filesystem::path folder) {
    std::lock_guard lock(m_mutex);
    m_folder = std::move(folder);
}

void DataFileWorker::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    // m_working matters because a command leaves the queue before it is carried out; an empty
    // queue alone would not mean the work is done.
    m_idle.wait(lock, [this] { return !hasWork() && !m_working; });
}

void DataFileWorker::run() {
    pthread_setname_np(pthread_self(), "night file");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return hasWork() || m_stopping; });
        // Stopping is honoured only once no work is left, so clips and syncs already asked for are
        // finished before the destructor's join returns.
        if (!hasWork())
            return; // stopping, with nothing left to do
        m_working = true;
        // Commands go before a waiting sync, which gets its turn when the queue is empty.
        if (m_commandCount > 0) {
            Command command = m_commands[m_commandFront];
            m_commandFront = (m_commandFront + 1) % CommandCapacity;
            --m_commandCount;
            lock.unlock();
            perform(command);
            lock.lock();
            if (command.kind == Command::Kind::Samples) {
                // The ring space is released only after the write, since producers could otherwise
                // overwrite samples still being read. This also happens when the clip could not be
                // created.
                m_sampleFront = (m_sampleFront + std::size_t(command.count)) % SampleCapacity;
                m_sampleCount -= std::size_t(command.count);
            }
        } else {
            int file = m_syncFile;
            // Cleared before the sync starts, so a request arriving during it leads to another
            // sync.
            m_syncFile = -1;
            lock.unlock();
            m_sync(file);
            lock.lock();
        }
        m_working = false;
        if (!hasWork())
            m_idle.notify_all();
    }
}

void DataFileWorker::perform(const Command& command) {
    std::filesystem::path folder;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the mutex because moveTo may change it meanwhile; the caller must therefore
        // not hold the mutex.
        folder = m_folder;
    }
    switch (command.kind) {
    case Command::Kind::Open: {
        m_clip.reset();
        m_clipPath = folder / ClipFileName;
        auto clip = media::WaveClip::create(m_clipPath, ClipSampleRate);
        // A clip that cannot be created is skipped: its writes do nothing.
        if (clip)
            m_clip = std::move(*clip);
        else
            foundation::log(clip.error().message());
        break;
    }
    case Command::Kind::Samples: {
        if (!m_clip)
            break;
        // The front of the ring is this command's: producers write only behind the samples
        // not yet released.
        std::size_t front;
        {
            std::lock_guard lock(m_mutex);
            front = m_sampleFront;
        }
        std::size_t count = std::size_t(command.count);
        // A run that passes the end of the ring is written in two parts: 1000 samples from
        // position 661000 of 661500 give 500 there and 500 from the start.
        std::size_t firstPart = std::min(count, SampleCapacity - front);
        m_clip->write(m_samples.data() + front, std::int64_t(firstPart));
        if (count > firstPart)
            m_clip->write(m_samples.data(), std::int64_t(count - firstPart));
        break;
    }
    case Command::Kind::Close: {
        if (!m_clip)
            break;
        auto closed = m_clip->close();
        m_clip.reset();
        if (command.count > 0)
            foundation::logf("clip {}-{} in {}: {} samples left out, the disk was behind", command.first,
                             command.last, folder.string(), command.count);
        std::error_code error;
        // A clip whose close failed is deleted even when it was to be kept.
        if (!closed || !command.keep) {
            std::filesystem::remove(m_clipPath, error);
            break;
        }
        std::filesystem::rename(m_clipPath, folder / ClipName::format(command.first, command.last), error);
        if (error)
            foundation::logf("name clip in {}: {}", folder.string(), error.message());
        break;
    }
    }
}

} // namespace orvelle
