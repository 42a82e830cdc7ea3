// One family of Kodak professional DCS cameras and the raw files (".dcr") they write, through the Kodak
// professional camera calls: the connection and the camera's set-up for tethered capture, its memory folder, the
// processing attributes of an opened raw file (balance, illuminant, exposure, noise, sharpening, looks), click
// balance and the stored defaults; and the image side: a picture copied from camera memory into a file, a raw file
// decoded into 48-bit RGB, coloured through its look profile and, at full size, sharpened, into an offscreen.
#pragma once

#include "platform/camerasdk/KPDC.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <string>
#include <vector>

class TImageFileObject;

enum eKodakCameraFamily : SInt16 { kKodak3SLRFamily = 1, kKodakProBackFamily = 2, kKodak4SLRFamily = 4 };

// The station's record kept inside each raw file (attribute 1901): "quendrel", a zero, the look, a value (2).
#pragma pack(push, 2)
struct tMetaData {
    char signature[10];
    SInt16 look;
    SInt16 value;
    UInt8 rest[128];
};
#pragma pack(pop)
static_assert(sizeof(tMetaData) == 142);
void SetMetaData2Default(tMetaData* data);

// Camera model codes of the model string.
enum : SInt16 {
    kDCS760C = 1888,
    kDCS760M = 1889,
    kDCS720X = 1824,
    kDCSPro14N = 2048,
    kDCSProSLRn = 2049,
    kDCSProSLRc = 2050,
    kProBack = 16384,
    kProBack645 = 16385,
};
// The model code of a model string; "Unknown Camera Model!" is shown for another string (1888 answered).
SInt16 KodakModelCodeOfString(const char* model, bool& known);

// Decode resolutions: 0 full size, 1 half, 2 a quarter (the previews from camera memory).
void GetWidthAndHeightFromResID(UInt16 resolution, UInt16* widthAttribute, UInt16* heightAttribute);
// A name longer than 3 characters ending ".dcr" in any case.
bool isKodakProImageFile(const FSSpec& file);

class TBaseKodakProCameraHandler {
public:
    TBaseKodakProCameraHandler(eKodakCameraFamily family, const char* library, const char* shortLibrary);
    virtual ~TBaseKodakProCameraHandler();
    TBaseKodakProCameraHandler(const TBaseKodakProCameraHandler&) = delete;
    TBaseKodakProCameraHandler& operator=(const TBaseKodakProCameraHandler&) = delete;

    // Loads the family's library and starts a session; 0 or the failing result.
    virtual KPDCError Initialize(bool argument);
    // A raw file decoded at a resolution into a new offscreen; none on failure.
    virtual GWorldPtr GetImage(FSSpec* file, UInt16 resolution, bool& unused);
    // The first picture of camera memory decoded; the families that cannot answer none.
    virtual GWorldPtr GetImageFromCameraBody(UInt16 resolution);

    eKodakCameraFamily Family() const { return fFamily; }

    // The camera
    SInt16 FindCamera();
    bool HasCamera() const { return fHasCamera; }
    bool DCS760FindFirstCamera();
    KPDCError DCS760GetCameraMemoryFolderName();
    KPDCError DCS760InstallCameraEventFilter(bool install);
    KPDCError DCS760SetProperty(const char* name, const void* value);
    long CheckFor760MemoryBuffer();
    KPDCError DCS760DisableCapture(short value);
    KPDCError DCS760DeleteImages();
    void CleanupImageFromCameraBody();
    KPDCError GrabMode();
    KPDCError SetClockTime(const unsigned char time[4]);
    void SetCameraTimeToThisMacTime();
    static UInt32 ConvertLongToStiffKodak(UInt32 seconds, unsigned char out[4]);
    void DCS760UnloadAndFreeLibrary();
    // Frees the decode buffer, releases the current image and its I/O object and closes the raw file.
    void Cleanup();
    const std::string& GetCameraName() const { return fCameraName; }
    const std::string& GetMemoryPath() const { return fMemoryPath; }

