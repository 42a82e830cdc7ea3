// The calls of the Kodak professional camera interface that the station's Kodak handlers make, with the
// interface's names: a session per camera family, the cameras of that family with their properties, their memory
// folder and events, file transfers through I/O objects, and raw images (".dcr") with their processing
// attributes, decoded into 48-bit RGB. The maker's libraries do not exist here: raw images are LibRaw's work, the
// cameras come from a backend (KodakCameraBackend.h) that tests fill with a simulated camera, and the sharpening
// library is our own unsharp mask (KPDCSharpen.h). docs/platform.md maps each call and attribute.
#pragma once

#include <cstdint>

using KPDCError = int32_t;
using KPDCRef = struct KPDCObject*;
using KPDCUInt32 = uint32_t;

enum : KPDCError {
    KPDC_NoErr = 0,
    KPDC_LibraryNotInstalledErr = 104, // no library of that name
    KPDC_LibraryNameTooLongErr = 105,  // a name of more than 63 characters
    KPDC_NoCameraErr = 198,
    KPDC_IterEndErr = 200, // the iterator has nothing more: the normal end
    KPDC_IterItemNotFoundErr = 201,
    KPDC_IterErrsEOL = 299,
    KPDC_NoAttributeErr = 400,      // the object has no attribute of that identifier
    KPDC_BadAttributeTypeErr = 401, // a type or count the attribute does not take
    KPDC_ReadOnlyAttributeErr = 402,
    KPDC_BadRefErr = 403,     // no object, or one of another kind
    KPDC_ParamErr = 404,      // a rectangle outside the image, a missing buffer
    KPDC_NotAnImageErr = 507, // the data are no raw image the interface reads
    KPDC_DecodeErr = 508,     // the raw image could not be decoded
    KPDC_CancelledErr = 513,  // the caller stopped the decoding
    KPDC_TooBrightErr = 514,  // a sample area with pixels at the white level
    KPDC_TooDarkErr = 515,    // a sample area too dark to balance on
    KPDC_IOErr = 600,         // a read or write of an I/O object failed or came short
    KPDC_CameraGoneErr = 601, // the camera does not answer any more
    KPDC_CommandRefusedErr = 602,
    KPDC_LibraryAbsentErr = -2804,
};

// Attribute data types: the element each count counts.
enum KPDCDataType : KPDCUInt32 {
    KPDCBooleanType = 1,   // 1 byte
    KPDCInt32Type = 2,     // 32-bit signed
    KPDCInt16Type = 3,     // 16-bit signed
    KPDCDataBytesType = 5, // bytes
    KPDCStringType = 6,    // bytes of a C string, its zero included
    KPDCInt32ArrayType = 8,
    KPDCUInt16ArrayType = 9,
    KPDCFloatType = 10,
    KPDCFloatArrayType = 19,
};

// Attribute identifiers the station uses (the handler's Part lists their meanings).
enum KPDCAttributeID : KPDCUInt32 {
    KPDCFileTypeID = 111,
    KPDCWhiteBalanceID = 300,
    KPDCTungstenBalanceID = 301,
    KPDCFlashBalanceID = 302,
    KPDCFluorescentBalanceID = 303,
    KPDCAsShotBalanceID = 304,
    KPDCDaylightBalanceID = 305,
    KPDCAutoBalanceID = 306,
    KPDCAvailableBalancesID = 320,
    KPDCKelvinBalanceID = 321,
    // The Kelvin range of an illuminant (least, default, most): daylight, tungsten, fluorescent, flash.
    KPDCDaylightKelvinID = 322,
    KPDCTungstenKelvinID = 323,
    KPDCFluorescentKelvinID = 324,
    KPDCFlashKelvinID = 325,
    KPDCColorBalanceID = 331,
    KPDCFullWidthID = 401,
    KPDCFullHeightID = 402,
    KPDCHalfWidthID = 403,
    KPDCHalfHeightID = 404,
    KPDCQuarterWidthID = 405,
    KPDCQuarterHeightID = 406,
    KPDCCameraFolderNameID = 501,
    KPDCModelStringID = 502,
    KPDCItemNameID = 601,
    KPDCItemSizeID = 602,
    KPDCPropertyValueID = 1004,
    KPDCExposureID = 1800,
    KPDCMinExposureID = 1801,
    KPDCMaxExposureID = 1802,
    KPDCSharpnessID = 1810,
    KPDCNoiseReductionValueID = 1820,
    KPDCAvailableNoiseModesID = 1821,
    KPDCNoiseReductionModeID = 1822,
    KPDCIlluminantID = 1841,
    KPDCNoiseRadiusID = 1847,
    KPDCSharpeningID = 1860,
    KPDCUserMetaDataID = 1901,
    KPDCLookProfileID = 1903,
    KPDCDecoderVersionID = 1922,
    KPDCScaleBy16ID = 1950,
    KPDCOutputColorSpaceID = 1953,
    KPDCLookFamilyID = 1954,
    KPDCDefaultNoiseRadiiID = 1955,
    KPDCDefaultNoiseStrengthsID = 1956,
    KPDCExposureLevelsID = 1957,
    KPDCToneValuesID = 1958,
    KPDCExposureLevelsEnableID = 1960,
    KPDCToneGammaID = 1961,
};

