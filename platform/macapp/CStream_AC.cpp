/*
 * The public calls do the checking, and DoReadBytes and DoWriteBytes of each kind of stream move
 * the bytes. Reads are checked against the end before anything is transferred; writes are checked
 * only for a negative count, since they may extend the stream. The buffer stream keeps its own
 * position, while the file stream asks the file for its mark each time, so moving the mark
 * elsewhere moves the stream too.
 */
#include "platform/macapp/CStream_AC.h"

#include "platform/macapp/TFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

void CLittleEndianFilter_AC::Convert(void* bytes, size_t size) const {
    // A little-endian host already has the right order. On a big-endian one the bytes 12 34 are
    // turned into 34 12.
    if constexpr (std::endian::native == std::endian::big) {
        auto* p = static_cast<UInt8*>(bytes);
        std::reverse(p, p + size);
    }
}

void CStream_AC::ReadBytes(void* bytes, long count) {
    if (count < 0)
        Failure(paramErr, 0, "a stream read of " + std::to_string(count) + " bytes");
    // Compares with what is left rather than adding count to the position, so a huge count cannot
    // overflow the sum.
    if (count > GetSize() - GetPosition())
        Failure(paramErr, 0,
                "a stream read of " + std::to_string(count) + " bytes at " + std::to_string(GetPosition()) +
                    " passes the end at " + std::to_string(GetSize()));
    if (count > 0)
        DoReadBytes(bytes, count);
}

void CStream_AC::WriteBytes(const void* bytes, long count) {
    if (count < 0)
        Failure(paramErr, 0, "a stream write of " + std::to_string(count) + " bytes");
    if (count > 0)
        DoWriteBytes(bytes, count);
}

char CStream_AC::ReadCharacter() {
    char value;
    ReadBytes(&value, 1);
    return value;
}

void CStream_AC::WriteBoolean(bool value) {
    UInt8 byte = value ? 1 : 0;
    WriteBytes(&byte, 1);
}

bool CStream_AC::ReadBoolean() {
    UInt8 byte;
    ReadBytes(&byte, 1);
    return byte != 0;
}

void CStream_AC::WriteString(ConstStr255Param text) {
    static const UInt8 kEmpty = 0;
    if (text == nullptr)
        text = &kEmpty;
    // The length byte counts too: "abc" writes 4 bytes, and a null or empty text writes the single
    // byte 0.
    WriteBytes(text, long(text[0]) + 1);
}

void CStream_AC::ReadString(StringPtr text, size_t capacity) {
    UInt8 length;
    ReadBytes(&length, 1);
    // A field of 32 bytes takes up to 31 characters. When this raises, the length byte has already
    // been consumed, so the position is one further on.
    if (size_t(length) + 1 > capacity)
        Failure(paramErr, 0,
                "a stored string of " + std::to_string(length) + " characters for a field of " +
                    std::to_string(capacity) + " bytes");
    // The characters first, so a read that fails at the end leaves the field as it was.
    UInt8 characters[255];
    ReadBytes(characters, length);
    text[0] = length;
    std::memcpy(text + 1, characters, length);
}

// A negative size counts as 0.
CBufferStream_AC::CBufferStream_AC(long initialSize) : fBuffer(size_t(std::max(initialSize, 0L)), 0) {}

CBufferStream_AC::CBufferStream_AC(const void* bytes, long size) {
    if (bytes != nullptr && size > 0)
        fBuffer.assign(static_cast<const UInt8*>(bytes), static_cast<const UInt8*>(bytes) + size);
}

void CBufferStream_AC::SetPosition(long position) {
    // The size itself is a valid position: a write there appends.
    if (position < 0 || position > GetSize())
        Failure(paramErr, 0,
                "a buffer stream position " + std::to_string(position) + " outside 0 to " + std::to_string(GetSize()));
    fPosition = position;
}

void CBufferStream_AC::DoReadBytes(void* bytes, long count) {
    std::memcpy(bytes, fBuffer.data() + fPosition, size_t(count));
    fPosition += count;
}

void CBufferStream_AC::DoWriteBytes(const void* bytes, long count) {
    // At position 8 of a 10-byte buffer, writing 4 bytes gives end 12 and grows it to 12; at
    // position 2 the end is 6, and the bytes after it stay.
    const size_t end = size_t(fPosition) + size_t(count);
    if (end > fBuffer.size())
        fBuffer.resize(end, 0);
    std::memcpy(fBuffer.data() + fPosition, bytes, size_t(count));
    fPosition = long(end);
}

CFileStream_AC::CFileStream_AC(TFile* file) : fFile(file) {
    // Refusing null here lets the other methods use fFile without testing it.
    FailNIL(file, "a file stream without a file");
}

long CFileStream_AC::GetPosition() const {
    long mark = 0;
    FailOSErr(fFile->GetDataMark(mark), "the position of a file stream");
    return mark;
}

void CFileStream_AC::SetPosition(long position) {
    if (position < 0 || position > GetSize())
        Failure(paramErr, 0,
                "a file stream position " + std::to_string(position) + " outside 0 to " + std::to_string(GetSize()));
    FailOSErr(fFile->SetDataMark(position), "moving a file stream");
}

long CFileStream_AC::GetSize() const {
    long length = 0;
    FailOSErr(fFile->GetDataLength(length), "the length of a file stream");
    return length;
}

void CFileStream_AC::DoReadBytes(void* bytes, long count) {
    FailOSErr(fFile->ReadData(bytes, count), "reading a file stream");
}

void CFileStream_AC::DoWriteBytes(const void* bytes, long count) {
    FailOSErr(fFile->WriteData(bytes, count), "writing a file stream");
}
