// A small self-describing binary object format for the local object store.
//
// Layout: "FBOA" 1, the type name, then per field: u8 tag, name, value. Integers are zig-zag varints, floats
// IEEE-754 doubles (little-endian), texts and names a varint length and bytes, lists a varint count then
// their elements, nested objects their fields between an open and a close tag. Fields are read back in the
// order they were written; a reader that meets another tag or name than it asks for fails with a reason.
//
// A type takes part by offering
//   static constexpr std::string_view kTypeName = "Name";
//   void Serialize(ObjectArchive::Writer&) const;   void Deserialize(ObjectArchive::Reader&);
#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class ObjectArchive {
public:
    // Bytes that are not a well-formed archive, or not the fields the reader asks for.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    enum class Tag : std::uint8_t { Int = 1, Float = 2, Text = 3, Bool = 4, List = 5, Open = 6, Close = 7 };

    class Writer;
    class Reader;

    template <class T>
    static constexpr bool IsObject = requires(const T& t, Writer& w) {
        { T::kTypeName } -> std::convertible_to<std::string_view>;
        t.Serialize(w);
    };

    class Writer {
    public:
        void Write(std::string_view name, bool value);
        void Write(std::string_view name, std::int64_t value);
        void Write(std::string_view name, int value) { Write(name, static_cast<std::int64_t>(value)); }
        void Write(std::string_view name, double value);
        void Write(std::string_view name, float value) { Write(name, static_cast<double>(value)); }
        void Write(std::string_view name, std::string_view value);
        void Write(std::string_view name, const std::string& value) { Write(name, std::string_view(value)); }
        void Write(std::string_view name, const char* value) { Write(name, std::string_view(value)); }
        template <class T>
            requires IsObject<T>
        void Write(std::string_view name, const T& value) {
            Field(Tag::Open, name);
            value.Serialize(*this);
            Field(Tag::Close, name);
        }
        template <class T>
        void Write(std::string_view name, const std::vector<T>& values) {
            Field(Tag::List, name);
            Varint(values.size());
            for (const T& value : values) Write("", value);
        }

        const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    private:
        friend class ObjectArchive;
        void Field(Tag tag, std::string_view name);
        void Varint(std::uint64_t value);
        void Text(std::string_view text);
        std::vector<std::uint8_t> bytes_;
    };

    class Reader {
    public:
        explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

        void Read(std::string_view name, bool& value);
        void Read(std::string_view name, std::int64_t& value);
        void Read(std::string_view name, int& value);
        void Read(std::string_view name, double& value);
        void Read(std::string_view name, float& value);
        void Read(std::string_view name, std::string& value);
        template <class T>
            requires IsObject<T>
        void Read(std::string_view name, T& value) {
            Field(Tag::Open, name);
            value.Deserialize(*this);
            Field(Tag::Close, name);
        }
        template <class T>
        void Read(std::string_view name, std::vector<T>& values) {
            Field(Tag::List, name);
            const std::uint64_t count = Varint();
            if (count > Remaining()) throw Error("list \"" + std::string(name) + "\" is longer than the data");
            values.clear();
            values.resize(static_cast<std::size_t>(count));
            for (T& value : values) Read("", value);
        }

    private:
        friend class ObjectArchive;
        void Field(Tag tag, std::string_view name);
        std::uint64_t Varint();
        std::string Text();
        std::uint8_t Byte();
        std::size_t Remaining() const { return bytes_.size() - at_; }
        const std::vector<std::uint8_t>& bytes_;
        std::size_t at_ = 0;
    };

    // The archive of one object, its type name first.
    template <class T>
        requires IsObject<T>
    static std::vector<std::uint8_t> Serialize(const T& value) {
        Writer writer;
        WriteHeader(writer, T::kTypeName);
        value.Serialize(writer);
        return std::move(writer.bytes_);
    }

    // The type name an archive holds; the reader then stands at its first field. Throws Error.
    static std::string ReadHeader(Reader& reader);
    // Throws Error when bytes are left after the object.
    static void ExpectEnd(const Reader& reader);

private:
    static void WriteHeader(Writer& writer, std::string_view typeName);
};
