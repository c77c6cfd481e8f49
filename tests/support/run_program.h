// Runs a program to its end without a shell (its arguments as given), its standard output into a file and
// its standard error discarded: for tests and benchmarks that need what a real binary writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The exit status, or -1 when it could not be started or did not exit by itself.
int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& standardOutput);

}  // namespace test_support
