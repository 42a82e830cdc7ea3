// The stored records of layout objects: the common head every object record opens with, the framing that puts the
// class identifier and the record size in front of each record, the table of every object kind with its record
// version and size, and the records of the kinds built here. Layout files and background job files hold the same
// records, so the print processor reads them through these codecs as well. Records are packed to 2-byte alignment
// and kept as they lie in host order; the swap pairs below turn them into the stored (big-endian) order just before
// writing and back just after reading, touching exactly the multi-byte fields each record names.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <type_traits>

class CStream_AC;

#pragma pack(push, 2)

// The first 160 bytes of every object record: the bounds in 16.16 fixed-point points, the position and size in
// inches, and reserved bytes that are zero in every record written and copied unchanged otherwise.
struct tLayoutInfo {
    SInt32 top;
    SInt32 left;
    SInt32 bottom;
    SInt32 right;
    Float32 leftInches;
    Float32 topInches;
    Float32 widthInches;
    Float32 heightInches;
    UInt8 reserved[128];
};

struct CAttributeDesc {
    tLayoutInfo info;
    SInt16 resizeMode;
    SInt16 asIsFlag;
    SInt16 ignoFlag;
    UInt8 reserved[510];
};

struct CBackColorDesc {
    tLayoutInfo info;
    UInt16 red;
    UInt16 green;
    UInt16 blue;
    UInt8 reserved[258];
};

struct CTextDesc {
    tLayoutInfo info;
    Str255 text; // bytes after the text are zero
    tTextInfo textInfo;
    SInt16 rotation; // degrees
    UInt8 reserved[256];
};

// The image frame. The border colour is the one field stored least significant byte first.
struct CImageDesc {
    tLayoutInfo info;
    SInt16 resizeMode;
    SInt16 fileVRefNum; // the picture file
    SInt32 fileParID;
    Str63 fileName;
    Float32 rotation; // degrees
    SInt16 offsetV;
    SInt16 offsetH;
    SInt16 zoom;
    SInt16 colorAdjust[6]; // red, green, blue, dark, light, gamma
    Str31 overlayFolder;
    Str31 graphicName;
    UInt8 composite;
    UInt8 pad1;
    SInt16 border;
    SInt16 borderSize;
    UInt16 borderColor[3]; // red, green, blue
    SInt16 imageSize;
    UInt8 foorFlag;
    UInt8 pad2;
    SInt16 foroChoice;
    SInt16 freeAngle;
    SInt16 angle;
    SInt16 angleDirection;
    UInt8 reserved[250];
};

// The file overlay ('fovl').
struct COverlayDesc {
    tLayoutInfo info;
    SInt16 fileVRefNum; // the graphic; only its name is used
    SInt32 fileParID;
    Str63 fileName;
    Str31 category;
    SInt16 useCurrentCategory;
    UInt8 staticGraphic;
    UInt8 pad;
    SInt16 overlayKind; // 0 in records older than the kind
    UInt8 reserved[256];
};

// The group photo ('grou').
struct CGroupPhotoDesc {
    tLayoutInfo info;
    SInt16 fileVRefNum;
    SInt32 fileParID;
    Str63 fileName;
    Str31 category;
    SInt16 groupPhotoNumber;
    UInt8 reserved[256];
};

// The editable text ('edtx'): a text record with the predefined-string number and the load flag.
struct CEditTextDesc {
    tLayoutInfo info;
    Str255 text; // not what the object shows: reading replaces it with the predefined string
    tTextInfo textInfo;
    SInt16 rotation; // degrees
    SInt16 stringNumber;
    SInt16 loadFlag;
    UInt8 reserved[256];
};

// The database field ('dtbs'): a text record with the customer field number.
struct CDatabaseDesc {
    tLayoutInfo info;
    Str255 text;
    tTextInfo textInfo;
    SInt16 rotation; // degrees
    SInt16 fieldNumber;
    UInt8 reserved[258];
};

// The stamp ('stmp'). The text field carries the stamp's file name (the text a job writer resolved).
struct CStampDesc {
    tLayoutInfo info;
    Str255 fileName;
    tTextInfo textInfo;
    SInt16 rotation; // degrees
    SInt16 kind;
    SInt16 stripExtension;
    SInt16 stripNumber;
    SInt16 dateFormat;
    SInt16 swapNames;
    SInt16 folderPart;
    SInt16 filePart;
    SInt16 spacesToReturns;
    UInt8 reserved[252];
};

