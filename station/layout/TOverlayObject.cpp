/*
 * Finds the graphic files that layouts show as overlays and group photos, loads them into
 * offscreens, and draws them on prints, previews, thumbnails and the drag-and-drop page, or copies
 * them into the print server's folder for background jobs. Lookups start from two global folders
 * that must be set first: a vRefNum of 0 makes them fail. An object owns at most one offscreen,
 * fOverlayOffscreen; loading replaces it, and handing it to a drop-page view clears it. Display
 * copies, toning and view creation go through installed hooks, which are tested for null before
 * they are called.
 */
#include "station/layout/TOverlayObject.h"

#include "foundation/FileCopying.h"
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/GrayScale.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TBackColorObject.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

FSSpec gGraphicsFolder{};
constexpr char kGraphicsFolderName[] = "NELV GRAPHICS FOLDER \xC4"; // Mac OS Roman
FSSpec gGroupPhotoFolder{};

// Copies a Pascal string into an array of any size, cutting it to what fits behind the length
// byte: a 32-byte array keeps 31 characters. A null source gives an empty name. The rest of the
// array is zeroed, so records written to a stream carry no leftover bytes.
template <size_t N> void copyName(UInt8 (&to)[N], const UInt8* from) {
    const size_t length = from != nullptr ? std::min<size_t>(from[0], N - 1) : 0;
    std::memset(to, 0, N);
    to[0] = UInt8(length);
    if (length > 0)
        std::memcpy(to + 1, from + 1, length);
}

bool namesEqual(ConstStr255Param name, const char* text) {
    const size_t length = std::strlen(text);
    return name[0] == length && std::memcmp(name + 1, text, length) == 0;
}

// A name that the file layer takes as one folder entry ("a/b" is the entry "a:b" there), and that read as a path
// would not step out of its folder either: "", ".", "..", a NUL, or a "." or ".." between slashes are refused.
bool isOneName(ConstStr255Param name) {
    if (name == nullptr || name[0] == 0)
        return false;
    if (std::memchr(name + 1, 0, name[0]) != nullptr)
        return false;
    int start = 1;
    // The loop runs one step past the last character so that the part after the final slash is
    // tested too; the length test comes first, so name[i] is not read there. For "a/.." the slash
    // at 2 sets start to 3, and at i = 5 the part has length 2 and is refused. A name such as
    // "..a" passes, because its length is 3.
    for (int i = 1; i <= name[0] + 1; ++i) {
        if (i <= name[0] && name[i] != '/')
            continue;
        const int length = i - start;
        if ((length == 1 && name[start] == '.') || (length == 2 && name[start] == '.' && name[start + 1] == '.'))
            return false;
        start = i + 1;
    }
    return true;
}

CLongRect_AC boundsOf(const tLayoutInfo& info) {
    return CLongRect_AC(info.left, info.top, info.right, info.bottom);
}

} // namespace

// The overlay base

TOverlayObject::TOverlayObject(const TOverlayObject& other)
    : TLayoutObject(other), fOverlaySettings(other.fOverlaySettings), fOriginalSize(other.fOriginalSize),
      fOverlayRotation(other.fOverlayRotation), fOverlayMirror(other.fOverlayMirror),
      fOverlayColour(other.fOverlayColour), fOverlayTone(other.fOverlayTone) {}

// The object owns its offscreen, which is why the copy constructor leaves fOverlayOffscreen out:
// two objects holding the same one would dispose of it twice.
TOverlayObject::~TOverlayObject() {
    DisposeOverlayOffscreen();
}

void TOverlayObject::DisposeOverlayOffscreen() {
    fOverlayOffscreen = myDisposeGWorld(fOverlayOffscreen, false);
}

// The subclasses call this first and then put their own type over the general one, so fType must
// be set again after this call.
void TOverlayObject::IOverlayObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kOverlayObjectType;
    fOverlaySettings.value1 = 0;
    fProportional = true;
}

// Turns the position in inches into pixels, with the right and bottom edges taken from the sum and
// not from a truncated width. At 150 dpi a left of 0.25 and a width of 0.25 give 37 and 75, so the
// rectangle is 38 wide; objects that share an edge in inches thus meet at about the same pixel.
Rect TOverlayObject::GetPositionRect(SInt16 resolution) const {
    const double r = resolution;
    Rect rect;
    rect.left = SInt16(std::trunc(double(fLeft) * r));
    rect.top = SInt16(std::trunc(double(fTop) * r));
    rect.right = SInt16(std::trunc((double(fLeft) + double(fWidth)) * r));
    rect.bottom = SInt16(std::trunc((double(fTop) + double(fHeight)) * r));
    return rect;
}

// Folders

void SetOverlayGraphicsFolder(const FSSpec& folder) {
    gGraphicsFolder = folder;
}
FSSpec GetOverlayGraphicsFolder() {
    return gGraphicsFolder;
}
void SetGroupPhotoFolder(const FSSpec& folder) {
    gGroupPhotoFolder = folder;
}
FSSpec GetGroupPhotoFolder() {
    return gGroupPhotoFolder;
}

