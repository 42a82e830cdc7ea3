#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/JobHeaderSettings.h"

#include "foundation/FileCopying.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/quickdraw/PictUtils.h"
#include "records/ChromaKeySettingsRecord.h"
#include "records/LayoutRecords.h"
#include "station/input/ThumbnailResources.h"
#include "station/layout/TBaseTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/JobFileNames.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintView.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace {

std::string pascalText(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void setPascal(unsigned char* field, size_t capacity, const std::string& text) {
    const size_t n = std::min(text.size(), capacity - 1);
    field[0] = UInt8(n);
    std::memcpy(field + 1, text.data(), n);
}

double systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void fillPageFields(TPrintView& view, tJobHeader& header, bool templateWindow) {
    const tNewCanvasSizesVersion14* canvas = view.GetCanvas();
    if (canvas) {
        header.canvasName = pascalText(canvas->name);
        header.resolution = UInt16(canvas->resolution);
        header.mirror = canvas->mirror;
        header.color = canvas->color;
        header.tone = UInt16(canvas->tone);
    }
    header.pageHeight = view.fPageHeight;
    header.pageWidth = view.fPageWidth;
    header.widthInches = Float32(double(view.fPageWidth) / 72.0);
    header.heightInches = Float32(double(view.fPageHeight) / 72.0);
    view.fWidthInches = header.widthInches;
    view.fHeightInches = header.heightInches;
    const SInt16 mode = view.PrintMode();
    UInt16 number = 0, total = 0;
    if (mode == 2 || mode == 3) {
        if (gCurTotal == 0)
            gCurTotal = view.GetTotalNumberOfPagesNew();
        number = UInt16(gCurNum);
        total = UInt16(gCurTotal);
        ++gCurNum;
    }
    // A job of the selected picture is the current picture's, unless the preview window shows a page of its own
    // (its drag-and-drop and template modes).
    const auto* preview =
        dynamic_cast<const TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    const SInt16 windowMode = preview != nullptr ? preview->GetMode() : SInt16(0);
    const bool pageWindow = templateWindow || windowMode == kPreviewModeDragAndDrop ||
                            windowMode == kPreviewModeTemplateOneUp || windowMode == kPreviewModeChromaKeyTemplate;
    header.jobInfo = MakeJobInfo(mode == 1 && !pageWindow, number, total);
    if (gCurrentPrintHandler != nullptr)
        SetJobInfoCustomer(header.jobInfo, gCurrentPrintHandler->GetCustomerID().View());
}

// Stores the print record in the job file's resource fork. A failure is reported and the job goes on without
// it, as a job whose record could not be saved.
void storePrintRecord(const FSSpec& job, const std::vector<UInt8>& record) {
    if (!StorePrintRecord(job, record, kJobFileCreator, kJobFileType))
        DisplayNormalMessage("Could Not Save Print Info Record to Job File\xC9");
}

} // namespace

bool StorePrintRecord(const FSSpec& file, const std::vector<UInt8>& record, OSType creator, OSType type) {
    const SInt16 saved = CurResFile();
    FSpCreateResFile(&file, creator, type, smSystemScript);
    const SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
    bool stored = false;
    if (ref != -1) {
        // A record saved before is replaced.
        if (Handle old = Get1Resource(kPrintRecordType, kPrintRecordID); old != nullptr) {
            RemoveResource(old);
            DisposeHandle(old);
        }
        Handle handle = nullptr;
        if (PtrToHand(record.data(), &handle, long(record.size())) == noErr) {
            static const unsigned char kName[] = "\x08PrintRec";
            AddResource(handle, kPrintRecordType, kPrintRecordID, kName);
            stored = ResError() == noErr;
            if (!stored)
                DisposeHandle(handle);
        }
        if (stored) {
            UpdateResFile(ref);
            stored = ResError() == noErr;
        }
        CloseResFile(ref);
    }
    if (saved != -1 && saved != ref)
        UseResFile(saved);
    return stored;
}

std::vector<UInt8> ReadSavedPrintRecord(const FSSpec& file) {
    std::vector<UInt8> record;
    const SInt16 saved = CurResFile();
    const SInt16 ref = FSpOpenResFile(&file, fsRdPerm);
    if (ref == -1)
        return record;
    if (Handle handle = Get1Resource(kPrintRecordType, kPrintRecordID); handle != nullptr && *handle != nullptr) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*handle);
        record.assign(bytes, bytes + GetHandleSize(handle));
    }
    CloseResFile(ref);
    if (saved != -1 && saved != ref)
        UseResFile(saved);
    return record;
}

