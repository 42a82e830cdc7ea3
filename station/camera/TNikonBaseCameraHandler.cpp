/*
 * Connects the station to one Nikon camera family at a time and carries capture settings between
 * the camera, the stored settings record and the control windows. A family class adds just its row
 * of the model table; the shared connection sequence loads that family's module, opens the module
 * object, selects a camera source and, when the source is newly opened, sends it the stored
 * settings. The open root and source are held in pRefMod and pRefSrc, outside the model objects,
 * so one family must clean up before another can open a root of its own. The setting methods work
 * on pRefSrc and expect FindCamera to have set it.
 */
#include "station/camera/TNikonBaseCameraHandler.h"

#include "foundation/Messages.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/MacAppTypes.h"
#include "prefs/SettingsRecords.h"
#include "station/camera/NikonCapabilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void showMessage(const char* text) {
    DisplayNormalMessage(text);
}

// The record's fields are little-endian whatever the host's byte order. The cast back to signed
// keeps negative tuning values: the bytes FD FF load as 65533 and come out as -3.
SInt16 get16(const UInt8* at) {
    return SInt16(LoadUInt16LE(at));
}

void put16(UInt8* at, SInt16 value) {
    StoreUInt16LE(at, UInt16(value));
}

struct Model {
    SInt32 typeCode;
    const char* name;
    const char* bundle;
};

// A row's place is the family's index: the class definitions below and NewNikonModel use the same
// numbers, so moving or inserting a row means changing both. GetFileType branches on the type
// codes, so those must stay in step with it too.
const Model kModels[kNikonModelCount] = {
    {1014, "Nikon D5000", "Type0003 Module.bundle"},
    {1013, "Nikon D3X", "Type0002 Module.bundle"},
    {1012, "Nikon D3/D300/D700 ubc", "Type0001 Module.bundle"},
    {1010, "Nikon D80", "D80 Module.bundle"},
    {1009, "Nikon D40", "D40 Module.bundle"},
    {1007, "Nikon D50", "D50 Module.bundle"},
    {1011, "Nikon D70 ubc", "D70 Module.bundle"},
    {1003, "Nikon D100", "D100 Module.bundle"},
    {1008, "Nikon D200", "D200 Module.bundle"},
    {1001, "Nikon D1/D1X", "D1 Module.bundle"},
    {1005, "Nikon D2", "D2 Module.bundle"},
};

// The copy is bounded by the 64-byte name field, so a longer display name would be cut to 63
// characters and still end in a null.
void setInfo(nikonCameraInfo& info, int index) {
    info.typeCode = kModels[index].typeCode;
    std::snprintf(info.name, sizeof info.name, "%s", kModels[index].name);
}

// Just the answer 1 counts as found; any other result makes FindCamera treat the module as
// missing.
bool searchModule(FSSpec* out, int index) {
    return Search_Nikon_Module(out, kModels[index].bundle) == 1;
}

// Drops the root reference object and what it holds (its module object was closed or never opened).
void dropRoot() {
    // pRefSrc is taken from the root's children, so it is cleared together with the root;
    // otherwise the setting methods would go on using a source whose root has been freed.
    FreeRefObj(pRefMod);
    pRefMod = nullptr;
    pRefSrc = nullptr;
}

} // namespace

// Gives a family class its two differing parts: the constructor fills fInfo from the row, and
// SearchModule looks for the bundle of the same row. Index must be the number under which
// NewNikonModel creates the class.
#define NIKON_MODEL_DEFINITION(Class, Index)                                                                           \
    Class::Class() {                                                                                                   \
        setInfo(fInfo, Index);                                                                                         \
    }                                                                                                                  \
    bool Class::SearchModule(FSSpec* out) {                                                                            \
        return searchModule(out, Index);                                                                               \
    }