// Looks the graphic up by its name alone; the volume and folder stored in the reference are not
// used. The reference is replaced by the found file on success and stays as it was on failure, so
// a caller may go on using it either way.
bool IsExistingOverlayFile(FSSpec* file, ConstStr255Param category, SInt16 kind, bool layoutEditorOpen) {
    if (file == nullptr || gGraphicsFolder.vRefNum == 0)
        return false;
    // While a layout is being edited every graphic shows from the layout's own category.
    layoutEditorOpen = layoutEditorOpen || FindWindowWithIdentifier(FOUR_CHAR_CODE("tmpd")) != nullptr ||
                       FindWindowWithIdentifier(FOUR_CHAR_CODE("dswd")) != nullptr;
    Str255 folderName;
    // The object's own category is used for kOwnCategory and whenever an editor window is open;
    // the other kinds take the category that is current at this moment, so the same object can
    // resolve to a different file later.
    if (layoutEditorOpen || kind == TFileOverlayObject::kOwnCategory) {
        copyName(folderName, category);
    } else {
        Str31 current;
        getCurrentCategory(current);
        copyName(folderName, current);
    }
    if (!isOneName(folderName) || !isOneName(file->name))
        return false;
    const SInt32 folderID = findFolder(gGraphicsFolder, folderName);
    if (folderID <= 0)
        return false;
    FSSpec found{};
    // FSMakeFSSpec answers fnfErr for a name that does not exist in an existing folder, so noErr
    // here also proves that the file is there.
    if (FSMakeFSSpec(gGraphicsFolder.vRefNum, folderID, file->name, &found) != noErr)
        return false;
    *file = found;
    return true;
}

// The counterpart of IsExistingOverlayFile for group photos: they lie directly in one folder,
// without category folders, and again the reference changes on success alone.
bool IsExistingGroupPhotoFile(FSSpec* file) {
    if (file == nullptr || gGroupPhotoFolder.vRefNum == 0)
        return false;
    Str63 name;
    copyName(name, file->name);
    // When the fourteenth character is a space, the name is cut to the thirteen before it:
    // "ABCDEFGHIJKLM two" is looked up as "ABCDEFGHIJKLM". Names of thirteen characters or fewer,
    // and longer ones with another character in that place, are looked up whole.
    if (name[0] > 13 && name[14] == ' ')
        name[0] = 13;
    if (!isOneName(name))
        return false;
    FSSpec found{};
    if (FSMakeFSSpec(gGroupPhotoFolder.vRefNum, gGroupPhotoFolder.parID, name, &found) != noErr)
        return false;
    *file = found;
    return true;
}

// The three results are written together at the end, so on failure they keep the caller's values
// and the answer must be tested. The dates are the low 32 bits of the catalog's seconds, and the
// length is that of the data fork.
bool getCreationAndModDate(const FSSpec& file, UInt32& creation, UInt32& modification, SInt32& length) {
    FSRef ref;
    if (FSpMakeFSRef(&file, &ref) != noErr)
        return false;
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoDataSizes, &info, nullptr,
                         nullptr, nullptr) != noErr)
        return false;
    creation = info.createDate.lowSeconds;
    modification = info.contentModDate.lowSeconds;
    length = SInt32(info.dataLogicalSize);
    return true;
}

OSType getFileTypeFromFSSpec(const FSSpec& file) {
    FInfo info{};
    return FSpGetFInfo(&file, &info) == noErr ? info.fdType : FOUR_CHAR_CODE("????");
}

bool setCreationAndModDateForFile(const FSSpec& file, UInt32 creation, UInt32 modification) {
    FSRef ref;
    if (FSpMakeFSRef(&file, &ref) != noErr)
        return false;
    // The mask passed to FSSetCatalogInfo names the two dates, so the zeros in the other fields of
    // info are not written to the file.
    FSCatalogInfo info{};
    info.createDate.lowSeconds = creation;
    info.contentModDate.lowSeconds = modification;
    return FSSetCatalogInfo(&ref, kFSCatInfoCreateDate | kFSCatInfoContentMod, &info) == noErr;
}

namespace {

// The category's folder inside the print server's graphics folder, made when missing. The category must be one
// folder name, so that no name a layout carries reaches outside that folder.
OSErr spoolCategoryFolder(ConstStr255Param category, const FSSpec& printServerFolder, FSSpec& folder) {
    if (!isOneName(category))
        return bdNamErr;
    Str255 graphicsName;
    graphicsName[0] = UInt8(std::strlen(kGraphicsFolderName));
    std::memcpy(graphicsName + 1, kGraphicsFolderName, graphicsName[0]);
    FSSpec graphics{};
    // A folder that already exists is reported as dupFNErr and counts as success. The next step
    // uses the returned spec in that case as well, so createNewFolder has to fill it for an
    // existing folder too.
    OSErr err = createNewFolder(graphicsName, printServerFolder.vRefNum, printServerFolder.parID, &graphics);
    if (err != noErr && err != dupFNErr)
        return err;
    err = createNewFolder(category, graphics.vRefNum, graphics.parID, &folder);
    return err == dupFNErr ? OSErr(noErr) : err;
}

} // namespace

