#pragma once

#include "engine/EREvents.h"
#include "engine/SleepStats.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace orvelle {

class DataFileWorker;
class EventRecorder;
struct ProcessInfo;

// The header of a night's "eventlog.dat": when the log was started and which event kinds
// have a column.
struct NightLogHeader {
    double startTime = 0;       // absolute time (seconds since 2001) at sleep onset
    std::int32_t eventMask = 0; // the column mask
};

// One column of the log being written.
struct RecordItemInfo {
    EventInfo eventInfo;         // the column's kind and width in bytes
    std::int32_t offset = 0;     // position in the record, in doubles
    std::int32_t sinceEvent = 0; // records written since the last value
    bool fresh = true;           // the next value replaces the column instead of competing with it
};

// The one reader and writer of a night folder: "eventlog.dat" (a 12-byte header, then one
// record a second with a column per event kind of the mask, in bit order), the noise clips
// "audio-<first>-<last>.wav" and the fitted statistics "stats.dat".
//
// A recording DataFile is fed by pipeline slots 8 (processSaveInfo) and 6 (the clip
// operations) and written once a second by writeSample, all under the engine's lock. Every
// record is in the file when writeSample returns; its worker (DataFileWorker) pushes it on to
// the disk at once and writes the clips, so that the engine's lock is never held while the
// disk is slow. What the audio thread calls (events, the clip operations) allocates nothing
// and makes no file-system call once prepareRecording() has run. Reading DataFiles belong
// to one thread.
class DataFile {
public:
    // folderPath: the night folder (it must exist to record); startTime: absolute time at
    // sleep onset, written into the log's header (0 for readers).
    DataFile(std::filesystem::path folderPath, double startTime);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Makes what recording needs (the worker and its clip buffer) ahead of the night, so that
    // the first event, on whatever thread, does not. Done by the first event otherwise.
    void prepareRecording();

    // The function of pipeline slot 8: hands the event to processSaveInfo of the slot's
    // DataFile (its user data).
    static void _processSaveInfo(EventRecorder& recorder, ProcessInfo& slot, std::int32_t eventBit);
    // Takes one event into the current record; the first event lays the log out (columns
    // from slot's mask), and the next writeSample makes the file with its header.
    void processSaveInfo(const ProcessInfo& slot, std::int32_t eventBit);
    // Appends the current record; called once for every second of the night.
    void writeSample();

    // The noise clip: "tmp.wav" while it is written, named after its first and last record
    // when closed, deleted when it spans fewer than 3 records. Only once the log is started.
    // The worker writes it: the file follows a moment later (finishDiskWork()).
    void createAudioFile();
    void addAudioData(const std::int16_t* samples, std::int32_t count);
    void closeAudioFile();
    // Blocks until the worker has written what it was given (clips, syncs).
    void finishDiskWork();
    // Closes the clip and the log, and waits for the worker to finish.
    void closeAll();

    // Reads the log's header into header().
    foundation::Result<void> readHeader();
    // One value per complete record (the column's first double), in record order; empty when
    // the log is missing or damaged or has no column for bit.
    std::vector<double> readEventData(std::int32_t bit);

    // Reads "stats.dat" into stats() when it holds a valid record; returns whether it did.
    bool readStats();
    // Writes stats() to "stats.dat", replacing it.
    foundation::Result<void> writeStats();
    // The night's statistics: from "stats.dat", or fitted from the activity column and
    // written there when the file is missing or invalid (or holds a night of no length).
    const SleepStats& getStats();

    const std::filesystem::path& folderPath() const { return m_folderPath; }
    const NightLogHeader& header() const { return m_header; }
    const SleepStats& stats() const { return m_stats; }
    SleepStats& stats() { return m_stats; }
    const std::vector<RecordItemInfo>& columns() const { return m_columns; }
    std::int32_t recordSize() const { return m_recordSize; }
    std::int32_t recordCount() const { return m_recordCount; }
    // Whether the log has been started (by an event) and not closed.
    bool isLogOpen() const { return m_logFile >= 0 || m_logLaidOut; }
    // Why the night is not stored (whole): its log could not be made, or a write failed. Set
    // with the one line logged about it; cleared when a later event opens the log after all.
    const std::optional<foundation::Error>& storeError() const { return m_storeError; }
    bool hasAudioFile() const { return m_clipOpen; }
    std::int32_t audioPackets() const { return m_audioPackets; }

private:
    void layOutLog(std::int32_t slotMask);
    bool openLog();
    int createLog();
    void reportStoreError(foundation::Error error);
    void closeLog();
    void stopLogging(int errorNumber);
    void requestSync();

    std::filesystem::path m_folderPath;
    SleepStats m_stats;
    NightLogHeader m_header;
    std::vector<RecordItemInfo> m_columns;
    std::int32_t m_recordSize = 0;
    std::vector<double> m_record;            // the record being filled
    std::vector<std::uint8_t> m_recordBytes; // its encoding, reused for every record
    int m_logFile = -1;
    std::int64_t m_logLength = 0; // bytes of whole writes in the log
    bool m_logStopped = false;    // a write failed or the log was closed: no more records
    bool m_logOpened = false;     // this night has had a log
    std::optional<foundation::Error> m_storeError;
    // Syncs the log to the disk after each record; a sync still waiting covers later records.
    std::unique_ptr<DataFileWorker> m_worker;
    std::int32_t m_recordCount = 0;
    bool m_logLaidOut = false; // an event laid the log out; the file is made next
    bool m_clipOpen = false;   // a clip was handed to the worker and not closed
    std::int32_t m_audioPackets = 0;
    std::int32_t m_clipStart = 0;
};

} // namespace orvelle