    // The current image's settings
    KPDCError SetSharpness(long value);
    long GetSharpness();
    KPDCError SetExposure(float value);
    float GetExposure();
    float GetMinExposure();
    float GetMaxExposure();
    KPDCError SetNewWhiteBalance(const unsigned short balance[3]);
    KPDCError GetCurrentWhiteBalance(unsigned short balance[3]);
    KPDCError SetIlluminant(short illuminant);
    short GetIlluminant();
    KPDCError SetBalanceMode(short mode) {
        fBalanceMode = mode;
        return 0;
    }
    KPDCError SetNoiseReductionMode(long mode);
    long GetNoiseReductionMode();
    KPDCError SetNoiseReductionValue(long value);
    long GetNoiseReductionValue();
    KPDCError SetNoiseRadius(long radius);
    long GetNoiseRadius();
    KPDCError SetNewSharpness(const long values[3]);
    KPDCError GetNewSharpness(long values[3]);
    KPDCError GetNewSharpness(KPDCRef image, long values[3]);
    KPDCError GetDefaultSharpenSettings(short attribute, long values[3]);
    KPDCError GetKelvinBalanceID(unsigned short values[3]);
    KPDCError GetKelvinSettings(unsigned short values[3], short attribute);
    KPDCError SetKelvinSettings(unsigned short kelvin, short tint);
    KPDCError GetColorBalance(short values[3]);
    KPDCError SetColorBalance(const short values[3]);
    KPDCError GetMaxMinMidToneValues(float values[3], float* more);
    KPDCError GetExposureLevelsID(float values[3]);
    KPDCError SetExposureLevelsID(const float values[3]);
    KPDCError GetAvailableWhiteBalanceIDs(long* ids, unsigned long* count);
    KPDCError GetAvailableNoiseReductionModes(long* modes, unsigned long* count);
    KPDCError GetDefaultRadiusSettings(long values[5]);
    KPDCError GetDefaultNoiseStrengthSettings(long values[5]);
    KPDCError SetMetaData(const tMetaData* data);
    KPDCError SetMetaData(KPDCRef image, const tMetaData* data);
    KPDCError GetMetaData(tMetaData* data);
    KPDCError GetMetaData(KPDCRef image, tMetaData* data);
    // The image's look profile bytes (empty: none).
    std::vector<unsigned char> GetLookData(KPDCRef image);
    short GetLookProfileName(CStr255_AC& name);
    short GetLook();
    short GetLook(KPDCRef image);
    void SetLook(short look);
    void SetLook(tMetaData* data, short look);
    KPDCError GetBaseIlluminantFromImage(KPDCRef image, short& illuminant);
    SInt16 GetMyCameraModel(KPDCRef object);
    // Poses the click-balance window on the raw file and answers the identifier that closed it: 'done' saves the
    // settings into the file, 'all ' and 'mrkd' also put them on the list's other (or marked) raw pictures.
    OSType DoNewClickBalance(FSSpec file);
    // The operator clicked `point` of a view `viewSize` showing the image object's picture.
    KPDCError DoClickBalance(Point point, Point viewSize);
    // Stores the values as the default settings and writes them to the preference file.
    void SetAsDefault(long illuminant, long look, long sharpness, float exposure, const unsigned short wb[3],
                      long noiseMode, long noiseValue, long noiseRadius, const long sharpening[3]);
    // The stored default settings on the current image, saved into its file; the image is closed.
    KPDCError ApplyColorSettingsFromPref();
    // The current image's settings on every Kodak raw picture of the list (only the marked ones with `onlyMarked`)
    // of the same camera model.
    void ApplySettingsToOtherImages(bool onlyMarked);
    void SetRotation(float degrees) { fRotation = degrees; }
    void SetNumberOfLines(short lines) { fStripLines = lines; }
    short GetNumberOfLines() const { return fStripLines; }
    void SetImageObject(TImageFileObject* image) { fImageObject = image; }
    KPDCRef GetCurrentImage() const { return fImage; }
    short GetCurrentLook() const { return fLook; }