// Copies a graphic for a background job unless an identical copy is already there. The target
// folder is named by category even when kind makes the lookup use the current category, so the two
// agree only if category already holds the current one; TFileOverlayObject::SetCurrentCategory
// sees to that before it copies.
OSErr copyOverlayFileToSpoolerFolder(const FSSpec& graphic, ConstStr255Param category, SInt16 kind,
                                     const FSSpec& printServerFolder) {
    FSSpec source = graphic;
    if (!IsExistingOverlayFile(&source, category, kind))
        return fnfErr;
    FSSpec folder{};
    OSErr err = spoolCategoryFolder(category, printServerFolder, folder);
    if (err != noErr)
        return err;
    FSSpec destination{};
    // For a missing file FSMakeFSSpec answers fnfErr but still fills in the spec, which then
    // serves as the destination of the copy.
    const bool there = FSMakeFSSpec(folder.vRefNum, folder.parID, source.name, &destination) == noErr;
    UInt32 created = 0, modified = 0, copiedCreated = 0, copiedModified = 0;
    SInt32 length = 0, copiedLength = 0;
    if (!getCreationAndModDate(source, created, modified, length))
        return ioErr;
    if (there) {
        // The copy counts as current when both dates and the length match the source's. A copy
        // whose dates cannot be read counts as outdated and is replaced.
        const bool same = getCreationAndModDate(destination, copiedCreated, copiedModified, copiedLength) &&
                          copiedCreated == created && copiedModified == modified && copiedLength == length;
        if (same)
            return noErr;
        // FSpDelete refuses a locked file, so the lock is taken off first. The unlocking result is
        // ignored because the deletion reports whatever still stands in the way.
        FSpRstFLock(&destination);
        if ((err = FSpDelete(&destination)) != noErr)
            return err;
    }
    if ((err = doCopyTheFile(source, destination, false)) != noErr)
        return err;
    // The comparison above depends on these dates: without them the copy would bear its own and be
    // made again for the next job. A failure here is not reported, since the graphic itself has
    // arrived and the cost is one more copy later.
    setCreationAndModDateForFile(destination, created, modified);
    return noErr;
}

// Unlike graphics, a photo is copied afresh for each call, with no comparison of dates. The photo
// must already be a resolved file, because its reference is used as it stands;
// TGroupPhotoObject::SetCurrentCategory resolves it first.
OSErr copyGroupPhotoFileToSpoolerFolder(const FSSpec& photo, ConstStr255Param category,
                                        const FSSpec& printServerFolder) {
    FSSpec folder{};
    OSErr err = spoolCategoryFolder(category, printServerFolder, folder);
    if (err != noErr)
        return err;
    FSSpec destination{};
    if (FSMakeFSSpec(folder.vRefNum, folder.parID, photo.name, &destination) == noErr) {
        FSpRstFLock(&destination);
        if ((err = FSpDelete(&destination)) != noErr)
            return err;
    }
    return doCopyTheFile(photo, destination, false);
}

// The file overlay

TFileOverlayObject* TFileOverlayObject::New(const COverlayDesc* record) {
    auto* object = new TFileOverlayObject;
    // The defaults come before Set, because this call resets the file, the kind and the category
    // that Set then reads from the record.
    object->IFileOverlayObject(boundsOf(record->info));
    object->Set(record);
    return object;
}

TFileOverlayObject* TFileOverlayObject::New(const CLongRect_AC& bounds) {
    auto* object = new TFileOverlayObject;
    object->IFileOverlayObject(bounds);
    return object;
}

void TFileOverlayObject::IFileOverlayObject(const CLongRect_AC& bounds) {
    IOverlayObject(bounds);
    fType = kFileOverlayObjectType;
    // The length byte of 0 marks an object without a file: isOneName refuses such a name, so a
    // lookup fails before it reaches the disk.
    fOverlayFile = FSSpec{-999, -999, {0}};
    fOverlayKind = kOwnCategory;
    fCategory[0] = 0;
}

void TFileOverlayObject::Set(const COverlayDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fOverlayFile.vRefNum = record->fileVRefNum;
    fOverlayFile.parID = record->fileParID;
    copyName(fOverlayFile.name, record->fileName);
    copyName(fCategory, record->category);
    fUseCurrentCategory = record->useCurrentCategory != 0;
    fStaticGraphic = record->staticGraphic != 0;
    fOverlayKind = record->overlayKind;
    // A record with kind 0 has its kind worked out from the two flags, the static one first: with
    // both flags set the result is kStaticGraphic, with useCurrentCategory alone kCurrentCategory,
    // with neither kOwnCategory. A kind other than 0 wins over the flags.
    if (fOverlayKind == 0)
        fOverlayKind = fStaticGraphic ? kStaticGraphic : fUseCurrentCategory ? kCurrentCategory : kOwnCategory;
}

// Fills the record in the host's byte order; WriteToNew swaps its local copy afterwards. Clearing
// the whole record first keeps padding and unfilled fields from carrying stray memory into the
// stream.
void TFileOverlayObject::Get(COverlayDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->fileVRefNum = fOverlayFile.vRefNum;
    record->fileParID = fOverlayFile.parID;
    copyName(record->fileName, fOverlayFile.name);
    copyName(record->category, fCategory);
    record->useCurrentCategory = fUseCurrentCategory ? 1 : 0;
    record->staticGraphic = fStaticGraphic ? 1 : 0;
    record->overlayKind = fOverlayKind;
}

