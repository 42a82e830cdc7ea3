#include "station/camerabase/TCameraHandler.h"

#include "foundation/DebugLog.h"
#include "foundation/FileCopying.h"
#include "foundation/ImageFileNames.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/posix/DurableFiles.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PreferenceWidgets.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

TCameraHandler* gCurrentCameraHandler = nullptr;
FSSpec gCameraMiscellaneousFolder{};
SchoolDateWindow gSchoolDateWindow;
std::function<bool()> gSpecialDatabaseModeQuery;

// The station's own text files, and the files of type 'adpr', are never pictures of the list.
constexpr OSType kStationTextType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kStationCreator = FOUR_CHAR_CODE("HVKz");
constexpr OSType kAdprType = FOUR_CHAR_CODE("adpr");

// The input types whose pictures come through a camera handler: the tethered cameras and the hot folders a camera
// program writes into.
constexpr SInt16 kCameraInputTypes[] = {2, 3, 5, 6, 7, 10, 14, 15, 17, 18};

// Naming kinds of the base-name record that the hot-folder road treats apart.
constexpr SInt16 kDateCodedNaming = 3;
constexpr SInt16 kKeepSourceNaming = 4;
constexpr SInt16 kJpegBeforeParenthesisNaming = 5;
constexpr SInt16 kDateTimeNaming = 7;
// The record's duplicate rules.
constexpr SInt16 kDuplicateFreeName = 0;
constexpr SInt16 kDuplicateOverwrite = 1;
constexpr SInt16 kDuplicateSkip = 2;
// The most digits of an image number read from a source name.
constexpr SInt16 kSourceNumberDigits = 5;
// The JPEG kind of writeGWorldToImageFile, and the resolution of a converted picture.
constexpr SInt16 kJpegFileKind = 3;
constexpr SInt16 kConvertedDpi = 72;

bool ConfirmCaptureOn() {
    return getMyInputPrefs()->confirmNewImages != 0;
}

// The use flag of the external monitors: the first 16-bit field of their record, stored as it lies in memory.
bool ExternalMonitorsOn() {
    SInt16 use = 0;
    std::memcpy(&use, getMyExternalVideoPref(), sizeof use);
    return use != 0;
}

bool Exists(const FSSpec& spec) {
    const std::optional<std::filesystem::path> path = files::SpecPath(spec);
    return path && files::ItemExistsAtPath(*path);
}

// The name of the folder a file lies in.
CStr255_AC FolderNameOf(const FSSpec& file) {
    const std::optional<std::filesystem::path> folder = files::FolderPath(file.vRefNum, file.parID);
    if (!folder)
        return CStr255_AC();
    return CStr255_AC(files::DiskNameToMacName(folder->filename().string()));
}

CStr255_AC NameOf(const FSSpec& spec) {
    return CStr255_AC(ConstStr255Param(spec.name));
}

// The image number of a source name, at most `digits` digits, left-padded with "0" to that many when asked.
CStr255_AC NumberTextOf(const CStr255_AC& source, SInt16 digits, bool pad) {
    std::string text = std::to_string(std::max<SInt32>(getImageNumberFromFileName(source, digits), 0));
    if (pad && SInt16(text.size()) < digits)
        text.insert(0, std::size_t(digits - SInt16(text.size())), '0');
    return CStr255_AC(text);
}

// The offscreen turned by that many degrees; the one given when it is not turned or is turned in place, a new one
// (the given freed) when it is turned by a quarter.
GWorldPtr Turned(GWorldPtr world, SInt16 degrees) {
    switch (degrees) {
    case 90:
        return rotateGWorld90Degrees(2, world);
    case 270:
        return rotateGWorld90Degrees(1, world);
    case 180:
        rotateImage180Degrees(world);
        return world;
    default:
        return world;
    }
}

