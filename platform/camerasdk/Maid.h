// The Nikon camera-control module interface the station's Nikon binding calls: one entry point per module, the
// records passed through it (module objects, capability descriptions, lists, ranges, callbacks, the description of a
// block of picture data) and the command, data-type, capability and result numbers. Nikon's modules do not exist on
// this platform: the modules here are our own, one per camera family, over libgphoto2's ptp2 driver (MaidModule.cpp),
// and a capability libgphoto2 has no setting for is one the module does not offer.
#pragma once

#include "platform/camerasdk/GPhotoPort.h"

#include <cstdint>
#include <memory>
#include <string_view>

using NkMAIDResult = std::int32_t;

// An object of the module's tree, allocated by the caller and filled by the module when it opens it.
struct tagNkMAIDObject {
    std::uint32_t kind = 0;       // kMAIDObject…
    std::uint32_t identifier = 0; // in its parent
    void* clientReference = nullptr;
};

// One capability of an object.
struct tagNkMAIDCapInfo {
    std::uint32_t identifier = 0;
    std::uint32_t type = 0; // kNkMAIDCapType_…
    std::uint32_t visibility = 0;
    std::uint32_t operations = 0; // kMAIDOperation… bits
    char description[256] = {};
};

// A list: its elements (values or strings), the current one and where the caller wants the elements.
struct tagNkMAIDEnum {
    std::uint32_t elementType = 0; // kMAIDArray…
    std::uint32_t elements = 0;    // packed strings: the byte length of all of them
    std::uint32_t current = 0;     // 0-based
    std::uint32_t byDefault = 0;
    std::int16_t elementBytes = 0;
    void* data = nullptr;
};

// A range: a continuous value, or a position among evenly spaced ones between the bounds.
struct tagNkMAIDRange {
    double value = 0;
    double byDefault = 0;
    std::uint32_t position = 0;
    std::uint32_t defaultPosition = 0;
    double lower = 0;
    double upper = 0;
    std::uint32_t positions = 0; // 0: continuous
};

struct tagNkMAIDCallback {
    void* procedure = nullptr;
    void* reference = nullptr;
};

// What a block handed to the data callback is: picture data as a file, or rows of an image.
struct tagNkMAIDDataInfo {
    std::uint32_t kind = 0; // kMAIDData… bits
};
struct tagNkMAIDFileInfo {
    tagNkMAIDDataInfo base;
    std::uint32_t fileKind = 0; // kMAIDFile…
    std::uint32_t totalLength = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::int16_t onDisk = 0;
    std::int16_t removeObject = 0; // the module removes the picture from the camera after the transfer
};
struct tagNkMAIDImageInfo {
    tagNkMAIDDataInfo base;
    std::uint32_t totalRows = 0;
    std::uint32_t rowBytes = 0;
    std::uint32_t startRow = 0;
    std::uint32_t rows = 0;
    std::int16_t removeObject = 0;
};

using MAIDCompletionProc = void (*)(tagNkMAIDObject* object, std::uint32_t command, std::uint32_t parameter,
                                    std::uint32_t dataType, void* data, void* reference, NkMAIDResult result);
using MAIDEventProc = void (*)(void* reference, std::uint32_t event, void* data);
using MAIDDataProc = NkMAIDResult (*)(void* reference, void* info, void* data);
using MAIDProgressProc = void (*)(std::uint32_t command, std::uint32_t parameter, void* reference, std::uint32_t done,
                                  std::uint32_t total);
using MAIDUIRequestProc = std::uint32_t (*)(void* reference, void* request);
using MAIDEntryPointProc = NkMAIDResult (*)(tagNkMAIDObject* object, std::uint32_t command, std::uint32_t parameter,
                                            std::uint32_t dataType, void* data, MAIDCompletionProc completion,
                                            void* reference);

enum : std::uint32_t {
    kMAIDObjectModule = 1,
    kMAIDObjectSource = 2,
    kMAIDObjectItem = 3,
    kMAIDObjectData = 4,
};

enum : std::uint32_t {
    kMAIDCommandAsync = 0,
    kMAIDCommandOpen = 1,
    kMAIDCommandClose = 2,
    kMAIDCommandGetCapCount = 3,
    kMAIDCommandGetCapInfo = 4,
    kMAIDCommandCapStart = 5,
    kMAIDCommandCapSet = 6,
    kMAIDCommandCapGet = 7,
    kMAIDCommandCapGetArray = 9,
    kMAIDCommandEnumChildren = 13,
};

enum : std::uint32_t {
    kMAIDDataNull = 0,
    kMAIDDataBoolean = 1,
    kMAIDDataUnsigned = 3,
    kMAIDDataBooleanPtr = 4,
    kMAIDDataUnsignedPtr = 6,
    kMAIDDataCallbackPtr = 13,
    kMAIDDataRangePtr = 14,
    kMAIDDataEnumPtr = 16,
    kMAIDDataObjectPtr = 17,
    kMAIDDataCapInfoPtr = 18,
};

