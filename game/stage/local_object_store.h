// The local object store: keeps an object in the preference store as the Base64 of its object archive,
// enciphered with the local copy of the payload cipher (LocalEncryptTool, empty additional key). Stores
// written before the cipher (the bare Base64) are still read, and rewritten enciphered on the way.
//
// Save(nullptr, key) stores nothing and returns "". Load of a key never stored gives none without a warning;
// damaged data gives none with the warning "Failed to deserialize. Reason: ...". A stored object of another
// type than the one asked for is the caller's error: Load throws TypeMismatch.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/crypto/base64.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/online/local_encrypt_tool.h"
#include "game/stage/object_archive.h"

class LocalObjectStore {
public:
    class TypeMismatch : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Stores target under key, flushes the store and returns the stored text. A failure to serialise is
    // logged ("Failed to serialize. Reason: ...") and passed on.
    template <class T>
    static std::string Save(const T* target, std::string_view key) {
        if (!target) return {};
        std::string text;
        try {
            text = LocalEncryptTool::Encode(engine::Base64Encode(ObjectArchive::Serialize(*target)), "");
        } catch (const std::exception& failure) {
            engine::Log::Warning(std::string("Failed to serialize. Reason: ") + failure.what());
            throw;
        }
        engine::Prefs& prefs = engine::PlayerPrefs();
        prefs.SetString(key, text);
        prefs.Save();
        return text;
    }

    template <class T>
    static std::optional<T> Load(std::string_view key) {
        const std::string stored = engine::PlayerPrefs().GetString(key, "");
        if (stored.empty()) return std::nullopt;
        std::string text = LocalEncryptTool::Decode(stored, "");
        const bool unciphered = text.empty();  // an older store: the bare Base64
        if (unciphered) text = stored;
        const auto bytes = engine::Base64Decode(text);
        if (!bytes) {
            engine::Log::Warning("Failed to deserialize. Reason: the stored text is not Base64");
            return std::nullopt;
        }
        std::string typeName;
        ObjectArchive::Reader reader(*bytes);
        try {
            typeName = ObjectArchive::ReadHeader(reader);
        } catch (const std::exception& failure) {
            engine::Log::Warning(std::string("Failed to deserialize. Reason: ") + failure.what());
            return std::nullopt;
        }
        if (typeName != T::kTypeName)
            throw TypeMismatch("the object stored under \"" + std::string(key) + "\" is a " + typeName + ", not a " +
                               std::string(T::kTypeName));
        try {
            T value{};
            value.Deserialize(reader);
            ObjectArchive::ExpectEnd(reader);
            if (unciphered) Save(&value, key);
            return value;
        } catch (const std::exception& failure) {
            engine::Log::Warning(std::string("Failed to deserialize. Reason: ") + failure.what());
            return std::nullopt;
        }
    }
};