// The degrees of a rotation code of the input settings: 1 270 degrees, 2 90, 4 180, any other none.
SInt16 DegreesOfRotationCode(SInt16 code) {
    switch (code) {
    case 1:
        return 270;
    case 2:
        return 90;
    case 4:
        return 180;
    default:
        return 0;
    }
}

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The file's creation date in seconds since 1904, from its own catalog entry; none when it cannot be read.
std::optional<UInt32> CreationDateOf(const FSSpec& spec) {
    FSRef ref;
    FSCatalogInfo info{};
    if (FSpMakeFSRef(&spec, &ref) != noErr ||
        FSGetCatalogInfo(&ref, kFSCatInfoCreateDate, &info, nullptr, nullptr, nullptr) != noErr)
        return std::nullopt;
    return info.createDate.lowSeconds;
}

// A copy that failed is no copy: the arrived file stays the only one, and the operator hears of it.
void ReportCopyFailure(OSErr err) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "TCameraHandler::SaveCopyInSittingFolder: Unable to copy the picture into the sitting folder!\n"
                  "[ErrorCode = %i]",
                  int(err));
    DisplayNormalMessage(text);
}

// The source's own name on disk when the station's name of it loses something (a letter Mac OS Roman cannot
// hold, the part past 63 characters); none when the names agree.
std::optional<std::string> DiskNameBeyondMacName(const FSSpec& file, const CStr255_AC& macName) {
    const std::optional<std::filesystem::path> path = files::SpecPath(file);
    if (!path)
        return std::nullopt;
    const std::string disk = path->filename().string();
    if (macName.Length() <= 63 && files::MacNameToDiskName(macName.ToString()) == disk)
        return std::nullopt;
    return disk;
}

} // namespace

TCameraHandler::TCameraHandler() : fSavedFileList(std::make_unique<CList_AC>()), fCurrentStudent("???") {
    fTempFileSpec.vRefNum = gCameraMiscellaneousFolder.vRefNum;
    fTempFileSpec.parID = gCameraMiscellaneousFolder.parID;
}

TCameraHandler::~TCameraHandler() {
    ClearSavedFileList();
}

SInt16 TCameraHandler::ProcessFunction6() {
    fCaptureCounter = SInt16(NumberOfImagesInList() + 1);
    return 0;
}

SInt16 TCameraHandler::ProcessFunction12() {
    ClearSavedFileList();
    return 0;
}

SInt16 TCameraHandler::SetImageNumber(SInt16 number) {
    fImageNumber = UInt16(number);
    return number;
}

bool TCameraHandler::ConfirmSaveImage(bool&, FSSpec* destination) {
    const bool confirm = ConfirmCaptureOn();
    if (!confirm && !ExternalMonitorsOn())
        return true;
    // The idle work stops while the window is up; the handler's transfer sets it again.
    SetApplicationIdleFrequency(kCameraNeverIdle);
    TellAcquiring();
    GWorldPtr preview = GetPreviewImageFromCameraNew(destination);
    if (preview == nullptr)
        return true;
    TellShowStatusText();
    if (!confirm)
        return true;
    const CStr255_AC name = destination != nullptr ? NameOf(*destination) : CStr255_AC();
    const std::optional<IDType> answer =
        PoseConfirmSaveWindow(name, InputFolderText(), long(NumberOfImagesInList()) + 1, preview);
    // A window that cannot be built asks nothing: the picture is kept rather than lost unasked.
    if (!answer)
        return true;
    if (*answer == kConfirmSaveButton || *answer == kConfirmPrintButton) {
        if (*answer == kConfirmPrintButton)
            MarkNeedToPrint();
        return true;
    }
    DisposeCurrentImageGWorldPtr();
    TellShowStatusText();
    CleanupImageFromCameraBody();
    return false;
}