NIKON_MODEL_DEFINITION(TNikonType0003CameraHandler2, 0)
NIKON_MODEL_DEFINITION(TNikonType0002CameraHandler2, 1)
NIKON_MODEL_DEFINITION(TNikonType0001CameraHandler2, 2)
NIKON_MODEL_DEFINITION(TNikonD80CameraHandler, 3)
NIKON_MODEL_DEFINITION(TNikonD40CameraHandler, 4)
NIKON_MODEL_DEFINITION(TNikonD50CameraHandler2, 5)
NIKON_MODEL_DEFINITION(TNikonD70CameraHandler2, 6)
NIKON_MODEL_DEFINITION(TNikonD100CameraHandler2, 7)
NIKON_MODEL_DEFINITION(TNikonD200CameraHandler2, 8)
NIKON_MODEL_DEFINITION(TNikonD1CameraHandler2, 9)
NIKON_MODEL_DEFINITION(TNikonD2CameraHandler2, 10)
#undef NIKON_MODEL_DEFINITION

TNikonBaseCameraHandler* NewNikonModel(int index) {
    // Each call creates a separate object, which the caller has to delete; the base's virtual
    // destructor allows that through the returned pointer. An index below 0 or above 10 gives
    // null, which can end a loop over the families.
    switch (index) {
    case 0:
        return new TNikonType0003CameraHandler2;
    case 1:
        return new TNikonType0002CameraHandler2;
    case 2:
        return new TNikonType0001CameraHandler2;
    case 3:
        return new TNikonD80CameraHandler;
    case 4:
        return new TNikonD40CameraHandler;
    case 5:
        return new TNikonD50CameraHandler2;
    case 6:
        return new TNikonD70CameraHandler2;
    case 7:
        return new TNikonD100CameraHandler2;
    case 8:
        return new TNikonD200CameraHandler2;
    case 9:
        return new TNikonD1CameraHandler2;
    case 10:
        return new TNikonD2CameraHandler2;
    default:
        return nullptr;
    }
}

// The stored settings

NikonCameraDefaults ReadNikonCameraDefaults(const tNikonCameraSettings& record) {
    const UInt8* b = record.bytes;
    NikonCameraDefaults d;
    d.fileType = get16(b + kNikonFileTypeOffset);
    d.whiteBalance = get16(b + kNikonWhiteBalanceOffset);
    // The float is stored as its 32-bit pattern in little-endian order. The pattern is loaded as
    // an integer first and then copied bytewise, which avoids an unaligned or wrongly typed float
    // read.
    const UInt32 bits = LoadUInt32LE(b + kNikonExposureCompensationOffset);
    std::memcpy(&d.exposureCompensation, &bits, sizeof bits);
    d.exposureMode = get16(b + kNikonExposureModeOffset);
    d.tuneSunny = get16(b + kNikonTuneSunnyOffset);
    d.tuneShade = get16(b + kNikonTuneShadeOffset);
    d.tuneCloudy = get16(b + kNikonTuneCloudyOffset);
    d.tuneIncandescent = get16(b + kNikonTuneIncandescentOffset);
    d.tuneFluorescent = get16(b + kNikonTuneFluorescentOffset);
    d.tuneFlash = get16(b + kNikonTuneFlashOffset);
    d.imageSize = get16(b + kNikonImageSizeOffset);
    d.shutterSpeed = get16(b + kNikonShutterSpeedOffset);
    d.aperture = get16(b + kNikonApertureOffset);
    d.sensitivity = get16(b + kNikonSensitivityOffset);
    return d;
}

void WriteNikonCameraDefaults(tNikonCameraSettings& record, const NikonCameraDefaults& d) {
    // Mirrors ReadNikonCameraDefaults field by field, so a new field needs a line in both. The
    // last one starts at offset 28 and takes two bytes, so nothing from byte 30 on is touched.
    UInt8* b = record.bytes;
    put16(b + kNikonFileTypeOffset, d.fileType);
    put16(b + kNikonWhiteBalanceOffset, d.whiteBalance);
    UInt32 bits = 0;
    std::memcpy(&bits, &d.exposureCompensation, sizeof bits);
    StoreUInt32LE(b + kNikonExposureCompensationOffset, bits);
    put16(b + kNikonExposureModeOffset, d.exposureMode);
    put16(b + kNikonTuneSunnyOffset, d.tuneSunny);
    put16(b + kNikonTuneShadeOffset, d.tuneShade);
    put16(b + kNikonTuneCloudyOffset, d.tuneCloudy);
    put16(b + kNikonTuneIncandescentOffset, d.tuneIncandescent);
    put16(b + kNikonTuneFluorescentOffset, d.tuneFluorescent);
    put16(b + kNikonTuneFlashOffset, d.tuneFlash);
    put16(b + kNikonImageSizeOffset, d.imageSize);
    put16(b + kNikonShutterSpeedOffset, d.shutterSpeed);
    put16(b + kNikonApertureOffset, d.aperture);
    put16(b + kNikonSensitivityOffset, d.sensitivity);
}

