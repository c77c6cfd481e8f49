// An address range in CIDR form ("10.0.0.0/8", "::1/128", or one address alone), and whether a peer's
// address lies in it. IPv4 peers seen as IPv6 ("::ffff:10.1.2.3") count as their IPv4 address.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

class AddressRange {
public:
    // None when the text is not an address with an optional "/bits" in range.
    static std::optional<AddressRange> Parse(std::string_view text);

    bool Contains(std::string_view address) const;

private:
    // 16 bytes; an IPv4 address is kept in its IPv6-mapped form, so one comparison serves both.
    static std::optional<std::array<std::uint8_t, 16>> ReadAddress(std::string_view text, bool& isV4);

    std::array<std::uint8_t, 16> network_{};
    int bits_ = 128;  // of the 16-byte form
};

}  // namespace server
