/*
 * Builds the field list of a record and walks it to stream the record or to reverse its byte
 * order. The builder calls append fields one after another, and Check compares where they end with
 * the record's size. The stream functions follow the list order and pass over unstreamed fields,
 * so a value must be read with the layout it was written with. The swap functions work in place on
 * the record and turn only its multi-byte numbers.
 */
#include "prefs/SettingsRecordLayout.h"

#include "foundation/ByteOrder.h"
#include "platform/macapp/CException_AC.h"

#include <cstring>

// fNext is the end of the fields so far: Int16().Int32().Bytes(64) gives the offsets 0, 2 and 6
// and leaves it at 70. No alignment gap is added, so padding inside a record has to be listed as a
// field of its own.
RecordLayout& RecordLayout::Add(size_t size, RecordFieldKind kind, bool streamed) {
    fFields.push_back({fNext, size, kind, streamed});
    fNext += size;
    return *this;
}

RecordLayout& RecordLayout::Int16() {
    return Add(2, RecordFieldKind::kInt16);
}
RecordLayout& RecordLayout::Int32() {
    return Add(4, RecordFieldKind::kInt32);
}
RecordLayout& RecordLayout::Float32() {
    return Add(4, RecordFieldKind::kFloat32);
}
RecordLayout& RecordLayout::Float64() {
    return Add(8, RecordFieldKind::kFloat64);
}
RecordLayout& RecordLayout::Boolean() {
    return Add(1, RecordFieldKind::kBoolean);
}
RecordLayout& RecordLayout::Bytes(size_t size) {
    return Add(size, RecordFieldKind::kBytes);
}
RecordLayout& RecordLayout::StringText(size_t capacity) {
    return Add(capacity, RecordFieldKind::kStringText);
}
// Added as a byte run, so the swaps leave it as it is. Reading a stream skips it too, and the
// record keeps the bytes it held before.
RecordLayout& RecordLayout::Unstreamed(size_t size) {
    return Add(size, RecordFieldKind::kBytes, false);
}
RecordLayout& RecordLayout::FileSpec() {
    return Int16().Int32().Bytes(64);
}

// A StringText field of capacity 64 counts as 64 here, although a string of five characters is
// streamed as 6 bytes.
size_t RecordLayout::StreamSize() const {
    size_t size = 0;
    for (const RecordField& f : fFields)
        if (f.streamed)
            size += f.size;
    return size;
}

// Stops at the first mismatch. Int16 and Int32 listed for a record of 8 bytes give "fields end at
// 6, the record at 8".
std::string RecordLayout::Check() const {
    size_t next = 0;
    for (const RecordField& f : fFields) {
        if (f.offset != next)
            return "field at " + std::to_string(f.offset) + " should start at " + std::to_string(next);
        if (f.size == 0)
            return "empty field at " + std::to_string(f.offset);
        next = f.offset + f.size;
    }
    if (next != fRecordSize)
        return "fields end at " + std::to_string(next) + ", the record at " + std::to_string(fRecordSize);
    return {};
}

void WriteRecordFields(CStream_AC& stream, const void* record, const RecordLayout& layout) {
    const UInt8* base = static_cast<const UInt8*>(record);
    for (const RecordField& f : layout.Fields()) {
        if (!f.streamed)
            continue;
        const UInt8* at = base + f.offset;
        switch (f.kind) {
        case RecordFieldKind::kInt16: {
            SInt16 v;
            // Numbers pass through a local with memcpy because a field may lie unaligned, as the
            // 32-bit number at offset 2 of a FileSpec does.
            std::memcpy(&v, at, sizeof v);
            stream.WriteInteger(v);
            break;
        }
        case RecordFieldKind::kInt32: {
            SInt32 v;
            std::memcpy(&v, at, sizeof v);
            stream.WriteLong(v);
            break;
        }
        case RecordFieldKind::kFloat32: {
            float v;
            std::memcpy(&v, at, sizeof v);
            stream.WriteFloat(v);
            break;
        }
        case RecordFieldKind::kFloat64: {
            double v;
            std::memcpy(&v, at, sizeof v);
            stream.WriteDouble(v);
            break;
        }
        case RecordFieldKind::kBoolean:
            // Any nonzero byte counts as true and the reader stores 1 or 0, so a byte of 5 comes
            // back as 1.
            stream.WriteBoolean(*at != 0);
            break;
        case RecordFieldKind::kBytes:
            stream.WriteBytes(at, long(f.size));
            break;
        case RecordFieldKind::kStringText: {
            // A length byte beyond the field, which the station never makes, is held to it.
            Str255 text;
            // The field's size includes the length byte, so a capacity of 64 allows 63 characters
            // and a length byte of 200 is written as 63. The size must not be 0, because the
            // subtraction would wrap; Check reports such a field.
            text[0] = UInt8(std::min<size_t>(at[0], f.size - 1));
            std::memcpy(text + 1, at + 1, text[0]);
            stream.WriteString(text);
            break;
        }
        }
    }
}

