// Copies of the list's images into other folders: plain copies of the file with its per-image records, copies
// under a chosen name, converted copies in another file type, and the copy a background print job takes of each of
// its images. The print-job copy never lands on an existing file: a waiting job may still need that one.
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellCalls.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TFile.h"
#include "prefs/CanvasCodec.h"
#include "prefs/InputPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/picturefiles/PerImageRecords.h"

#include <climits>
#include <optional>
#include <string>

namespace {

// The most numbered names a print-job copy tries before it gives up.
constexpr int kMaxPrintCopyNames = 4999;
// The most " copy n" names the rename of a print-job copy to the source's long name tries.
constexpr int kMaxLongNameRenames = 500;
// The numbered names of print-job copies are kept within the 31 characters of the older file systems.
constexpr size_t kPrintCopyNameLength = 31;
// The name field of a file specification.
constexpr size_t kSpecNameLength = 63;
// The preview window's one-up overlay mode, in which the job copies carry the scaled shift and zoom.
constexpr SInt16 kOneUpOverlayMode = 4;

// The mask records the keyer keeps beside the image properties.
constexpr SInt16 kMaskResIDs[] = {5011, 5012};

void Line1(const CStr255_AC& text) {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetText1(text);
}

void Title(const char* title) {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetTitle(CStr255_AC(title));
}

FSSpec SpecOf(const TImageFileObject* image) {
    FSSpec spec{};
    if (image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

// A name as far as the name field of a file specification holds it.
CStr255_AC CutToSpecName(const CStr255_AC& name) {
    return CStr255_AC(name.View().substr(0, kSpecNameLength));
}

bool OverwriteCopies() {
    return getMyPrintingPrefs()->overwriteFiles != 0;
}

TNELVFileHandler& CurrentOr(TNELVFileHandler& self) {
    TNELVFileHandler* current = getCurrentInputHandler();
    return current != nullptr ? *current : self;
}

// The name of a converted copy: the source name without its extension, a dot and the type's extension.
CStr255_AC ConvertedName(const CStr255_AC& source, SInt16 type) {
    const char* extension = nullptr;
    switch (type) {
    case 2:
    case 6:
        extension = "TIFF";
        break;
    case 3:
        extension = "jpg";
        break;
    case 4:
        extension = "PICT";
        break;
    case 5:
        extension = "raw";
        break;
    case 7:
        extension = "TARGA";
        break;
    case 8:
        extension = "PSD";
        break;
    case 9:
        extension = "PNG";
        break;
    default:
        return source;
    }
    const std::string_view name = source.View();
    const size_t dot = name.rfind('.');
    std::string result(dot == std::string_view::npos ? name : name.substr(0, dot));
    result += '.';
    result += extension;
    return CStr255_AC(std::string_view(result));
}

// The name part before the last dot and the rest from the dot (empty without a dot).
void SplitAtLastDot(std::string_view name, std::string& base, std::string& extension) {
    const size_t dot = name.rfind('.');
    base = std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
    extension = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// A free name for the print-job copy in the folder: the source's short name, else base + "_t" + n + extension
// within 31 characters. dupFNErr when every numbered name is taken: the last one is never reused.
OSErr FreePrintCopyName(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& shortName, FSSpec& copy) {
    OSErr err = FSMakeFSSpec(vRefNum, dirID, shortName, &copy);
    if (err != noErr)
        return err == fnfErr ? OSErr(noErr) : err;
    std::string base, extension;
    SplitAtLastDot(shortName.View(), base, extension);
    for (int n = 1; n <= kMaxPrintCopyNames; ++n) {
        const std::string digits = std::to_string(n);
        std::string candidate = base + "_t" + digits + extension;
        if (candidate.size() > kPrintCopyNameLength) {
            const long room = long(kPrintCopyNameLength) - 2 - long(digits.size()) - long(extension.size());
            candidate = base.substr(0, size_t(std::max(room, 0L))) + "_t" + digits + extension;
        }
        err = FSMakeFSSpec(vRefNum, dirID, CStr255_AC(std::string_view(candidate)), &copy);
        if (err == fnfErr)
            return noErr;
        if (err != noErr)
            return err;
    }
    return dupFNErr;
}

// Renames the file in its folder to a name that may be longer than a file specification holds; false when the
// name is taken (the file itself keeps its name then). `file` follows the rename.
bool RenameToLongName(FSSpec& file, const CStr255_AC& name) {
    if (GetFullFileName(file).View() == name.View())
        return true;
    FSSpec target = file;
    if (GetValidFileFSSpec(name, target, false, true) != fnfErr)
        return false;
    target = file;
    // The new name is made as an empty file, which the copy then replaces in one rename.
    if (GetValidFileFSSpec(name, target, true, true) != noErr)
        return false;
    if (files::ReplaceFile(file, target) != noErr) {
        FSpDelete(&target);
        return false;
    }
    // The shortened form of a long name follows the file that bears it, so the spec is made again.
    FSSpec renamed = file;
    if (GetValidFileFSSpec(name, renamed, false, true) == noErr)
        file = renamed;
    else
        file = target;
    return true;
}

// The copy takes the source's long name, or the first free "<base> copy <m><extension>".
void RenameToSourceLongName(FSSpec& copy, const CStr255_AC& longName) {
    const CStr255_AC base = getBaseNameFromName(longName);
    const CStr255_AC extension = getExtensionFromSourceFile(longName);
    for (int m = 0; m <= kMaxLongNameRenames; ++m) {
        CStr255_AC candidate = longName;
        if (m > 0) {
            candidate = base;
            candidate += (" copy " + std::to_string(m)).c_str();
            candidate += extension;
        }
        if (RenameToLongName(copy, candidate))
            return;
    }
}

// A plain copy of the image at `index` into the folder: under its own long name with its resource fork (the
// per-image records), or under `newName` with the data fork only. 'ovef' replaces an existing copy.
void PlainCopy(TNELVFileHandler& self, SInt16 vRefNum, SInt32 dirID, long index, bool showProgress,
               const CStr255_AC* newName) {
    std::optional<InputProgress> progress;
    if (showProgress)
        progress.emplace(-1, kSavingFilesProgressView, CStr255_AC("Saving File\xC9"));
    TImageFileObject* image = index >= 1 && index <= SHRT_MAX ? self.ImageAt(SInt16(index)) : nullptr;
    if (image == nullptr || image->GetFile() == nullptr)
        return;
    const FSSpec source = SpecOf(image);
    const CStr255_AC name = newName != nullptr ? *newName : GetFullFileName(source);
    Line1(name);
    if (progress)
        progress->Advance();
    ShellServeEventsOnce();
    FSSpec copy{};
    const OSErr err = FSMakeFSSpec(vRefNum, dirID, CutToSpecName(name), &copy);
    if (err != noErr && err != fnfErr)
        return;
    if (doCopyTheFile(source, copy, OverwriteCopies()) == noErr && newName == nullptr)
        myNewCopyResourceFork(source, copy);
}

} // namespace

void TNELVFileHandler::SaveToFolder(SInt16 vRefNum, SInt32 dirID, long index, bool showProgress) {
    PlainCopy(*this, vRefNum, dirID, index, showProgress, nullptr);
}

void TNELVFileHandler::SaveToFolderWithNewName(SInt16 vRefNum, SInt32 dirID, long index, bool showProgress,
                                               const CStr255_AC& name) {
    PlainCopy(*this, vRefNum, dirID, index, showProgress, &name);
}

void TNELVFileHandler::SaveAllToFolder(SInt16 vRefNum, SInt32 dirID, bool showProgress, CList_AC* copies) {
    const SInt16 count = GetNumberOfFiles();
    if (count == 0)
        return;
    std::optional<InputProgress> progress;
    if (showProgress)
        progress.emplace(count, kSavingFilesProgressView, CStr255_AC("Saving Files\xC9"));
    for (SInt16 i = 1; i <= count; ++i) {
        SaveToFolder(vRefNum, dirID, i, false);
        if (copies != nullptr) {
            FSSpec copy{};
            const OSErr err = FSMakeFSSpec(vRefNum, dirID, SpecOf(ImageAt(i)).name, &copy);
            if (err == noErr || err == fnfErr)
                copies->InsertLast(new TFile(copy));
        }
        if (progress)
            progress->Advance();
        ShellServeEventsOnce();
    }
}

void TNELVFileHandler::SaveMarkedToFolder(SInt16 vRefNum, SInt32 dirID, bool showProgress) {
    const SInt16 count = GetNumberOfFiles();
    if (count == 0)
        return;
    std::optional<InputProgress> progress;
    if (showProgress)
        progress.emplace(GetNumberOfMarkedImages(), kSavingFilesProgressView, CStr255_AC("Saving Marked Files\xC9"));
    for (SInt16 i = 1; i <= count; ++i) {
        if (!ImageAt(i)->IsImageMarked())
            continue;
        SaveToFolder(vRefNum, dirID, i, false);
        if (progress)
            progress->Advance();
    }
}

void TNELVFileHandler::SaveAs(SInt16 index) {
    SetCurrentFile(index);
    TImageFileObject* image = ImageAt(index);
    const InputCopyCalls& calls = GetInputCopyCalls();
    if (image == nullptr || !calls.chooseSaveFile)
        return;
    setCurrentSaveAsType(getMyOutputPrefs()->saveAsFileType);
    FSSpec chosen{};
    if (calls.chooseSaveFile(InputDialogsStartFolder(), kSaveAsPrompt, getExtensionFromSourceFile(image->GetFileName()),
                             chosen))
        DoSaveAs(index, chosen);
}

void TNELVFileHandler::DoSaveAs(SInt16 index, const FSSpec& chosen) {
    short type = getCurrentSaveAsType();
    const tOutputPrefStruct* output = getMyOutputPrefs();
    CPoint_AC cropSize(output->cropWidth, output->cropHeight);
    bool crop = output->crop == 1;
    if (!getFileTypeAndCropSettings(type, cropSize, crop))
        return;
    const CStr255_AC name(ConstStr255Param(chosen.name));
    if (type == 1) {
        SaveToFolderWithNewName(chosen.vRefNum, chosen.parID, index, true, name);
        return;
    }
    InputProgress progress(-1, kSavingFilesProgressView, CStr255_AC("Reading Image"));
    if (TImageFileObject* image = ImageAt(index))
        Line1(image->GetFileName());
    SaveAsCustomType(chosen.vRefNum, chosen.parID, index, true, type, crop, Point{cropSize.v, cropSize.h}, name);
}

void TNELVFileHandler::SaveAllOrMarkedAs(long command, bool showProgress) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(InputDialogsStartFolder(), kSaveAllOrMarkedAsPrompt, vRefNum, dirID))
        return;
    const SInt16 total = GetNumberOfFiles();
    if (total == 0)
        return;
    const tOutputPrefStruct* output = getMyOutputPrefs();
    short type = output->saveAllFileType;
    CPoint_AC cropSize(output->cropWidth, output->cropHeight);
    bool crop = output->crop == 1;
    if (!getFileTypeAndCropSettings(type, cropSize, crop))
        return;
    const bool all = command == kSaveAllAsCommand;
    std::optional<InputProgress> progress;
    if (showProgress)
        progress.emplace(all ? total : GetNumberOfMarkedImages(), kSavingFilesProgressView,
                         CStr255_AC("Saving Files\xC9"));
    for (SInt16 i = 1; i <= total; ++i) {
        if (!all && !ImageAt(i)->IsImageMarked())
            continue;
        if (type == 1)
            SaveToFolder(vRefNum, dirID, i, false);
        else
            SaveAsCustomType(vRefNum, dirID, i, false, type, crop, Point{cropSize.v, cropSize.h}, CStr255_AC());
        if (progress)
            progress->Advance();
        ShellServeEventsOnce();
    }
}

bool TNELVFileHandler::SaveAsCustomType(SInt16 vRefNum, SInt32 dirID, long index, bool, SInt16 type, bool crop,
                                        Point cropSize, const CStr255_AC& name) {
    TImageFileObject* image = index >= 1 && index <= SHRT_MAX ? ImageAt(SInt16(index)) : nullptr;
    if (image == nullptr || image->GetFile() == nullptr)
        return false;
    const FSSpec source = SpecOf(image);
    const CStr255_AC sourceName(ConstStr255Param(source.name));
    const CStr255_AC newName = name.IsEmpty() ? ConvertedName(sourceName, type) : name;
    Title("Reading File\xC9");
    Line1(sourceName);
    ShellServeEventsOnce();

    TNELVFileHandler& current = CurrentOr(*this);
    current.SetCurrentFile(SInt16(index));
    current.SetRotationFloat(image->GetRotation());
    GWorldPtr picture = current.GetFullSizeImage();
    if (picture == nullptr)
        return false;
    Title("Converting File\xC9");
    if (crop) {
        GWorldPtr cropped = cropGWorldToNewSize(picture, cropSize, getMyResizePrefs()->fields[0]);
        if (cropped != picture) {
            myDisposeGWorld(picture, false);
            picture = cropped;
        }
        if (picture == nullptr)
            return false;
    }
    Line1(newName);
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetImage(picture);
    Title("Writing File\xC9");
    ShellServeEventsOnce();

    // The free name is found here rather than by the writer, so that the record below goes into the file written.
    const bool replace = OverwriteCopies();
    FSSpec target{};
    bool written = false;
    const OSErr err = FSMakeFSSpec(vRefNum, dirID, CutToSpecName(newName), &target);
    if ((err == noErr && (replace || getUniqueNameWithCopyBeforeExtension(target))) || err == fnfErr)
        written = NewSaveOffscreenToFile(type, picture, target, replace);
    myDisposeGWorld(picture, false);
    tImageProperties record{};
    if (written && IsExistingFile(target) && loadPropertiesFromFile(source, &record)) {
        // The copy is already turned.
        record.rotation = 0;
        savePropertiesToFile(target, &record);
    }
    return written;
}

OSErr TNELVFileHandler::SaveAndReturnSavedFSSpec(SInt16 vRefNum, SInt32 dirID, long index, FSSpec* saved) {
    TImageFileObject* image = index >= 1 && index <= SHRT_MAX ? ImageAt(SInt16(index)) : nullptr;
    if (image == nullptr || image->GetFile() == nullptr)
        return noErr;
    const FSSpec source = SpecOf(image);
    const CStr255_AC shortName(ConstStr255Param(source.name));
    const CStr255_AC longName = GetFullFileName(source);
    Line1(shortName);
    if (gProgressIndicator != nullptr)
        gProgressIndicator->SetFileName(longName);
    SetCurrentPathForFile(source);

    FSSpec copy{};
    OSErr err = FreePrintCopyName(vRefNum, dirID, shortName, copy);
    if (err == noErr)
        err = doCopyTheFile(source, copy, false);
    if (err == noErr) {
        myCocoaImageColorAdjustInfo color{};
        // Both calls run only while the one-up settings enable the Core Image colour record.
        if (loadColorAdjustFromFile(source, &color))
            saveColorAdjustToFile(copy, &color);
        for (SInt16 id : kMaskResIDs)
            copyMaskFromSrcToDstFile(&source, &copy, id);
        const auto& mode = GetInputHandlerCalls().previewMode;
        tImageProperties record{};
        if (getInputKeepImageProperties() != 0 && mode && mode() == kOneUpOverlayMode &&
            loadPropertiesFromFile(source, &record)) {
            if (record.pictureSize.v == 0 && record.pictureSize.h == 0) {
                // Kept as the job readers expect it: the preview's scaling factor while it is open, else 2.
                const SInt16 factor = IsPreviewWindowOpen() ? CurrentOr(*this).GetScalingFactor() : SInt16(2);
                record.shift.h = SInt16(record.shift.h * factor);
                record.shift.v = SInt16(record.shift.v * factor);
                record.zoom = SInt16(record.zoom * factor);
            }
            savePropertiesToFile(copy, &record);
        }
    }
    if (err != noErr) {
        DisplayNormalMessage("Error Inside SaveAndReturnSavedFSSpec:\rPLEASE LOG This Error!!!");
        const std::string cannot = "Image file '" + shortName.ToString() + "' could not be copied ";
        DisplayNormalMessage(cannot.c_str());
        DisplayNormalMessage("You May Need to Send This Job Again\xC9 ");
        return err;
    }
    RenameToSourceLongName(copy, longName);
    if (saved != nullptr)
        *saved = copy;
    return err;
}