OSErr CopyImageForJob(const FSSpec& source, SInt16 vRefNum, SInt32 imagesDirID, FSSpec* copy) {
    const std::optional<std::filesystem::path> from = files::SpecPath(source);
    if (!from || !std::filesystem::is_regular_file(*from))
        return fnfErr;
    FSSpec destination{};
    destination.vRefNum = vRefNum;
    destination.parID = imagesDirID;
    std::memcpy(destination.name, source.name, size_t(source.name[0]) + 1);
    // The free name is made first (a taken one becomes a " copy" name, never overwritten); the bytes then go
    // through the kernel's own file copy, as cp copies them.
    if (OSErr err = CreateUniqueFSSpec(destination, 0, 0, smSystemScript, false, nullptr))
        return err;
    const std::optional<std::filesystem::path> to = files::SpecPath(destination);
    std::error_code ec;
    if (!to || !std::filesystem::copy_file(*from, *to, std::filesystem::copy_options::overwrite_existing, ec)) {
        FSpDelete(&destination); // nothing half-copied stays behind
        return ec ? files::ErrnoToOSErr(ec.value()) : OSErr(ioErr);
    }
    *copy = destination;
    return noErr;
}

// The job's file preview, which the processor's job list shows: the picture's own file preview, else one made
// from the picture, added to the job's resource fork as a 'pnot' id 0 pointing to a 'PICT'. A job without one is
// still a job: nothing is reported.
void addJobPreview(const FSSpec& job, const FSSpec& picture) {
    PicHandle preview = GetThumbnailResourceFromFile(picture, false);
    if (preview == nullptr)
        preview = getScaledPicHandleFromFileSpec(picture);
    if (preview == nullptr)
        return;
    const SInt16 saved = CurResFile();
    FSpCreateResFile(&job, kJobFileCreator, kJobFileType, smSystemScript);
    const SInt16 ref = FSpOpenResFile(&job, fsRdWrPerm);
    if (ref != -1) {
        AddFilePreview(ref, FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(preview));
        CloseResFile(ref);
    }
    if (saved != -1 && saved != ref)
        UseResFile(saved);
    KillPicture(preview);
}

std::vector<UInt8> ComposeJobBytes(TPrintView& view, tJobContext& context, SInt16 firstImage,
                                   const std::function<bool(SInt16 image, FSSpec& copy)>& copyImage,
                                   std::string* lastPictureName, bool* copyFailed) {
    *copyFailed = false;
    tJobHeader& header = context.header;
    fillPageFields(view, header, context.newOneUpMode);
    view.fNextImage = firstImage;
    view.fCKNextImage = firstImage;
    view.fFirstImage = view.GetFirstImageFile();
    FillJobFirstPictureFields(header, view.fFirstImage);

    const bool dropViewMode = context.dropViewMode == 5 || context.dropViewMode == 6;
    if (dropViewMode)
        header.previewMode = UInt16(context.dropViewMode);
    CBufferStream_AC stream;
    WriteJobHeader(&stream, header);
    tSubJobWritten sub;
    if ((dropViewMode || context.oneUpForm) && context.writeSubJob)
        sub = context.writeSubJob(view, &stream, firstImage);
    if (!sub.written)
        WriteNoSubJob(&stream);
    // The page's frames take the sub-job's page: each names the sub-job's picture copy, since the processor leaves
    // a frame named "No File" empty instead of drawing the sub-job into it.
    const bool framesShowSubJob = sub.written;
    if (framesShowSubJob) {
        *lastPictureName = sub.pictureName;
        if (!sub.currentPath.empty())
            context.currentPath = sub.currentPath;
    }

    const CList_AC& objects = view.Objects();
    WriteJobObjectCount(&stream, UInt32(objects.GetSize()));
    std::map<SInt16, FSSpec> copies; // each input image once per job
    auto progress = [](const char* text) {
        if (gProgressIndicator)
            gProgressIndicator->SetStatus(CStr255_AC(text));
    };
    for (ArrayIndex_AC i = 1; i <= objects.GetSize() && !*copyFailed; ++i) {
        auto* object = static_cast<TLayoutObject*>(objects.At(i));
        progress("Writing Object");
        if (gProgressIndicator)
            gProgressIndicator->Continue(1);
        if (object->fType == kImageObjectType || object->fType == kNodeObjectType) {
            SInt16 image = framesShowSubJob ? SInt16(1) : view.GetNextImageFile();
            auto* node = object->fType == kNodeObjectType ? static_cast<TNodeViewObject*>(object) : nullptr;
            // A node of a marked-image group shows the group's picture of this page, whatever came before it.
            if (!framesShowSubJob && node != nullptr && view.PrintMode() == 2 && node->fImageNumber != 0)
                image = view.NthMarkedImage(
                    SInt16(view.SpecialCountImageObjects() * (view.fPageIndex - 1) + node->fImageNumber));
            FSSpec file{};
            setPascal(file.name, sizeof file.name, "No File");
            if (framesShowSubJob) {
                file = sub.picture;
            } else if (image >= 1) {
                if (view.ImageSource().makeCurrent)
                    view.ImageSource().makeCurrent(image);
                auto found = copies.find(image);
                if (found == copies.end()) {
                    progress("Copying Image");
                    FSSpec copy{};
                    if (!copyImage(image, copy)) {
                        *copyFailed = true; // the count already written stays as it is
                        break;
                    }
                    found = copies.emplace(image, copy).first;
                }
                file = found->second;
                if (view.ImageSource().file)
                    *lastPictureName = pascalText(view.ImageSource().file(image).name);
            }
            if (object->fType == kImageObjectType) {
                auto* frame = static_cast<TImageObject*>(object);
                if ((!framesShowSubJob || context.oneUpForm) && image >= 1 && view.ImageSource().printed)
                    view.ImageSource().printed(image);
                const FSSpec kept = frame->fImageFile;
                frame->fImageFile = file;
                frame->WriteToNew(&stream);
                frame->fImageFile = kept;
                if (frame->fComposite) {
                    const SInt16 resolution = view.GetCanvas() != nullptr ? view.GetCanvas()->resolution : SInt16(0);
                    if (context.writeKeyingSettings) {
                        context.writeKeyingSettings(*frame, &stream, resolution);
                    } else {
                        // Without the keying library's writer the block carries zero settings, so that the reader
                        // stays in step.
                        auto settings = std::make_unique<tChromaKeySettings>();
                        WriteChromaKeySettingsStream(&stream, *settings);
                    }
                }
            } else {
                // The node's entry, then the objects of its own layout with its frames naming the picture's copy
                // (an empty list without a picture).
                node->FindImageInNodeAndSetFSSpec(file, &stream, image, framesShowSubJob);
            }
            continue;
        }
        object->SetConstants();
        if (dynamic_cast<TBaseTextObject*>(object) != nullptr) {
            // The stamps and texts as this page prints them, from a copy: the layout keeps its own texts.
            std::unique_ptr<TLayoutObject> resolved(object->Clone());
            ResolveTextForJob(*resolved);
            resolved->WriteToNew(&stream);
            continue;
        }
        object->WriteToNew(&stream);
    }
    if (!*copyFailed)
        WriteJobTrailer(&stream, context.currentPath, header.specialPrintToFile, context.customerBuffer);
    return stream.GetBuffer();
}