void TFileOverlayObject::WriteToNew(CStream_AC* stream) {
    COverlayDesc record;
    Get(&record);
    swapFromHost_COverlayDesc(&record, true);
    WriteFramedRecord(stream, kFileOverlayObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

// Changes the reference only: the overlay kind stays, and an offscreen already loaded still shows
// the former file until one of the loading methods runs.
void TFileOverlayObject::SetNewFile(const FSSpec& file, ConstStr255Param category) {
    fOverlayFile = file;
    copyName(fCategory, category);
}

bool TFileOverlayObject::IsCutOut() const {
    return namesEqual(fCategory, kCutOutCategory);
}

// Loads the graphic at its full pixel size. The answer remains the object's property, so callers
// must not dispose of it themselves. On failure the answer is null and the former offscreen is
// gone as well. fOriginalSize is in pixels here; SetOriginalSizeInPoints converts it for display.
GWorldPtr TFileOverlayObject::GetFullSizeOverlayOffscreen() {
    DisposeOverlayOffscreen();
    FSSpec file = fOverlayFile;
    if (!IsExistingOverlayFile(&file, fCategory, fOverlayKind))
        return nullptr;
    SInt16 resolution = 72;
    fOverlayOffscreen = getGWorldFromFileSpec(file, &resolution);
    if (fOverlayOffscreen == nullptr)
        return nullptr;
    fFileResolution = resolution;
    fOriginalSize = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
    return fOverlayOffscreen;
}

Boolean TFileOverlayObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView*) {
    const Rect rect = GetPositionRect(resolution);
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetStatus(CStr255_AC("Reading Overlay From File\xC9"));
    DisposeOverlayOffscreen();
    // A cut-out has no graphic of its own to print, and it answers true so that this does not
    // count as a failure.
    if (IsCutOut())
        return true;
    GWorldPtr graphic = GetFullSizeOverlayOffscreen();
    // A missing or unreadable graphic is left out of the page and still answers true; false comes
    // only from a copy that failed.
    if (graphic == nullptr)
        return true;
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(graphic));
    const Boolean drawn = myCopyOverlayWithMask(1, graphic, page, &whole, &rect);
    // The full-size graphic is released right after its copy, so a page with many overlays does
    // not hold them all at print size.
    DisposeOverlayOffscreen();
    return drawn;
}

namespace {

FileOverlayDisplayCalls gFileOverlayDisplay;
// This constant exists for its initialiser, which enters the hook table under its name when the
// program starts; nothing reads the value.
[[maybe_unused]] const bool kFileOverlayDisplayCallsRegistered =
    RegisterHookTable("FileOverlayDisplayCalls", gFileOverlayDisplay,
                      HookMemberOf("displayOffscreen", &FileOverlayDisplayCalls::displayOffscreen),
                      HookMemberOf("previewResolution", &FileOverlayDisplayCalls::previewResolution));

} // namespace

void InstallFileOverlayDisplay(const FileOverlayDisplayCalls& calls) {
    gFileOverlayDisplay = calls;
}

// With a hook installed the display copy is the hook's work. It has to store the offscreen in the
// object as well as answer it: DrawContentInto ignores the answer and looks at fOverlayOffscreen,
// and drawDisplayCopy disposes of that member.
GWorldPtr TFileOverlayObject::GetOverlayOffscreenFromRecordNumber() {
    DisposeOverlayOffscreen();
    if (gFileOverlayDisplay.displayOffscreen != nullptr)
        return gFileOverlayDisplay.displayOffscreen(*this);
    // No reduced copy can be made here: the full-size graphic serves for display, and no cache file is written.
    if (GetFullSizeOverlayOffscreen() != nullptr)
        SetOriginalSizeInPoints();
    return fOverlayOffscreen;
}

// Must run once per load, since it converts in place: a second call would turn 480 into 115. The
// multiplication comes first and in long, because 2000 × 72 = 144000 does not fit in 16 bits. Left
// and top are not touched; the size is measured from an origin of 0.
void TFileOverlayObject::SetOriginalSizeInPoints() {
    // Divided by resolution / 72 in whole numbers, so that 2000 pixels at 300 dpi are 480 points.
    const long resolution = fFileResolution > 0 ? fFileResolution : 72;
    fOriginalSize.right = SInt16(long(fOriginalSize.right) * 72 / resolution);
    fOriginalSize.bottom = SInt16(long(fOriginalSize.bottom) * 72 / resolution);
}

namespace {

void drawDisplayCopy(TFileOverlayObject& overlay, GWorldPtr destination, SInt16 resolution) {
    const Rect rect = overlay.GetPositionRect(resolution);
    GWorldPtr display = overlay.GetOverlayOffscreenFromRecordNumber();
    if (display != nullptr && destination != nullptr) {
        const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(display));
        myCopyOverlayWithMask(1, display, destination, &whole, &rect);
    }
    // Previews and thumbnails keep nothing loaded. The display copy belongs to the object, so it
    // is released through the member, also when there was no destination to draw into.
    overlay.fOverlayOffscreen = myDisposeGWorld(overlay.fOverlayOffscreen, false);
}

} // namespace

