#include "tools/content-server/ContentTree.h"

#include <iostream>
#include <string>

// orvelle-make-content DIR: writes the content server's tree into DIR.
// orvelle-make-content --bundle DIR: writes the bundle's copies of the catalogue and its pack
// pictures into DIR.
int main(int argc, char** argv) {
    bool bundle = argc == 3 && std::string(argv[1]) == "--bundle";
    if (argc != 2 && !bundle) {
        std::cerr << "usage: orvelle-make-content [--bundle] DIR\n";
        return 2;
    }
    auto written =
        bundle ? orvelle::ContentTree::writeBundleCopies(argv[2]) : orvelle::ContentTree::write(argv[1]);
    if (!written) {
        std::cerr << "orvelle-make-content: " << written.error().message() << "\n";
        return 1;
    }
    return 0;
}
