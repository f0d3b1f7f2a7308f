/*
 * Drives the asynchronous transfers on one thread with a libcurl multi handle. add() only queues a
 * transfer under the mutex and wakes the loop; run() then attaches it, drops cancelled ones, lets
 * libcurl work, completes what has ended and sleeps until something is due. The map of running
 * transfers belongs to that thread alone, so it needs no lock.
 */
#include "platform/net/NetworkThread.h"

#include "platform/net/AsyncTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <pthread.h>

namespace net {

NetworkThread& NetworkThread::shared() {
    static NetworkThread thread;
    return thread;
}

NetworkThread::NetworkThread() {
    CurlTransfer::initialiseLibrary();
    m_multi = curl_multi_init();
    // Started last, because run() uses m_multi at once.
    m_thread = std::thread([this] { run(); });
}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    // The loop must have ended before the multi handle it uses is freed.
    m_thread.join();
    curl_multi_cleanup(m_multi);
}

void NetworkThread::add(std::shared_ptr<AsyncTransfer> transfer) {
    {
        std::lock_guard lock(m_mutex);
        m_added.push_back(std::move(transfer));
    }
    wake();
}

void NetworkThread::wake() {
    // libcurl allows this call from any thread. A wake-up sent while the loop is not yet polling
    // makes its next poll return at once, so nothing queued in between is left waiting.
    curl_multi_wakeup(m_multi);
}

void NetworkThread::run() {
    pthread_setname_np(pthread_self(), "orvelle-net");
    std::map<CURL*, std::shared_ptr<AsyncTransfer>> running;
    auto drop = [&](std::map<CURL*, std::shared_ptr<AsyncTransfer>>::iterator entry) {
        // Detached first: the reset destroys the CurlTransfer and with it the easy handle.
        curl_multi_remove_handle(m_multi, entry->first);
        entry->second->transfer.reset();
        return running.erase(entry);
    };

    for (;;) {
        std::vector<std::shared_ptr<AsyncTransfer>> added;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            added.swap(m_added);
        }
        for (auto& transfer : added) {
            if (transfer->isCancelled())
                continue;
            CURL* handle = transfer->transfer->handle();
            if (curl_multi_add_handle(m_multi, handle) != CURLM_OK) {
                auto failed = transfer->transfer->finish(CURLE_OUT_OF_MEMORY);
                transfer->transfer.reset();
                transfer->complete(std::move(failed));
                continue;
            }
            running.emplace(handle, std::move(transfer));
        }
        for (auto entry = running.begin(); entry != running.end();)
            entry = entry->second->isCancelled() ? drop(entry) : std::next(entry);

        int stillRunning = 0;
        curl_multi_perform(m_multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto entry = running.find(message->easy_handle);
            if (entry == running.end())
                continue;
            // This copy keeps the transfer alive once drop() erases its map entry. The result code
            // is also read before drop(), since removing the handle invalidates `message`.
            std::shared_ptr<AsyncTransfer> transfer = entry->second;
            auto result = transfer->transfer->finish(message->data.result);
            drop(entry);
            transfer->complete(std::move(result));
        }
        // Waits for the sockets, for libcurl's own timers, for body bytes held back to be
        // due, or for wake().
        double wait = 1;
        for (auto& [handle, transfer] : running)
            if (double due = transfer->postHeldData(); due >= 0)
                wait = std::min(wait, due);
        // Rounded up so as not to wake before the data is due: 0.0125 s waits 13 ms.
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(std::ceil(wait * 1000)), nullptr);
    }

    // Transfers still running at the stop are detached and freed without a call to complete().
    for (auto entry = running.begin(); entry != running.end();)
        entry = drop(entry);
}

} // namespace net
