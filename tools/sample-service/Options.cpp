#include "Options.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace PellarSample {

namespace {

// An installed binary finds the fixtures installed beside it; a build-tree
// binary falls back to the source folder.
std::filesystem::path defaultDataFolder()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = executable.parent_path().parent_path() / PELLAR_SAMPLE_INSTALLED_FIXTURES;
        if (std::filesystem::is_directory(installed, error))
            return installed;
    }
    return PELLAR_SAMPLE_SOURCE_FIXTURES;
}

} // namespace

std::string Options::usage()
{
    return "usage: pellar-sample-service [--port N] [--data DIR] [--log FILE] [--test-mode] [--exit-on-stdin-eof]\n"
           "  --port N             port on 127.0.0.1 (default 0: a free one)\n"
           "  --data DIR           fixture folder (default: the installed or source fixtures)\n"
           "  --log FILE           write every request as a JSON line to FILE\n"
           "  --test-mode          fixed sign-in codes and other test conveniences\n"
           "  --exit-on-stdin-eof  stop when standard input closes\n";
}

std::optional<Options> Options::parse(int argc, char **argv, std::string &message, int &exitCode)
{
    Options options;
    options.dataFolder = defaultDataFolder();
    auto fail = [&](const std::string &what) {
        message = "pellar-sample-service: " + what + "\n" + usage();
        exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (argument == "--help" || argument == "-h") {
            message = usage();
            exitCode = 0;
            return std::nullopt;
        } else if (argument == "--port") {
            const auto text = value();
            int port = -1;
            const auto end = text ? text->data() + text->size() : nullptr;
            const auto parsed = text ? std::from_chars(text->data(), end, port) : std::from_chars_result{};
            if (!text || parsed.ec != std::errc{} || parsed.ptr != end || port < 0 || port > 65535)
                return fail("--port needs a number from 0 to 65535");
            options.port = port;
        } else if (argument == "--data") {
            const auto text = value();
            if (!text)
                return fail("--data needs a folder");
            options.dataFolder = std::filesystem::path(*text);
        } else if (argument == "--log") {
            const auto text = value();
            if (!text)
                return fail("--log needs a file");
            options.logFile = *text;
        } else if (argument == "--test-mode") {
            options.testMode = true;
        } else if (argument == "--exit-on-stdin-eof") {
            options.exitOnStdinEof = true;
        } else {
            return fail("unknown argument " + std::string(argument));
        }
    }
    return options;
}

} // namespace PellarSample
