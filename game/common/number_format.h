// The number formats the game shows: "{0:000000000}" (zero-padded), "{0:#,##0}" (grouped),
// "{0:0.00}" / "{0:0}" (fixed decimals). Each writes into a caller's string, reusing its capacity, so
// labels that change every frame allocate nothing.
#pragma once

#include <cstdint>
#include <string>

namespace NumberFormat {

// At least `digits` digits, zero-padded; longer numbers keep all their digits ("{0:000000000}", "{0:00}").
void ZeroPadded(std::string& out, std::uint64_t value, int digits);
// Thousands separated by commas ("{0:#,##0}"): 1234567 -> "1,234,567".
void Grouped(std::string& out, std::uint64_t value);
void Grouped(std::string& out, std::int64_t value);
// Fixed decimals, rounded half away from zero ("{0:0.00}", "{0:0}"); non-finite values print as "0".
void Fixed(std::string& out, double value, int decimals);

// Conveniences that return a new string, for code off the per-frame path.
std::string ZeroPadded(std::uint64_t value, int digits);
std::string Grouped(std::uint64_t value);
std::string Fixed(double value, int decimals);

}  // namespace NumberFormat
