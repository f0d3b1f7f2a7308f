#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace media {
class WaveClip;
}

namespace orvelle {

// The thread of a recording DataFile that does its slow disk work, so that neither the
// engine's lock nor the audio thread ever waits for the disk: it pushes the night's log to
// the disk after every record, and writes the noise clips ("tmp.wav" while written, then
// renamed or deleted as the DataFile decided). It reads no time and waits on no clock, so a
// simulated clock moves on while it works (a night replayed on one runs at the speed of the
// computation).
//
// The clip operations allocate nothing and make no system call other than waking the
// thread: the samples go into a buffer allocated with the worker, which holds
// SampleCapacity samples not yet written; samples that find it full are left out of their
// clip (and the clip's closing logs how many).
class DataFileWorker {
public:
    static constexpr int ClipSampleRate = 22050; // the microphone's, and so the clips'
    static constexpr std::size_t SampleCapacity = 30 * std::size_t(ClipSampleRate); // 30 seconds

    // sync pushes a file's written data to the disk (fdatasync; tests give their own).
    using Sync = std::function<void(int file)>;
    // Clips are written into folder.
    explicit DataFileWorker(std::filesystem::path folder, Sync sync = syncToDisk);
    // Finishes what was asked, then ends.
    ~DataFileWorker();
    DataFileWorker(const DataFileWorker&) = delete;
    DataFileWorker& operator=(const DataFileWorker&) = delete;

    // Syncs file (a descriptor that stays open until waitUntilIdle() returns) to the disk.
    // Requests made before the sync starts share it.
    void requestSync(int file);

    // Starts a clip in "tmp.wav", replacing an old one; false when the worker is too far
    // behind to take it (the clip is then skipped).
    bool openClip();
    // Appends samples to the clip; returns how many were taken.
    std::int32_t appendSamples(const std::int16_t* samples, std::int32_t count);
    // Ends the clip: renamed "audio-<first>-<last>.wav" when keep, else deleted.
    void closeClip(std::int32_t first, std::int32_t last, bool keep);

    // Clips from now on are named in folder; one being written moves there when it ends.
    void moveTo(std::filesystem::path folder);

    // Blocks until everything asked has been done.
    void waitUntilIdle();

private:
    struct Command {
        enum class Kind { Open, Samples, Close } kind = Kind::Open;
        std::int32_t count = 0; // Samples: how many; Close: how many were left out
        std::int32_t first = 0, last = 0;
        bool keep = false;
    };
    static constexpr std::size_t CommandCapacity = 64;

    static void syncToDisk(int file);
    void run();
    bool hasWork() const { return m_syncFile >= 0 || m_commandCount > 0; }
    bool push(const Command& command); // caller holds m_mutex
    // The worker's side of one command, without the lock (Samples reads its samples from
    // the buffer's front, which the producers leave alone until it is released).
    void perform(const Command& command);

    Sync m_sync;
    std::mutex m_mutex;
    std::filesystem::path m_folder; // where clips are named
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    int m_syncFile = -1; // the log to sync, or -1
    std::array<Command, CommandCapacity> m_commands;
    std::size_t m_commandFront = 0, m_commandCount = 0;
    std::vector<std::int16_t> m_samples; // a ring of SampleCapacity
    std::size_t m_sampleFront = 0, m_sampleCount = 0;
    bool m_clipTaken = false;       // producers' side: the last clip opened was taken
    std::int32_t m_clipLeftOut = 0; // producers' side: samples of that clip left out
    bool m_working = false;
    bool m_stopping = false;
    std::unique_ptr<media::WaveClip> m_clip; // worker's side: the clip being written
    std::filesystem::path m_clipPath;        // worker's side: its file
    std::thread m_thread;                    // last: it starts once the rest is made
};

} // namespace orvelle
