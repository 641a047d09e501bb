#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace PellarSample {

// The command line. Endpoint families read the flags that concern them
// (testMode: fixed sign-in codes and the like).
struct Options final {
    int port = 0;
    std::filesystem::path dataFolder;
    std::string logFile;
    bool testMode = false;
    bool exitOnStdinEof = false;

    // Absent after --help or on a usage error; the text to print goes to
    // `message` (and the exit code to use to `exitCode`).
    static std::optional<Options> parse(int argc, char **argv, std::string &message, int &exitCode);
    static std::string usage();
};

} // namespace PellarSample
