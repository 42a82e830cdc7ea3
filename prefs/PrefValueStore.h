// The layer under every settings record: one value per key in the user-defaults database of the station's own
// domain, and the fixed pattern by which a record becomes a value (a buffer stream of the key's initial size with
// the little-endian filter, the record's fields written in order) and is read back from one.
//
// Values are little-endian, unlike the station's files. A value holds no header or length: the key says which
// record it is, the reader relies on the field order, and bytes after the last field read are ignored.
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/CStream_AC.h"

#include <functional>
#include <optional>
#include <string>

// The object stored under the key, or nothing (also for an empty key). A copy: the database may change after.
std::optional<cocoa::PlistValue> ReadFromMyUserDefaults(const std::string& key);
// Stores the value under the key, replacing what was there; with synchronize the database is written to disk at
// once (SynchronizeMyUserDefaults). No value or an empty key stores nothing.
void WriteToMyUserDefaults(const cocoa::PlistValue* value, const std::string& key, bool synchronize);
void WriteToMyUserDefaults(const cocoa::PlistValue& value, const std::string& key, bool synchronize);
void RemoveFromMyUserDefaults(const std::string& key);

// Writes the database to disk. A failure is not silent: it is written to the debug log and, unless the same
// failure was shown already, shown to the operator once in the message alert; false then. The values stay in
// memory and a later synchronize tries again.
bool SynchronizeMyUserDefaults();

// How a per-key read ended.
enum class PrefReadResult {
    kRead,   // the value was read whole
    kAbsent, // nothing (or no data) stored: the record keeps what it holds
    kShort,  // the value ended before the record's last field (or a stored string was too long for its field):
             // the fields read before keep their new values, the rest their old ones
};

using PrefWriter = std::function<void(CStream_AC& stream)>;
using PrefReader = std::function<void(CStream_AC& stream)>;

// The record's value: a buffer stream of initialSize bytes with the little-endian filter, given to the writer; the
// whole buffer (at least initialSize bytes) is the value.
cocoa::PlistData MakePrefValue(long initialSize, const PrefWriter& writer);
// Writes one record under its key.
void WritePrefRecord(const std::string& key, long initialSize, const PrefWriter& writer, bool synchronize);

// Reads a value with the reader over a buffer stream of its bytes with the little-endian filter. A value that
// ends early raises CException_AC with paramErr out of the reader; here it becomes kShort.
PrefReadResult ReadPrefValue(const cocoa::PlistData& value, const PrefReader& reader);
// Reads one record from its key. A short value is written to the debug log with the key and answered kShort, so
// the caller goes on with its other keys and a later save keeps them as they were read.
PrefReadResult ReadPrefRecord(const std::string& key, const PrefReader& reader);

// Writes a string field of `capacity` bytes (the length byte included); a length byte too large for the field, which
// the station never makes, is cut to fit, so the value reads back into the same field.
void WritePrefString(CStream_AC& stream, ConstStr255Param field, size_t capacity);

// Keys formed from a prefix and a number: "%02i" and "%i".
std::string PrefKey2Digits(const std::string& prefix, int number);
std::string PrefKeyNumber(const std::string& prefix, int number);
