// The framework's streams, the streamable base and the file object: the stored bytes of the little-endian filter
// written out by hand, the buffer's growth, the failures at the end and over a field's capacity, and files.
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TObject.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// Runs the step and turns a thrown CException_AC into its error code, so that a test can compare a
// failure as a plain value. A result of noErr means the step ran to its end; an exception of
// another type is not caught here and reaches the caller.
OSErr errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const CException_AC& failure) {
        return failure.GetError();
    }
    return noErr;
}

// Gives the stream a new filter, handed over through a unique_ptr, and returns the same pointer so
// that the call can stand inside an expression. The stream itself stays the caller's.
CBufferStream_AC* littleEndian(CBufferStream_AC* stream) {
    stream->SetFilter(std::make_unique<CLittleEndianFilter_AC>());
    return stream;
}

TEST(Streams, TheLittleEndianFilterWritesEachElementLeastSignificantByteFirst) {
    // Strings here are Pascal strings: a length byte, then that many characters with no
    // terminator.
    const UInt8 text[] = {3, 'a', 'b', 'c'};
    const UInt8 empty[] = {0};
    const UInt8 run[] = {0x12, 0x34, 0x56};
    // The expected bytes are spelled out, not computed. For example -2 in 16 bits is 0xFFFE and is
    // stored as FE FF, and 1.0f is 0x3F800000, stored as 00 00 80 3F. Strings and byte runs keep
    // their order, because their elements are single bytes.
    struct Case {
        const char* what;
        std::function<void(CStream_AC&)> write;
        Bytes expected;
    } cases[] = {
        {"16-bit", [](CStream_AC& s) { s.WriteInteger(-2); }, {0xFE, 0xFF}},
        {"unsigned 16-bit", [](CStream_AC& s) { s.WriteUnsignedShort(0x1234); }, {0x34, 0x12}},
        {"32-bit", [](CStream_AC& s) { s.WriteLong(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"unsigned 32-bit", [](CStream_AC& s) { s.WriteUnsignedLong(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"float", [](CStream_AC& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](CStream_AC& s) { s.WriteDouble(-2.0); }, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"booleans", [](CStream_AC& s) { s.WriteBoolean(true), s.WriteBoolean(false); }, {0x01, 0x00}},
        {"string", [&](CStream_AC& s) { s.WriteString(text); }, {3, 'a', 'b', 'c'}},
        {"empty string", [&](CStream_AC& s) { s.WriteString(empty); }, {0x00}},
        {"byte run", [&](CStream_AC& s) { s.WriteBytes(run, 3); }, {0x12, 0x34, 0x56}},
        // Printer kind 5 and canvas 3, one after the other without a gap.
        {"two fields", [](CStream_AC& s) { s.WriteInteger(5), s.WriteInteger(3); }, {0x05, 0x00, 0x03, 0x00}},
    };
    // A fresh stream for each case, so that the whole buffer is that case's output.
    for (const Case& c : cases) {
        CBufferStream_AC stream;
        c.write(*littleEndian(&stream));
        EXPECT_EQ(stream.GetBuffer(), c.expected) << c.what;
    }
}

// The stored form carries no type marks, so the reads must repeat the types and order of the
// writes. 65000 and 4000000000 lie above the signed ranges of their widths and would come back
// negative if read as signed; 3.5e100 does not fit a float.
TEST(Streams, WhatIsWrittenReadsBackInTheSameOrder) {
    CBufferStream_AC out;
    littleEndian(&out);
    const UInt8 name[] = {4, 'N', 'e', 'l', 'v'};
    out.WriteInteger(-12345);
    out.WriteUnsignedShort(65000);
    out.WriteLong(-123456789);
    out.WriteUnsignedLong(4000000000u);
    out.WriteFloat(0.25f);
    out.WriteDouble(3.5e100);
    out.WriteBoolean(true);
    out.WriteCharacter('x');
    out.WriteString(name);

    // The second stream starts at position 0 over the bytes already written. It needs the same
    // filter, or the numbers would be taken in memory order.
    CBufferStream_AC in(out.GetBuffer().data(), out.GetSize());
    littleEndian(&in);
    EXPECT_EQ(in.ReadInteger(), -12345);
    EXPECT_EQ(in.ReadUnsignedShort(), 65000);
    EXPECT_EQ(in.ReadLong(), -123456789);
    EXPECT_EQ(in.ReadUnsignedLong(), 4000000000u);
    EXPECT_EQ(in.ReadFloat(), 0.25f);
    EXPECT_EQ(in.ReadDouble(), 3.5e100);
    EXPECT_TRUE(in.ReadBoolean());
    EXPECT_EQ(in.ReadCharacter(), 'x');
    Str63 read;
    // The capacity passed is the whole field with its length byte, 64 for a Str63.
    in.ReadString(read, sizeof read);
    EXPECT_EQ(std::memcmp(read, name, sizeof name), 0);
    // All 31 bytes are used up: 2 + 2 + 4 + 4 + 4 + 8 + 1 + 1 for the single values and 5 for the
    // string. A value read at the wrong width would show here.
    EXPECT_EQ(in.GetPosition(), in.GetSize());
}

TEST(Streams, WithoutAFilterNumbersAreWrittenAsTheyLieInMemory) {
    CBufferStream_AC stream;
    const SInt32 value = 0x11223344;
    stream.WriteLong(value);
    // The expected bytes are copied from the value itself, so the test holds on a host of either
    // byte order; a little-endian one gives 44 33 22 11.
    Bytes expected(4);
    std::memcpy(expected.data(), &value, 4);
    EXPECT_EQ(stream.GetBuffer(), expected);
}

TEST(Streams, ABufferKeepsItsInitialSizeAndGrowsToExactlyTheNewEnd) {
    // The initial size is a lower bound on the reported size: 152 with 24 bytes written stays 152,
    // while 4 with 6 written becomes 6, without spare room being counted.
    struct Case {
        long initialSize;
        long written;
        long expectedSize;
    } cases[] = {{152, 24, 152}, {4, 4, 4}, {4, 6, 6}, {0, 3, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        CBufferStream_AC stream(c.initialSize);
        // Counting from 1 keeps the written bytes nonzero, so they cannot be mistaken for the zero
        // padding checked below.
        for (long i = 0; i < c.written; ++i)
            stream.WriteCharacter(char(i + 1));
        EXPECT_EQ(stream.GetSize(), c.expectedSize) << c.initialSize << " + " << c.written;
        EXPECT_EQ(stream.GetPosition(), c.written);
        // Without padding, the index would lie one past the end of the buffer.
        if (c.expectedSize > c.written) {
            EXPECT_EQ(stream.GetBuffer()[size_t(c.written)], 0) << "the padding is zero";
        }
    }
    // A write in the middle overwrites and does not grow.
    CBufferStream_AC stream(8);
    // Two bytes from position 2 end at 4, well inside the 8. The value 0xFFFF has the same bytes
    // in either order, so no filter is needed.
    stream.SetPosition(2);
    stream.WriteUnsignedShort(0xFFFF);
    EXPECT_EQ(stream.GetSize(), 8);
    EXPECT_EQ(stream.GetBuffer(), (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST(Streams, ReadingPastTheEndFailsWithParamErrAndKeepsWhatWasReadBefore) {
    // One whole 16-bit number, 5, and the first half of another.
    const UInt8 stored[] = {0x05, 0x00, 0x03};
    CBufferStream_AC stream(stored, sizeof stored);
    littleEndian(&stream);
    // 77 marks the second field as untouched: the read throws before its result can be assigned.
    SInt16 first = 0, second = 77;
    EXPECT_EQ(errorOf([&] {
                  first = stream.ReadInteger();
                  second = stream.ReadInteger();
              }),
              paramErr);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 77) << "the field that could not be read keeps its value";
    // The length is checked before the position moves, so it stays at 2 and does not advance over
    // the one byte that was there.
    EXPECT_EQ(stream.GetPosition(), 2) << "the failed read consumed nothing";

    // Each of these asks for at least 4 bytes where 3 are stored. A new stream for each keeps one
    // failure from affecting the next.
    for (auto read : std::vector<std::function<void(CStream_AC&)>>{
             [](CStream_AC& s) { s.ReadLong(); }, [](CStream_AC& s) { s.ReadDouble(); },
             [](CStream_AC& s) { s.ReadFloat(); }, [](CStream_AC& s) { s.Skip(4); }}) {
        CBufferStream_AC shortStream(stored, sizeof stored);
        EXPECT_EQ(errorOf([&] { read(shortStream); }), paramErr);
    }
    CBufferStream_AC empty;
    EXPECT_EQ(errorOf([&] { empty.ReadBoolean(); }), paramErr);
    // A position before the start is refused with the same code as a read past the end.
    EXPECT_EQ(errorOf([&] { empty.SetPosition(-1); }), paramErr);
}

TEST(Streams, AStoredStringLongerThanItsFieldFailsWithParamErrAndLeavesTheField) {
    // The capacity counts the length byte, so a field of 32 holds 31 characters at most: 32
    // characters would need 33 bytes. The largest stored string, 255 characters, just fills a
    // Str255.
    struct Case {
        size_t length;
        size_t capacity;
        OSErr expected;
    } cases[] = {{31, 32, noErr}, {32, 32, paramErr}, {0, 1, noErr}, {1, 1, paramErr}, {255, 256, noErr}};
    for (const Case& c : cases) {
        CBufferStream_AC stream;
        Str255 text;
        text[0] = UInt8(c.length);
        std::memset(text + 1, 'q', c.length);
        stream.WriteString(text);
        stream.SetPosition(0);
        Str255 field;
        // 9 is none of the lengths in the table, so a field that was left alone can be told from
        // one that was filled.
        field[0] = 9;
        EXPECT_EQ(errorOf([&] { stream.ReadString(field, c.capacity); }), c.expected) << c.length;
        EXPECT_EQ(field[0], c.expected == noErr ? c.length : 9) << c.length;
    }
    // A length byte whose characters are missing fails too, with the field kept.
    const UInt8 cut[] = {5, 'a', 'b'};
    CBufferStream_AC stream(cut, sizeof cut);
    Str255 field;
    field[0] = 0;
    // The length byte promises 5 characters and 2 follow. The capacity is ample, so the failure
    // comes from the end of the stream.
    EXPECT_EQ(errorOf([&] { stream.ReadString(field, sizeof field); }), paramErr);
    EXPECT_EQ(field[0], 0);
}

// A small streamable class with three fields, used to check what a subclass adds to the base's
// stored form.
class TPoint3 : public TObject {
public:
    SInt32 x = 0, y = 0, z = 0;
    TPoint3* Clone() const override { return new TPoint3(*this); }
    void WriteTo(CStream_AC* stream) const override {
        // The base writes the signature first, so the fields must follow it here and be read in
        // the same x, y, z order below. The comma operator guarantees left to right.
        TObject::WriteTo(stream);
        stream->WriteLong(x), stream->WriteLong(y), stream->WriteLong(z);
    }
    void ReadFrom(CStream_AC* stream) override {
        // The base compares the stored signature with the object's own and throws on a mismatch,
        // so calling it first leaves the fields unchanged when the data belongs to another class.
        TObject::ReadFrom(stream);
        x = stream->ReadLong(), y = stream->ReadLong(), z = stream->ReadLong();
    }
};

// Overrides nothing, so its reading and cloning are the base's own and show the base's refusals.
class TOther : public TObject {};

TEST(Streams, AStreamableObjectWritesItsSignatureAndFieldsAndReadsThemBack) {
    TPoint3 point;
    point.x = 1, point.y = -2, point.z = 3;
    CBufferStream_AC stream;
    point.WriteTo(&stream);
    const std::string signature = point.GetStandardSignature();
    ASSERT_FALSE(signature.empty());
    // One length byte, the signature's characters, and three 4-byte numbers.
    EXPECT_EQ(stream.GetSize(), long(1 + signature.size() + 12));

    stream.SetPosition(0);
    TPoint3 copy;
    copy.ReadFrom(&stream);
    EXPECT_EQ(copy.x, 1);
    EXPECT_EQ(copy.y, -2);
    EXPECT_EQ(copy.z, 3);
    std::unique_ptr<TPoint3> clone(copy.Clone());
    EXPECT_EQ(clone->y, -2);

    // Back to the start of the TPoint3 form, which the other class is now asked to read.
    stream.SetPosition(0);
    TOther other;
    EXPECT_EQ(errorOf([&] { other.ReadFrom(&stream); }), paramErr) << "another class's form is refused";
    // The delete frees the object should a clone be returned after all; the expected exception
    // leaves before it.
    EXPECT_EQ(errorOf([&] { delete other.Clone(); }), paramErr) << "a class without a copy cannot be cloned";
}

// Makes a directory tree before each test and removes it afterwards, so that the files of one test
// do not meet those of the next.
class FileObject : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override { makeTree("macapp-tfile"); }
    void TearDown() override { removeTree(); }
};

TEST_F(FileObject, CreatesWithTypeAndCreatorAndStreamsTheDataFork) {
    TFile file(specIn(tree(), "job"));
    // Type and creator are set before the file is created; the test then reads them back from the
    // file system and not from the object.
    file.SetFileType(FOUR_CHAR_CODE("Job "));
    file.SetFileCreator(FOUR_CHAR_CODE("NlvP"));
    ASSERT_EQ(file.CreateFile(), noErr);
    // Creating over an existing file is an error and leaves the file there, as the information
    // read next shows.
    EXPECT_EQ(file.CreateFile(), dupFNErr);
    FSSpec spec;
    file.GetFileSpec(spec);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Job "));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("NlvP"));

    file.SetPermissions(fsRdWrPerm);
    ASSERT_EQ(file.OpenFile(), noErr);
    EXPECT_TRUE(file.IsOpen());
    {
        // The stream works on a file that is already open and does not close it when it goes out
        // of scope: the calls after the block use the file without opening it again.
        CFileStream_AC stream(&file);
        stream.WriteUnsignedShort(47161);
        stream.WriteLong(7);
        EXPECT_EQ(stream.GetSize(), 6);
    }
    long length = 0;
    ASSERT_EQ(file.GetDataLength(length), noErr);
    EXPECT_EQ(length, 6);
    // Cuts the 6 bytes to 4: the 2-byte number stays whole, but 2 of the long's 4 bytes are gone,
    // so reading it must fail.
    ASSERT_EQ(file.SetDataLength(4), noErr);
    // The writes left the mark behind the number, so it goes back to the start before the next
    // stream reads.
    ASSERT_EQ(file.SetDataMark(0), noErr);
    {
        CFileStream_AC stream(&file);
        UInt16 version = stream.ReadUnsignedShort();
        EXPECT_EQ(version, 47161);
        EXPECT_EQ(errorOf([&] { stream.ReadLong(); }), paramErr) << "the end was set to 4";
    }
    ASSERT_EQ(file.CloseFile(), noErr);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(filetest::readFile(tree() / "job").size(), 4u);
    ASSERT_EQ(file.DeleteFile(), noErr);
    EXPECT_FALSE(filetest::fs::exists(tree() / "job"));
}

TEST_F(FileObject, ForksPermissionsAndClosedFiles) {
    filetest::writeFile(tree() / "image.jpg", "abcdef");
    // The caller owns the object returned. It names no file yet, so opening it fails until Specify
    // is called.
    std::unique_ptr<TFile> file(NewFile(FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("8BIM"), true, true));
    EXPECT_FALSE(file->IsOpen());
    // The count goes in as the bytes wanted and comes back as the bytes moved, 0 after this
    // failure, so it is set again before each transfer.
    long count = 2;
    char buffer[8] = {};
    EXPECT_EQ(file->ReadData(buffer, count), fnOpnErr) << "nothing is open";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(file->OpenFile(), paramErr) << "not specified";
    file->Specify(specIn(tree(), "image.jpg"));
    file->SetPermissions(fsRdPerm);
    ASSERT_EQ(file->OpenFile(), noErr);
    // OpenFile opened both forks, each with its own reference number.
    EXPECT_NE(file->GetDataRefNum(), 0);
    EXPECT_NE(file->GetRsrcRefNum(), 0);
    count = 3;
    ASSERT_EQ(file->ReadData(buffer, count), noErr);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    count = 1;
    EXPECT_NE(file->WriteData("z", count), noErr) << "opened for reading only";

    // A copy names the same file and has nothing open; the original's forks stay open.
    std::unique_ptr<TFile> copy(file->Clone());
    EXPECT_FALSE(copy->IsOpen());
    EXPECT_EQ(copy->GetName(), CStr255_AC("image.jpg"));
    EXPECT_TRUE(file->IsOpen());
    file.reset(); // freeing closes the forks
    copy->SetPermissions(fsRdWrPerm);
    EXPECT_EQ(copy->OpenDataFork(fsRdWrPerm), noErr) << "the freed object closed its forks";
    EXPECT_EQ(copy->OpenDataFork(fsRdWrPerm), opWrErr) << "already open";
    // The forks open independently: the data fork being open does not stand in the way of the
    // resource fork.
    EXPECT_EQ(copy->OpenResourceFork(fsRdWrPerm), noErr);
    EXPECT_EQ(copy->CloseFile(), noErr);
    EXPECT_EQ(copy->CloseFile(), noErr) << "closing a closed file";

    TFile missing(specIn(tree(), "none"));
    // A failed open leaves the object closed, so there is nothing to undo.
    EXPECT_EQ(missing.OpenFile(), fnfErr);
    EXPECT_FALSE(missing.IsOpen());
    SInt16 v = 0;
    SInt32 id = 0;
    folderID(tree(), &v, &id);
    TFile named;
    // Volume, folder and name are enough to specify a file. That it does not exist is no error
    // here, or a new file could not be named before CreateFile.
    EXPECT_EQ(named.SpecifyWithTrio(v, id, CStr255_AC("later.txt")), noErr) << "a file about to be created";
    EXPECT_TRUE(named.IsSpecified());
}

} // namespace
