// Runs a program to its end without a shell (its arguments as given), its standard input empty and its
// standard output into a file: for tests and benchmarks that need what a real binary writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramOutput {
    bool append = false;      // add to the file instead of writing it anew
    bool withErrors = false;  // standard error into the file too (else discarded)
};

// The exit status, or -1 when it could not be started or did not exit by itself.
int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& standardOutput,
               ProgramOutput output = {});

}  // namespace test_support