bool TCameraHandler::ConfirmSaveForHotFolder(FSSpec* source, FSSpec* destination) {
    const bool confirm = ConfirmCaptureOn();
    if (!confirm && !ExternalMonitorsOn())
        return true;
    if (getMyInputPrefs()->sourceKind != kCameraSourceKind)
        return true;
    SetApplicationIdleFrequency(kCameraNeverIdle);
    if (!confirm) {
        // The hot folder is polled again: no window stops it.
        SetApplicationIdleFrequency(GetIdleFrequency());
        return true;
    }
    GWorldPtr preview = source != nullptr ? PreviewOfFile(*source) : nullptr;
    const CStr255_AC name = destination != nullptr ? NameOf(*destination) : CStr255_AC();
    const CStr255_AC folder = destination != nullptr ? FolderNameOf(*destination) : CStr255_AC();
    const std::optional<IDType> answer = PoseConfirmSaveWindow(name, folder, long(NumberOfImagesInList()) + 1, preview);
    // As for a camera picture, a window that cannot be built keeps the file.
    const bool keep = !answer || *answer == kConfirmSaveButton || *answer == kConfirmPrintButton;
    if (keep) {
        if (preview != nullptr && source != nullptr)
            ShowOnExternalMonitors(NameOf(*source), preview);
        if (answer && *answer == kConfirmPrintButton)
            MarkNeedToPrint();
    } else {
        TellShowStatusText();
    }
    if (preview != nullptr)
        DisposeGWorld(preview);
    SetApplicationIdleFrequency(GetIdleFrequency());
    return keep;
}

bool TCameraHandler::SaveCopyInSittingFolder(FSSpec* file) {
    FSSpec folder{};
    if (file == nullptr || !SittingFolder(folder))
        return false;
    // Every name below may hold outside text (the student's ID, the source's own name): the file layer keeps each
    // one name inside the sitting folder.
    // A copy made before the station stopped is the picture's copy: it was named and confirmed then.
    if (FSSpec earlier{}; EarlierCopyOf(*file, earlier)) {
        *file = earlier;
        ++fStartValue;
        return true;
    }
    const CStr255_AC source = GetFullFileName(*file);
    const tBaseNameStruct& record = *getBaseNamePrefPtr();
    const SInt16 kind = record.namingMode;
    CStr255_AC name;
    if (IsSchoolPhotographyMode()) {
        name = fCurrentStudent + CStr255_AC("_") + getExtensionFromSourceFile(source);
    } else if (kind == kKeepSourceNaming) {
        if (const std::optional<std::string> disk = DiskNameBeyondMacName(*file, source))
            return SaveCopyUnderDiskName(file, folder, *disk);
        name = source;
    } else {
        CStr255_AC base = getBaseNameNew(&record);
        CStr255_AC given;
        if (BaseNameFromStartSittingHandler(given))
            base = given;
        if (record.subMode == 3)
            base = getBaseNameNew(&record);
        SInt32 number = fStartValue;
        const CStr255_AC extension = getExtensionFromSourceFile(source);
        if (kind == kDateCodedNaming) {
            const tCopyImagesPref& copy = getMyStartSittingPrefs()->copyImages;
            if (!(record.subMode == 2 && (copy.askOption1 != 0 || copy.askOption2 != 0)))
                number = getImageNumberFromFileName(source, kSourceNumberDigits);
            if (formDateCodedFileNameNoExt(base, number) != 0) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "TCameraHandler::SaveCopyInSittingFolder: formDateCodedFileNameNoExt could not create "
                              "the name of image number %ld!",
                              long(number));
                DisplayNormalMessage(text);
                return false;
            }
            name = base + extension;
        } else {
            if (record.subMode == 0)
                number = getImageNumberFromFileName(source, kSourceNumberDigits);
            else if (record.subMode == 1 && getMyStartSittingPrefs()->numberFromOne != 0)
                number = 1;
            number = std::max<SInt32>(number, 0);
            name = createNameNew(base, number, extension);
        }
    }
    // In school-photography mode the student's name stays whatever the kind: the list's school filter knows the
    // student's pictures by it.
    if (kind == kJpegBeforeParenthesisNaming && !IsSchoolPhotographyMode())
        return SaveJpegCopyInSittingFolder(file, folder, source);
    if (kind == kDateTimeNaming && !IsSchoolPhotographyMode()) {
        char stamp[80] = {};
        getStdCDateTime(stamp, "%Y%m%d%H%M%S");
        name = CStr255_AC(stamp) + NumberTextOf(source, record.digitCount, record.padWithZeros != 0) +
               getExtensionFromSourceFile(source);
    }

    FSSpec destination = CameraFileIn(folder, name);
    bool overwrite = false;
    if (Exists(destination)) {
        if (record.existingNameOption == kDuplicateSkip)
            return false;
        overwrite = record.existingNameOption == kDuplicateOverwrite;
    }
    if (!overwrite) {
        Boolean isFree = true;
        if (IsSchoolPhotographyMode())
            getUniqueNameFromExistingForCustomerMode(destination, fCustomerStartValue, isFree);
        else if (Exists(destination) && (kind != kKeepSourceNaming || record.existingNameOption == kDuplicateFreeName))
            getUniqueNameFromExisting(destination, isFree);
        if (!isFree || Exists(destination)) {
            DisplayNormalMessage("TCameraHandler::SaveCopyInSittingFolder: Cannot getUniqueNameFromExisting!");
            return false;
        }
    }
    if (!ConfirmSaveForHotFolder(file, &destination))
        return false;
    // A copy that failed is no copy: the arrived file stays the only one, and the operator hears of it.
    if (const OSErr err = CopyIntoSittingFolder(*file, destination, overwrite); err != noErr) {
        ReportCopyFailure(err);
        return false;
    }
    *file = destination;
    ++fStartValue;
    return true;
}