// Camera commands and events.
enum : KPDCUInt32 { KPDCFireCommand = 8 };
enum : KPDCUInt32 { KPDCFolderContentEvent = 4, KPDCAddFileEvent = 9, KPDCDeleteFileEvent = 10 };
using KPDCCameraEventProc = void (*)(KPDCUInt32 event, KPDCUInt32 data, const char* text, KPDCUInt32 length,
                                     void* refcon);

struct KPDCRect {
    int32_t top, left, bottom, right;
};
// Where each of the three channels' first sample lies and how far apart samples, rows and planes are (bytes).
struct KPDCPixelLayout {
    KPDCUInt32 planes = 3;
    KPDCUInt32 bitsPerSample = 16;
    int32_t pixelBytes = 6;
    int32_t rowBytes = 0;
    KPDCUInt32 rows = 0, columns = 0;
    unsigned char* plane[3] = {nullptr, nullptr, nullptr};
};

// Loading a family's library by name: 0 and its family code (1 3-series SLR, 2 digital backs, 4 4-series SLR,
// 8 the sharpening library), KPDC_LibraryAbsentErr for a name no library has, KPDC_LibraryNameTooLongErr for one
// over 63 characters.
KPDCError KPDCLoadLibrary(const char* name, KPDCUInt32* family);

// Sessions, objects and iterators.
KPDCError KPDCInitialize(KPDCUInt32 family, KPDCRef* session);
KPDCError KPDCTerminate(KPDCRef session);
KPDCError KPDCFreeRef(KPDCRef ref);
KPDCError KPDCIteratorNext(KPDCRef iterator, KPDCRef* item);
KPDCError KPDCIteratorFind(KPDCRef iterator, const char* name, KPDCRef* item);

// Attributes of any object: the type and count held (for strings and data the byte size), the value (at most
// `count` elements copied; a string is cut to fit and always ends with its zero) and a new value.
KPDCError KPDCGetAttributeInfo(KPDCRef ref, KPDCUInt32 id, KPDCUInt32* type, KPDCUInt32* count);
KPDCError KPDCGetAttributeValue(KPDCRef ref, KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, void* value);
KPDCError KPDCSetAttributeValue(KPDCRef ref, KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, const void* value);

// Cameras: the session's family's cameras, commands, events, properties, the memory folder and its files.
KPDCError KPDCAllocCameraIterator(KPDCRef session, KPDCRef* iterator);
KPDCError KPDCSendCommand(KPDCRef camera, KPDCUInt32 command);
KPDCError KPDCSetCameraEventNotification(KPDCRef camera, KPDCCameraEventProc proc, void* refcon);
KPDCError KPDCAllocPropertyIterator(KPDCRef camera, KPDCRef* iterator);
KPDCError KPDCAllocDirItemByPath(KPDCRef camera, const char* path, KPDCRef* item);
KPDCError KPDCAllocDirectoryIterator(KPDCRef folder, KPDCRef* iterator);
KPDCError KPDCDeleteDirItem(KPDCRef item);

// I/O objects: a file of camera memory, or an open data fork (its reference number).
KPDCError KPDCAllocIORef(KPDCRef fileItem, KPDCRef* io);
KPDCError KPDCAllocIORefFromFileHandleRef(KPDCRef session, int16_t refNum, KPDCRef* io);
KPDCError KPDCRead(KPDCRef io, KPDCUInt32 count, void* buffer);
KPDCError KPDCWrite(KPDCRef io, KPDCUInt32 count, const void* buffer);

// Raw images. An image reads all of its I/O object's data; its processing attributes start from what the file
// stored (or the camera's as-shot values) and go back into the file with KPDCSavePersistentAttributes.
KPDCError KPDCAllocImage(KPDCRef session, KPDCRef io, KPDCRef* image);
// The rectangle of the picture at resolution 0 (full size), 1 (half) or 2 (quarter), rendered with the image's
// attributes, into the layout (16 bits a sample); rows of the rectangle go to the layout's first rows.
KPDCError KPDCGetImageRectangle(KPDCRef image, KPDCUInt32 resolution, const KPDCRect* rect,
                                const KPDCPixelLayout* layout);
// The white balance (three values) that makes the sample rectangle of the full-size picture neutral.
KPDCError KPDCSampleBalance(KPDCRef image, KPDCUInt32 flags, const KPDCRect* rect, uint16_t* balance, KPDCUInt32 count);
KPDCError KPDCSavePersistentAttributes(KPDCRef image);
