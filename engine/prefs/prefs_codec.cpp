/*
 * Turns a sorted map of preferences into one self-checking byte string and back. Encoding appends
 * the header and the entries to a string, then the digest of all that came before. Decoding checks
 * from the outside in: magic, minimum length, digest, version, and only then the entries, pulled
 * one by one through a bounds-checked reader. Every rejection returns through Fail, so a result
 * carries either entries or a reason, and a half-read map is dropped.
 */
#include "engine/prefs/prefs_codec.h"

#include <openssl/evp.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr std::string_view kMagic = "FBPREFS\n";
constexpr std::size_t kDigestSize = 32;
enum : std::uint8_t { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3 };

std::array<unsigned char, kDigestSize> Sha256(std::string_view bytes) {
    std::array<unsigned char, kDigestSize> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != kDigestSize)
        digest.fill(0);  // cannot happen with a working library; a zero digest then never matches
    return digest;
}

void PutU32(std::string& out, std::uint32_t v) {
    // The low byte goes first whatever the host's own byte order: 0x01020304 is written as 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutBytes(std::string& out, std::string_view bytes) {
    PutU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

// Reads the body with bounds checks; any overrun makes the reader fail for good.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool U8(std::uint8_t& v) {
        if (rest_.empty()) return false;
        v = static_cast<std::uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (rest_.size() < 4) return false;
        v = 0;
        // The inner cast matters where char is signed: without it a byte of 0xFF would widen to
        // 0xFFFFFFFF and set every higher bit too.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(rest_[i])) << (8 * i);
        rest_.remove_prefix(4);
        return true;
    }
    bool Bytes(std::string_view& v) {
        std::uint32_t size = 0;
        // The length is compared with what remains after its own four bytes, so an oversized one
        // is refused without any sum that could wrap.
        if (!U32(size) || rest_.size() < size) return false;
        // The view points into the caller's bytes; DecodePrefs copies it into a string before
        // returning.
        v = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }
    bool empty() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

PrefsDecodeResult Fail(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

std::string EncodePrefs(const PrefsEntries& entries) {
    std::string out(kMagic);
    PutU32(out, kPrefsFormatVersion);
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    // The map iterates in ascending key order, which is the order DecodePrefs insists on.
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) {
            out.push_back(static_cast<char>(kTypeInt));
            PutBytes(out, key);
            // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and comes back as -1.
            PutU32(out, static_cast<std::uint32_t>(*i));
        } else if (const float* f = std::get_if<float>(&value)) {
            out.push_back(static_cast<char>(kTypeFloat));
            PutBytes(out, key);
            PutU32(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            out.push_back(static_cast<char>(kTypeString));
            PutBytes(out, key);
            PutBytes(out, std::get<std::string>(value));
        }
    }
    const auto digest = Sha256(out);
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    return out;
}

PrefsDecodeResult DecodePrefs(std::string_view bytes) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
        return Fail("not a preference store (unknown header)");
    // The 8 covers version and count, so an empty store is 8 + 8 + 32 = 48 bytes. This keeps the
    // subtraction below from wrapping and lets the two header reads go without checking their
    // results.
    if (bytes.size() < kMagic.size() + 8 + kDigestSize) return Fail("truncated");

    const std::string_view body = bytes.substr(0, bytes.size() - kDigestSize);
    const auto digest = Sha256(body);
    if (std::memcmp(digest.data(), bytes.data() + body.size(), kDigestSize) != 0)
        return Fail("checksum mismatch (torn or altered)");

    Reader reader(body.substr(kMagic.size()));
    std::uint32_t version = 0, count = 0;
    reader.U32(version);
    reader.U32(count);
    if (version != kPrefsFormatVersion) return Fail("format version " + std::to_string(version) + " is not known");

    PrefsEntries entries;
    const std::string* previousKey = nullptr;
    // The count is not used to reserve anything; one that is too large simply runs the reader dry
    // and fails as cut short.
    for (std::uint32_t n = 0; n < count; ++n) {
        std::uint8_t type = 0;
        std::string_view key;
        if (!reader.U8(type) || !reader.Bytes(key)) return Fail("entry " + std::to_string(n) + " is cut short");
        // The comparison is strict, so a key equal to the one before it is refused as well.
        if (previousKey && std::string_view(*previousKey) >= key)
            return Fail("entry " + std::to_string(n) + " is out of order or repeated");
        PrefsValue value;
        std::uint32_t word = 0;
        std::string_view text;
        switch (type) {
            case kTypeInt:
                if (!reader.U32(word)) return Fail("entry " + std::to_string(n) + " is cut short");
                value = static_cast<int>(word);
                break;
            case kTypeFloat:
                if (!reader.U32(word)) return Fail("entry " + std::to_string(n) + " is cut short");
                value = std::bit_cast<float>(word);
                break;
            case kTypeString:
                if (!reader.Bytes(text)) return Fail("entry " + std::to_string(n) + " is cut short");
                value = std::string(text);
                break;
            default: return Fail("entry " + std::to_string(n) + " has unknown type " + std::to_string(type));
        }
        // Keys arrive in ascending order, so the end is the right hint and saves a search. Map
        // nodes do not move, so the pointer kept to this key stays valid while later entries are
        // added.
        auto it = entries.emplace_hint(entries.end(), std::string(key), std::move(value));
        previousKey = &it->first;
    }
    if (!reader.empty()) return Fail("bytes after the last entry");
    return {std::move(entries), {}};
}

}  // namespace engine
