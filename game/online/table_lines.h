// The lines of a deciphered remote table: line 0 is a header and is never handed on; empty lines are
// skipped; carriage returns are removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Calls `handle` with each data line of `plainText` in order; returns how many lines it handed on.
// A line that holds nothing but carriage returns counts as empty.
int ForEachTableLine(std::string_view plainText, const std::function<void(const std::string&)>& handle);