// The factory values are the member initialisers of NikonCameraDefaults. Clearing first also
// zeroes the reserved bytes, which the write would leave alone. Only the record in memory changes;
// nothing is sent to the camera or written to the preferences here.
void setMyNikonCameraSettingsToDefault() {
    tNikonCameraSettings* record = getMyNikonCameraSettings();
    std::memset(record->bytes, 0, sizeof record->bytes);
    WriteNikonCameraDefaults(*record, NikonCameraDefaults{});
}

// Connection

SInt16 TNikonBaseCameraHandler2::FindCamera() {
    // The steps depend on each other: module, root object, capabilities, callbacks, source, stored
    // settings. Before its first successful load the object reports a missing or unloadable
    // module; later calls just load it again. An answer of 0 lets the caller go on, and the other
    // answers mean this family is not connected.
    if (!fModuleLoaded) {
        FSSpec bundle{};
        if (!SearchModule(&bundle)) {
            char text[160];
            // The bundle name is a Pascal string, with its length in byte 0 and no terminating
            // null, so the length is passed as the precision. As the spec starts zeroed, the
            // brackets stay empty unless the search has filled in a name.
            std::snprintf(text, sizeof text,
                          "TNikonBaseCameraHandler2::FindCamera => SearchModule FAILED to Find:\n[%.*s]",
                          int(bundle.name[0]), reinterpret_cast<const char*>(bundle.name + 1));
            showMessage(text);
            return -1;
        }
        if (!Load_Module_New(&bundle)) {
            showMessage("TNikonBaseCameraHandler2::FindCamera => Could not load module\xC9");
            return -1;
        }
        fModuleLoaded = true;
    } else {
        // Another family may have loaded its module since: this family's is the one to talk to.
        FSSpec bundle{};
        if (SearchModule(&bundle))
            Load_Module_New(&bundle);
    }
    // A root left open by an earlier call is used again; only a missing one is created. The client
    // reference leads from the module's object back to the station's record of it.
    if (pRefMod == nullptr) {
        pRefMod = NewRefObj();
        pRefMod->pObject = new tagNkMAIDObject;
        pRefMod->pObject->clientReference = pRefMod;
        if (!Command_Open(nullptr, pRefMod->pObject, 0)) {
            showMessage("TNikonBaseCameraHandler2::FindCamera => Module object can't be opened.\n");
            // The module object was never opened, so the record is dropped directly; CleanUp would
            // first try to close it.
            dropRoot();
            return kNikonModuleNotOpened;
        }
    }
    if (!EnumCapabilities(pRefMod->pObject, pRefMod->capabilities)) {
        showMessage("TNikonBaseCameraHandler2::FindCamera => Failed in enumeration of capabilities.");
        CleanUp();
        return -1;
    }
    if (!SetProc(pRefMod)) {
        showMessage("TNikonBaseCameraHandler2::FindCamera => Failed in setting a call back function.");
        CleanUp();
        return -1;
    }
    // The mode is set only on modules that list it as settable; the others skip the step and go
    // on. The value 1 travels in the data argument itself, which is why an integer is cast to a
    // pointer instead of passing an address.
    if (CheckCapabilityOperation(pRefMod, kNkMAIDCapability_ModuleMode, kMAIDOperationSet) &&
        !Command_CapSet(pRefMod->pObject, kNkMAIDCapability_ModuleMode, kMAIDDataUnsigned,
                        reinterpret_cast<void*>(std::uintptr_t(1)))) {
        showMessage("TNikonBaseCameraHandler2::FindCamera => Failed in setting kNkMAIDCapability_ModuleMode.");
        return -1;
    }
    ulSrcID = 0;
    if (!SelectSource(pRefMod, &ulSrcID)) {
        // The family's module is here, its camera is not: the normal answer of every family but one.
        CleanUp();
        return -1;
    }
    if (ulSrcID == 0) {
        std::fputs("ulSrcID <=0??????\n", stderr);
        return 0;
    }
    // A source that is already a child of the root is taken over as it is. Its settings are not
    // sent again, so a repeated FindCamera leaves changes made since the connection in place.
    if (tagRefObj* open = GetRefChildPtr_ID(pRefMod, ulSrcID)) {
        pRefSrc = open;
        return 0;
    }
    if (!AddChild(pRefMod, ulSrcID)) {
        showMessage("TNikonBaseCameraHandler2::FindCamera => Source object can't be opened.\n");
        return -1;
    }
    // pRefSrc has to be set before the defaults are sent, because SetCameraDefaults addresses the
    // camera through it.
    pRefSrc = GetRefChildPtr_ID(pRefMod, ulSrcID);
    SetCameraDefaults();
    return 0;
}

