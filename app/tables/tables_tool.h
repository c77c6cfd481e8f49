// floebolt-tables: enciphers remote tables, deciphers them for inspection and builds delivery texts.
//   floebolt-tables encode NAME < plain > ciphered
//   floebolt-tables decode NAME < ciphered > plain
//   floebolt-tables delivery VERSION DIR > delivery
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Runs one command line (without the program name); returns the exit status. Standard input and output
// are passed in so the tool can be driven from tests.
int RunTablesTool(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out, std::ostream& err);

std::string TablesToolUsage();
