/*
 * Turns numbers into label text: Digits writes the decimal digits backwards into a stack buffer,
 * and the public functions append them to the caller's string with padding, commas, a sign or a
 * decimal point. The versions that return a string wrap the ones that write in place.
 */
#include "game/common/number_format.h"

#include <cmath>

namespace NumberFormat {
namespace {

// Writes the decimal digits of value into buf from the end; returns the count.
int Digits(std::uint64_t value, char (&buf)[24]) {
    // The digits fill the last n places, so callers read from buf + 24 - n. A 64-bit value has at
    // most 20 digits, which fits, and the do-while makes 0 give one digit.
    int n = 0;
    do {
        buf[23 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return n;
}

}  // namespace

void ZeroPadded(std::string& out, std::uint64_t value, int digits) {
    char buf[24];
    const int n = Digits(value, buf);
    out.clear();
    for (int i = n; i < digits; ++i) out.push_back('0');
    out.append(buf + 24 - n, static_cast<std::size_t>(n));
}

void Grouped(std::string& out, std::uint64_t value) {
    char buf[24];
    const int n = Digits(value, buf);
    out.clear();
    for (int i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits still to come, itself included, are a
        // multiple of three: 1234567 has n = 7, so commas fall at i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(buf[24 - n + i]);
    }
}

void Grouped(std::string& out, std::int64_t value) {
    if (value >= 0) return Grouped(out, static_cast<std::uint64_t>(value));
    std::string digits;
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing; -5 becomes 4, then
    // 5.
    Grouped(digits, static_cast<std::uint64_t>(-(value + 1)) + 1);
    out = "-" + digits;
}

void Fixed(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    if (decimals < 0) decimals = 0;
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const bool negative = value < 0;
    // Round half away from zero on the scaled value; a tiny nudge absorbs binary error (2.675 -> 2.68).
    const double scaled = std::floor(std::fabs(value) * scale + 0.5 + 1e-9);
    const auto whole = static_cast<std::uint64_t>(scaled / scale);
    // The digits after the point, as a whole number: 2.675 with two decimals scales to 268, giving
    // whole 2 and fraction 68.
    const auto fraction = static_cast<std::uint64_t>(scaled - static_cast<double>(whole) * scale);
    out.clear();
    // The sign depends on the rounded value, so -0.001 with two decimals prints "0.00", not
    // "-0.00".
    if (negative && scaled > 0) out.push_back('-');
    char buf[24];
    const int n = Digits(whole, buf);
    out.append(buf + 24 - n, static_cast<std::size_t>(n));
    if (decimals > 0) {
        out.push_back('.');
        const int m = Digits(fraction, buf);
        // Restores the fraction's leading zeros: 5 with two decimals becomes "05".
        for (int i = m; i < decimals; ++i) out.push_back('0');
        out.append(buf + 24 - m, static_cast<std::size_t>(m));
    }
}

std::string ZeroPadded(std::uint64_t value, int digits) {
    std::string s;
    ZeroPadded(s, value, digits);
    return s;
}
std::string Grouped(std::uint64_t value) {
    std::string s;
    Grouped(s, value);
    return s;
}
std::string Fixed(double value, int decimals) {
    std::string s;
    Fixed(s, value, decimals);
    return s;
}

}  // namespace NumberFormat