tJobWritten WriteBackgroundJob(TPrintView& view, tJobContext& context, SInt16 firstImage) {
    tJobWritten written;
    const tJobDestination& folders = context.folders;
    FSSpec temp{};
    if (MakeTemporaryJobSpec(folders.vRefNum, folders.jobsDirID, &temp, true) != 0) {
        DisplayNormalMessage("Unable to Create Job File - Please Check Print Spooler Folder!");
        written.result = -1;
        return written;
    }
    if (OSErr err = FSpCreate(&temp, kJobFileCreator, kJobFileType, smSystemScript); err != noErr) {
        DisplayNormalMessage("Unable to Create Job File - Destination is Locked or Invalid!");
        written.result = err;
        return written;
    }
    written.job = temp;

    std::optional<FSSpec> firstPicture;
    auto copyImage = [&](SInt16 image, FSSpec& copy) {
        const FSSpec source = view.ImageSource().file(image);
        if (CopyImageForJob(source, folders.vRefNum, folders.imagesDirID, &copy) != noErr)
            return false;
        if (!firstPicture)
            firstPicture = source;
        written.copies.push_back(copy);
        if (context.imageCopied)
            context.currentPath = context.imageCopied(source);
        return true;
    };
    std::string pictureName;
    bool copyFailed = false;
    std::vector<UInt8> bytes;
    try {
        bytes = ComposeJobBytes(view, context, firstImage, copyImage, &pictureName, &copyFailed);
    } catch (const CException_AC& e) {
        FSpDelete(&temp);
        written.result = e.GetError() ? e.GetError() : -1;
        return written;
    }

    SInt16 ref = 0;
    OSErr err = FSpOpenDF(&temp, fsWrPerm, &ref);
    if (err == noErr) {
        long count = long(bytes.size());
        err = FSWrite(ref, &count, bytes.data());
        if (FSClose(ref) != noErr && err == noErr)
            DisplayNormalMessage("Job file could not be closed\xC9");
    }
    if (err == noErr)
        err = FlushVol(nullptr, folders.vRefNum);
    if (err != noErr) {
        // A job that was not written whole is never named.
        FSpDelete(&temp);
        written.result = err;
        return written;
    }

    // The system print dialog's settings travel in the resource fork (its sidecar), named with the data file.
    if (context.header.printerKind == kSystemPrinterKind && !context.printRecord.empty())
        storePrintRecord(temp, context.printRecord);
    if (!copyFailed && firstPicture)
        addJobPreview(temp, *firstPicture);

    if (copyFailed) {
        // Parked where the processor never reads; its image copies stay in the images folder.
        CMovePBRec move{};
        move.ioNamePtr = temp.name;
        move.ioVRefNum = temp.vRefNum;
        move.ioDirID = temp.parID;
        move.ioNewDirID = folders.unknownJobsDirID;
        written.result = PBCatMoveSync(&move);
        if (written.result == noErr) {
            written.job.parID = folders.unknownJobsDirID;
            written.result = -1;
        }
        written.parked = true;
        return written;
    }

    const double now = context.now ? context.now() : systemNow();
    // Every job of the one-up form is filed as a priority job.
    written.result = PublishJobFile(written.job, context.priority || context.oneUpForm, view.fJobCounter,
                                    view.PrintMode(), pictureName, context.header.canvasName, now);
    if (written.result != noErr)
        DisplayNormalMessage("SaveJobFile: Unable to write to job file name to disk!!!");
    ++view.fJobCounter;
    return written;
}