// Works without an open root as well: the close is skipped and both pointers end up null.
// fModuleLoaded stays set, so the next FindCamera loads the module again without treating a
// failure as the first one, and then builds a new root.
SInt16 TNikonBaseCameraHandler::CleanUp() {
    // The module's objects are closed before the station's records of them go, so that a reconnection leaves no
    // object of the module open behind it.
    if (pRefMod != nullptr && pRefMod->pObject != nullptr)
        Close_Module(pRefMod);
    dropRoot();
    return 0;
}

// Settings

SInt16 TNikonBaseCameraHandler::SetCameraDefaults() {
    // The file type goes first, because the extension of the captured files depends on the name of
    // the chosen item and not just on its number. That name is looked up in the list the camera
    // itself offers, as the same number can mean different types on different models.
    const NikonCameraDefaults stored = ReadNikonCameraDefaults(*getMyNikonCameraSettings());
    tagNkMAIDEnum list{};
    if (myCreatePopup2(pRefSrc, kNkMAIDCapability_CompressionLevel, list) && list.data != nullptr) {
        // The item's name: walk the packed strings.
        std::vector<std::string> names;
        // The list is one block of null-terminated strings, with its size in bytes in elements.
        // For "JPEG Basic" and "RAW" that is 11 + 4 = 15 bytes: the first pass moves on by 11, the
        // second by 4 and ends the loop. strnlen keeps a last string without a null inside the
        // block.
        const char* at = static_cast<const char*>(list.data);
        const char* end = at + list.elements;
        while (at < end) {
            const std::size_t n = strnlen(at, std::size_t(end - at));
            names.emplace_back(at, n);
            at += n + 1;
        }
        // The names are copies, so the block can be released before they are used.
        std::free(list.data);
        // Item numbers count from 1, the vector from 0. With two names a stored 9 is clamped to 2
        // and reads names[1]; if that starts with "RAW", the extension becomes .NEF, otherwise
        // .JPG.
        const short item = short(std::clamp<int>(stored.fileType, 1, int(names.size())));
        ChangeFileType(item, names[std::size_t(item - 1)].rfind("RAW", 0) == 0 ? 1 : 0);
    } else {
        // Without a list there is no name to test, so the one-argument form is used, which takes
        // the item for a JPEG type.
        std::fputs("Had to Default to OLD METHOD - COULD BE WRONG!!!!\n", stderr);
        ChangeFileType(stored.fileType);
    }
    SetExposureCompensation(stored.exposureCompensation);
    const std::pair<UInt32, SInt16> rest[] = {
        {kNkMAIDCapability_WBMode, stored.whiteBalance}, {kNkMAIDCapability_ExposureMode, stored.exposureMode},
        {kNkMAIDCapability_ImageSize, stored.imageSize}, {kNkMAIDCapability_ShutterSpeed, stored.shutterSpeed},
        {kNkMAIDCapability_Aperture, stored.aperture},   {kNkMAIDCapability_Sensitivity, stored.sensitivity},
    };
    // Each pair is copied by the loop, which gives a modifiable item whose address fits the void
    // pointer; a reference to the const table would not compile. Results are ignored, so a setting
    // the camera refuses does not hold up the ones after it.
    for (auto [capability, item] : rest)
        ChangeCameraSetting2(capability, &item);
    return 1;
}

