// Rendered copies of the list's images rather than file copies: copies with each image's crop, shift and zoom
// applied (for a lab or a yearbook), JPEG copies for the internet-upload folder, chroma-key composites of the
// marked images, and thumbnail pictures stored as resources in a file.
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageFileNames.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ShellCalls.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/TextUtils.h"
#include "prefs/CanvasCodec.h"
#include "prefs/CustomFolderName.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/StoredFolderChoice.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/picturefiles/PerImageRecords.h"

#include <optional>
#include <string>

// A Pascal string: the first element is the length, 7 letters, a space and 5 letters making 13. It
// must be changed whenever the text is.
const Str31 kCroppedFolderString = {13, 'C', 'r', 'o', 'p', 'p', 'e', 'd', ' ', 'F', 'i', 'l', 'e', 's'};

namespace {

// This one goes into the calculation of the crop rectangle, while kCopyResolution is handed to the
// calls that write the finished image files and pictures. Changing one doesn't change the other.
constexpr SInt16 kCropResolution = 300;
constexpr SInt16 kCopyResolution = 72;
// Compared with the directory that StoredFolderDirectory gives for the upload folder; on a match
// nothing is saved.
constexpr SInt32 kUnfoundFolder = -9999;
constexpr ResType kPictType = FOUR_CHAR_CODE("PICT");
// The list position is added to this number, and positions start at 1, so the first thumbnail gets
// ID 8001 and the tenth 8010.
constexpr SInt16 kFirstThumbnailResID = 8000;
// The chroma-key modes of the preview window.
constexpr SInt16 kTemplateOneUpMode = 5;
// Chroma-key copies are made in this mode or in kTemplateOneUpMode; in another mode
// SaveMarkedFilesAsCK returns at once.
constexpr SInt16 kChromaKeyTemplateMode = 6;
// The upload copies keep the ".jpg" within the name field of a file specification.
constexpr size_t kSpecNameLength = 63;

// Sends a text to one line of the progress display, or nowhere when there is no display. Numbers
// other than 1, 2 and 3 end up in the fifth line.
void Text(SInt16 line, const CStr255_AC& text) {
    TMyProgressIndicator* progress = gProgressIndicator;
    if (progress == nullptr)
        return;
    switch (line) {
    case 1:
        progress->SetText1(text);
        break;
    case 2:
        progress->SetText2(text);
        break;
    case 3:
        progress->SetText3(text);
        break;
    default:
        progress->SetText5(text);
        break;
    }
}

// Without an image or its file the result is a zeroed specification, so callers that need a real
// file must test for one themselves.
FSSpec SpecOf(const TImageFileObject* image) {
    FSSpec spec{};
    if (image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

// Picks one handler for a whole rendering. Setting the file, setting the rotation and fetching the
// picture must all go to the same handler, because the fetch takes no arguments and relies on what
// was set before.
TNELVFileHandler& CurrentOr(TNELVFileHandler& self) {
    TNELVFileHandler* current = getCurrentInputHandler();
    return current != nullptr ? *current : self;
}

Rect BoundsOf(GWorldPtr offscreen) {
    Rect bounds{};
    GetPortBounds(offscreen, &bounds);
    return bounds;
}

// The crop, shift and zoom of an image: its record's, else the defaults a new record is built from.
struct CropSettings {
    Point shift{0, 0};
    SInt16 zoom = 0;
    SInt16 kind = 1;
    Float32 hScale = 1;
    Float32 vScale = 1;
    SInt16 alignment = 1;
    std::optional<float> rotation; // the record's, when it has one
    // True when the file itself can stand for the cropped copy. Neither the scales nor the
    // rotation take part: kind 1 with zero shift and zoom passes even with scales of 5 and 7,
    // while a zoom of 1 is enough to fail.
    bool CopiedAsItIs() const { return kind == 1 && zoom == 0 && shift.h == 0 && shift.v == 0; }
};

CropSettings CropSettingsOf(const TImageFileObject* image) {
    CropSettings settings;
    tImageProperties record{};
    // A record that loads supplies the full set of values, so record and defaults are never mixed.
    // After the defaults the rotation stays empty, which tells MakeCroppedCopy to keep the
    // rotation of the image object.
    if (loadPropertiesFromFile(image->GetFile(), &record)) {
        settings.shift = record.shift;
        settings.zoom = record.zoom;
        settings.kind = record.cropKind;
        settings.hScale = record.hScale;
        settings.vScale = record.vScale;
        settings.alignment = record.mode;
        settings.rotation = record.rotation;
        return settings;
    }
    const tInputHandlerSettings& defaults = InputHandlerSettings();
    settings.shift = defaults.defaultShift;
    settings.zoom = defaults.defaultZoom;
    settings.kind = defaults.defaultCropKind;
    settings.hScale = Float32(defaults.defaultHScale);
    settings.vScale = Float32(defaults.defaultVScale);
    settings.alignment = defaults.defaultMode;
    return settings;
}

// What a rendered copy is told of itself: it is already cropped, shifted, zoomed and turned.
void SaveRenderedRecord(const FSSpec& copy, SInt16 kind, Float32 hScale, Float32 vScale, SInt16 alignment) {
    // Only the crop shape is filled in. Copying the source's shift, zoom or rotation here as well
    // would have them applied a second time when the copy is used.
    tImageProperties record{};
    record.cropKind = kind;
    record.hScale = hScale;
    record.vScale = vScale;
    record.mode = alignment;
    savePropertiesToFile(copy, &record);
}

void MarkAsJPEG(const FSSpec& file) {
    FInfo info{};
    // The existing Finder information is read first so that setting the type leaves the creator
    // and the flags alone. If it can't be read, nothing is written.
    if (FSpGetFInfo(&file, &info) == noErr) {
        info.fdType = FOUR_CHAR_CODE("JPEG");
        FSpSetFInfo(&file, &info);
    }
}

// The cropped copy of one image into `target`; an existing target is replaced.
void MakeCroppedCopy(TNELVFileHandler& self, SInt16 index, const FSSpec& target) {
    TImageFileObject* image = self.ImageAt(index);
    if (image == nullptr || image->GetFile() == nullptr)
        return;
    TNELVFileHandler& current = CurrentOr(self);
    // The picture is later fetched from this handler's state, so the file and the rotation have to
    // be set before that call. The handler is left on this image afterwards.
    current.SetCurrentFile(index);
    current.SetRotationFloat(image->GetRotation());
    CropSettings settings = CropSettingsOf(image);
    // A rotation in the record takes precedence over that of the image object, even when it is
    // zero.
    if (settings.rotation)
        current.SetRotationFloat(*settings.rotation);
    const FSSpec source = SpecOf(image);
    // With nothing to apply, the file is copied as it is. That avoids compressing it again, and
    // the copy keeps its original format rather than becoming a JPEG.
    if (settings.CopiedAsItIs()) {
        FSSpec copy = target;
        doCopyTheFile(source, copy, true);
        return;
    }
    // The record's shift and zoom are those of the half-size preview.
    const Point shift{SInt16(settings.shift.v * 2), SInt16(settings.shift.h * 2)};
    // A Point holds its vertical part first, which is why v is given before h above. A stored
    // shift of v 10 and h -4 with a zoom of 3 becomes v 20, h -8 and zoom 6. The doubled values
    // must fit 16 bits, so 16383 is the largest that may be stored.
    const SInt16 zoom = SInt16(settings.zoom * 2);
    // The full-size picture belongs to this function from here on and is disposed of on the last
    // line, so a return added in between must dispose of it too.
    GWorldPtr picture = current.GetFullSizeImage();
    if (picture == nullptr)
        return;
    const Rect imageRect = BoundsOf(picture);
    // The crop settings give a rectangle, which is fitted against the image to get the page.
    // CropAndResize then picks the part of the image that is to fill that page, with the alignment
    // as its guide.
    const Rect crop = getCropRect(imageRect, settings.kind, settings.hScale, settings.vScale, kCropResolution);
    Rect destination = CalculateMaximumRect(imageRect, crop, false);
    Rect sourceRect = CropAndResize(imageRect, destination, settings.alignment);
    // The page keeps these bounds while the zoom and shift steps work on the destination, so a
    // copy has to be taken before them.
    const Rect destinationBounds = destination;
    GWorldPtr page = myNewGWorld(&destinationBounds);
    if (page != nullptr) {
        // Zoom comes before shift, so the shift is applied to rectangles that are already zoomed.
        // A zero zoom or shift leaves them untouched.
        if (zoom != 0)
            InsetRects(sourceRect, destination, imageRect, destinationBounds, zoom, settings.alignment);
        if (shift.h != 0 || shift.v != 0)
            OffsetRects(sourceRect, destination, imageRect, destinationBounds, shift);
        // The chain stops at the first failure: nothing is written unless the drawing worked, and
        // the type and the record are set only for a file that was written.
        if (copyGWorldToGWorld(picture, page, &sourceRect, &destination) &&
            writeGWorldToImageFile(page, target, kImageKindJPEG, kCopyResolution) == noErr) {
            MarkAsJPEG(target);
            SaveRenderedRecord(target, settings.kind, settings.hScale, settings.vScale, settings.alignment);
        }
        myDisposeGWorld(page, false);
    }
    myDisposeGWorld(picture, false);
}

CStr255_AC UploadCopyName(const CStr255_AC& imageName) {
    std::string base = getBaseNameFromName(imageName).ToString();
    const std::string extension = ".jpg";
    // The base is shortened rather than the whole name, so the extension survives. A base of 62
    // characters would make 66 with ".jpg"; it is cut to 59, which gives exactly 63.
    if (base.size() + extension.size() > kSpecNameLength)
        base.resize(kSpecNameLength - extension.size());
    return CStr255_AC(std::string_view(base + extension));
}

} // namespace

void TNELVFileHandler::SaveAsCropped() {
    const SInt16 count = GetNumberOfFiles();
    InputProgress progress(count, kSavingFilesProgressView, CStr255_AC("Saving Cropped Files\xC9"));
    for (SInt16 i = 1; i <= count; ++i) {
        TImageFileObject* image = ImageAt(i);
        const FSSpec source = SpecOf(image);
        FSSpec folder{};
        FSSpec target{};
        // The folder is made beside each source file, so a list drawn from several folders yields
        // several of them. The copy can keep the source's name because it lies one level deeper.
        if (createNewFolder(kCroppedFolderString, source.vRefNum, source.parID, &folder) == noErr) {
            const OSErr err = FSMakeFSSpec(folder.vRefNum, folder.parID, source.name, &target);
            // A result of fnfErr is good here: the specification is filled in and the file merely
            // doesn't exist yet. Other errors skip the image, and the pass goes on.
            if (err == noErr || err == fnfErr) {
                CStr255_AC line(ConstStr255Param(source.name));
                // The settings are read here just to word the message; MakeCroppedCopy reads them
                // again for itself. The last character is the ellipsis in Mac Roman.
                line += CropSettingsOf(image).CopiedAsItIs() ? ": Copying\xC9" : ": Saving with crop/shift/zoom\xC9";
                Text(1, line);
                MakeCroppedCopy(*this, i, target);
            }
        }
        progress.Advance();
        ShellServeEventsOnce();
    }
}

void TNELVFileHandler::SaveOneAsCropped(SInt16 index, const FSSpec& target) {
    MakeCroppedCopy(*this, index, target);
}

// The result tells the caller whether to go on with the next image. It is false only when the user
// stops at the alert; a missing folder, a name that can't be used or a picture that can't be
// rendered gives true, so one bad image doesn't end the pass.
bool TNELVFileHandler::SaveFileToInternetUploadFolder(SInt16 index) {
    const tInternetUploadPrefs* upload = getMyInternetUploadPrefs();
    const SInt32 uploadDirID = StoredFolderDirectory(upload->uploadFolder);
    if (uploadDirID == kUnfoundFolder)
        return true;
    const SInt16 vRefNum = upload->uploadFolder.vRefNum;
    CStr255_AC subFolder = getCustomFolderName();
    TImageFileObject* image = ImageAt(index);
    if (image == nullptr || image->GetFile() == nullptr)
        return true;
    // A folder name stored with the image wins over the custom one if it has 1 to 31 characters,
    // the room of a Str31. With none, or with 32 or more, the custom name stands.
    if (const CStr255_AC holder = image->GetFolderName(); holder.Length() >= 1 && holder.Length() <= 31)
        subFolder = holder;
    FSSpec folder{};
    if (createNewFolder(subFolder, vRefNum, uploadDirID, &folder) != noErr)
        return true;
    const CStr255_AC imageName = image->GetFileName();
    Text(1, imageName);
    // The question comes up for the first image alone, and its answer holds for the rest of the
    // pass. Only the folder of that image is looked at, even if later images go into others.
    if (index == 1 && GetNumberOfFilesInDirectory(folder.vRefNum, folder.parID) > 0) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->StopIdling();
        const unsigned char empty[1] = {0};
        // The folder name replaces ^0 in the alert's text.
        ParamText(subFolder, empty, empty, empty);
        const SInt16 answer = Alert(kUploadFolderNotEmptyAlert, nullptr);
        if (answer == 2)
            return false;
        // This outlasts the call: later images read the same field and skip the names already
        // present. Answers other than 2 and 3 leave it as it was.
        if (answer == 3)
            fOverwriteUploadFiles = false;
        if (gProgressIndicator != nullptr)
            gProgressIndicator->StartIdling();
    }
    const CStr255_AC copyName = UploadCopyName(imageName);
    Text(3, imageName);
    Text(5, copyName);
    FSSpec copy{};
    const OSErr err = FSMakeFSSpec(folder.vRefNum, folder.parID, copyName, &copy);
    // Here noErr means that a file of that name exists, which is acceptable only when replacing.
    // Apart from fnfErr, another error means there is no usable specification.
    if ((err == noErr && !fOverwriteUploadFiles) || (err != noErr && err != fnfErr))
        return true;
    const FSSpec source = SpecOf(image);
    const bool resize = upload->resizeForUpload == 1;
    // Only a file that starts as a JPEG does goes across unchanged: any other picture is converted, so that the
    // ".jpg" copy is a JPEG file.
    if (!resize && CheckIfJPEGFile(&source)) {
        // A copy of that name is here only when the pass replaces the files already there: it is replaced, as
        // the converted copies are, rather than joined by a " copy" that would be uploaded as another picture.
        doCopyTheFile(source, copy, true);
        return true;
    }
    TNELVFileHandler& current = CurrentOr(*this);
    current.SetCurrentFile(index);
    current.SetRotationFloat(image->GetRotation());
    GWorldPtr picture = current.GetFullSizeImage();
    if (picture == nullptr)
        return true;
    if (resize) {
        GWorldPtr cropped = cropGWorldToNewSize(picture, upload->uploadSize, getMyResizePrefs()->fields[0]);
        // The resizing may hand back the very picture it was given, and disposing of it then would
        // destroy the result. If it returns null, the old picture is released and the test below
        // skips the saving.
        if (cropped != picture) {
            myDisposeGWorld(picture, false);
            picture = cropped;
        }
    }
    if (picture != nullptr) {
        SaveAsJPEGFile(copyName, picture, copy, true);
        myDisposeGWorld(picture, false);
    }
    return true;
}

void TNELVFileHandler::SaveAllToInternetUploadFolder() {
    const SInt16 count = GetNumberOfFiles();
    InputProgress progress(-1, kUploadProgressView, CStr255_AC("Saving files to the internet upload folder\xC9"));
    TMyProgressIndicator* indicator = gProgressIndicator;
    if (indicator != nullptr) {
        indicator->SetValue1(1);
        indicator->SetValue2(count);
    }
    // Set before the loop because a refusal in an earlier pass would otherwise still be in force.
    // The alert for image 1 may clear it for the remainder of this one.
    fOverwriteUploadFiles = true;
    for (SInt16 i = 1; i <= count; ++i) {
        if (indicator != nullptr)
            indicator->SetValue1(i);
        if (!SaveFileToInternetUploadFolder(i))
            break;
        progress.Advance();
        // Cancel and pause are handled alike: the user is asked, answer 1 ends the pass, and
        // another answer resumes with the next image. The pause is reset first so that it isn't
        // found again after that image.
        if (indicator != nullptr && (indicator->WasCancelled() || indicator->WasPaused())) {
            indicator->ResetPause();
            indicator->StopIdling();
            if (Alert(kUploadPauseAlert, nullptr) == 1)
                break;
            indicator->StartIdling();
        }
    }
}

// Despite the name, an image's mark is not looked at: an image goes out when it has an e-mail
// address, or regardless of that when the flag is set.
void TNELVFileHandler::SaveMarkedToInternetUploadFolder(bool all) {
    const SInt16 count = GetNumberOfFiles();
    InputProgress progress(-1, kEmailProgressView, CStr255_AC("Thank You Very Much."));
    Text(2, CStr255_AC("Saving file to the internet\xC9"));
    const InputCopyCalls& calls = GetInputCopyCalls();
    for (SInt16 i = 1; i <= count; ++i) {
        const CStr255_AC address = ImageAt(i)->GetEmail(0);
        if (all || !address.IsEmpty()) {
            // The address is handed over before the image is saved. With the flag set, an image
            // without one passes an empty address, so that of the image before it doesn't remain
            // in place.
            if (calls.setFirstCustomerEmail)
                calls.setFirstCustomerEmail(address);
            SaveToInternetUploadFolder(i, false);
        }
        progress.Advance();
    }
}

void TNELVFileHandler::SaveMarkedFilesAsCK() {
    const auto& mode = GetInputHandlerCalls().previewMode;
    // Without the hook the mode counts as 0, which is neither of the accepted ones, so the method
    // does nothing.
    const SInt16 current = mode ? mode() : SInt16(0);
    if (!IsPreviewWindowOpen() || (current != kTemplateOneUpMode && current != kChromaKeyTemplateMode))
        return;
    const InputCopyCalls& calls = GetInputCopyCalls();
    // A hook that isn't installed is treated as a missing preview and ends the method silently; a
    // preview without an image is reported to the user.
    const ChromaKeyPreviewState state =
        calls.chromaKeyPreview ? calls.chromaKeyPreview() : ChromaKeyPreviewState::kMissing;
    if (state == ChromaKeyPreviewState::kMissing)
        return;
    if (state == ChromaKeyPreviewState::kNoImage) {
        DisplayNormalMessage("Please load an image first!");
        return;
    }
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    // One folder is chosen for the whole pass, before the progress display appears. If none is
    // chosen, nothing has been written yet.
    if (!InputChooseFolder(fCurrentSpec, kSaveForChromaKeyPrompt, vRefNum, dirID))
        return;
    const std::string templateName = calls.currentTemplateName ? calls.currentTemplateName().ToString() : std::string();
    // Up to five characters of the template name go into each copy's name. With a template
    // "Beach12", "img_7.jpg" becomes "img_7_Beach.jpg"; a shorter template name is used whole.
    const std::string prefix = templateName.substr(0, 5);
    InputProgress progress(GetNumberOfMarkedImages(), kSavingFilesProgressView, CStr255_AC("Saving For ChromaKey"));
    for (SInt16 i = 1; i <= GetNumberOfFiles(); ++i) {
        TImageFileObject* image = ImageAt(i);
        if (!image->IsImageMarked())
            continue;
        const FSSpec source = SpecOf(image);
        // The name is a Pascal string without a terminator, so its length comes from the first
        // byte. The view points into the local specification and is valid for this pass of the
        // loop only.
        const std::string_view name(reinterpret_cast<const char*>(source.name + 1), source.name[0]);
        Text(1, CStr255_AC(name));
        ShellServeEventsOnce();
        // The last dot counts: "a.b.jpg" splits into "a.b" and ".jpg". A name without a dot is all
        // base and gets no extension.
        const size_t dot = name.rfind('.');
        const std::string base(dot == std::string_view::npos ? name : name.substr(0, dot));
        const std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot));
        const std::string copyName = (base + "_" + prefix + extension).substr(0, kSpecNameLength);
        // The page belongs to this loop once rendered. It is released further down whether or not
        // a file could be written.
        GWorldPtr page = calls.renderChromaKeyPage ? calls.renderChromaKeyPage(source) : nullptr;
        FSSpec copy{};
        const OSErr err = FSMakeFSSpec(vRefNum, dirID, CStr255_AC(std::string_view(copyName)), &copy);
        if (page != nullptr && (err == noErr || err == fnfErr)) {
            // The copy is made again from the image: one of its name goes first.
            if (err == noErr)
                FSpDelete(&copy);
            if (writeGWorldToImageFile(page, copy, kImageKindJPEG, kCopyResolution) == noErr) {
                MarkAsJPEG(copy);
                // An order file goes along only with an image that was written. Its name is the
                // copy's full name plus the order file's own extension, so a ".txt" order gives
                // "img_7_Beach.jpg.txt".
                if (const std::optional<FSSpec> order = StudentOrderFileOf(image)) {
                    const std::string_view orderName(reinterpret_cast<const char*>(order->name + 1), order->name[0]);
                    FSSpec orderCopy{};
                    const OSErr orderErr = FSMakeFSSpec(
                        vRefNum, dirID, CStr255_AC(copyName + std::string(orderName.substr(orderName.rfind('.')))),
                        &orderCopy);
                    if (orderErr == noErr || orderErr == fnfErr)
                        doCopyTheFile(*order, orderCopy, true);
                }
                // Kind 1 without shift or zoom is what CopiedAsItIs looks for, so the finished
                // composite is not cropped again. The 5 by 7 shape is fixed here and doesn't come
                // from the source's record.
                SaveRenderedRecord(copy, 1, 5.0f, 7.0f, 1);
            }
        }
        if (page != nullptr)
            myDisposeGWorld(page, false);
        progress.Advance();
    }
}

