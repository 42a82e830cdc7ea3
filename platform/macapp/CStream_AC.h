// The framework's streams: a position in a run of bytes that is read and written in order, with typed operations
// for the numbers, booleans and strings the records are made of. Numbers pass through the stream's filter, which
// puts them into the stream's byte order; a stream without a filter writes them as they lie in memory (the job
// writers swap their records to big-endian first and rely on that). CLittleEndianFilter_AC makes them little-endian
// on any host. Reading past the end, and a stored string too long for its field, raise CException_AC with paramErr
// (-50); the fields read before the failure keep their new values.
#pragma once

#include "platform/macapp/CException_AC.h"

#include <cstddef>
#include <memory>
#include <vector>

class TFile;

// Puts a number's bytes into the stream's order and back (the same exchange both ways).
class CStreamFilter_AC {
public:
    virtual ~CStreamFilter_AC() = default;
    virtual void Convert(void* bytes, size_t size) const = 0;
};

class CLittleEndianFilter_AC : public CStreamFilter_AC {
public:
    void Convert(void* bytes, size_t size) const override;
};

class CStream_AC {
public:
    CStream_AC() = default;
    CStream_AC(const CStream_AC&) = delete;
    CStream_AC& operator=(const CStream_AC&) = delete;
    virtual ~CStream_AC() = default;

    // The filter (owned; null for none) that every number passes through.
    void SetFilter(std::unique_ptr<CStreamFilter_AC> filter) { fFilter = std::move(filter); }
    const CStreamFilter_AC* GetFilter() const { return fFilter.get(); }

    // Position and size, in bytes from the start.
    virtual long GetPosition() const = 0;
    // paramErr for a position below 0 or past the end.
    virtual void SetPosition(long position) = 0;
    virtual long GetSize() const = 0;
    // Moves the position by count bytes (paramErr when that leaves the stream).
    void Skip(long count) { SetPosition(GetPosition() + count); }

    // Byte runs, exactly as given (no filter).
    void ReadBytes(void* bytes, long count);
    void WriteBytes(const void* bytes, long count);

    // Numbers, through the filter
    void WriteCharacter(char value) { WriteBytes(&value, 1); }
    char ReadCharacter();
    void WriteBoolean(bool value);
    // Any byte other than 0 reads as true.
    bool ReadBoolean();
    void WriteInteger(SInt16 value) { WriteNumber(value); }
    SInt16 ReadInteger() { return ReadNumber<SInt16>(); }
    void WriteUnsignedShort(UInt16 value) { WriteNumber(value); }
    UInt16 ReadUnsignedShort() { return ReadNumber<UInt16>(); }
    void WriteLong(SInt32 value) { WriteNumber(value); }
    SInt32 ReadLong() { return ReadNumber<SInt32>(); }
    void WriteUnsignedLong(UInt32 value) { WriteNumber(value); }
    UInt32 ReadUnsignedLong() { return ReadNumber<UInt32>(); }
    void WriteFloat(float value) { WriteNumber(value); }
    float ReadFloat() { return ReadNumber<float>(); }
    void WriteDouble(double value) { WriteNumber(value); }
    double ReadDouble() { return ReadNumber<double>(); }

    // Length-prefixed strings: the length byte, then the characters (nothing of the field's unused capacity).
    void WriteString(ConstStr255Param text);
    // Reads into a field of `capacity` bytes (the length byte included); paramErr when the stored length plus one
    // exceeds it, with the field unchanged.
    void ReadString(StringPtr text, size_t capacity);

protected:
    // The byte transfer of the kind of stream; the base has checked that a read stays inside the stream.
    virtual void DoReadBytes(void* bytes, long count) = 0;
    virtual void DoWriteBytes(const void* bytes, long count) = 0;

private:
    template <class T> void WriteNumber(T value) {
        if (fFilter)
            fFilter->Convert(&value, sizeof value);
        WriteBytes(&value, sizeof value);
    }
    template <class T> T ReadNumber() {
        T value;
        ReadBytes(&value, sizeof value);
        if (fFilter)
            fFilter->Convert(&value, sizeof value);
        return value;
    }

    std::unique_ptr<CStreamFilter_AC> fFilter;
};

// A stream over bytes in memory. A write that passes the end grows the buffer to exactly the new end, so the
// buffer's size is the larger of its initial size and the bytes written.
class CBufferStream_AC : public CStream_AC {
public:
    // A buffer of initialSize zero bytes, positioned at its start.
    explicit CBufferStream_AC(long initialSize = 0);
    // A buffer holding a copy of the bytes, positioned at its start.
    CBufferStream_AC(const void* bytes, long size);

    long GetPosition() const override { return fPosition; }
    void SetPosition(long position) override;
    long GetSize() const override { return long(fBuffer.size()); }
    // The whole buffer, its bytes after the last one written included.
    const std::vector<UInt8>& GetBuffer() const { return fBuffer; }

protected:
    void DoReadBytes(void* bytes, long count) override;
    void DoWriteBytes(const void* bytes, long count) override;

private:
    std::vector<UInt8> fBuffer;
    long fPosition = 0;
};

// A stream over the open fork of a file object, starting at the fork's present mark. A failure of the file layer
// raises its code.
class CFileStream_AC : public CStream_AC {
public:
    // The file stays the caller's and must be open (a fork of it) while the stream is used.
    explicit CFileStream_AC(TFile* file);

    long GetPosition() const override;
    void SetPosition(long position) override;
    long GetSize() const override;
    TFile* GetFile() const { return fFile; }

protected:
    void DoReadBytes(void* bytes, long count) override;
    void DoWriteBytes(const void* bytes, long count) override;

private:
    TFile* fFile;
};