void TFileOverlayObject::Draw4Preview(GWorldPtr destination) {
    // The hook is asked at each preview. A missing hook, or an answer of 0 or less, falls back to
    // 72, which keeps the rectangle from collapsing or turning negative.
    const SInt16 resolution =
        gFileOverlayDisplay.previewResolution != nullptr ? gFileOverlayDisplay.previewResolution() : SInt16(72);
    drawDisplayCopy(*this, destination, resolution > 0 ? resolution : SInt16(72));
}

void TFileOverlayObject::Draw4Thumbnail(GWorldPtr destination) {
    drawDisplayCopy(*this, destination, 72);
}

// The group photo

TGroupPhotoObject* TGroupPhotoObject::New(const CGroupPhotoDesc* record) {
    auto* object = new TGroupPhotoObject;
    object->IGroupPhotoObject(boundsOf(record->info));
    object->Set(record);
    return object;
}

TGroupPhotoObject* TGroupPhotoObject::New(const CLongRect_AC& bounds) {
    auto* object = new TGroupPhotoObject;
    object->IGroupPhotoObject(bounds);
    return object;
}

void TGroupPhotoObject::IGroupPhotoObject(const CLongRect_AC& bounds) {
    IOverlayObject(bounds);
    fType = kGroupPhotoObjectType;
    Str31 category;
    // Builds a Pascal string from the constant: the length byte first, then the characters without
    // a terminating zero. Set later replaces this category by the one in the record.
    category[0] = UInt8(std::strlen(kGroupPhotoCategory));
    std::memcpy(category + 1, kGroupPhotoCategory, category[0]);
    copyName(fCategory, category);
    fOverlayFile = FSSpec{-999, -999, {0}};
    fGroupPhotoNumber = 1;
}

void TGroupPhotoObject::Set(const CGroupPhotoDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fOverlayFile.vRefNum = record->fileVRefNum;
    fOverlayFile.parID = record->fileParID;
    copyName(fOverlayFile.name, record->fileName);
    copyName(fCategory, record->category);
    fGroupPhotoNumber = record->groupPhotoNumber;
}

void TGroupPhotoObject::Get(CGroupPhotoDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->fileVRefNum = fOverlayFile.vRefNum;
    record->fileParID = fOverlayFile.parID;
    copyName(record->fileName, fOverlayFile.name);
    copyName(record->category, fCategory);
    record->groupPhotoNumber = fGroupPhotoNumber;
}

// Writes the file as it is found now, with its actual folder and possibly shortened name, into the
// record alone; the object keeps its stored reference. When the photo is not found, the stored
// reference is written unchanged.
void TGroupPhotoObject::WriteToNew(CStream_AC* stream) {
    CGroupPhotoDesc record;
    Get(&record);
    FSSpec found = fOverlayFile;
    if (IsExistingGroupPhotoFile(&found)) {
        record.fileVRefNum = found.vRefNum;
        record.fileParID = found.parID;
        copyName(record.fileName, found.name);
    }
    swapFromHost_CGroupPhotoDesc(&record, true);
    WriteFramedRecord(stream, kGroupPhotoObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

GWorldPtr TGroupPhotoObject::GetFullSizeOverlayOffscreen() {
    FSSpec file = fOverlayFile;
    // Unlike the file overlay's method, a missing photo leaves the present offscreen in place and
    // answers it. Callers that must not show an old picture dispose of it first, as Draw4Printing
    // and GetOverlayOffscreenFromRecordNumber do.
    if (!IsExistingGroupPhotoFile(&file))
        return fOverlayOffscreen;
    DisposeOverlayOffscreen();
    SInt16 resolution = 72;
    fOverlayOffscreen = getGWorldFromFileSpec(file, &resolution);
    if (fOverlayOffscreen != nullptr) {
        fFileResolution = resolution;
        fOriginalSize = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
    }
    return fOverlayOffscreen;
}

Boolean TGroupPhotoObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView*) {
    const Rect rect = GetPositionRect(resolution);
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetStatus(CStr255_AC("Reading Group Photo From File\xC9"));
    DisposeOverlayOffscreen();
    GWorldPtr photo = GetFullSizeOverlayOffscreen();
    if (photo != nullptr) {
        const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(photo));
        // The photo is fitted into the frame's rectangle instead of being stretched over it. The
        // result is then moved by the frame's left and top, so this step relies on
        // CalculateMaximumRect answering a rectangle relative to the frame's corner.
        Rect placed = CalculateMaximumRect(rect, whole, true);
        OffsetRect(&placed, rect.left, rect.top);
        copyGWorldToGWorld(photo, page, &whole, &placed);
        DisposeOverlayOffscreen();
    }
    // A missing photo prints nothing, not even the placeholder, and does not fail the page.
    return true;
}

MA_DEFINE_CLASS(TOverlayObject)
MA_DEFINE_CLASS(TFileOverlayObject)
MA_DEFINE_CLASS(TGroupPhotoObject)

namespace {

OverlayToning gOverlayToning = nullptr;

} // namespace

void InstallOverlayToning(OverlayToning toning) {
    gOverlayToning = toning;
}

// Answers false when no toning is installed, so a caller can tell an untouched offscreen from a
// toned one.
bool ApplyOverlayToning(GWorldPtr offscreen, SInt16 tone) {
    return gOverlayToning != nullptr && gOverlayToning(offscreen, tone);
}

