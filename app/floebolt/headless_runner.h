// `floebolt --headless`: reads the input files, runs the headless game, writes a recording, prints the
// summary line; the exit status is non-zero when anything was logged as an error.
#pragma once

#include "app/floebolt/command_line.h"

class HeadlessRunner {
public:
    explicit HeadlessRunner(CommandLine line) : line_(std::move(line)) {}
    int Run();

private:
    CommandLine line_;
};