// Each value is stored as soon as it is read, so a caller that must keep the old record on a
// failure has to read into a copy.
void ReadRecordFields(CStream_AC& stream, void* record, const RecordLayout& layout) {
    UInt8* base = static_cast<UInt8*>(record);
    for (const RecordField& f : layout.Fields()) {
        if (!f.streamed)
            continue;
        UInt8* at = base + f.offset;
        switch (f.kind) {
        case RecordFieldKind::kInt16: {
            const SInt16 v = stream.ReadInteger();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case RecordFieldKind::kInt32: {
            const SInt32 v = stream.ReadLong();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case RecordFieldKind::kFloat32: {
            const float v = stream.ReadFloat();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case RecordFieldKind::kFloat64: {
            const double v = stream.ReadDouble();
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case RecordFieldKind::kBoolean:
            *at = stream.ReadBoolean() ? 1 : 0;
            break;
        case RecordFieldKind::kBytes:
            stream.ReadBytes(at, long(f.size));
            break;
        case RecordFieldKind::kStringText:
            stream.ReadString(at, f.size);
            break;
        }
    }
}

namespace {

// One loop serves both directions, with the swaps passed in by the callers. A 32-bit float is
// handled as an integer, so its bits are never loaded as a number, which could alter some NaN
// patterns.
template <class Swap16, class Swap32>
void swapFields(void* record, const RecordLayout& layout, Swap16 swap16, Swap32 swap32, bool swap64) {
    UInt8* base = static_cast<UInt8*>(record);
    for (const RecordField& f : layout.Fields()) {
        UInt8* at = base + f.offset;
        if (f.kind == RecordFieldKind::kInt16) {
            UInt16 v;
            std::memcpy(&v, at, sizeof v);
            swap16(v);
            std::memcpy(at, &v, sizeof v);
        } else if (f.kind == RecordFieldKind::kInt32 || f.kind == RecordFieldKind::kFloat32) {
            UInt32 v;
            std::memcpy(&v, at, sizeof v);
            swap32(v);
            std::memcpy(at, &v, sizeof v);
        } else if (f.kind == RecordFieldKind::kFloat64) {
            // Turned as raw bytes, never loaded as a number on the way.
            Float64 v;
            std::memcpy(&v, at, sizeof v);
            swapFromHost_Double(v, swap64);
            std::memcpy(at, &v, sizeof v);
        }
    }
}

} // namespace

void SwapRecordFieldsToHost(void* record, const RecordLayout& layout, bool flag) {
    // Doubles are turned by swapFromHost_Double in both directions, so the processor test that
    // reading needs is made here, in the last argument.
    swapFields(
        record, layout, [flag](UInt16& v) { swapUInt16(v, flag); }, [flag](UInt32& v) { swapUInt32(v, flag); },
        flag && isRunningOnIntelCPU());
}

void SwapRecordFieldsFromHost(void* record, const RecordLayout& layout, bool flag) {
    swapFields(
        record, layout, [flag](UInt16& v) { swapFromHost_UInt16(v, flag); },
        [flag](UInt32& v) { swapFromHost_UInt32(v, flag); }, flag);
}