// The node ('node'): the node layout file and how the node is placed.
struct CNodeDesc {
    tLayoutInfo info;
    SInt16 fileVRefNum;
    SInt32 fileParID;
    Str63 fileName;
    SInt16 rotation; // 1 270 degrees, 2 90, 3 none, 4 180
    SInt16 imageNumber;
    SInt16 mirror;
    SInt16 colour;
    SInt16 sepia;
    SInt16 transparent; // always written as 1
    SInt16 oldTimeColour;
    UInt8 reserved[252];
};

#pragma pack(pop)

static_assert(sizeof(CEditTextDesc) == 692 && offsetof(CEditTextDesc, stringNumber) == 432 &&
              offsetof(CEditTextDesc, loadFlag) == 434 && offsetof(CEditTextDesc, reserved) == 436);
static_assert(sizeof(CDatabaseDesc) == 692 && offsetof(CDatabaseDesc, fieldNumber) == 432);
static_assert(sizeof(CStampDesc) == 700 && offsetof(CStampDesc, kind) == 432 &&
              offsetof(CStampDesc, spacesToReturns) == 446 && offsetof(CStampDesc, reserved) == 448);
static_assert(sizeof(CNodeDesc) == 496 && offsetof(CNodeDesc, fileParID) == 162 &&
              offsetof(CNodeDesc, rotation) == 230 && offsetof(CNodeDesc, oldTimeColour) == 242);

static_assert(sizeof(CImageDesc) == 592 && offsetof(CImageDesc, fileParID) == 164 &&
              offsetof(CImageDesc, rotation) == 232);
static_assert(offsetof(CImageDesc, colorAdjust) == 242 && offsetof(CImageDesc, overlayFolder) == 254);
static_assert(offsetof(CImageDesc, composite) == 318 && offsetof(CImageDesc, borderColor) == 324);
static_assert(offsetof(CImageDesc, foorFlag) == 332 && offsetof(CImageDesc, angleDirection) == 340);
static_assert(offsetof(CImageDesc, reserved) == 342);
static_assert(sizeof(COverlayDesc) == 524 && offsetof(COverlayDesc, fileParID) == 162);
static_assert(offsetof(COverlayDesc, category) == 230 && offsetof(COverlayDesc, overlayKind) == 266);
static_assert(sizeof(CGroupPhotoDesc) == 520 && offsetof(CGroupPhotoDesc, groupPhotoNumber) == 262);

static_assert(sizeof(tLayoutInfo) == 160 && offsetof(tLayoutInfo, leftInches) == 16);
static_assert(offsetof(tLayoutInfo, heightInches) == 28 && offsetof(tLayoutInfo, reserved) == 32);
static_assert(sizeof(CAttributeDesc) == 676 && offsetof(CAttributeDesc, resizeMode) == 160);
static_assert(offsetof(CAttributeDesc, ignoFlag) == 164 && offsetof(CAttributeDesc, reserved) == 166);
static_assert(sizeof(CBackColorDesc) == 424 && offsetof(CBackColorDesc, red) == 160);
static_assert(offsetof(CBackColorDesc, reserved) == 166);
static_assert(sizeof(CTextDesc) == 688 && offsetof(CTextDesc, text) == 160 && offsetof(CTextDesc, textInfo) == 416);
static_assert(offsetof(CTextDesc, rotation) == 430 && offsetof(CTextDesc, reserved) == 432);
static_assert(std::is_trivially_copyable_v<CTextDesc> && std::is_standard_layout_v<CTextDesc>);

// The object kinds

constexpr OSType kImageObjectType = FOUR_CHAR_CODE("imag");
constexpr OSType kNodeObjectType = FOUR_CHAR_CODE("node");
constexpr OSType kTextObjectType = FOUR_CHAR_CODE("text");
constexpr OSType kEditTextObjectType = FOUR_CHAR_CODE("edtx");
constexpr OSType kDatabaseObjectType = FOUR_CHAR_CODE("dtbs");
constexpr OSType kStampObjectType = FOUR_CHAR_CODE("stmp");
constexpr OSType kFileOverlayObjectType = FOUR_CHAR_CODE("fovl");
constexpr OSType kGroupPhotoObjectType = FOUR_CHAR_CODE("grou");
constexpr OSType kBackColorObjectType = FOUR_CHAR_CODE("bkco");
constexpr OSType kAttributeObjectType = FOUR_CHAR_CODE("attr");
constexpr OSType kOverlayObjectType = FOUR_CHAR_CODE("ovly"); // the abstract overlay base; never stored

// One stored kind: its type code, the version its records are written with and their size.
struct tLayoutObjectKind {
    OSType type;
    SInt32 recordVersion;
    SInt32 recordSize;
};

