// The one description of a settings record from which its three stored forms follow: the list of its fields in
// record order, each with its offset, width and kind. From it the user-defaults value is written and read (each
// field through the stream's operation of its kind, little-endian through the store's filter), the legacy and job
// forms are swapped (every multi-byte number reversed, bytes and strings left alone), and a test checks that the
// list covers the record byte for byte. A record's own file only lists its fields; it never swaps or streams a
// field by hand.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"

#include <cstddef>
#include <string>
#include <vector>

enum class RecordFieldKind : UInt8 {
    kInt16,      // a 16-bit number: the stream's integer operation, reversed in the legacy form
    kInt32,      // a 32-bit number: the stream's long operation, reversed in the legacy form
    kFloat32,    // a 32-bit float: the stream's float operation, reversed in the legacy form
    kFloat64,    // a 64-bit float: the stream's double operation, reversed in the legacy form
    kBoolean,    // one byte: the stream's boolean operation
    kBytes,      // a byte run (reserved bytes, a nested block, a string's whole buffer): raw, never reversed
    kStringText, // a length-prefixed string of the field's capacity, streamed as its length byte and characters
};

struct RecordField {
    size_t offset;
    size_t size;
    RecordFieldKind kind;
    // False for bytes the record keeps in memory and in the legacy form but not in its user-defaults value.
    bool streamed = true;
};

class RecordLayout {
public:
    explicit RecordLayout(size_t recordSize) : fRecordSize(recordSize) {}

    // Building: each call appends the next field, at the offset after the last one.
    RecordLayout& Int16();
    RecordLayout& Int32();
    RecordLayout& Float32();
    RecordLayout& Float64();
    RecordLayout& Boolean();
    RecordLayout& Bytes(size_t size);
    RecordLayout& StringText(size_t capacity);
    // Bytes kept in memory (and in the legacy form) that the user-defaults value leaves out.
    RecordLayout& Unstreamed(size_t size);
    // An FSSpec (70 bytes): volume, directory, the name's 64 bytes raw.
    RecordLayout& FileSpec();

    size_t RecordSize() const { return fRecordSize; }
    const std::vector<RecordField>& Fields() const { return fFields; }
    // The size of the user-defaults value when every string is full.
    size_t StreamSize() const;
    // Empty when the fields cover the record exactly; else what is wrong, naming the offset.
    std::string Check() const;

private:
    RecordLayout& Add(size_t size, RecordFieldKind kind, bool streamed = true);

    size_t fRecordSize;
    size_t fNext = 0;
    std::vector<RecordField> fFields;
};

// The stream form: the streamed fields in order. A read that ends early, or a string longer than its field, raises
// the framework's parameter error (-50) out of ReadRecordFields, with the fields read so far taken.
void WriteRecordFields(CStream_AC& stream, const void* record, const RecordLayout& layout);
void ReadRecordFields(CStream_AC& stream, void* record, const RecordLayout& layout);

// The legacy and job form: with the flag set, every multi-byte number is reversed between host and big-endian
// order. ToHost after reading (it does nothing on a big-endian processor); FromHost before writing.
void SwapRecordFieldsToHost(void* record, const RecordLayout& layout, bool flag);
void SwapRecordFieldsFromHost(void* record, const RecordLayout& layout, bool flag);
