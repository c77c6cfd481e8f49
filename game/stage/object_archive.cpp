/*
 * Encodes an object as tagged, named values and decodes it with a check at each step. The writer
 * appends to a single byte vector, while the reader moves one position through bytes it only
 * refers to, so these must outlive it. Typed reads match tag and name through Field before they
 * take the value, and Byte and Text throw rather than pass the end of the data.
 */
#include "game/stage/object_archive.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint8_t kMagic[4] = {'F', 'B', 'O', 'A'};
// ReadHeader accepts this value alone, so raising it makes archives already stored unreadable.
constexpr std::uint8_t kVersion = 1;

// Gives small magnitudes of either sign small codes, which keeps their varints short: 0, -1, 1, -2
// become 0, 1, 2, 3. For a negative v, v >> 63 is all ones and flips the shifted bits.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Undoes ZigZag: for 3 the shift gives 1 and the low bit gives the mask -1, and 1 ^ -1 is -2.
std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

const char* TagName(ObjectArchive::Tag tag) {
    switch (tag) {
        case ObjectArchive::Tag::Int: return "integer";
        case ObjectArchive::Tag::Float: return "number";
        case ObjectArchive::Tag::Text: return "text";
        case ObjectArchive::Tag::Bool: return "flag";
        case ObjectArchive::Tag::List: return "list";
        case ObjectArchive::Tag::Open: return "object";
        case ObjectArchive::Tag::Close: return "end of object";
    }
    // Reached for a tag byte outside the enum, since Reader::Field casts whatever byte it finds
    // before naming it in an error.
    return "unknown";
}

}  // namespace

// ---- writing

void ObjectArchive::Writer::Varint(std::uint64_t value) {
    while (value >= 0x80) {
        // Seven bits go into each byte, lowest first, and the top bit says that more follow: 300
        // becomes 0xAC, 0x02.
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void ObjectArchive::Writer::Text(std::string_view text) {
    Varint(text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ObjectArchive::Writer::Field(Tag tag, std::string_view name) {
    bytes_.push_back(static_cast<std::uint8_t>(tag));
    Text(name);
}

void ObjectArchive::Writer::Write(std::string_view name, bool value) {
    Field(Tag::Bool, name);
    bytes_.push_back(value ? 1 : 0);
}

void ObjectArchive::Writer::Write(std::string_view name, std::int64_t value) {
    Field(Tag::Int, name);
    Varint(ZigZag(value));
}

void ObjectArchive::Writer::Write(std::string_view name, double value) {
    Field(Tag::Float, name);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Shifting fixes the byte order as lowest first, whatever the machine's own order is.
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void ObjectArchive::Writer::Write(std::string_view name, std::string_view value) {
    Field(Tag::Text, name);
    Text(value);
}

void ObjectArchive::WriteHeader(Writer& writer, std::string_view typeName) {
    writer.bytes_.insert(writer.bytes_.end(), std::begin(kMagic), std::end(kMagic));
    writer.bytes_.push_back(kVersion);
    writer.Text(typeName);
}

// ---- reading

std::uint8_t ObjectArchive::Reader::Byte() {
    if (at_ >= bytes_.size()) throw Error("the data ends too early");
    return bytes_[at_++];
}

std::uint64_t ObjectArchive::Reader::Varint() {
    std::uint64_t value = 0;
    // Shifts 0 to 63 allow ten bytes, enough for 64 bits. A tenth byte that still announces
    // another ends in the error below.
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t b = Byte();
        value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return value;
    }
    throw Error("a number is too long");
}

std::string ObjectArchive::Reader::Text() {
    const std::uint64_t length = Varint();
    // Checked before the string is built, so a damaged length can neither cause a huge allocation
    // nor read past the data.
    if (length > Remaining()) throw Error("a text is longer than the data");
    std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return text;
}

void ObjectArchive::Reader::Field(Tag tag, std::string_view name) {
    // Tag and name are consumed before they are compared, so after a mismatch the same field
    // cannot be tried again under another name.
    const auto found = static_cast<Tag>(Byte());
    const std::string foundName = Text();
    if (found != tag || foundName != name)
        throw Error("expected " + std::string(TagName(tag)) + " \"" + std::string(name) + "\", found " +
                    TagName(found) + " \"" + foundName + "\"");
}

void ObjectArchive::Reader::Read(std::string_view name, bool& value) {
    Field(Tag::Bool, name);
    value = Byte() != 0;
}

void ObjectArchive::Reader::Read(std::string_view name, std::int64_t& value) {
    Field(Tag::Int, name);
    value = UnZigZag(Varint());
}

void ObjectArchive::Reader::Read(std::string_view name, int& value) {
    std::int64_t wide = 0;
    Read(name, wide);
    // The writer stores an int as 64 bits, so the range is checked before narrowing.
    if (wide < INT32_MIN || wide > INT32_MAX) throw Error("\"" + std::string(name) + "\" does not fit an int");
    value = static_cast<int>(wide);
}

void ObjectArchive::Reader::Read(std::string_view name, double& value) {
    Field(Tag::Float, name);
    std::uint64_t bits = 0;
    // The cast must come before the shift: a byte promoted to int cannot be shifted by 32 or more.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    value = std::bit_cast<double>(bits);
}

void ObjectArchive::Reader::Read(std::string_view name, float& value) {
    double wide = 0;
    Read(name, wide);
    value = static_cast<float>(wide);
}

void ObjectArchive::Reader::Read(std::string_view name, std::string& value) {
    Field(Tag::Text, name);
    value = Text();
}

std::string ObjectArchive::ReadHeader(Reader& reader) {
    for (std::uint8_t expected : kMagic)
        if (reader.Byte() != expected) throw Error("not an object archive");
    if (reader.Byte() != kVersion) throw Error("an archive of another version");
    return reader.Text();
}

void ObjectArchive::ExpectEnd(const Reader& reader) {
    // Catches a type that reads fewer fields than were written, which no single field check would
    // notice.
    if (reader.Remaining() != 0) throw Error("bytes are left after the object");
}
