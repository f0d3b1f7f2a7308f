#include "tools/content-server/ContentTree.h"

#include <iostream>

// orvelle-make-content DIR: writes the content server's tree into DIR.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvelle-make-content DIR\n";
        return 2;
    }
    auto written = orvelle::ContentTree::write(argv[1]);
    if (!written) {
        std::cerr << "orvelle-make-content: " << written.error().message() << "\n";
        return 1;
    }
    return 0;
}
