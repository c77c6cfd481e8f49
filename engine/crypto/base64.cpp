#include "engine/crypto/base64.h"

#include <array>
#include <cstring>
#include <memory>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// These three markers have the top two bits set, while symbol values 0 to 63 have them clear, so
// one mask tells them apart.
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

// Three input bytes become two 12-bit halves; each half's two output characters come from one table.
struct PairTable {
    std::array<std::uint16_t, 4096> pairs{};
    explicit PairTable(char plusAs) {
        char alphabet[64];
        for (int i = 0; i < 64; ++i) alphabet[i] = kAlphabet[i];
        alphabet[62] = plusAs;
        for (int v = 0; v < 4096; ++v) {
            const char two[2] = {alphabet[v >> 6], alphabet[v & 63]};
            // Copied as bytes, and read back the same way, so the character order doesn't depend
            // on the machine's byte order. Entry 0x4D6 splits into 19 and 22, giving TW.
            std::memcpy(&pairs[static_cast<std::size_t>(v)], two, 2);
        }
    }
};

const PairTable& PairsFor(char plusAs) {
    static const PairTable plus('+');
    static const PairTable minus('-');
    if (plusAs == '+') return plus;
    if (plusAs == '-') return minus;
    // Any other stand-in: built on first use per thread and character.
    thread_local std::unique_ptr<PairTable> other;
    thread_local char otherFor = 0;
    if (!other || otherFor != plusAs) {
        other = std::make_unique<PairTable>(plusAs);
        otherFor = plusAs;
    }
    return *other;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes, char plusAs) {
    const PairTable& table = PairsFor(plusAs);
    std::string out;
    out.resize((bytes.size() + 2) / 3 * 4);
    char* o = out.data();
    std::size_t i = 0;
    const std::uint8_t* p = bytes.data();
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
        std::memcpy(o, &table.pairs[v >> 12], 2);
        std::memcpy(o + 2, &table.pairs[v & 0xFFF], 2);
        o += 4;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero: 4D alone gives v = 0x4D0000 and TQ==, while 4D 61 gives
        // TWE=.
        std::uint32_t v = std::uint32_t{p[i]} << 16;
        if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
        char last[4];
        std::memcpy(last, &table.pairs[v >> 12], 2);
        std::memcpy(last + 2, &table.pairs[v & 0xFFF], 2);
        o[0] = last[0];
        o[1] = last[1];
        o[2] = rest == 2 ? last[2] : '=';
        o[3] = '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::uint8_t* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Whole groups of four plain symbols; anything else (padding, blanks, strays) goes the careful way.
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]], d = kDecode[in[i + 3]];
        // Nothing of this group has been written yet, so the slow loop restarts it at the same i;
        // decoding doesn't return to this loop.
        if ((a | b | c | d) & 0xC0) break;
        const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
        o[0] = static_cast<std::uint8_t>(v >> 16);
        o[1] = static_cast<std::uint8_t>(v >> 8);
        o[2] = static_cast<std::uint8_t>(v);
        o += 3;
    }

    std::uint32_t quad = 0;
    int filled = 0;   // symbols in the current group of four
    int padding = 0;  // "=" seen; only more "=" or blanks may follow
    for (; i < n; ++i) {
        const std::uint8_t v = kDecode[in[i]];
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
            // Padding added no bits to quad, so this shift brings it up to 24: TQ== leaves 0x4D0,
            // which becomes 0x4D0000 and yields the single byte 4D.
            quad <<= 6 * pads;
            *o++ = static_cast<std::uint8_t>(quad >> 16);
            if (pads < 2) *o++ = static_cast<std::uint8_t>(quad >> 8);
            if (pads < 1) *o++ = static_cast<std::uint8_t>(quad);
            quad = 0;
            filled = 0;
            // Non-zero padding refuses a later symbol, and filled at 0 refuses a later "=".
            if (pads > 0) padding = 3;  // the text must end here (blanks aside)
        }
    }
    // An unfinished group such as TWF is refused; empty or all-blank text gives an empty vector.
    if (filled != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace engine