    // Raw files
    static bool IsValidFile(const FSSpec& file) { return isKodakProImageFile(file); }
    static bool IsValidKodakFile(const FSSpec&) { return false; }
    KPDCError CanHandleFile(FSSpec file);
    KPDCError OpenFileAndDoAllocation(FSSpec* file);
    static SInt16 createAndOpenFile(FSSpec* file, OSType fileType);
    bool TransferFile(KPDCRef source, KPDCRef destination, long size);
    // The first picture of camera memory into `destination`, with the stored defaults, then out of the camera.
    bool CopyImageToFolder(FSSpec* destination);
    GWorldPtr OpenKodak760Image(FSSpec* file, UInt16 resolution);
    GWorldPtr GetMyImage();
    KPDCError Set760Attributes();
    // The full processing (look into Lab, sharpening, Lab into the output RGB) and the plain one (look into the
    // output RGB) of a 48-bit buffer in host order.
    KPDCError ColorProcessImage48(unsigned char* buffer, KPDCRef image, long width, long height);
    KPDCError ColorProcessImage48OLD(unsigned char* buffer, KPDCRef image, long width, long height);
    GWorldPtr ProcessImageAndConvertToGWorld(unsigned char* buffer, KPDCRef image, long width, long height);
    GWorldPtr ProcessImageAndConvertToGWorldOld(unsigned char* buffer, KPDCRef image, long width, long height);

protected:
    // The pixels of an image at a resolution into a new buffer, in strips of `stripLines` rows with the event loop
    // served between strips (the height: in one call); 0 or the failing result.
    KPDCError ReadPixels(KPDCRef image, UInt16 resolution, long width, long height, std::vector<unsigned char>& buffer,
                         long stripLines);
    // Width and height of the resolution (the quarter's when the image has not that one).
    KPDCError ReadSize(KPDCRef image, UInt16 resolution, long& width, long& height, bool fallBack);
    KPDCError SetImageAttribute(KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, const void* value);
    template <typename T> KPDCError GetImageAttribute(KPDCRef image, KPDCUInt32 id, KPDCUInt32 count, T* value) {
        return image == nullptr ? KPDC_BadRefErr : KPDCGetAttributeValue(image, id, 0, count, value);
    }
    KPDCError WriteWithReportedType(KPDCUInt32 id, KPDCUInt32 count, const void* value);

    eKodakCameraFamily fFamily;
    std::string fLibrary, fShortLibrary;
    bool fLoaded = false, fInitialized = false;
    KPDCRef fSession = nullptr;
    KPDCRef fImage = nullptr;
    KPDCRef fCamera = nullptr;
    std::string fMemoryPath;
    SInt16 fFileRef = 0;
    KPDCRef fIO = nullptr;
    std::vector<unsigned char> fBuffer;
    UInt16 fResolution = 0;
    long fWidth = 0, fHeight = 0;
    short fLook = 8;
    bool fHasCamera = false;
    std::string fCameraName;
    bool fCopyInProgress = false;
    float fRotation = 0;
    short fBalanceMode = 1;
    short fStripLines = 64;
    TImageFileObject* fImageObject = nullptr;
};

class TKodakProBackCameraHandler : public TBaseKodakProCameraHandler {
public:
    TKodakProBackCameraHandler();
    GWorldPtr GetImage(FSSpec* file, UInt16 resolution, bool& unused) override;
};

class TKodakPro3SLRCameraHandler : public TBaseKodakProCameraHandler {
public:
    TKodakPro3SLRCameraHandler();
};

class TKodakPro4SLRCameraHandler : public TBaseKodakProCameraHandler {
public:
    TKodakPro4SLRCameraHandler();
    GWorldPtr GetImage(FSSpec* file, UInt16 resolution, bool& unused) override;
    GWorldPtr GetImageFromCameraBody(UInt16 resolution) override;
};

// "Kodak Error Code: %08x [%i]" for a nonzero code.
void displayKodakSDKErrorCode(KPDCError code);