// The item number alone does not tell the format, so the extension is .JPG for whatever item is
// passed. Callers that know the item's name use the form with the raw argument.
SInt16 TNikonBaseCameraHandler::ChangeFileType(short item) {
    mySetEnumCapability(pRefSrc, kNkMAIDCapability_CompressionLevel, item);
    NikonSetCaptureExtension(".JPG");
    return 0;
}

SInt16 TNikonBaseCameraHandler2::ChangeFileType(short item) {
    return TNikonBaseCameraHandler::ChangeFileType(item);
}

SInt16 TNikonBaseCameraHandler::ChangeFileType(short item, short raw) {
    mySetEnumCapability(pRefSrc, kNkMAIDCapability_CompressionLevel, item);
    NikonSetCaptureExtension(raw ? ".NEF" : ".JPG");
    return 0;
}

bool TNikonBaseCameraHandler::ChangeCameraSetting(UInt32 capability, short item) {
    return mySetCapability(pRefSrc, capability, &item);
}

bool TNikonBaseCameraHandler::ChangeCameraSetting2(UInt32 capability, void* value) {
    return mySetCapability(pRefSrc, capability, value);
}

// A setting that cannot be read answers 0, which is no valid item since items count from 1.
short TNikonBaseCameraHandler::GetCameraSetting(UInt32 capability) {
    short item = 0;
    return myGetCapabilityValue(pRefSrc, capability, &item) ? item : 0;
}

// Capabilities without a menu of their own share one. Filling it empties it first, so it holds the
// choices of the capability filled last.
SInt16 TNikonBaseCameraHandler::MenuOfCapability(UInt32 capability) {
    switch (capability) {
    case kNkMAIDCapability_ShutterSpeed:
        return kNikonShutterSpeedMenu;
    case kNkMAIDCapability_RawJpegType:
    case kNkMAIDCapability_CompressionLevel:
        return kNikonFileTypeMenu;
    case kNkMAIDCapability_Aperture:
        return kNikonApertureMenu;
    case kNkMAIDCapability_Sensitivity:
        return kNikonSensitivityMenu;
    default:
        return kNikonOtherSettingMenu;
    }
}

short TNikonBaseCameraHandler::CreateCameraSettingPopup(UInt32 capability) {
    return CreateCameraSettingPopup(capability, GetMenuHandle(MenuOfCapability(capability)));
}

short TNikonBaseCameraHandler::CreateCameraSettingPopup(UInt32 capability, MenuHandle menu) {
    // Deleting the first item moves the others up, so repeating it until the count is 0 empties
    // the menu. Without this the new choices would mix with those of an earlier fill.
    if (menu != nullptr)
        while (CountMenuItems(menu) > 0)
            DeleteMenuItem(menu, 1);
    // The file-type menu lists the compression levels, so a request for the raw/JPEG capability is
    // answered from that list; the item returned is then a compression level too.
    if (capability == kNkMAIDCapability_RawJpegType)
        capability = kNkMAIDCapability_CompressionLevel;
    short item = 0;
    myCreatePopup(pRefSrc, capability, menu, &item);
    return item;
}

SInt16 TNikonBaseCameraHandler::SetExposureCompensation(float ev) {
    setGetExposureComp(pRefSrc, false, ev);
    return 1;
}

// The second argument picks the direction: true reads into ev, false writes it. A failed read
// answers 0, which cannot be told from a real compensation of 0.
float TNikonBaseCameraHandler::GetExposureCompensation() {
    float ev = 0;
    return setGetExposureComp(pRefSrc, true, ev) ? ev : 0.0f;
}

// Takes the identifier of a slider in the fine-tune window and sends the value to the matching
// white-balance tuning. An unknown identifier leaves the camera alone. The answer is 0 in either
// case, so it says nothing about success.
SInt16 TNikonBaseCameraHandler::FineTuneWhiteBalance(UInt32 slider, long value) {
    UInt32 capability = 0;
    switch (slider) {
    case ID("inca"):
        capability = kNkMAIDCapability_WBTuneIncandescent;
        break;
    case ID("fluo"):
        capability = kNkMAIDCapability_WBTuneFluorescent;
        break;
    case ID("disu"):
        capability = kNkMAIDCapability_WBTuneSunny;
        break;
    case ID("flas"):
        capability = kNkMAIDCapability_WBTuneFlash;
        break;
    case ID("shad"):
        capability = kNkMAIDCapability_WBTuneShade;
        break;
    case ID("clou"):
        capability = kNkMAIDCapability_WBTuneCloudy;
        break;
    default:
        return 0;
    }
    mySetRangeCapability(pRefSrc, capability, value);
    return 0;
}

