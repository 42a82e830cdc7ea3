/*
 * Turns settings records into little-endian byte values and back, and keeps those values in the
 * standard user defaults. On a write the caller's function fills a buffer stream whose bytes are
 * stored under the key; on a read the stored bytes are wrapped in a stream with the same filter
 * and handed to the caller's function. Writer and reader must therefore agree on the order of the
 * fields. The text of the last shown save failure is the one state kept between calls.
 */
#include "prefs/PrefValueStore.h"

#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "platform/cocoa/NSUserDefaults.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The failure shown last, so that a save that keeps failing in the same way shows it once.
std::string& lastShownFailure() {
    static std::string shown;
    return shown;
}

} // namespace

std::optional<cocoa::PlistValue> ReadFromMyUserDefaults(const std::string& key) {
    if (key.empty())
        return std::nullopt;
    return cocoa::NSUserDefaults::standardUserDefaults().objectForKey(key);
}

void WriteToMyUserDefaults(const cocoa::PlistValue* value, const std::string& key, bool synchronize) {
    if (value == nullptr || key.empty())
        return;
    cocoa::NSUserDefaults::standardUserDefaults().setObject(*value, key);
    if (synchronize)
        SynchronizeMyUserDefaults();
}

void WriteToMyUserDefaults(const cocoa::PlistValue& value, const std::string& key, bool synchronize) {
    WriteToMyUserDefaults(&value, key, synchronize);
}

void RemoveFromMyUserDefaults(const std::string& key) {
    if (!key.empty())
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(key);
}

bool SynchronizeMyUserDefaults() {
    std::string error;
    if (cocoa::NSUserDefaults::standardUserDefaults().synchronize(&error)) {
        // A save that works forgets the earlier failure, so the operator is told again if the same
        // error comes back later.
        lastShownFailure().clear();
        return true;
    }
    std::string message = "The settings could not be saved: " + error;
    writeToDebugLogFile(message.c_str());
    if (lastShownFailure() != error) {
        lastShownFailure() = error;
        DisplayNormalMessage(message.c_str());
    }
    return false;
}

cocoa::PlistData MakePrefValue(long initialSize, const PrefWriter& writer) {
    CBufferStream_AC stream(initialSize);
    stream.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    writer(stream);
    return stream.GetBuffer();
}

void WritePrefRecord(const std::string& key, long initialSize, const PrefWriter& writer, bool synchronize) {
    WriteToMyUserDefaults(cocoa::PlistValue(MakePrefValue(initialSize, writer)), key, synchronize);
}

PrefReadResult ReadPrefValue(const cocoa::PlistData& value, const PrefReader& reader) {
    CBufferStream_AC stream(value.data(), long(value.size()));
    stream.SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    try {
        reader(stream);
    } catch (const CException_AC& e) {
        // Running past the end of the value raises paramErr; another error is a different failure
        // and goes on to the caller.
        if (e.GetError() != paramErr)
            throw;
        return PrefReadResult::kShort;
    }
    return PrefReadResult::kRead;
}

PrefReadResult ReadPrefRecord(const std::string& key, const PrefReader& reader) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
    // An object that is not data, such as a string or a number, cannot be read as a record and
    // counts as absent.
    if (!value || !value->isData())
        return PrefReadResult::kAbsent;
    PrefReadResult result = ReadPrefValue(value->data(), reader);
    if (result == PrefReadResult::kShort) {
        std::string message = "The stored setting \"" + key + "\" (" + std::to_string(value->data().size()) +
                              " bytes) ends before its last field; the rest keeps its earlier values";
        writeToDebugLogFile(message.c_str());
    }
    return result;
}

void WritePrefString(CStream_AC& stream, ConstStr255Param field, size_t capacity) {
    Str255 text;
    // One byte of the field holds the length: with a capacity of 32 and a length byte of 40, 31
    // characters are written. The capacity must be at least 1, because 0 - 1 wraps to a huge
    // size_t and nothing would be cut.
    UInt8 length = UInt8(std::min<size_t>(field[0], capacity - 1));
    text[0] = length;
    std::memcpy(text + 1, field + 1, length);
    stream.WriteString(text);
}

std::string PrefKey2Digits(const std::string& prefix, int number) {
    char digits[16];
    // Two digits are the least width, not the most: 3 gives "03", 10 gives "10" and 123 gives
    // "123".
    std::snprintf(digits, sizeof digits, "%02i", number);
    return prefix + digits;
}

std::string PrefKeyNumber(const std::string& prefix, int number) {
    return prefix + std::to_string(number);
}