void TNELVFileHandler::LoadImagesIntoResourceFile(TFile* file, Point size, long count) {
    if (file == nullptr)
        return;
    FSSpec spec{};
    file->GetFileSpec(spec);
    FInfo info{};
    // Read before the resource file is created, so that the file keeps its creator and type. The
    // first open fails when the file has no resource fork; one is then made and opened by the
    // second try.
    FSpGetFInfo(&spec, &info);
    SInt16 ref = FSpOpenResFile(&spec, fsRdWrPerm);
    if (ref == -1) {
        FSpCreateResFile(&spec, info.fdCreator, info.fdType, smSystemScript);
        ref = FSpOpenResFile(&spec, fsRdWrPerm);
    }
    if (ref == -1)
        return;
    // AddResource adds to the current resource file, so this one must be made current before the
    // loop.
    UseResFile(ref);
    {
        // The block ends the progress display before the resource file is closed.
        InputProgress progress(GetNumberOfFiles(), kLoadingImagesResourceView, CStr255_AC("Loading Images"));
        TNELVFileHandler& current = CurrentOr(*this);
        // The smaller of the two limits holds: a count of 10 with a list of 4 gives 4 thumbnails.
        for (long position = 1; position <= count && position <= GetNumberOfFiles(); ++position) {
            current.SetCurrentFile(SInt16(position));
            Text(1, ImageAt(SInt16(position))->GetFileName());
            // The preview is handed over for good: CreateResourceThumbNail disposes of it, so it
            // must not be released again here.
            GWorldPtr thumbnail = CreateResourceThumbNail(current.GetPreviewImage(), size);
            if (thumbnail != nullptr) {
                PicHandle picture = Offscreen2PicHandle(thumbnail, kCopyResolution);
                myDisposeGWorld(thumbnail, false);
                if (picture != nullptr) {
                    static const UInt8 kNoName = 0;
                    AddResource(reinterpret_cast<Handle>(picture), kPictType, SInt16(kFirstThumbnailResID + position),
                                &kNoName);
                    // Once added, the handle belongs to the Resource Manager and is released when
                    // the file closes. It may be killed here only if the adding failed.
                    if (ResError() != noErr)
                        KillPicture(picture);
                }
            }
            progress.Advance();
        }
    }
    // Closing writes the added pictures to disk and releases them from memory.
    CloseResFile(ref);
}

// Takes over the image it is given: a non-null one is disposed of whether or not the thumbnail
// succeeds, so callers must not use it afterwards. The result is the caller's to dispose of, and
// is null on failure.
GWorldPtr TNELVFileHandler::CreateResourceThumbNail(GWorldPtr offscreen, Point size) {
    if (offscreen == nullptr)
        return nullptr;
    const Rect source = BoundsOf(offscreen);
    // A Rect lists top, left, bottom and right, so the vertical size comes before the horizontal
    // one.
    const Rect area{0, 0, size.v, size.h};
    const Rect fitted = CalculateMaximumRect(area, source, true);
    // The fitted rectangle serves both as the thumbnail's bounds and as the drawing target, so the
    // image fills it without a border.
    GWorldPtr thumbnail = myNewGWorld(&fitted);
    if (thumbnail != nullptr && !copyGWorldToGWorld(offscreen, thumbnail, &source, &fitted)) {
        myDisposeGWorld(thumbnail, false);
        thumbnail = nullptr;
    }
    myDisposeGWorld(offscreen, false);
    return thumbnail;
}
