/*
 * Turns address text into sixteen bytes and compares ranges bit by bit under a prefix mask.
 * Parsing and matching go through the same reader, so IPv4 and IPv6 end up in one form and one
 * loop serves both. Parse clears the host bits once, and Contains relies on that when it masks
 * only the peer's side.
 */
#include "server/operations/address_range.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace server {

std::optional<std::array<std::uint8_t, 16>> AddressRange::ReadAddress(std::string_view text, bool& isV4) {
    // 45 characters is the longest text form of an IPv6 address, so longer input is refused before
    // it is copied. The copy exists because inet_pton needs a terminated string.
    if (text.empty() || text.size() > 45) return std::nullopt;
    const std::string copy(text);
    std::array<std::uint8_t, 16> bytes{};
    in_addr v4{};
    if (::inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
        bytes[10] = bytes[11] = 0xFF;
        std::memcpy(bytes.data() + 12, &v4, 4);
        isV4 = true;
        return bytes;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, copy.c_str(), &v6) == 1) {
        std::memcpy(bytes.data(), &v6, 16);
        static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        isV4 = std::memcmp(bytes.data(), kMapped, 12) == 0;
        return bytes;
    }
    return std::nullopt;
}

std::optional<AddressRange> AddressRange::Parse(std::string_view text) {
    const auto slash = text.find('/');
    bool isV4 = false;
    const auto address = ReadAddress(text.substr(0, slash), isV4);
    if (!address) return std::nullopt;
    const int maxBits = isV4 ? 32 : 128;
    int bits = maxBits;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        // from_chars accepts a minus sign, hence the test for negative values below; comparing the
        // end pointer refuses trailing text such as "8x".
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (digits.empty() || digits.size() > 3 || error != std::errc() || end != digits.data() + digits.size() ||
            bits < 0 || bits > maxBits)
            return std::nullopt;
    }
    AddressRange range;
    range.bits_ = isV4 ? bits + 96 : bits;
    range.network_ = *address;
    for (int i = 0; i < 16; ++i) {  // the host part is not part of the range
        const int keep = std::clamp(range.bits_ - i * 8, 0, 8);
        range.network_[i] &= static_cast<std::uint8_t>(0xFF00 >> keep);
    }
    return range;
}

bool AddressRange::Contains(std::string_view text) const {
    bool isV4 = false;
    const auto address = ReadAddress(text, isV4);
    if (!address) return false;
    for (int i = 0; i < 16; ++i) {
        const int keep = std::clamp(bits_ - i * 8, 0, 8);
        if (((*address)[i] & static_cast<std::uint8_t>(0xFF00 >> keep)) != network_[i]) return false;
    }
    return true;
}

}  // namespace server