bool TCameraHandler::SaveCopyUnderDiskName(FSSpec* file, const FSSpec& folder, const std::string& diskName) {
    namespace fs = std::filesystem;
    const std::optional<fs::path> sitting = files::FolderPath(folder.vRefNum, folder.parID);
    if (!sitting)
        return false;
    const tBaseNameStruct& record = *getBaseNamePrefPtr();
    fs::path target = *sitting / diskName;
    bool overwrite = false;
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) {
        if (record.existingNameOption == kDuplicateSkip)
            return false;
        overwrite = record.existingNameOption == kDuplicateOverwrite;
        if (!overwrite && record.existingNameOption != kDuplicateFreeName) {
            DisplayNormalMessage("TCameraHandler::SaveCopyInSittingFolder: Cannot getUniqueNameFromExisting!");
            return false;
        }
    }
    // A free name: "_NNN" before the extension, and the name is held (made empty) until the copy takes its place,
    // so that no other copy takes it meanwhile.
    if (!overwrite) {
        const std::string::size_type dot = diskName.rfind('.');
        const std::string stem = dot == std::string::npos || dot == 0 ? diskName : diskName.substr(0, dot);
        const std::string extension = stem.size() == diskName.size() ? std::string() : diskName.substr(stem.size());
        bool held = false;
        for (int n = 0; n <= 999 && !held; ++n) {
            char counter[16];
            std::snprintf(counter, sizeof counter, "_%03d", n);
            target = *sitting / (n == 0 ? diskName : stem + counter + extension);
            const int made = posix::WriteNewFile(target, nullptr, 0, 0644);
            if (made == 0) {
                held = true;
            } else if (made != EEXIST) {
                break;
            }
        }
        if (!held) {
            DisplayNormalMessage("TCameraHandler::SaveCopyInSittingFolder: Cannot getUniqueNameFromExisting!");
            return false;
        }
    }
    const auto release = [&] {
        if (!overwrite)
            fs::remove(target, error);
    };
    FSSpec destination{};
    if (myMakeFSSpecFromPath(target.c_str(), &destination) != noErr || !ConfirmSaveForHotFolder(file, &destination)) {
        release();
        return false;
    }
    if (const OSErr err = CopyIntoSittingFolder(*file, destination, true); err != noErr) {
        release();
        ReportCopyFailure(err);
        return false;
    }
    // The copy took the held name's place as a new file: its file reference is made again (a shortened name
    // carries the file's number).
    myMakeFSSpecFromPath(target.c_str(), &destination);
    *file = destination;
    ++fStartValue;
    return true;
}

OSErr TCameraHandler::CopyIntoSittingFolder(const FSSpec& source, FSSpec& destination, bool overwrite) {
    return doCopyTheFile(source, destination, overwrite);
}

