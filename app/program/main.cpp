/*
 * Passes the arguments after the program's name to runProgram and returns its result.
 */
#include "app/program/Program.h"

int main(int argc, char** argv) {
    return orvelle::runProgram(std::vector<std::string>(argv + 1, argv + argc));
}
