// The calls of the Canon EOS camera interface that the station's Canon handler makes: the camera list, sessions,
// properties and their descriptions, the object, property and state events, the download of a new picture into a
// file stream, and the remote shutter. Underneath, a camera backend does the work: libgphoto2 (PTP over USB) unless a
// test installed its simulated camera (CameraBackend.h). Objects are reference counted: every reference handed out
// is released with EdsRelease. Events are delivered by EdsGetEvent on the caller's thread, one camera event per
// handler call, so a handler may run a download to its end before it returns.
#pragma once

#include <cstdint>

using EdsError = std::uint32_t;
using EdsUInt32 = std::uint32_t;
using EdsInt32 = std::int32_t;
using EdsUInt64 = std::uint64_t;
using EdsPropertyID = std::uint32_t;
using EdsPropertyEvent = std::uint32_t;
using EdsObjectEvent = std::uint32_t;
using EdsStateEvent = std::uint32_t;
using EdsCameraCommand = std::uint32_t;
using EdsCameraStatusCommand = std::uint32_t;
using EdsDataType = std::uint32_t;
using EdsFileCreateDisposition = std::uint32_t;
using EdsAccess = std::uint32_t;

struct __EdsObject;
using EdsBaseRef = __EdsObject*;
using EdsCameraListRef = EdsBaseRef;
using EdsCameraRef = EdsBaseRef;
using EdsDirectoryItemRef = EdsBaseRef;
using EdsStreamRef = EdsBaseRef;

// Results of this layer (0 is success).
enum : EdsError {
    EDS_ERR_OK = 0,
    EDS_ERR_INTERNAL_ERROR = 0x02,
    EDS_ERR_NOT_SUPPORTED = 0x07,
    EDS_ERR_OPERATION_CANCELLED = 0x21,
    EDS_ERR_FILE_OPEN_ERROR = 0x24,
    EDS_ERR_FILE_WRITE_ERROR = 0x27,
    EDS_ERR_INVALID_PARAMETER = 0x60,
    EDS_ERR_INVALID_HANDLE = 0x61,
    EDS_ERR_INVALID_INDEX = 0x63,
    EDS_ERR_DEVICE_NOT_FOUND = 0x80,
    EDS_ERR_DEVICE_BUSY = 0x81,
    EDS_ERR_COMM_DISCONNECTED = 0xC1,
    EDS_ERR_SESSION_NOT_OPEN = 0x2003,
    EDS_ERR_PROPERTIES_UNAVAILABLE = 0x2004,
    EDS_ERR_OBJECT_NOTREADY = 0xA102,
    EDS_ERR_SDK_NOT_INITIALIZED = 0xA103,
};

// Properties.
enum : EdsPropertyID {
    kEdsPropID_ProductName = 0x0002,
    kEdsPropID_SaveTo = 0x000B,
    kEdsPropID_ImageQuality = 0x0100,
    kEdsPropID_ImageQualityLegacy = 0x0101,
    kEdsPropID_WhiteBalance = 0x0106,
    kEdsPropID_ISOSpeed = 0x0402,
    kEdsPropID_Av = 0x0405,
    kEdsPropID_Tv = 0x0406,
    kEdsPropID_ExposureCompensation = 0x0407,
};

enum : EdsUInt32 { kEdsSaveTo_Camera = 1, kEdsSaveTo_Host = 2, kEdsSaveTo_Both = 3 };

// Data types of property values.
enum : EdsDataType { kEdsDataType_Unknown = 0, kEdsDataType_String = 2, kEdsDataType_UInt32 = 9 };

// Event registrations and the events delivered.
enum : EdsObjectEvent { kEdsObjectEvent_All = 0x0200, kEdsObjectEvent_DirItemRequestTransfer = 0x0208 };
enum : EdsPropertyEvent {
    kEdsPropertyEvent_All = 0x0100,
    kEdsPropertyEvent_PropertyChanged = 0x0101,
    kEdsPropertyEvent_PropertyDescChanged = 0x0102,
};
enum : EdsStateEvent { kEdsStateEvent_All = 0x0300, kEdsStateEvent_Shutdown = 0x0301 };

// Commands.
enum : EdsCameraCommand { kEdsCameraCommand_TakePicture = 0 };
enum : EdsCameraStatusCommand { kEdsCameraStatusCommand_UILock = 0, kEdsCameraStatusCommand_UIUnLock = 1 };

