/*
 * Turns the command line into a running content server. The options and fault names are checked
 * first, then the extra pack is written under the root, and only then is the server built and
 * bound and its base URL printed. The main thread stays in run() while a second thread waits for a
 * signal and calls stop(). Exit status 2 means misuse, 1 a pack or bind failure, and 0 that run()
 * returned.
 */
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/ContentTree.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

// orvelle-content-server [--root DIR] [--port N] [--extra-pack MB] [--fault F]...: the
// project's own content server on 127.0.0.1. Its first output line is its base URL.
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::filesystem::path root = ORVELLE_CONTENT_TREE_DIR;
    int port = orvelle::ContentTree::defaultPort;
    int extraPack = 0;
    std::vector<std::string> faultNames;
    auto usage = [] {
        std::cerr
            << "usage: orvelle-content-server [--root DIR] [--port N] [--extra-pack MB] [--fault F]...\n";
        return 2;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // Options come in pairs, so a last word without a value is misuse, whatever the word is.
        if (i + 1 >= arguments.size())
            return usage();
        const std::string& value = arguments[++i];
        try {
            if (word == "--root")
                root = value;
            else if (word == "--port")
                port = std::stoi(value);
            else if (word == "--extra-pack")
                extraPack = std::stoi(value);
            else if (word == "--fault")
                faultNames.push_back(value);
            else
                return usage();
        } catch (const std::exception&) {
            // std::stoi throws for text that starts with no number and for one too large for an
            // int; both count as misuse.
            return usage();
        }
    }
    std::string error;
    auto faults = orvelle::ContentFaults::parse(faultNames, error);
    if (!faults) {
        std::cerr << "orvelle-content-server: " << error << "\n";
        return 2;
    }
    if (extraPack > 0) {
        if (auto written = orvelle::ContentTree::writeExtraPack(root, extraPack); !written) {
            std::cerr << "orvelle-content-server: " << written.error().message() << "\n";
            return 1;
        }
    }

    // SIGTERM and SIGINT end the server from a thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked before the server and the waiter exist, because new threads inherit the mask. An
    // unblocked thread could take the signal with its default action and end the process before
    // sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    orvelle::ContentServer server(root, *faults);
    if (extraPack > 0) {
        auto [product, details] = orvelle::ContentTree::extraPackEntries(extraPack);
        server.addCatalogueEntries(std::move(product), std::move(details));
    }
    if (auto bound = server.bind(port); !bound) {
        std::cerr << "orvelle-content-server: " << bound.error().message() << "\n";
        return 1;
    }
    // std::endl flushes, so a program reading this through a pipe gets the URL at once.
    std::cout << server.baseUrl() << std::endl;
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    server.run();
    // Ended other than by a signal: wake the waiter.
    kill(getpid(), SIGTERM);
    // If a signal ended the server, the waiter is already past sigwait, and the extra SIGTERM
    // merely stays pending because this thread blocks it.
    waiter.join();
    return 0;
}
