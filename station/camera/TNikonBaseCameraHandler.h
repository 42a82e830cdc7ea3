// The Nikon camera models: one object per camera family knows its module bundle, its display name and type code,
// and runs the connection sequence (load the module, open the module object, install the callbacks, open the camera
// source, apply the operator's stored settings). It also offers the setting operations of the control windows. The
// operator's stored settings record (264 bytes, little-endian fields) is read and written here by offset.
#pragma once

#include "platform/carbon/Menus.h"
#include "station/camera/NikonModuleBinding.h"

struct tNikonCameraSettings;

struct nikonCameraInfo {
    SInt32 typeCode = -1;
    UInt8 flag = 0;
    char name[64] = "Unknown Nikon Camera";
};

// Results of the connection sequence.
constexpr SInt16 kNikonModuleNotOpened = -9090;
// The menus the settings pop-ups are filled into.
constexpr SInt16 kNikonFileTypeMenu = 1033;
constexpr SInt16 kNikonOtherSettingMenu = 1036;
constexpr SInt16 kNikonShutterSpeedMenu = 1037;
constexpr SInt16 kNikonApertureMenu = 1038;
constexpr SInt16 kNikonSensitivityMenu = 1060;

// The stored settings, by their fields.
struct NikonCameraDefaults {
    SInt16 fileType = 2;
    SInt16 whiteBalance = 5;
    float exposureCompensation = 0;
    SInt16 exposureMode = 1;
    SInt16 tuneSunny = 0;
    SInt16 tuneShade = 0;
    SInt16 tuneCloudy = 0;
    SInt16 tuneIncandescent = 0;
    SInt16 tuneFluorescent = 0;
    SInt16 tuneFlash = 0;
    SInt16 imageSize = 2;
    SInt16 shutterSpeed = 39;
    SInt16 aperture = 9;
    SInt16 sensitivity = 400;
};
enum : int {
    kNikonFileTypeOffset = 0,
    kNikonWhiteBalanceOffset = 2,
    kNikonExposureCompensationOffset = 4,
    kNikonExposureModeOffset = 8,
    kNikonTuneSunnyOffset = 10,
    kNikonTuneShadeOffset = 12,
    kNikonTuneCloudyOffset = 14,
    kNikonTuneIncandescentOffset = 16,
    kNikonTuneFluorescentOffset = 18,
    kNikonTuneFlashOffset = 20,
    kNikonImageSizeOffset = 22,
    kNikonShutterSpeedOffset = 24,
    kNikonApertureOffset = 26,
    kNikonSensitivityOffset = 28,
};
NikonCameraDefaults ReadNikonCameraDefaults(const tNikonCameraSettings& record);
// Writes the fields; the 234 reserved bytes stay as they are.
void WriteNikonCameraDefaults(tNikonCameraSettings& record, const NikonCameraDefaults& defaults);
// Clears the record and sets the factory values.
void setMyNikonCameraSettingsToDefault();

class TNikonBaseCameraHandler {
public:
    virtual ~TNikonBaseCameraHandler() = default;

    virtual SInt16 ChangeFileType(short item);
    virtual SInt16 FindCamera() { return -1; }
    virtual bool SearchModule(FSSpec*) { return false; }

    SInt16 ChangeFileType(short item, short raw);
    SInt16 SetCameraDefaults();
    bool ChangeCameraSetting(UInt32 capability, short item);
    bool ChangeCameraSetting2(UInt32 capability, void* value);
    short GetCameraSetting(UInt32 capability);
    // Fills the capability's menu from the camera; the current item number.
    short CreateCameraSettingPopup(UInt32 capability);
    // The same into the given menu (a pop-up's own).
    short CreateCameraSettingPopup(UInt32 capability, MenuHandle menu);
    static SInt16 MenuOfCapability(UInt32 capability);
    SInt16 SetExposureCompensation(float ev);
    float GetExposureCompensation();
    SInt16 FineTuneWhiteBalance(UInt32 sliderIdentifier, long value);
    void GetCameraInfo(nikonCameraInfo& info) const { info = fInfo; }
    // Drops the module root: its objects are closed first, then the root is freed.
    SInt16 CleanUp();
    SInt16 GetFileType();
    // The fixed file-type tables of the D1, the D50 and D70 and the D2H families (file-type numbers 1 to 9).
    enum class FixedTable { D1, D50D70, D2H };
    SInt16 ChangeFileTypeFixed(FixedTable table, short number);
    bool IsModuleLoaded() const { return fModuleLoaded; }

protected:
    bool fModuleLoaded = false;
    nikonCameraInfo fInfo;
};

class TNikonBaseCameraHandler2 : public TNikonBaseCameraHandler {
public:
    SInt16 ChangeFileType(short item) override;
    using TNikonBaseCameraHandler::ChangeFileType;
    SInt16 FindCamera() override;
};

// One class per family, in the order the handler tries them.
#define NIKON_MODEL(Class)                                                                                             \
    class Class : public TNikonBaseCameraHandler2 {                                                                    \
    public:                                                                                                            \
        Class();                                                                                                       \
        bool SearchModule(FSSpec* out) override;                                                                       \
    };
NIKON_MODEL(TNikonType0003CameraHandler2)
NIKON_MODEL(TNikonType0002CameraHandler2)
NIKON_MODEL(TNikonType0001CameraHandler2)
NIKON_MODEL(TNikonD80CameraHandler)
NIKON_MODEL(TNikonD40CameraHandler)
NIKON_MODEL(TNikonD50CameraHandler2)
NIKON_MODEL(TNikonD70CameraHandler2)
NIKON_MODEL(TNikonD100CameraHandler2)
NIKON_MODEL(TNikonD200CameraHandler2)
NIKON_MODEL(TNikonD1CameraHandler2)
NIKON_MODEL(TNikonD2CameraHandler2)
#undef NIKON_MODEL

// A new model object of the family at that place of the order of trying (0 to 10); none past the last.
TNikonBaseCameraHandler* NewNikonModel(int index);
constexpr int kNikonModelCount = 11;