// Takes over the offscreen and answers the one to use from then on: a quarter turn may replace it,
// so the caller must drop its old pointer, while the other steps work in place. The order matters.
// Mirroring after a quarter turn flips the turned picture; the other way round the result would be
// upside down by comparison. Toning comes after the greying, which would otherwise remove the
// tone.
GWorldPtr TOverlayObject::ApplySettingsToOffscreen(GWorldPtr offscreen) const {
    if (offscreen == nullptr)
        return nullptr;
    if (fOverlayRotation == 1 || fOverlayRotation == 2)
        offscreen = rotateGWorld90Degrees(fOverlayRotation, offscreen);
    else if (fOverlayRotation == 4)
        rotateImage180Degrees(offscreen);
    if (!fOverlayColour)
        doGrayScaleTheImageInGWorld(offscreen);
    if (fOverlayMirror)
        doMirrorTheImageInGWorld(offscreen);
    // Tones other than 98 and 99 leave the picture as it is, which is how PlaceOnDropPage
    // suppresses toning by setting 0.
    if ((fOverlayTone == 98 || fOverlayTone == 99) && gOverlayToning != nullptr)
        gOverlayToning(offscreen, fOverlayTone);
    return offscreen;
}

// Gives the object the natural size of its loaded graphic in points, keeping its top left corner.
// At 72 the size comes from fOriginalSize; otherwise from the pixels, so that 600 pixels at 300
// dpi become 600 / (300 / 72) = 144 points. If the result would leave the page, the answer is
// false and the bounds stay unchanged.
bool TOverlayObject::RealSize(SInt16 resolution, Float32 pageWidth, Float32 pageHeight) {
    if (fOverlayOffscreen == nullptr || resolution <= 0)
        return false;
    long width, height;
    if (resolution == 72) {
        width = fOriginalSize.right - fOriginalSize.left;
        height = fOriginalSize.bottom - fOriginalSize.top;
    } else {
        const Rect pixels = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
        const double perPoint = double(resolution) / 72.0;
        width = std::lround((pixels.right - pixels.left) / perPoint);
        height = std::lround((pixels.bottom - pixels.top) / perPoint);
    }
    const long left = fBounds.left, top = fBounds.top;
    const long right = left + LayoutFixed(width), bottom = top + LayoutFixed(height);
    if (left < 0 || top < 0 || LayoutFixedToDouble(right) > pageWidth || LayoutFixedToDouble(bottom) > pageHeight)
        return false;
    fBounds = CLongRect_AC(left, top, right, bottom);
    SetConstants();
    return true;
}

// Fixes the category for a job: an object that follows the current category takes its name now, so
// a later change of category does not affect it. This alters the object itself. The cut-out test
// comes after that, since the current category may be the cut-out one; the emptied name then makes
// the copying below refuse, and nothing is copied.
void TFileOverlayObject::SetCurrentCategory(const FSSpec& printServerFolder) {
    if (fOverlayKind == kCurrentCategory)
        getCurrentCategory(fCategory);
    if (IsCutOut())
        fCategory[0] = 0;
    CopyOverlayFileToSpoolerFolder(printServerFolder);
}

OSErr TFileOverlayObject::CopyOverlayFileToSpoolerFolder(const FSSpec& printServerFolder) const {
    if (IsCutOut())
        return noErr;
    return copyOverlayFileToSpoolerFolder(fOverlayFile, fCategory, fOverlayKind, printServerFolder);
}

OSErr TGroupPhotoObject::SetCurrentCategory(const FSSpec& printServerFolder) {
    FSSpec found = fOverlayFile;
    if (!IsExistingGroupPhotoFile(&found))
        return fnfErr;
    return copyGroupPhotoFileToSpoolerFolder(found, fCategory, printServerFolder);
}

// Works through a folder and its subfolders by calling itself, and touches only files of type
// 'cach'. A folder that cannot be read ends the call quietly.
void showHideCacheFilesInFolder(const FSSpec& folder, bool show) {
    CInfoPBRec own;
    if (readFolderItself(folder.vRefNum, folder.parID, nullptr, &own) != noErr)
        return;
    for (SInt16 index = 1;; ++index) {
        Str255 name{0};
        CInfoPBRec entry;
        const OSErr err = myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, index, name, &entry);
        // The index runs from 1 until the catalog reports no further entry; a vanished folder or
        // volume ends the walk too. Other errors pass over that entry, so one unreadable item does
        // not hide those behind it.
        if (err == fnfErr || err == dirNFErr || err == nsvErr)
            return;
        if (err != noErr)
            continue;
        if (IsFolder(entry)) {
            showHideCacheFilesInFolder(FSSpec{folder.vRefNum, entry.dirInfo.ioDrDirID, {0}}, show);
        } else if (entry.hFileInfo.ioFlFndrInfo.fdType == FOUR_CHAR_CODE("cach")) {
            FSSpec file{folder.vRefNum, folder.parID, {0}};
            std::memcpy(file.name, name, size_t(std::min<UInt8>(name[0], 63)) + 1);
            myFSShowHideFile(&file, show);
        }
    }
}

