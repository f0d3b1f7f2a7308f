#include "engine/DataFile.h"

#include "engine/DataFileWorker.h"
#include "engine/EventRecorder.h"
#include "engine/SleepCycleFit.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace orvelle {
namespace {

constexpr const char* LogFileName = "eventlog.dat";
constexpr const char* StatsFileName = "stats.dat";
constexpr std::int32_t HeaderSize = 12;
constexpr std::int32_t MissingValue = -1; // a column's value with no recent event
constexpr std::int32_t RecordsUntilMissing = 10;
// The largest log read: 256 MiB, weeks of records of the widest kind.
constexpr std::size_t LargestLog = std::size_t(256) << 20;
constexpr unsigned StatsFileMode = 0644;
constexpr std::int32_t LoggedKinds = 0x3F;           // kinds 1 ... 32 are the ones a log can hold
constexpr std::int64_t LargestGmtOffset = 18 * 3600; // no zone lies further from GMT
constexpr double OnsetStep = 0.000001;               // seconds between the names of nights of one onset
constexpr int MaxFolderAttempts = 1000;

// The width of a kind's column as stored in every log, whatever the event table says now.
std::int32_t storedColumnSize(std::int32_t bit) {
    switch (bit) {
    case ER_EVENT_CAMERA_CHANGE:
    case ER_EVENT_NOISE_LEVEL:
    case ER_EVENT_ACTIVITY:
    case ER_EVENT_MOTION_LEVEL:
    case ER_EVENT_RECENT_MOTION:
        return 8;
    case ER_EVENT_ACCELERATION:
        return 24;
    default:
        return 0;
    }
}

bool isValidLogMask(std::int32_t mask) {
    return (mask & ~LoggedKinds) == 0;
}

void putInt32(std::uint8_t* at, std::int32_t value) {
    auto bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(bits >> (8 * i));
}

void putDouble(std::uint8_t* at, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        at[i] = std::uint8_t(bits >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(at[i]) << (8 * i);
    return std::int32_t(bits);
}

double getDouble(const std::uint8_t* at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(at[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

// The header of the log at path.
foundation::Result<NightLogHeader> readLogHeader(const std::filesystem::path& path) {
    auto bytes = foundation::File::readStart(path, HeaderSize);
    if (!bytes)
        return foundation::Error(fmt::format("read night log header: {}", bytes.error().message()));
    if (bytes->size() < std::size_t(HeaderSize))
        return foundation::Error(
            fmt::format("read night log header: only {} of {} bytes", bytes->size(), HeaderSize));
    NightLogHeader header{getDouble(bytes->data()), getInt32(bytes->data() + 8)};
    if (!isValidLogMask(header.eventMask))
        return foundation::Error(
            fmt::format("read night log header: unknown column mask {:#x}", header.eventMask));
    return header;
}

std::array<std::uint8_t, SleepStats::FileSize> encodeStats(const SleepStats& stats) {
    std::array<std::uint8_t, SleepStats::FileSize> bytes{};
    putInt32(&bytes[0], stats.cycles);
    putInt32(&bytes[4], stats.lengthSeconds);
    for (int i = 0; i < SleepStats::MaxCycles; ++i)
        putInt32(&bytes[std::size_t(8 + 4 * i)], stats.cycleMinutes[std::size_t(i)]);
    putDouble(&bytes[228], stats.score);
    putInt32(&bytes[236], stats.gmtOffset);
    return bytes;
}

SleepStats decodeStats(const std::uint8_t* bytes) {
    SleepStats stats;
    stats.cycles = getInt32(bytes);
    stats.lengthSeconds = getInt32(bytes + 4);
    for (int i = 0; i < SleepStats::MaxCycles; ++i)
        stats.cycleMinutes[std::size_t(i)] = getInt32(bytes + 8 + 4 * i);
    stats.score = getDouble(bytes + 228);
    stats.gmtOffset = getInt32(bytes + 236);
    return stats;
}

} // namespace

DataFile::DataFile(std::filesystem::path folderPath, double startTime) : m_folderPath(std::move(folderPath)) {
    m_header.startTime = startTime;
}

DataFile::~DataFile() {
    closeAll();
}

void DataFile::_processSaveInfo(EventRecorder&, ProcessInfo& slot, std::int32_t eventBit) {
    if (slot.userData)
        static_cast<DataFile*>(slot.userData)->processSaveInfo(slot, eventBit);
}

void DataFile::reportStoreError(foundation::Error error) {
    // One line a night: a log that cannot be made is tried again with every event.
    if (!m_storeError)
        foundation::log(error.message());
    m_storeError = std::move(error);
}

int DataFile::createLog() {
    // A night never writes into another night's folder (two nights with the same onset, a
    // clock set back): a folder that already holds a log or statistics belongs to an earlier
    // night, and this one takes the next free name, its onset plus one microsecond.
    for (int attempt = 0; attempt < MaxFolderAttempts; ++attempt) {
        std::filesystem::path path = m_folderPath / LogFileName;
        std::error_code error;
        bool taken = std::filesystem::exists(m_folderPath / StatsFileName, error);
        int file =
            taken ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
        if (file >= 0) {
            m_storeError.reset();
            return file;
        }
        if (!taken && errno != EEXIST) {
            reportStoreError(foundation::Error(fmt::format("night log {}: {}; the night is not stored",
                                                           path.string(), std::strerror(errno))));
            return -1;
        }
        std::string name = m_folderPath.filename().string();
        double onset = 0;
        auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), onset);
        if (failed != std::errc() || end != name.data() + name.size()) {
            reportStoreError(foundation::Error(fmt::format(
                "night folder {} holds another night; the night is not stored", m_folderPath.string())));
            return -1;
        }
        m_folderPath = m_folderPath.parent_path() / fmt::format("{:f}", onset + OnsetStep);
        m_header.startTime += OnsetStep;
        std::filesystem::create_directory(m_folderPath, error);
    }
    reportStoreError(foundation::Error(
        fmt::format("night folder {}: no free name; the night is not stored", m_folderPath.string())));
    return -1;
}

void DataFile::prepareRecording() {
    if (m_worker)
        return;
    m_worker = std::make_unique<DataFileWorker>(m_folderPath);
    // Room for the widest log (every kind a log can hold), so that laying it out allocates
    // nothing.
    std::int32_t widest = 0;
    for (std::int32_t bit = 1; bit & LoggedKinds; bit <<= 1)
        widest += storedColumnSize(bit);
    m_columns.reserve(std::size_t(std::popcount(std::uint32_t(LoggedKinds))));
    m_record.reserve(std::size_t(widest / 8));
    m_recordBytes.reserve(std::size_t(widest));
}

void DataFile::layOutLog(std::int32_t slotMask) {
    // In memory only, into room made at construction: this may run on the audio thread.
    m_clipOpen = false;
    m_recordCount = 0;
    m_recordSize = 0;
    m_columns.clear();
    // Audio samples and camera frames are never logged: a column holds one value.
    std::int32_t mask = slotMask & LoggedKinds;
    for (std::int32_t bit = 1; bit <= ER_EVENT_CAMERA_FRAME; bit <<= 1) {
        if (!(mask & bit))
            continue;
        std::int32_t size = storedColumnSize(bit);
        m_columns.push_back({EventInfo{bit, size}, m_recordSize / 8, 100, true});
        m_recordSize += size;
    }
    m_record.assign(std::size_t(m_recordSize / 8), 0.0);
    m_recordBytes.assign(std::size_t(m_recordSize), 0);
    m_header.eventMask = mask;
    m_logLaidOut = true;
}

bool DataFile::openLog() {
    m_logLaidOut = false;
    if (m_logStopped)
        return false;
    int file = createLog();
    if (file < 0)
        return false; // the next event tries again
    m_logOpened = true;
    m_logLength = 0;
    // The night may have moved to a free folder name: its clips follow it.
    prepareRecording();
    m_worker->moveTo(m_folderPath);

    std::uint8_t header[HeaderSize];
    putDouble(header, m_header.startTime);
    putInt32(header + 8, m_header.eventMask);
    m_logFile = file;
    if (!foundation::File::writeAll(file, header)) {
        stopLogging(errno);
        return false;
    }
    m_logLength += HeaderSize;
    return true;
}

void DataFile::processSaveInfo(const ProcessInfo& slot, std::int32_t eventBit) {
    // The first event lays the log out; the file itself is made by the next writeSample (or
    // closeAll), never on the thread of an event, which may be the audio thread.
    if (m_logFile < 0 && !m_logLaidOut) {
        if (m_logStopped)
            return;
        prepareRecording();
        layOutLog(slot.eventMask);
    }
    if (slot.buffer.elementSize() < 8)
        return;
    double value;
    std::memcpy(&value, slot.buffer.data(), sizeof value);
    auto column = std::find_if(m_columns.begin(), m_columns.end(),
                               [&](const RecordItemInfo& item) { return item.eventInfo.mask == eventBit; });
    if (column == m_columns.end())
        return;
    double& stored = m_record[std::size_t(column->offset)];
    if (column->fresh || value > stored) {
        stored = value;
        column->fresh = false;
    }
    column->sinceEvent = 0;
}

void DataFile::writeSample() {
    if (m_logLaidOut)
        openLog();
    if (m_logFile < 0)
        return;
    for (RecordItemInfo& column : m_columns) {
        if (column.sinceEvent < RecordsUntilMissing + 1)
            ++column.sinceEvent;
        if (column.sinceEvent > RecordsUntilMissing)
            m_record[std::size_t(column.offset)] = MissingValue;
    }
    for (std::size_t i = 0; i < m_record.size(); ++i)
        putDouble(&m_recordBytes[i * 8], m_record[i]);
    if (!foundation::File::writeAll(m_logFile, m_recordBytes)) {
        stopLogging(errno);
        return;
    }
    requestSync();
    m_logLength += m_recordSize;
    ++m_recordCount;
    for (RecordItemInfo& column : m_columns)
        column.fresh = true;
}

void DataFile::requestSync() {
    // The record reaches the disk well before the next second, so that a power cut loses at
    // most the record being written. Records written faster than the disk syncs (a night
    // replayed at full speed) share one sync.
    prepareRecording();
    m_worker->requestSync(m_logFile);
}

void DataFile::stopLogging(int errorNumber) {
    // A partly written record would shift every later one: cut the log back to its last
    // whole record and write no more this night.
    std::filesystem::path path = m_folderPath / LogFileName;
    if (::ftruncate(m_logFile, m_logLength) != 0)
        foundation::logf("cut night log {} back: {}", path.string(), std::strerror(errno));
    reportStoreError(
        foundation::Error(fmt::format("write night log {}: {}; the log ends after record {}", path.string(),
                                      std::strerror(errorNumber), m_recordCount)));
    closeLog();
    m_logStopped = true;
}

void DataFile::closeLog() {
    // The worker holds the file's descriptor: it finishes before the file closes.
    if (m_worker)
        m_worker->waitUntilIdle();
    if (m_logFile >= 0)
        ::close(m_logFile);
    m_logFile = -1;
}

void DataFile::createAudioFile() {
    if (m_logFile < 0 && !m_logLaidOut)
        return;
    closeAudioFile();
    m_audioPackets = 0;
    m_clipStart = std::max(m_recordCount - 1, 0);
    prepareRecording();
    // A clip the worker cannot take is skipped: its writes do nothing.
    m_clipOpen = m_worker->openClip();
}

void DataFile::addAudioData(const std::int16_t* samples, std::int32_t count) {
    if (!m_clipOpen)
        return;
    m_audioPackets += m_worker->appendSamples(samples, count);
}

void DataFile::closeAudioFile() {
    if (!m_clipOpen)
        return;
    m_clipOpen = false;
    // The clip's name is fixed now, from the records written so far.
    m_worker->closeClip(m_clipStart, m_recordCount, m_recordCount - m_clipStart >= 3);
}

void DataFile::finishDiskWork() {
    if (m_worker)
        m_worker->waitUntilIdle();
}

void DataFile::closeAll() {
    closeAudioFile();
    // A log laid out by an event that came after the last record still gets its header.
    if (m_logLaidOut)
        openLog();
    // A closed night stays closed: a late event must not start a second log.
    if (m_logOpened)
        m_logStopped = true;
    closeLog();
    finishDiskWork();
    m_worker.reset();
    m_record.clear();
    m_record.shrink_to_fit();
}

foundation::Result<void> DataFile::readHeader() {
    auto header = readLogHeader(m_folderPath / LogFileName);
    if (!header)
        return header.error();
    m_header = *header;
    return {};
}

std::vector<double> DataFile::readEventData(std::int32_t bit) {
    auto log = foundation::File::read(m_folderPath / LogFileName, LargestLog);
    if (!log || log->size() < std::size_t(HeaderSize))
        return {};
    NightLogHeader header{getDouble(log->data()), getInt32(log->data() + 8)};
    if (!isValidLogMask(header.eventMask))
        return {};
    m_header = header;
    std::int32_t width = storedColumnSize(bit);
    if (width == 0 || !(m_header.eventMask & bit))
        return {};
    std::size_t recordSize = 0, columnOffset = 0;
    for (std::int32_t kind = 1; kind & LoggedKinds; kind <<= 1) {
        if (!(m_header.eventMask & kind))
            continue;
        if (kind < bit)
            columnOffset += std::size_t(storedColumnSize(kind));
        recordSize += std::size_t(storedColumnSize(kind));
    }
    // Every complete record; an incomplete last one is left out.
    std::size_t records = (log->size() - HeaderSize) / recordSize;
    std::vector<double> values(records);
    for (std::size_t i = 0; i < records; ++i)
        values[i] = getDouble(log->data() + HeaderSize + i * recordSize + columnOffset);
    return values;
}

bool DataFile::readStats() {
    // A file of any other size than one record's is not a record.
    auto bytes = foundation::File::read(m_folderPath / StatsFileName, SleepStats::FileSize);
    if (!bytes || bytes->size() != std::size_t(SleepStats::FileSize))
        return false;
    SleepStats stats = decodeStats(bytes->data());
    // Records from other installations or a damaged disk: impossible values count as absent.
    if (stats.cycles < 0 || stats.cycles > SleepStats::MaxCycles || stats.lengthSeconds < 0 ||
        std::abs(std::int64_t(stats.gmtOffset)) > LargestGmtOffset)
        return false;
    m_stats = stats;
    return true;
}

foundation::Result<void> DataFile::writeStats() {
    // Replaced whole and synced, so that a crash leaves the old record or the new one.
    auto bytes = encodeStats(m_stats);
    return foundation::File::writeAtomically(m_folderPath / StatsFileName, bytes, StatsFileMode);
}

const SleepStats& DataFile::getStats() {
    if (m_stats.lengthSeconds == 0)
        readStats();
    if (m_stats.lengthSeconds == 0) {
        std::vector<double> activity = readEventData(ER_EVENT_ACTIVITY);
        // The header read with the column (or given when recording) knows the night's onset.
        std::optional<double> onset;
        if (m_header.startTime != 0)
            onset = m_header.startTime;
        calcSleepStats(m_stats, activity, onset);
        // A night that could not be stored has said so already, and has no folder to write to.
        bool unstored = m_storeError && !m_logOpened;
        if (auto written = unstored ? foundation::Result<void>{} : writeStats(); !written)
            foundation::log(written.error().message());
    }
    return m_stats;
}

} // namespace orvelle