enum : std::uint32_t {
    kNkMAIDCapType_Boolean = 1,
    kNkMAIDCapType_Unsigned = 3,
    kNkMAIDCapType_Enum = 12,
    kNkMAIDCapType_Range = 13,
    kNkMAIDCapType_Process = 14,
    kNkMAIDCapType_Callback = 15,
};

enum : std::uint32_t {
    kMAIDOperationStart = 1,
    kMAIDOperationGet = 2,
    kMAIDOperationSet = 4,
};

enum : std::uint32_t {
    kMAIDArrayUnsigned = 2,
    kMAIDArrayPackedString = 7,
    kMAIDArrayString = 8,
};

enum : std::uint32_t {
    kMAIDDataImage = 1,
    kMAIDDataThumbnail = 8,
    kMAIDDataFile = 0x10,
};

enum : std::uint32_t {
    kMAIDFileJPEG = 1,
    kMAIDFileTIFF = 2,
    kMAIDFileNEF = 4,
    kMAIDFileOther = 0x80,
};

enum : std::uint32_t {
    kMAIDEventAddChild = 0,
    kMAIDEventRemoveChild = 1,
    kMAIDEventWarmingUp = 2,
    kMAIDEventWarmedUp = 3,
    kMAIDEventCapChange = 4,
};

// The capabilities of the module's objects.
enum : std::uint32_t {
    kNkMAIDCapability_ProgressProc = 2,
    kNkMAIDCapability_EventProc = 3,
    kNkMAIDCapability_DataProc = 4,
    kNkMAIDCapability_UIRequestProc = 5,
    kNkMAIDCapability_Children = 7,
    kNkMAIDCapability_DataTypes = 12,
    kNkMAIDCapability_Capture = 17,
    kNkMAIDCapability_Acquire = 20,
    kNkMAIDCapability_ModuleMode = 0x8101,
    kNkMAIDCapability_RawJpegType = 0x810F,
    kNkMAIDCapability_CompressionLevel = 0x8110,
    kNkMAIDCapability_ExposureMode = 0x8111,
    kNkMAIDCapability_ShutterSpeed = 0x8112,
    kNkMAIDCapability_Aperture = 0x8113,
    kNkMAIDCapability_ExposureComp = 0x8115,
    kNkMAIDCapability_Sensitivity = 0x8117,
    kNkMAIDCapability_WBMode = 0x8118,
    kNkMAIDCapability_WBTuneIncandescent = 0x811A,
    kNkMAIDCapability_WBTuneFluorescent = 0x811B,
    kNkMAIDCapability_WBTuneSunny = 0x811C,
    kNkMAIDCapability_WBTuneFlash = 0x811D,
    kNkMAIDCapability_WBTuneShade = 0x811E,
    kNkMAIDCapability_WBTuneCloudy = 0x811F,
    kNkMAIDCapability_ImageSize = 0x8157,
};

enum : NkMAIDResult {
    kNkMAIDResult_NoError = 0,
    kNkMAIDResult_Pending = 1,
    kNkMAIDResult_NotSupported = -127,
    kNkMAIDResult_UnexpectedError = -126,
    kNkMAIDResult_ValueOutOfBounds = -125,
    kNkMAIDResult_BufferSize = -124, // the capability list changed: read it again
    kNkMAIDResult_Aborted = -123,
    kNkMAIDResult_DeviceBusy = -122,
    kNkMAIDResult_InvalidObject = -121,
    kNkMAIDResult_NotInitialized = -120,
    kNkMAIDResult_OutOfMemory = -118,
    kNkMAIDResult_FileError = -117,
};

namespace camerasdk {

// The libgphoto2 setting of a settings capability of the camera source, its kind ("list" or "range") and what the
// setting is; empty for a capability libgphoto2 has no setting for (the module then does not offer it).
struct MAIDSettingMapping {
    std::uint32_t capability;
    const char* setting;
    const char* kind;
    const char* meaning;
};
// Every settings capability the modules offer, in capability order.
const MAIDSettingMapping* MAIDSettingMappings(std::size_t& count);
// The name a module gives one of libgphoto2's image-quality choices: its raw types begin "RAW" ("NEF (Raw)" is
// "RAW", "NEF+Fine" is "RAW+JPEG Fine"); every other choice keeps its text.
std::string MAIDQualityName(std::string_view gphotoChoice);

// Whether a module of that bundle name is here ("Type0001 Module.bundle" … "D2 Module.bundle").
bool MAIDModuleAvailable(std::string_view bundleName);
// The entry point of the module of that bundle name; null when there is none. Each module serves the cameras of its
// own family that libgphoto2 detects.
MAIDEntryPointProc LoadMAIDModule(std::string_view bundleName);
// The family of a camera libgphoto2 names ("Nikon DSC D300" → "Type0001 Module.bundle"); empty for none.
std::string_view MAIDBundleOfModel(std::string_view gphotoModel);

// Replaces the libgphoto2 the modules use from their next opening (null: libgphoto2 itself again).
void InstallMAIDLibrary(std::shared_ptr<GPhotoLibrary> library);
// The module objects open now, over all modules (the teardown tests count them).
int MAIDOpenObjectCount();

} // namespace camerasdk