namespace {

OverlayViewCalls gOverlayViewCalls;
[[maybe_unused]] const bool kOverlayViewCallsRegistered =
    RegisterHookTable("OverlayViewCalls", gOverlayViewCalls, HookMemberOf("create", &OverlayViewCalls::create),
                      HookMemberOf("setOffscreen", &OverlayViewCalls::setOffscreen));

constexpr SInt16 kPlaceholderSide = 200;

// The group photo's stand-in: a light grey card with a dark frame and cross.
GWorldPtr MakePlaceholder() {
    // The caller owns the card and must dispose of it or store it in an object; null means there
    // was no memory for it.
    const Rect bounds{0, 0, kPlaceholderSide, kPlaceholderSide};
    GWorldPtr card = myNewGWorld(&bounds);
    if (card == nullptr)
        return nullptr;
    LockedGWorldInfo pixels(card);
    for (int v = 0; v < kPlaceholderSide; ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < kPlaceholderSide; ++h) {
            // The frame is 3 pixels wide. Each diagonal covers up to 3 pixels in a row, those
            // within 1 of the line: the falling one where h equals v, the rising one where h + v
            // is 199, so in row 50 it is centred on column 149.
            const bool edge = h < 3 || v < 3 || h >= kPlaceholderSide - 3 || v >= kPlaceholderSide - 3;
            const bool cross = std::abs(h - v) < 2 || std::abs(h + v - (kPlaceholderSide - 1)) < 2;
            row[h] = edge || cross ? ARGBPixel(0, 60, 60, 60) : ARGBPixel(0, 220, 220, 220);
        }
    }
    return card;
}

} // namespace

void InstallOverlayViewCalls(const OverlayViewCalls& calls) {
    gOverlayViewCalls = calls;
}

namespace {

// An object's rectangle on the drag-and-drop page: at 72 (rounded), mapped into a node turned by any code but 3,
// scaled (truncated) and moved by the offset.
CRect_AC DropPageRect(const TLayoutObject& object, Float32 scale, CPoint_AC offset, SInt16 nodeRotation,
                      CPoint_AC nodeSize) {
    CRect_AC rect = object.GetPlacementRect(72);
    if (nodeRotation != 3)
        rect = getNewRectInNodeWithRotation(rect, nodeSize, nodeRotation);
    // Turning is done in the node's unscaled coordinates, so it must come before the scaling. With
    // a scale of 1.5 a rectangle from 10 to 25 becomes 15 to 37, as 37.5 is truncated. The offset
    // is added last and is therefore in page pixels, not scaled.
    rect = CRect_AC(SInt16(rect.left * scale), SInt16(rect.top * scale), SInt16(rect.right * scale),
                    SInt16(rect.bottom * scale));
    rect.Offset(offset.h, offset.v);
    return rect;
}

} // namespace

// Places an overlay as a view on the drop page: stores the node's settings in the object, loads a
// display graphic if none is held, has the view created, applies the settings to the graphic and
// hands it over. ApplySettingsToOffscreen reads the settings from the object, so they must be
// stored before it runs.
TView* TOverlayObject::PlaceOnDropPage(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation,
                                       CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone,
                                       const DropPageOptions& options, GWorldPtr (*display)(TOverlayObject&)) {
    const CRect_AC rect = DropPageRect(*this, scale, offset, nodeRotation, nodeSize);
    fOverlayRotation = nodeRotation;
    fOverlayMirror = mirror;
    fOverlayColour = colour;
    fOverlayTone = tone;
    if (fOverlayOffscreen == nullptr && display != nullptr)
        fOverlayOffscreen = display(*this);
    TView* view = gOverlayViewCalls.create != nullptr
                      ? gOverlayViewCalls.create(dropView, rect, options.maskedCopy, this)
                      : nullptr;
    if (fOverlayOffscreen == nullptr)
        return nullptr;
    // The tone is set to 0 just for this one call when the options ask for no toning; the object
    // gets its real tone back, so later uses still know it.
    const SInt16 savedTone = fOverlayTone;
    if (!options.tone)
        fOverlayTone = 0;
    fOverlayOffscreen = ApplySettingsToOffscreen(fOverlayOffscreen);
    fOverlayTone = savedTone;
    if (view == nullptr || gOverlayViewCalls.setOffscreen == nullptr)
        return view; // the object keeps its offscreen when no view takes it
    // The mode is 10 unless scaledUnless70 is set and the finished graphic is not exactly 70 by
    // 70, which gives 4. The size is measured after the turning; the 200 by 200 placeholder
    // therefore gets 4.
    SInt16 mode = 10;
    if (options.scaledUnless70) {
        const Rect r = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
        mode = r.right - r.left == 70 && r.bottom - r.top == 70 ? 10 : 4;
    }
    gOverlayViewCalls.setOffscreen(view, fOverlayOffscreen, mode);
    fOverlayOffscreen = nullptr; // the view owns it
    return view;
}

