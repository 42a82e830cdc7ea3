/*
 * Turns layout object records in place between their stored form and the processor's own byte
 * order, and writes a stored record to a stream behind its class ID and size. The paired public
 * converters run shared templates, with ToHost or ToStored supplying the direction, so both ways
 * follow one list of fields. Bytes that no list names stay as they are. WriteFramedRecord, the
 * tests for old records and the conversions of those records all work on stored bytes, so they
 * come before turning to host order or after turning back.
 */
#include "records/LayoutRecords.h"

#include "foundation/ByteOrder.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/CStream_AC.h"

#include <cstring>

namespace {

// Turns the value of type T lying at `at` (which may be unaligned) with the given single-value converter.
template <class T, void (*Turn)(T&, bool)> void turnAt(void* at, bool flag) {
    T value;
    std::memcpy(&value, at, sizeof value);
    Turn(value, flag);
    std::memcpy(at, &value, sizeof value);
}

// The two sides: the read side turns only on a little-endian processor, the write side always when asked.
struct ToHost {
    static void word(void* at, bool flag) { turnAt<UInt16, swapUInt16>(at, flag); }
    static void longWord(void* at, bool flag) { turnAt<UInt32, swapUInt32>(at, flag); }
    static void float32(void* at, bool flag) { turnAt<Float32, swapFloat32>(at, flag); }
};
struct ToStored {
    static void word(void* at, bool flag) { turnAt<UInt16, swapFromHost_UInt16>(at, flag); }
    static void longWord(void* at, bool flag) { turnAt<UInt32, swapFromHost_UInt32>(at, flag); }
    static void float32(void* at, bool flag) { turnAt<Float32, swapFromHost_Float32>(at, flag); }
};

// Turns four 32-bit integers at 0 to 15 and four floats at 16 to 31; whatever follows in the
// layout head is left alone.
template <class Side> void turnHead(tLayoutInfo* record, bool flag) {
    auto* bytes = reinterpret_cast<UInt8*>(record);
    for (int at = 0; at < 16; at += 4)
        Side::longWord(bytes + at, flag);
    for (int at = 16; at < 32; at += 4)
        Side::float32(bytes + at, flag);
}

// The head and `count` 16-bit values from offset 160.
template <class Side, class Record> void turnHeadAndWords(Record* record, int count, bool flag) {
    turnHead<Side>(&record->info, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    for (int i = 0; i < count; ++i)
        Side::word(bytes + 160 + 2 * i, flag);
}

template <class Side> void turnText(CTextDesc* record, bool flag) {
    turnHead<Side>(&record->info, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    // The bound includes rotation itself. Whatever lies from the text style to rotation must be
    // 16-bit fields; a wider or byte-sized one put between them would be scrambled.
    for (int at = offsetof(CTextDesc, textInfo); at <= int(offsetof(CTextDesc, rotation)); at += 2)
        Side::word(bytes + at, flag);
}

// The head and the 16-bit values from the text style (416) up to, not including, `end`.
template <class Side, class Record> void turnTextWords(Record* record, size_t end, bool flag) {
    turnHead<Side>(&record->info, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    for (size_t at = offsetof(Record, textInfo); at < end; at += 2)
        Side::word(bytes + at, flag);
}

// The border colour's stored order is least significant byte first on every processor.
void littleEndianWord(void* at, bool flag) {
    if (!flag)
        return;
    UInt8 bytes[2];
    std::memcpy(bytes, at, 2);
    UInt16 value;
    std::memcpy(&value, at, 2);
    // A value of 0x1234 is stored as 34 12; on a little-endian processor the bytes come out as
    // they went in.
    StoreUInt16LE(bytes, value);
    std::memcpy(at, bytes, 2);
}
void littleEndianWordToHost(void* at, bool flag) {
    if (!flag)
        return;
    const UInt16 value = LoadUInt16LE(at);
    std::memcpy(at, &value, 2);
}

// Leaves out the border colour, whose byte order differs; the two public converters turn it after
// this. The loops treat the fields between two named ones as an unbroken run of 16-bit words, so
// another kind of field needs its own call.
template <class Side> void turnImage(CImageDesc* record, bool flag) {
    turnHead<Side>(&record->info, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    Side::word(bytes + offsetof(CImageDesc, resizeMode), flag);
    Side::word(bytes + offsetof(CImageDesc, fileVRefNum), flag);
    Side::longWord(bytes + offsetof(CImageDesc, fileParID), flag);
    Side::float32(bytes + offsetof(CImageDesc, rotation), flag);
    for (size_t at = offsetof(CImageDesc, offsetV); at < offsetof(CImageDesc, overlayFolder); at += 2)
        Side::word(bytes + at, flag); // offset, zoom and the colour adjustment
    Side::word(bytes + offsetof(CImageDesc, border), flag);
    Side::word(bytes + offsetof(CImageDesc, borderSize), flag);
    Side::word(bytes + offsetof(CImageDesc, imageSize), flag);
    for (size_t at = offsetof(CImageDesc, foroChoice); at < offsetof(CImageDesc, reserved); at += 2)
        Side::word(bytes + at, flag); // 'foro', free angle, angle, direction
}

template <class Side, class Record> void turnFileReference(Record* record, bool flag) {
    turnHead<Side>(&record->info, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    Side::word(bytes + offsetof(Record, fileVRefNum), flag);
    Side::longWord(bytes + offsetof(Record, fileParID), flag);
}

template <class Side> void turnOverlay(COverlayDesc* record, bool flag) {
    turnFileReference<Side>(record, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    Side::word(bytes + offsetof(COverlayDesc, useCurrentCategory), flag);
    Side::word(bytes + offsetof(COverlayDesc, overlayKind), flag);
}

template <class Side> void turnGroupPhoto(CGroupPhotoDesc* record, bool flag) {
    turnFileReference<Side>(record, flag);
    Side::word(reinterpret_cast<UInt8*>(record) + offsetof(CGroupPhotoDesc, groupPhotoNumber), flag);
}

template <class Side> void turnNode(CNodeDesc* record, bool flag) {
    turnFileReference<Side>(record, flag);
    auto* bytes = reinterpret_cast<UInt8*>(record);
    for (size_t at = offsetof(CNodeDesc, rotation); at < offsetof(CNodeDesc, reserved); at += 2)
        Side::word(bytes + at, flag);
}

} // namespace

// Answers a pointer into the shared table, not a copy, and null for a type the table does not
// hold, so callers must test it.
const tLayoutObjectKind* FindLayoutObjectKind(OSType type) {
    for (const tLayoutObjectKind& kind : kLayoutObjectKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// Nothing in a record tells which order it is in, so the caller must keep track: a second turn to
// host on a little-endian processor puts the stored bytes back.
void swapLayoutInfo(tLayoutInfo* record, bool flag) {
    turnHead<ToHost>(record, flag);
}
void swapFromHost_LayoutInfo(tLayoutInfo* record, bool flag) {
    turnHead<ToStored>(record, flag);
}
void swapAttributeDesc(CAttributeDesc* record, bool flag) {
    turnHeadAndWords<ToHost>(record, 3, flag);
}
void swapFromHost_CAttributeDesc(CAttributeDesc* record, bool flag) {
    turnHeadAndWords<ToStored>(record, 3, flag);
}
void swapBackColorDesc(CBackColorDesc* record, bool flag) {
    turnHeadAndWords<ToHost>(record, 3, flag);
}
void swapFromHost_CBackColorDesc(CBackColorDesc* record, bool flag) {
    turnHeadAndWords<ToStored>(record, 3, flag);
}
void swapTextDesc(CTextDesc* record, bool flag) {
    turnText<ToHost>(record, flag);
}
void swapFromHost_CTextDesc(CTextDesc* record, bool flag) {
    turnText<ToStored>(record, flag);
}
void swapEditTextDesc(CEditTextDesc* record, bool flag) {
    // The end follows the start of the reserved bytes, so a 16-bit field carved from their front
    // is turned without a change here.
    turnTextWords<ToHost>(record, offsetof(CEditTextDesc, reserved), flag);
}
void swapFromHost_CEditTextDesc(CEditTextDesc* record, bool flag) {
    turnTextWords<ToStored>(record, offsetof(CEditTextDesc, reserved), flag);
}
void swapDatabaseDesc(CDatabaseDesc* record, bool flag) {
    turnTextWords<ToHost>(record, offsetof(CDatabaseDesc, reserved), flag);
}
void swapFromHost_CDatabaseDesc(CDatabaseDesc* record, bool flag) {
    turnTextWords<ToStored>(record, offsetof(CDatabaseDesc, reserved), flag);
}
void swapStampDesc(CStampDesc* record, bool flag) {
    turnTextWords<ToHost>(record, offsetof(CStampDesc, reserved), flag);
}
void swapFromHost_CStampDesc(CStampDesc* record, bool flag) {
    turnTextWords<ToStored>(record, offsetof(CStampDesc, reserved), flag);
}
void swapNodeDesc(CNodeDesc* record, bool flag) {
    turnNode<ToHost>(record, flag);
}
void swapFromHost_CNodeDesc(CNodeDesc* record, bool flag) {
    turnNode<ToStored>(record, flag);
}

void swapImageDesc(CImageDesc* record, bool flag) {
    turnImage<ToHost>(record, flag);
    // Three 16-bit components, little-endian in the stored record although its other turned fields
    // are big-endian.
    for (int i = 0; i < 3; ++i)
        littleEndianWordToHost(&record->borderColor[i], flag);
}
void swapFromHost_CImageDesc(CImageDesc* record, bool flag) {
    turnImage<ToStored>(record, flag);
    for (int i = 0; i < 3; ++i)
        littleEndianWord(&record->borderColor[i], flag);
}
void swapOverlayDesc(COverlayDesc* record, bool flag) {
    turnOverlay<ToHost>(record, flag);
}
void swapFromHost_COverlayDesc(COverlayDesc* record, bool flag) {
    turnOverlay<ToStored>(record, flag);
}
void swapGroupPhotoDesc(CGroupPhotoDesc* record, bool flag) {
    turnGroupPhoto<ToHost>(record, flag);
}
void swapFromHost_CGroupPhotoDesc(CGroupPhotoDesc* record, bool flag) {
    turnGroupPhoto<ToStored>(record, flag);
}

// Frames one record in the order readEntry takes it: class ID, 32-bit size, bytes. The size covers
// the record alone, so a node's children or an image's chroma-key settings must follow separately
// and are not counted in it.
void WriteFramedRecord(CStream_AC* stream, OSType type, SInt32 version, const void* storedRecord, SInt32 size) {
    tClassID classID;
    std::memset(&classID, 0, sizeof classID);
    classID.version = version;
    classID.type = type;
    swapFromHost_ClassID(classID, true);
    // A turned copy goes to the file, while size stays in host order for the WriteBytes count.
    UInt32 storedSize = UInt32(size);
    swapFromHost_UInt32(storedSize, true);
    stream->WriteBytes(&classID, kClassIDSize);
    stream->WriteBytes(&storedSize, 4);
    stream->WriteBytes(storedRecord, size);
}

namespace {

SInt16 storedWordAt(const UInt8* record, long offset) {
    return LoadSInt16BE(record + offset);
}

} // namespace

// Version 1101 with kind 3 answers true, version 1102 with kind 3 false. The kind is read
// big-endian, so the test must come before swapOverlayDesc; for a later version the record is not
// looked at.
bool IsOldGroupPhotoOverlay(SInt32 recordVersion, const UInt8* overlayRecord) {
    return recordVersion <= 1101 && storedWordAt(overlayRecord, kOverlayKindOffset) == 3;
}

bool IsOldDatabaseEditText(SInt32 recordVersion, const UInt8* editTextRecord) {
    return recordVersion <= 1101 && storedWordAt(editTextRecord, kEditTextLoadFlagOffset) != 0;
}

void ConvertOverlayToGroupPhotoRecord(const UInt8* overlayRecord, UInt8* groupPhotoRecord) {
    // Clearing first leaves zero wherever the overlay supplies nothing; the output needs 520 bytes
    // and must not overlap the input.
    std::memset(groupPhotoRecord, 0, 520);
    std::memcpy(groupPhotoRecord, overlayRecord, sizeof(tLayoutInfo));
    std::memcpy(groupPhotoRecord + 160, overlayRecord + 160, 70); // overlay file
    // 230 is 160 + 70, directly after the file part; from 262 on the new record stays zero.
    std::memcpy(groupPhotoRecord + 230, overlayRecord + 230, 32); // category
}

// Builds a 692-byte record from a stored edit text; nothing is turned, as the copied fields keep
// their offsets. What the edit text holds between its layout head and offset 416 is not carried
// over.
void ConvertEditTextToDatabaseRecord(const UInt8* editTextRecord, UInt8* databaseRecord) {
    std::memset(databaseRecord, 0, 692);
    std::memcpy(databaseRecord, editTextRecord, sizeof(tLayoutInfo));
    std::memcpy(databaseRecord + 416, editTextRecord + 416, sizeof(tTextInfo));
    std::memcpy(databaseRecord + 430, editTextRecord + 430, 2); // rotation
    // Both fields are 16 bits at 432, so a string number of 5 becomes customer field 5; the bytes
    // from 434 on stay zero.
    std::memcpy(databaseRecord + 432, editTextRecord + 432, 2); // string number becomes the customer field
}