// File streams.
enum : EdsFileCreateDisposition { kEdsFileCreateDisposition_CreateNew = 0, kEdsFileCreateDisposition_CreateAlways = 1 };
enum : EdsAccess { kEdsAccess_Read = 0, kEdsAccess_Write = 1, kEdsAccess_ReadWrite = 2 };

constexpr int EDS_MAX_NAME = 256;

struct tagEdsDeviceInfo {
    char szPortName[EDS_MAX_NAME];
    char szDeviceDescription[EDS_MAX_NAME];
    EdsUInt32 deviceSubType;
    EdsUInt32 reserved;
};
using EdsDeviceInfo = tagEdsDeviceInfo;

struct tagEdsDirectoryItemInfo {
    EdsUInt64 size;
    bool isFolder;
    EdsUInt32 groupID;
    EdsUInt32 option;
    char szFileName[EDS_MAX_NAME];
    EdsUInt32 format;
    EdsUInt32 dateTime;
};
using EdsDirectoryItemInfo = tagEdsDirectoryItemInfo;

// The values a property may take: `numElements` of `propDesc` hold them.
struct tagEdsPropertyDesc {
    EdsInt32 form;
    EdsInt32 access;
    EdsInt32 numElements;
    EdsInt32 propDesc[128];
};
using EdsPropertyDesc = tagEdsPropertyDesc;

struct tagEdsCapacity {
    EdsInt32 numberOfFreeClusters;
    EdsInt32 bytesPerSector;
    bool reset;
};
using EdsCapacity = tagEdsCapacity;

using EdsObjectEventHandler = EdsError (*)(EdsObjectEvent event, EdsBaseRef object, void* context);
using EdsPropertyEventHandler = EdsError (*)(EdsPropertyEvent event, EdsPropertyID property, EdsUInt32 parameter,
                                             void* context);
using EdsStateEventHandler = EdsError (*)(EdsStateEvent event, EdsUInt32 parameter, void* context);

// Start and end. The layer counts its starts: each successful EdsInitializeSDK is ended by one EdsTerminateSDK.
EdsError EdsInitializeSDK();
EdsError EdsTerminateSDK();

// References.
EdsUInt32 EdsRetain(EdsBaseRef ref);
// The count left; 0xFFFFFFFF for no object.
EdsUInt32 EdsRelease(EdsBaseRef ref);

// The cameras plugged in now, and their descriptions.
EdsError EdsGetCameraList(EdsCameraListRef* list);
EdsError EdsGetChildCount(EdsBaseRef parent, EdsUInt32* count);
EdsError EdsGetChildAtIndex(EdsBaseRef parent, EdsInt32 index, EdsBaseRef* child);
EdsError EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info);

// Sessions and commands.
EdsError EdsOpenSession(EdsCameraRef camera);
EdsError EdsCloseSession(EdsCameraRef camera);
EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 parameter);
EdsError EdsSendStatusCommand(EdsCameraRef camera, EdsCameraStatusCommand command, EdsInt32 parameter);
// How much room the host offers for pictures saved to it.
EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity);

// Properties.
EdsError EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID property, EdsInt32 parameter, EdsDataType* type,
                            EdsUInt32* size);
EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 parameter, EdsUInt32 size, void* data);
EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32 parameter, EdsUInt32 size,
                            const void* data);
EdsError EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID property, EdsPropertyDesc* desc);
// This layer's own addition: how the camera names a value of the property that the interface has no name for (one
// of a setting the camera offers beyond the interface's values), as a zero-terminated UTF-8 text of at most `size`
// bytes; EDS_ERR_NOT_SUPPORTED for a value the interface names itself.
EdsError EdsGetPropertyValueName(EdsBaseRef ref, EdsPropertyID property, EdsUInt32 value, EdsUInt32 size, char* name);

// Events.
EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                  void* context);
EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event, EdsPropertyEventHandler handler,
                                    void* context);
EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event, EdsStateEventHandler handler,
                                       void* context);
// Delivers the events the open cameras have waiting, each to the handler registered for it.
EdsError EdsGetEvent();

// Pictures.
EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info);
// Appends the next `size` bytes of the item to the stream.
EdsError EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream);
EdsError EdsDownloadCancel(EdsDirectoryItemRef item);
EdsError EdsDownloadComplete(EdsDirectoryItemRef item);

// A stream on a file named by its POSIX path (the interface's URL form, which here is a path).
EdsError EdsCreateFileStreamEx(const char* path, EdsFileCreateDisposition disposition, EdsAccess access,
                               EdsStreamRef* stream);