// The background colour shows through an overlay view too; it is drawn here, beside the overlay views' calls, so
// that the programs which only print background colours take none of this.
TView* TBackColorObject::Draw4DragAndDrop(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation,
                                          CPoint_AC nodeSize) {
    const CRect_AC rect = DropPageRect(*this, scale, offset, nodeRotation, nodeSize);
    // A Rect lists top, left, bottom, right, so the height comes before the width. The rectangle
    // starts at 0, 0 because the offscreen has its own coordinates; an empty one makes no
    // offscreen and no view.
    const Rect whole{0, 0, SInt16(rect.bottom - rect.top), SInt16(rect.right - rect.left)};
    GWorldPtr offscreen = whole.bottom > 0 && whole.right > 0 ? myNewGWorld(&whole) : nullptr;
    if (offscreen == nullptr)
        return nullptr;
    DrawBackground(whole, offscreen);
    // An overlay's alpha 0 is opaque: the keyed frames over it copy it whole through its mask.
    myClearOffscreen(offscreen);
    TView* view =
        gOverlayViewCalls.create != nullptr ? gOverlayViewCalls.create(dropView, rect, false, nullptr) : nullptr;
    if (view == nullptr || gOverlayViewCalls.setOffscreen == nullptr) {
        // No object keeps this offscreen, unlike an overlay's, so it has to be released here when
        // no view takes it.
        myDisposeGWorld(offscreen, false);
        return view;
    }
    gOverlayViewCalls.setOffscreen(view, offscreen, 10); // the view owns it now
    view->ForceRedraw();
    view->Update();
    return view;
}

GWorldPtr TGroupPhotoObject::GetOverlayOffscreenFromRecordNumber() {
    // Disposing first is essential: GetFullSizeOverlayOffscreen answers the offscreen still held
    // when the photo is missing, and the old picture would then pass for the photo and have its
    // size converted.
    DisposeOverlayOffscreen();
    if (GetFullSizeOverlayOffscreen() != nullptr && fFileResolution > 0) {
        const double perPoint = double(fFileResolution) / 72.0;
        fOriginalSize.right = SInt16(fOriginalSize.right / perPoint);
        fOriginalSize.bottom = SInt16(fOriginalSize.bottom / perPoint);
        return fOverlayOffscreen;
    }
    // No photo: the placeholder at its own size (no resolution has been read for it).
    fOverlayOffscreen = MakePlaceholder();
    fOriginalSize = Rect{0, 0, kPlaceholderSide, kPlaceholderSide};
    return fOverlayOffscreen;
}

TView* TGroupPhotoObject::Draw4DragAndDrop(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation,
                                           CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone) {
    DropPageOptions options;
    options.maskedCopy = false;
    options.tone = true;
    options.scaledUnless70 = true;
    // PlaceOnDropPage passes this same object to the function, which makes the cast to
    // TGroupPhotoObject valid. The lambda captures nothing, as it must to convert to a plain
    // function pointer.
    return PlaceOnDropPage(dropView, scale, offset, nodeRotation, nodeSize, colour, mirror, tone, options,
                           [](TOverlayObject& object) {
                               return static_cast<TGroupPhotoObject&>(object).GetOverlayOffscreenFromRecordNumber();
                           });
}

namespace {

// Makes a card for one drawing and releases it again, leaving the object's offscreen alone. The
// square card is stretched over the whole rectangle, so its cross shows the frame's diagonals.
void drawPlaceholder(GWorldPtr destination, const Rect& rect) {
    if (destination == nullptr)
        return;
    GWorldPtr card = MakePlaceholder();
    if (card == nullptr)
        return;
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(card));
    copyGWorldToGWorld(card, destination, &whole, &rect);
    myDisposeGWorld(card, false);
}

} // namespace

// Previews and the layout editor show the placeholder without looking for the photo, so they look
// the same whether or not the file exists.
void TGroupPhotoObject::Draw4Preview(GWorldPtr destination) {
    drawPlaceholder(destination, GetPositionRect(72));
}

void TGroupPhotoObject::DrawContentInto(GWorldPtr port, const Rect& rect) {
    drawPlaceholder(port, rect);
}

// Here the card stays in the object after drawing, until the next disposal or load; it replaces a
// photo that was loaded before.
void TGroupPhotoObject::Draw4Thumbnail(GWorldPtr destination) {
    DisposeOverlayOffscreen();
    fOverlayOffscreen = MakePlaceholder();
    if (destination == nullptr || fOverlayOffscreen == nullptr)
        return;
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
    const Rect rect = GetPositionRect(72);
    copyGWorldToGWorld(fOverlayOffscreen, destination, &whole, &rect);
}

void TOverlayObject::DrawContentInto(GWorldPtr port, const Rect& rect) {
    if (port == nullptr)
        return;
    // The graphic is loaded at the first drawing and kept, so redrawing a window does not read the
    // file again. After a failed load the next drawing tries again.
    if (fOverlayOffscreen == nullptr)
        GetOverlayOffscreenFromRecordNumber();
    if (fOverlayOffscreen != nullptr) {
        const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(fOverlayOffscreen));
        myCopyOverlayWithMask(1, fOverlayOffscreen, port, &whole, &rect);
        return;
    }
    KeptGWorld kept;
    SetGWorld(port, nullptr);
    // Without a graphic two diagonals mark the place. QuickDraw draws a line's end point and a
    // rectangle excludes its right and bottom edges, hence the 1 taken off: in a rectangle from 0,
    // 0 to 100, 50 the first line ends at 99, 49.
    MoveTo(rect.left, rect.top);
    LineTo(SInt16(rect.right - 1), SInt16(rect.bottom - 1));
    MoveTo(SInt16(rect.right - 1), rect.top);
    LineTo(rect.left, SInt16(rect.bottom - 1));
}
