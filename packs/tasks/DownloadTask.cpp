/*
 * Gathers a response body in memory while runTransfer() blocks the worker, then reports once. The
 * callbacks may capture main()'s locals by reference because they run on this same worker during
 * that wait.
 */
#include "packs/tasks/DownloadTask.h"

namespace packs {

std::shared_ptr<DownloadTask> DownloadTask::taskWithUrl(std::string url) {
    return std::make_shared<DownloadTask>(std::move(url));
}

void DownloadTask::main() {
    auto request = net::HttpRequest::get(m_url);
    request.timeout = m_timeout;
    foundation::Data data;
    bool complete = false;
    net::HttpClient::Callbacks callbacks;
    callbacks.onResponse = [&](const net::HttpResponse&) { data.clear(); };
    callbacks.onData = [&](std::string_view piece) { data.insert(data.end(), piece.begin(), piece.end()); };
    callbacks.onComplete = [&](foundation::Result<net::HttpResponse> result) {
        complete = result && result->statusCode >= 200 && result->statusCode < 300;
    };
    runTransfer(std::move(request), std::move(callbacks));
    // An empty 200 reply therefore gives a null Value, just like a 404.
    if (complete && !data.empty())
        performCallback(foundation::Value(std::move(data)));
    else
        performCallback(foundation::Value());
}

} // namespace packs