// The fixed file-type tables

SInt16 TNikonBaseCameraHandler::ChangeFileTypeFixed(FixedTable table, short number) {
    // An entry can hold a level, an extension, both or neither, and each part is applied on its
    // own. The tables are indexed directly by the file-type number, so entry 0 is a filler that
    // the range check keeps from being used.
    struct Entry {
        short item; // 0: nothing set
        const char* extension;
    };
    static const Entry kD1[10] = {{0, nullptr}, {0, ".NEF"}, {3, ".JPG"}, {2, ".JPG"},  {1, ".JPG"},
                                  {0, nullptr}, {4, ".TIF"}, {5, ".DAT"}, {0, nullptr}, {0, nullptr}};
    static const Entry kD50D70[10] = {{0, nullptr}, {4, ".NEF"},  {3, ".JPG"},  {2, ".JPG"},  {1, ".JPG"},
                                      {5, ".NEF"},  {0, nullptr}, {0, nullptr}, {0, nullptr}, {0, nullptr}};
    static const Entry kD2H[10] = {{0, nullptr}, {5, ".NEF"}, {3, ".JPG"},  {2, ".JPG"}, {1, ".JPG"},
                                   {6, ".NEF"},  {4, ".NEF"}, {0, nullptr}, {7, ".NEF"}, {8, ".NEF"}};
    if (number < 1 || number > 9)
        return 0;
    const Entry* entries = table == FixedTable::D1 ? kD1 : table == FixedTable::D50D70 ? kD50D70 : kD2H;
    // The D1 table also switches the raw/JPEG capability, 2 for file type 1 and 1 for the rest.
    // File type 1 thus sets 2, no compression level and .NEF, while file type 3 sets 1, level 2
    // and .JPG.
    if (table == FixedTable::D1)
        mySetEnumCapability(pRefSrc, kNkMAIDCapability_RawJpegType, short(number == 1 ? 2 : 1));
    const Entry& e = entries[number];
    if (e.item != 0)
        mySetEnumCapability(pRefSrc, kNkMAIDCapability_CompressionLevel, e.item);
    if (e.extension != nullptr)
        NikonSetCaptureExtension(e.extension);
    return 0;
}

// Turns the camera's current items back into a file-type number from 1 to 9. On the three models
// tested first, a raw/JPEG setting of 2 means file type 1 whatever the compression level, so that
// test has to come before the tables.
SInt16 TNikonBaseCameraHandler::GetFileType() {
    const SInt32 type = fInfo.typeCode;
    const short c = GetCameraSetting(kNkMAIDCapability_CompressionLevel);
    if ((type == 1001 || type == 1003 || type == 1008) && GetCameraSetting(kNkMAIDCapability_RawJpegType) == 2)
        return 1;
    struct Row {
        short item;
        SInt16 fileType;
    };
    // An item without a row gives 2. That covers level 3, which the fixed tables use for file type
    // 2, and also 0, the answer for a level that could not be read. For type 1001, level 2 gives 3
    // and level 4 gives 6.
    auto lookup = [c](std::initializer_list<Row> rows) -> SInt16 {
        for (const Row& r : rows)
            if (r.item == c)
                return r.fileType;
        return 2;
    };
    switch (type) {
    case 1001:
        return lookup({{1, 4}, {2, 3}, {4, 6}, {5, 7}});
    case 1002:
        return lookup({{1, 4}, {2, 3}, {4, 1}, {5, 5}});
    case 1003:
    case 1008:
        return lookup({{1, 4}, {2, 3}, {4, 6}});
    case 1004:
        return lookup({{1, 4}, {2, 3}, {4, 6}, {5, 1}, {6, 5}, {7, 8}, {8, 9}});
    default:
        return 2;
    }
}
