// A property-list value (dictionary, array, string, data, integer, real, boolean, date), read and written as XML
// and binary property lists. Strings are UTF-8; dates are seconds since 2001-01-01 00:00 UTC, as Cocoa keeps them.
// Written lists hold dates to the microsecond (XML ones to the second) between 1933 and 2069, and strings and
// keys up to their first NUL character: the limits of libplist, which reads and writes them.
#pragma once

#include "platform/posix/AtomicFile.h"
#include "platform/posix/FileError.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cocoa {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;
using PlistData = std::vector<std::uint8_t>;

struct PlistDate {
    double secondsSince2001 = 0;
    bool operator==(const PlistDate&) const = default;
};

class PlistValue {
public:
    enum class Type { Dictionary, Array, String, Data, Integer, Real, Boolean, Date };

    PlistValue(); // an empty dictionary
    PlistValue(PlistDictionary v);
    PlistValue(PlistArray v);
    PlistValue(std::string v);
    PlistValue(const char* v);
    PlistValue(PlistData v);
    PlistValue(std::int64_t v);
    PlistValue(int v);
    PlistValue(double v);
    PlistValue(bool v);
    PlistValue(PlistDate v);

    Type type() const;
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isDate() const { return type() == Type::Date; }

    // Typed access; asking for the wrong type throws std::bad_variant_access.
    const PlistDictionary& dictionary() const;
    PlistDictionary& dictionary();
    const PlistArray& array() const;
    PlistArray& array();
    const std::string& string() const;
    const PlistData& data() const;
    std::int64_t integer() const;
    double real() const; // an integer is read as a real too
    bool boolean() const;
    PlistDate date() const;

    // Dictionary lookup: null when this is not a dictionary or has no such key.
    const PlistValue* find(std::string_view key) const;

    bool operator==(const PlistValue& other) const;

    // Parsing takes XML or binary property lists (told apart by their first bytes); nothing on malformed input.
    static std::optional<PlistValue> fromBytes(const void* bytes, std::size_t length);
    static std::optional<PlistValue> fromFile(const std::filesystem::path& file);
    std::string toXML() const;
    // The binary form; nothing when a text (a string or a key) is not valid UTF-8 or holds a NUL, which the binary
    // form cannot carry faithfully.
    std::optional<std::vector<std::uint8_t>> toBinary() const;
    // Writes the XML form to `file` through the atomic writer (a new file gets `newFileMode`, less the umask; see
    // WriteFileAtomically for `existing`); false with the reason on failure, the old file then as it was.
    bool writeToFile(const std::filesystem::path& file, unsigned newFileMode = 0666, posix::FileError* error = nullptr,
                     posix::ExistingMode existing = posix::ExistingMode::kKept) const;

private:
    std::variant<PlistDictionary, PlistArray, std::string, PlistData, std::int64_t, double, bool, PlistDate> fValue;
};

} // namespace cocoa