bool TCameraHandler::SaveJpegCopyInSittingFolder(FSSpec* file, const FSSpec& folder, const CStr255_AC& source) {
    const tBaseNameStruct& record = *getBaseNamePrefPtr();
    std::string stem = source.ToString();
    stem = stem.substr(0, stem.find('('));
    FSSpec destination = CameraFileIn(
        folder, createName(CStr255_AC(stem), 1, CStr255_AC(".jpg"), record.padWithZeros != 0, record.digitCount));
    Boolean isFree = true;
    getUniqueNameFromExisting(destination, isFree);
    if (!isFree || Exists(destination))
        return false;
    GWorldPtr world = getGWorldFromFileSpec(*file);
    if (world == nullptr)
        return false;
    const tInputPrefs& input = *getMyInputPrefs();
    SInt16 code = input.rotation;
    if (input.rotateByMetadata != 0)
        if (const SInt16 fromFile = RotationCodeFromMetadata(*file); fromFile >= 0)
            code = fromFile;
    world = Turned(world, DegreesOfRotationCode(code));
    const OSErr err =
        world != nullptr ? writeGWorldToImageFile(world, destination, kJpegFileKind, kConvertedDpi) : OSErr(memFullErr);
    if (world != nullptr)
        DisposeGWorld(world);
    if (err != noErr)
        return false;
    SaveEmptyImageProperties(destination);
    *file = destination;
    return true;
}

void TCameraHandler::GetFileName(long number, CStr255_AC& name) {
    if (IsSchoolPhotographyMode()) {
        // The student's ID is outside text: the file layer keeps it one name (a '/' in it is stored as ':').
        name = fCurrentStudent + CStr255_AC("_") + GetExtension();
        return;
    }
    CStr255_AC given;
    if (NameFromStartSittingHandler(number, given)) {
        name = given;
        return;
    }
    name = createName(GetBaseName(), SInt32(number), GetExtension(), true, 4);
}

bool TCameraHandler::IsValidFile(TFile* file) {
    if (file == nullptr)
        return false;
    FSSpec spec;
    file->GetFileSpec(spec);
    OSType type = file->GetFileType();
    OSType creator = file->GetFileCreator();
    constexpr OSType kUnknown = FOUR_CHAR_CODE("????");
    if ((type == 0 || type == kUnknown) && (creator == 0 || creator == kUnknown)) {
        // A file object made from a bare reference does not know its Finder information: the file tells it.
        FInfo info{};
        if (FSpGetFInfo(&spec, &info) == noErr) {
            type = info.fdType;
            creator = info.fdCreator;
        }
    }
    if ((type == kStationTextType && creator == kStationCreator) || type == kAdprType)
        return false;
    if (!IsSchoolPhotographyMode() || !(InSitting() || IsSpecialDatabaseMode()) ||
        getMyInputPrefs()->acceptAllFiles != 0)
        return true;
    const CStr255_AC name = file->GetName();
    if (const SchoolDateWindow& window = gSchoolDateWindow; window.on) {
        const std::optional<UInt32> created = CreationDateOf(spec);
        const bool within = created && *created >= window.begin && *created <= window.end;
        // The path names a student's picture: it goes to the station's own log, never to the system's.
        const std::optional<std::filesystem::path> path = files::SpecPath(spec);
        char line[kDebugLogEntryBytes];
        std::snprintf(line, sizeof line, "School date window %lu to %lu: %s created %lu, %s",
                      static_cast<unsigned long>(window.begin), static_cast<unsigned long>(window.end),
                      path ? path->c_str() : "?", static_cast<unsigned long>(created.value_or(0)),
                      within ? "taken" : "left");
        writeToDebugLogFile(line);
        return within;
    }
    if (fCurrentStudent.View().substr(0, 3) == "???" && !InSitting()) {
        CStr255_AC found = CustomerFromInfoFile(spec);
        if (found.IsEmpty())
            found = CustomerNameOfFileName(name);
        if (!found.IsEmpty())
            fCurrentStudent = found;
    }
    const std::string student = UpperText(fCurrentStudent.View());
    if (getMyDatabasePrefs()->exactMatch != 0)
        return UpperText(CustomerNameOfFileName(name).View()) == student;
    return UpperText(name.View()).starts_with(student);
}

void TCameraHandler::ClearSavedFileList() {
    for (void* item : *fSavedFileList)
        delete static_cast<FSSpec*>(item);
    fSavedFileList->DeleteAll();
}

