#include "tools/night/ReplayMicrophone.h"

#include "platform/foundation/Clock.h"
#include "platform/media/FileMicrophone.h"

namespace orvelle {
namespace {

// A block is handed on this long after its last frame, so that the file backend, which
// counts whole frames from its own start, never finds it a rounding error short.
constexpr double DeliveryLag = 1e-6; // seconds

} // namespace

ReplayMicrophone::ReplayMicrophone(std::shared_ptr<foundation::RunLoop> loop) : m_loop(std::move(loop)) {}

std::unique_ptr<ReplayMicrophone> ReplayMicrophone::ofFile(const std::filesystem::path& path,
                                                           std::shared_ptr<foundation::RunLoop> loop) {
    std::unique_ptr<ReplayMicrophone> microphone(new ReplayMicrophone(std::move(loop)));
    media::MicrophoneOptions options;
    options.file = path;
    options.interval = 0; // no timer of its own: delivered from here
    microphone->m_file = std::make_unique<media::FileMicrophone>(options);
    microphone->m_file->setBlockHandler([raw = microphone.get()](const std::int16_t* samples, int frames) {
        raw->deliver(samples, std::size_t(frames));
    });
    return microphone;
}

std::unique_ptr<ReplayMicrophone> ReplayMicrophone::ofBlocks(BlockSource source,
                                                             std::shared_ptr<foundation::RunLoop> loop) {
    std::unique_ptr<ReplayMicrophone> microphone(new ReplayMicrophone(std::move(loop)));
    microphone->m_source = std::move(source);
    return microphone;
}

ReplayMicrophone::~ReplayMicrophone() {
    stop();
}

foundation::Result<void> ReplayMicrophone::start() {
    foundation::Result<void> started;
    m_loop->performAndWait([&] {
        if (m_running)
            return;
        if (m_file) {
            started = m_file->start();
            if (!started)
                return;
        }
        m_running = true;
        m_nextBlock = 0;
        m_startTime = foundation::Clock::shared().monotonic();
        arm();
    });
    return started;
}

bool ReplayMicrophone::stop() {
    bool wasRunning = false;
    // On the loop, so that no block is being delivered once this returns.
    m_loop->performAndWait([&] {
        wasRunning = m_running;
        m_running = false;
        m_timer.cancel();
        if (m_file)
            m_file->stop();
    });
    return wasRunning;
}

void ReplayMicrophone::arm() {
    double due = m_startTime + double((m_nextBlock + 1) * BlockFrames) / sampleRate + DeliveryLag;
    // The timer is cancelled on the loop before this object goes (stop).
    m_timer = m_loop->schedule(due - foundation::Clock::shared().monotonic(), [this] { deliverDue(); });
}

void ReplayMicrophone::deliverDue() {
    if (!m_running)
        return;
    if (m_file) {
        m_file->deliverDue();
    } else {
        m_source(m_nextBlock, m_block.data());
        deliver(m_block.data(), m_block.size());
    }
    ++m_nextBlock;
    arm();
}

} // namespace orvelle
