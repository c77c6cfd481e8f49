#include "engine/crypto/base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kPad = 0xFD;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    table['-'] = 62;
    table['='] = kPad;
    for (unsigned char c : {' ', '\t', '\r', '\n'}) table[c] = kSkip;
    return table;
}

constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes, char plusAs) {
    char alphabet[64];
    for (int i = 0; i < 64; ++i) alphabet[i] = kAlphabet[i];
    alphabet[62] = plusAs;

    std::string out;
    out.resize((bytes.size() + 2) / 3 * 4);
    char* o = out.data();
    std::size_t i = 0;
    const std::uint8_t* p = bytes.data();
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{p[i]} << 16;
        if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
        *o++ = alphabet[(v >> 18) & 63];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t quad = 0;
    int filled = 0;   // symbols in the current group of four
    int padding = 0;  // "=" seen; only more "=" or blanks may follow
    for (unsigned char c : text) {
        const std::uint8_t v = kDecode[c];
        if (v == kSkip) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            // "=" may only fill the third and fourth places of the last group.
            if (filled < 2) return std::nullopt;
            ++padding;
            ++filled;
        } else {
            if (padding > 0) return std::nullopt;
            quad = (quad << 6) | v;
            ++filled;
        }
        if (filled == 4) {
            const int pads = padding;
            quad <<= 6 * pads;
            out.push_back(static_cast<std::uint8_t>(quad >> 16));
            if (pads < 2) out.push_back(static_cast<std::uint8_t>(quad >> 8));
            if (pads < 1) out.push_back(static_cast<std::uint8_t>(quad));
            quad = 0;
            filled = 0;
            if (pads > 0) padding = 3;  // the text must end here (blanks aside)
        }
    }
    if (filled != 0) return std::nullopt;
    return out;
}

}  // namespace engine