bool TCameraHandler::GetTempFileSpec(FSSpec* spec) const {
    if (spec != nullptr)
        *spec = fTempFileSpec;
    if (fTempFileSpec.name[0] == 0)
        return false;
    const std::optional<std::filesystem::path> path = files::SpecPath(fTempFileSpec);
    return path && files::ItemExistsAtPath(*path);
}

std::optional<IDType> PoseConfirmSaveWindow(const CStr255_AC& name, const CStr255_AC& folder, long imageNumber,
                                            GWorldPtr picture) {
    if (gViewServer == nullptr || gApplication == nullptr)
        return std::nullopt;
    TWindow* window = gViewServer->NewTemplateWindow(kConfirmSaveView, nullptr);
    if (window == nullptr)
        return std::nullopt;
    struct Field {
        IDType id;
        CStr255_AC text;
    } fields[] = {
        {ID("name"), name},
        {ID("fold"), folder},
        {ID("imag"), CStr255_AC(std::to_string(imageNumber))},
    };
    for (const Field& field : fields)
        if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(field.id)))
            text->SetText(field.text, false);
    auto* view = dynamic_cast<TConfirmSaveView*>(window->FindSubView(ID("pict")));
    if (view != nullptr)
        view->SetOffscreen(picture);
    const IDType answer = window->PoseModally();
    // The view holds the picture only while the window is up; the caller frees it.
    if (view != nullptr)
        view->SetOffscreen(nullptr);
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}

bool IsCameraHandlerInputType(SInt16 inputType) {
    return std::find(std::begin(kCameraInputTypes), std::end(kCameraInputTypes), inputType) !=
           std::end(kCameraInputTypes);
}

TCameraHandler* getCurrentCameraHandler() {
    return IsCameraHandlerInputType(getMyInputPrefs()->inputType) ? gCurrentCameraHandler : nullptr;
}

void setCurrentCameraHandler(TCameraHandler* handler) {
    gCurrentCameraHandler = handler;
}

void setSchoolDateWindow(const SchoolDateWindow& window) {
    gSchoolDateWindow = window;
}

const SchoolDateWindow& getSchoolDateWindow() {
    return gSchoolDateWindow;
}

void setSpecialDatabaseModeQuery(std::function<bool()> query) {
    gSpecialDatabaseModeQuery = std::move(query);
}

bool IsSpecialDatabaseMode() {
    return gSpecialDatabaseModeQuery && gSpecialDatabaseModeQuery();
}

CStr255_AC CustomerNameOfFileName(const CStr255_AC& name) {
    const std::string_view text = name.View();
    if (const std::size_t underscore = text.find('_');
        underscore != std::string_view::npos && underscore + 1 < text.size())
        return CStr255_AC(text.substr(0, underscore));
    if (const std::size_t dot = text.rfind('.'); dot != std::string_view::npos && dot + 1 < text.size())
        return CStr255_AC(text.substr(0, dot));
    return name;
}

void setCameraMiscellaneousFolder(const FSSpec& folder) {
    gCameraMiscellaneousFolder = folder;
}

const FSSpec& getCameraMiscellaneousFolder() {
    return gCameraMiscellaneousFolder;
}

FSSpec CameraFileIn(const FSSpec& folder, const CStr255_AC& name) {
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    const std::string text = name.ToString();
    const std::size_t n = std::min<std::size_t>(text.size(), sizeof spec.name - 1);
    spec.name[0] = UInt8(n);
    std::memcpy(spec.name + 1, text.data(), n);
    return spec;
}

TWindow* OpenCameraSearchNotice() {
    if (gViewServer == nullptr || !GetResourcePlist(TViewServer::kViewDescriptionType, kCameraSearchView))
        return nullptr;
    TWindow* notice = gViewServer->NewTemplateWindow(kCameraSearchView, nullptr);
    if (notice == nullptr)
        return nullptr;
    if (auto* text = dynamic_cast<TStaticText*>(notice->FindSubView(ID("text")))) {
        Str255 line;
        GetIndString(line, kCameraSearchStrings, kCameraSearchText);
        text->SetText(CStr255_AC(line), false);
    }
    notice->Open();
    return notice;
}

void CloseCameraSearchNotice(TWindow* notice) {
    if (notice == nullptr)
        return;
    notice->SetFreeOnClosing(true);
    notice->Close();
}