inline constexpr tLayoutObjectKind kLayoutObjectKinds[] = {
    {kImageObjectType, 1101, 592},       {kNodeObjectType, 1101, 496},       {kTextObjectType, 1101, 688},
    {kEditTextObjectType, 1102, 692},    {kDatabaseObjectType, 1101, 692},   {kStampObjectType, 1101, 700},
    {kFileOverlayObjectType, 1102, 524}, {kGroupPhotoObjectType, 1101, 520}, {kBackColorObjectType, 1101, 424},
    {kAttributeObjectType, 1101, 676},
};

// The kind of a type code; null for a type that is not stored.
const tLayoutObjectKind* FindLayoutObjectKind(OSType type);

// The framing: 40 bytes of class identifier and a 32-bit size in front of every record.
constexpr long kClassIDSize = 40;
constexpr long kRecordFrameSize = kClassIDSize + 4;

// Byte order: the head's eight 32-bit values (never the reserved block), then each kind's own fields.
void swapLayoutInfo(tLayoutInfo* record, bool flag);
void swapFromHost_LayoutInfo(tLayoutInfo* record, bool flag);
void swapAttributeDesc(CAttributeDesc* record, bool flag);
void swapFromHost_CAttributeDesc(CAttributeDesc* record, bool flag);
void swapBackColorDesc(CBackColorDesc* record, bool flag);
void swapFromHost_CBackColorDesc(CBackColorDesc* record, bool flag);
// The head, the seven values of the text style and the rotation.
void swapTextDesc(CTextDesc* record, bool flag);
void swapFromHost_CTextDesc(CTextDesc* record, bool flag);

// The head, the text style, the rotation and the words after it: two of the editable text, one of the database
// field, eight of the stamp.
void swapEditTextDesc(CEditTextDesc* record, bool flag);
void swapFromHost_CEditTextDesc(CEditTextDesc* record, bool flag);
void swapDatabaseDesc(CDatabaseDesc* record, bool flag);
void swapFromHost_CDatabaseDesc(CDatabaseDesc* record, bool flag);
void swapStampDesc(CStampDesc* record, bool flag);
void swapFromHost_CStampDesc(CStampDesc* record, bool flag);
// The head, the node file's volume and directory and the seven words from 230.
void swapNodeDesc(CNodeDesc* record, bool flag);
void swapFromHost_CNodeDesc(CNodeDesc* record, bool flag);

// Every field of the image record but the single bytes; the border colour between host order and its stored
// least-significant-byte-first order (which leaves it as it is on a little-endian processor).
void swapImageDesc(CImageDesc* record, bool flag);
void swapFromHost_CImageDesc(CImageDesc* record, bool flag);
// The overlay file's volume and directory, the current-category flag and the kind.
void swapOverlayDesc(COverlayDesc* record, bool flag);
void swapFromHost_COverlayDesc(COverlayDesc* record, bool flag);
// The group photo file's volume and directory and the number.
void swapGroupPhotoDesc(CGroupPhotoDesc* record, bool flag);
void swapFromHost_CGroupPhotoDesc(CGroupPhotoDesc* record, bool flag);

// Writes the class identifier (version, type, 32 zero bytes), the size and the record, all in stored order. The
// record is given in stored order already.
void WriteFramedRecord(CStream_AC* stream, OSType type, SInt32 version, const void* storedRecord, SInt32 size);

// The older kinds that a reader converts: an overlay record of version 1101 or lower whose overlay kind (offset 266)
// is 3 is a group photo, and an editable-text record of version 1101 or lower whose load flag (offset 434) is not
// zero is a database field. The records are in stored order; the copies move bytes only, so the order stays.
constexpr long kOverlayKindOffset = 266;
constexpr long kEditTextLoadFlagOffset = 434;
bool IsOldGroupPhotoOverlay(SInt32 recordVersion, const UInt8* overlayRecord);
bool IsOldDatabaseEditText(SInt32 recordVersion, const UInt8* editTextRecord);
// The 520-byte group photo record made from an overlay record: its head, overlay file (70 bytes at 160) and
// category (32 bytes at 230); every other byte zero.
void ConvertOverlayToGroupPhotoRecord(const UInt8* overlayRecord, UInt8* groupPhotoRecord);
// The 692-byte database record made from an editable-text record: its head, text style (416), rotation (430) and
// predefined-string number (432, which becomes the customer field number); every other byte zero.
void ConvertEditTextToDatabaseRecord(const UInt8* editTextRecord, UInt8* databaseRecord);
