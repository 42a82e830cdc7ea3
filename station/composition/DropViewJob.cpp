// The drop page as a background job: the page's objects with the input images their frames show, each image
// copied once into the print server's images folder, written through the job file format's writers and named
// like every other job, then the processor started.
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "records/JobFileFormat.h"
#include "records/LayoutRecords.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/FrameKeying.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/JobFileNames.h"
#include "station/printing/JobHeaderSettings.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// A Pascal string holds its length in byte 0 and has no end mark, so the length is passed on and
// zero bytes inside the text survive.
std::string pascalText(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The capacity counts the length byte too: a field of 64 bytes takes at most 63 characters, and
// longer text is cut without notice. It must lie between 1 and 256, as 0 would wrap the
// subtraction and more would not fit the length byte. Bytes behind the text stay as they were.
void setPascal(unsigned char* field, size_t capacity, const std::string& text) {
    const size_t n = std::min(text.size(), capacity - 1);
    field[0] = UInt8(n);
    std::memcpy(field + 1, text.data(), n);
}

// Without a print handler the canvas counts as the thing being printed, so callers can compare the
// result without a null check.
SInt16 printWhat() {
    return gCurrentPrintHandler != nullptr ? gCurrentPrintHandler->WhatIsBeingPrinted() : SInt16(cPrint_Canvas);
}

// When the handler, the picture or its file is null, the spec stays zeroed with an empty name; the
// result does not say which of them was absent.
FSSpec listFile(TNELVFileHandler* handler, SInt16 index) {
    FSSpec spec{};
    if (TImageFileObject* image = handler != nullptr ? handler->ImageAt(index) : nullptr; image && image->GetFile())
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

bool templateMode(SInt16 mode) {
    return mode == 5 || mode == 6;
}

// The preview window's current drop template; none (an empty name) without the window.
FSSpec currentDropTemplate() {
    auto* window = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    return window != nullptr ? window->GetTemplateSpec() : FSSpec{};
}

// Taken from the wall clock, so it carries fractions of a second and can step back when the
// machine's clock is set.
double secondsNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// Checks the folders, lets a print handler supply the settings, has FillInImageFSSpec4BGPrinting
// write and publish the job, then starts the processor. The result is true only for a published
// job. A missing handler gives false without a message here; exceptions other than CException_AC
// pass on to the caller.
bool TDropView::CreateJobFile4BackgroundPrinting(bool priority) {
    if (!validateSpoolerFolder()) {
        DisplayNormalMessage("Could not find Printserver Folder");
        return false;
    }
    // The folders are created before the preferences are read, so the check below sees the IDs as
    // they stand after this call.
    createImageAndJobFolders();
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    if (server.imagesDirID == 0 || server.imagesVRefNum == kUnsetSpoolVolume) {
        DisplayNormalMessage("Could not find Images Folder");
        return false;
    }
    // Taken before the job is written, so the decision about the picture list further down rests
    // on the mode the job started with.
    const SInt16 printMode = CanvasBeingPrinted().printMode;
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->Start(0, 9002, CStr255_AC("Preparing For Background Printing"), 0);
        gProgressIndicator->SetStatus(CStr255_AC("Writing Object"));
        gProgressIndicator->Continue(0);
    }
    bool written = false;
    try {
        // Read once and captured by the deleter, so the handler is destroyed as the same kind it
        // was created as, even if the printer choice changes meanwhile.
        const SInt16 kind = getMyPrinterType();
        // Destroyed on every path, an exception's too.
        auto destroy = [kind](TNelvPrintHandler* handler) { DestroyPrintHandler(kind, handler); };
        std::unique_ptr<TNelvPrintHandler, decltype(destroy)> handler(CreatePrintHandler(kind, getCurrentCanvas()),
                                                                      destroy);
        if (handler == nullptr) {
            if (gProgressIndicator != nullptr)
                gProgressIndicator->Stop();
            return false;
        }
        // The settings come from the handler, so they are used only before the reset below.
        tPrintSettings* settings = handler->GetPrintSettings();
        written = FillInImageFSSpec4BGPrinting(getCurrentCanvas(), settings, priority);
        // Destroyed here rather than at the end of the block, so the handler is gone before the
        // processor starts and the picture list is told.
        handler.reset();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        // The processor is started whether or not this job was written; only the list change below
        // depends on the result.
        LaunchSpoolerApp(true);
        TNELVFileHandler* input = getCurrentInputHandler();
        // The list is told only after a written job in print mode 2, the mode whose page total
        // counts marked pictures. A failed job sends nothing.
        if (written && getMyPrintingPrefs()->unmarkPrinted != 0 && input != nullptr &&
            input->GetNumberOfMarkedImages() > 0 && printMode == 2 && input->GetFileList() != nullptr)
            input->GetFileList()->Changed(kPageStepBack, this);
    } catch (const CException_AC&) {
        // The indicator was started before the try block, so this path has to stop it as well.
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return false;
    }
    return written;
}

// Builds the whole job in memory, writes it to a temporary file in one go and then publishes it
// under its final name. A null canvas gives false silently, and failures to create or publish the
// file give false with a message. Errors in between delete the temporary file and are thrown on to
// CreateJobFile4BackgroundPrinting, which tells the operator.
bool TDropView::FillInImageFSSpec4BGPrinting(tNewCanvasSizesVersion14* canvas, tPrintSettings* settings,
                                             bool priority) {
    if (canvas == nullptr)
        return false;
    // The page works on its own copy of the canvas, and because that copy is a member, the address
    // given to SetCanvas stays good after this call returns.
    fCanvasCopy = *canvas;
    SetCanvas(&fCanvasCopy);
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    FSSpec temp{};
    if (MakeTemporaryJobSpec(server.printJobsVRefNum, server.printJobsDirID, &temp, true) != 0) {
        DisplayNormalMessage("Unable to Create Job File - Please Check Print Spooler Folder!");
        return false;
    }
    if (FSpCreate(&temp, kJobFileCreator, kJobFileType, smSystemScript) != noErr) {
        DisplayNormalMessage("Unable to Create Job File - Destination is Locked or Invalid!");
        return false;
    }
    // From here a job that is not written whole is removed again: the processor never sees half a job, and no
    // temporary file is left to fill the folder's numbered names.
    try {
        TNELVFileHandler* input = getCurrentInputHandler();
        tJobHeader header;
        FillJobHeaderSettings(getMyPrinterType(), fCanvasCopy, header);
        if (settings != nullptr)
            header.printOptionByte = settings->colorSettingsInUse;
        // Starts at 1, so a call that leaves the quantity alone still gives one print.
        SInt16 quantity = 1;
        getPrintImageInfoDoPrintQuantity(&quantity);
        header.quantity = UInt16(quantity);
        header.canvasName = pascalText(fCanvasCopy.name);
        header.resolution = UInt16(fCanvasCopy.resolution);
        header.mirror = fCanvasCopy.mirror;
        header.color = fCanvasCopy.color;
        header.tone = UInt16(fCanvasCopy.tone);
        header.pageHeight = fPageHeight;
        header.pageWidth = fPageWidth;
        header.widthInches = fWidthInches;
        header.heightInches = fHeightInches;
        header.previewMode = UInt16(getAppMode());
        // The page is never the current picture's job (the preview window shows a page mode); in print modes 2
        // and 3 the job names its page among the pages of the pictures, marked or all.
        const SInt16 printMode = CanvasBeingPrinted().printMode;
        UInt16 pageNumber = 0, pageTotal = 0;
        if (printMode == 2 || printMode == 3) {
            const long frames = GetNumberNodes();
            const long pictures = input == nullptr ? 0
                                  : printMode == 3 ? input->GetNumberOfFiles()
                                                   : input->GetNumberOfMarkedImages();
            // A negative page is raised to 0 first, because -1 would turn into 65535 in the
            // unsigned field.
            pageNumber = UInt16(std::max<SInt16>(fCurrentPage, 0));
            // Rounds up: 10 pictures on a page of 4 frames give (10 + 3) / 4 = 3 pages. A page
            // without frames gives 0 instead of a division by zero.
            pageTotal = frames > 0 ? UInt16((pictures + frames - 1) / frames) : UInt16(0);
        }
        header.jobInfo = MakeJobInfo(false, pageNumber, pageTotal);
        if (gCurrentPrintHandler != nullptr)
            SetJobInfoCustomer(header.jobInfo, gCurrentPrintHandler->GetCustomerID().View());
        // Full size and zeroed from the start, because the input handler writes through a bare
        // pointer without a length. Without a handler the zeroed buffer goes into the trailer.
        std::vector<UInt8> customer(kCustomerBufferSize, 0);
        if (input != nullptr) {
            CStr255_AC package;
            input->GetPackageName(package);
            header.packageName = package.ToString();
            input->GetCurrentCustomerBuffer(reinterpret_cast<char*>(customer.data()));
        }

        // The objects go first, into a buffer of their own: the page's first picture, whose customer's database
        // record the header carries, is known once the frames have taken their pictures.
        CBufferStream_AC objects;
        // The 0 says that no picture is given, so the frames settle their own. This call also
        // fills fCopies for the next line and fLastPictureName for the publishing below.
        WriteViewObjects(&objects, 0);
        // fCopies keeps the order of copying, so its front is the first picture the page showed; a
        // page without pictures passes 0.
        FillJobFirstPictureFields(header, fCopies.empty() ? SInt16(0) : fCopies.front().first);

        CBufferStream_AC stream;
        WriteJobHeader(&stream, header);
        WriteNoSubJob(&stream);
        stream.WriteBytes(objects.GetBuffer().data(), objects.GetSize());
        // The extra zero byte ends the text even when the path fills all kCurrentPathSize bytes.
        std::vector<char> path(kCurrentPathSize + 1, 0);
        if (input != nullptr)
            input->GetCurrentPath(path.data());
        WriteJobTrailer(&stream, std::string(path.data()), header.specialPrintToFile, customer);

        SInt16 ref = 0;
        FailOSErr(FSpOpenDF(&temp, fsWrPerm, &ref));
        long count = long(stream.GetBuffer().size());
        OSErr err = FSWrite(ref, &count, stream.GetBuffer().data());
        // The file is closed before any error is raised, so it is not still open when the handler
        // below deletes it. The write's error goes before the one from closing.
        const OSErr closed = FSClose(ref);
        FailOSErr(err != noErr ? err : closed);
        // Flushed before the file gets its final name, so the job's data is written out ahead of
        // the name the processor will find.
        FailOSErr(FlushVol(nullptr, server.printJobsVRefNum));
    } catch (...) {
        FSpDelete(&temp);
        throw;
    }
    if (PublishJobFile(temp, priority, fJobCounter, PrintMode(), fLastPictureName, pascalText(fCanvasCopy.name),
                       secondsNow()) != noErr) {
        DisplayNormalMessage("SaveJobFile: Unable to write to job file name to disk!!!");
        // The counter moves on after a failed publishing too, so the next job does not come with
        // the same number.
        ++fJobCounter;
        return false;
    }
    ++fJobCounter;
    return true;
}

// Settles the picture, and the template that suits it, before anything is written. Packages and
// orders use the caller's firstImage; otherwise the page view supplies its next picture, except in
// print mode 1, where 0 leaves the choice to the frames. With orientation matching on and any
// other print mode, a fitting twin page writes in place of this one.
tSubJobWritten TDropView::WriteAsSubJob(CStream_AC* stream, TPrintView& page, SInt16 firstImage) {
    const tNewOneUpPrefStruct& oneUp = *getMyNewOneUpPrefs();
    const SInt16 what = printWhat();
    const bool printsGivenImage = what >= 3 && what <= 6; // packages and orders
    const SInt16 printMode = page.PrintMode();
    SInt16 image = 0;
    TDropView* written = this;
    // Owns the twin until the sub-job is written. The pointer above may refer to it, so it must
    // live to the end of the function.
    std::unique_ptr<TDropView> twin;
    if (oneUp.matchTemplateOrientation != 0 && printMode != 1) {
        image = printsGivenImage ? firstImage : page.GetNextCKImageFile();
        twin = SwapViewsIfNecessary(currentDropTemplate(), image);
        if (twin != nullptr)
            written = twin.get();
    } else {
        image = printsGivenImage ? firstImage : printMode == 1 ? SInt16(0) : page.GetNextCKImageFile();
    }
    // The view's own canvas goes along; the canvas being printed serves only a view that has none.
    const tNewCanvasSizesVersion14* canvas = page.GetCanvas();
    return written->WriteSubJob(stream, image, true, canvas != nullptr ? *canvas : CanvasBeingPrinted());
}

// Passes settleIndex as false, so the given picture goes into each frame and node unchanged, where
// WriteAsSubJob lets the frames settle it.
tSubJobWritten TDropView::WriteAsSubJobNew(CStream_AC* stream, SInt16 imageIndex) {
    return WriteSubJob(stream, imageIndex, false, CanvasBeingPrinted());
}

// Writes the sub-job's head and objects, then gathers what they left behind for the caller: the
// last picture's reference and name, and the input list's current path.
tSubJobWritten TDropView::WriteSubJob(CStream_AC* stream, SInt16 image, bool settleIndex,
                                      const tNewCanvasSizesVersion14& canvas) {
    const tNewOneUpPrefStruct& oneUp = *getMyNewOneUpPrefs();
    tSubJobHeader head;
    head.widthInches = fWidthInches;
    head.heightInches = fHeightInches;
    // The head has one byte for this flag, so only the low eight bits of the preference are kept.
    head.oneUpFlag = UInt8(oneUp.matchOrientation & 0xFF);
    head.oneUpOption1 = UInt16(oneUp.rotateDirection);
    head.oneUpOption2 = UInt16(oneUp.defaultResizeMode);
    WriteSubJobHead(stream, head);
    // Keyed frames write their keying for the canvas being printed.
    fCanvasCopy = canvas;
    WriteObjects(stream, image, settleIndex);

    tSubJobWritten result;
    result.written = true;
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    result.picture = FSSpec{server.imagesVRefNum, server.imagesDirID, {0}};
    setPascal(result.picture.name, sizeof result.picture.name, "No File");
    // WriteObjects clears this name when it starts, so an empty one means that this sub-job showed
    // no picture. The "No File" entry in the images folder then stands.
    if (!fLastPictureName.empty()) {
        result.picture = fLastReference;
        result.pictureName = fLastPictureName;
    }
    TNELVFileHandler* input = getCurrentInputHandler();
    // The path is asked for only when this run copied a picture; otherwise currentPath keeps its
    // default.
    if (!fCopies.empty() && input != nullptr) {
        std::vector<char> path(kCurrentPathSize + 1, 0);
        input->GetCurrentPath(path.data());
        result.currentPath = path.data();
    }
    return result;
}

// Loads the template into a page that lives for this call only and puts the given picture into its
// frames. An empty page raises fnfErr, so the caller's job fails as a whole.
tSubJobWritten WriteTemplateFileSubJob(const FSSpec& dropTemplate, CStream_AC* stream, SInt16 imageIndex) {
    TDropView page;
    page.DrawViews(CLongRect_AC(0, 0, 100, 100), dropTemplate, true);
    // A template that is missing or unreadable has shown its message; the job is not written without its sub-job.
    if (page.Objects().GetSize() == 0)
        FailOSErr(fnfErr);
    return page.WriteAsSubJobNew(stream, imageIndex);
}

tSubJobWritten WriteTemplateSubJob(TDropView* page, TPrintView& view, CStream_AC* stream, SInt16 firstImage) {
    if (page == nullptr && templateMode(getAppMode()))
        page = PreviewWindowPage();
    if (page != nullptr)
        return page->WriteAsSubJob(stream, view, firstImage);
    // Without the preview window the page view's own template stands in for the drag-and-drop page.
    TDropView standIn;
    standIn.fWidthInches = view.fWidthInches;
    standIn.fHeightInches = view.fHeightInches;
    standIn.fPageWidth = view.fPageWidth;
    standIn.fPageHeight = view.fPageHeight;
    const CList_AC& objects = view.Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        standIn.AddObject(static_cast<TLayoutObject*>(objects.At(i))->Clone());
    return standIn.WriteAsSubJob(stream, view, firstImage);
}

// Draws the page into one offscreen, but only when its attribute object has the as-is flag set.
// Null means that nothing was composed: no page, no such object, a cleared flag or no picture to
// show.
GWorldPtr ComposeOneUpPage(TDropView* page, TPrintView& view) {
    const TLayoutObject* attribute = page != nullptr ? page->AttributeObjectExists() : nullptr;
    if (attribute == nullptr || static_cast<const TAttributeObject*>(attribute)->fAsIsFlag == 0)
        return nullptr;
    // Raised to at least 1, while a larger count is kept. This comes before the picture is looked
    // up, so it holds even when null is returned further down.
    view.fPlacedImages = std::max<SInt16>(view.fPlacedImages, 1);
    TNELVFileHandler* input = getCurrentInputHandler();
    const bool preview = input != nullptr && input->IsPrintPreview();
    if (view.PrintMode() == 1)
        return page->Draw4Printing(preview, false);
    const SInt16 image = view.GetNextCKImageFile();
    if (input == nullptr || image < 1 || input->ImageAt(image) == nullptr)
        return nullptr;
    // The twin is destroyed on leaving this statement, after its drawing is done.
    if (std::unique_ptr<TDropView> twin = SwapViewsIfNecessary(currentDropTemplate(), image))
        return twin->Draw4PrintingWithFileToPrint(preview, false, image);
    return page->Draw4PrintingWithFileToPrint(preview, false, image);
}

// Gives a new page from the partner template that suits the picture's orientation, owned by the
// caller. Null means to go on with the page at hand: matching is off, the template has no name,
// there is no such picture, or no partner is named, found or filled with objects.
std::unique_ptr<TDropView> SwapViewsIfNecessary(const FSSpec& dropTemplate, SInt16 image) {
    if (getMyNewOneUpPrefs()->matchTemplateOrientation == 0 || dropTemplate.name[0] == 0)
        return nullptr;
    TNELVFileHandler* input = getCurrentInputHandler();
    TImageFileObject* picture = input != nullptr && image >= 1 ? input->ImageAt(image) : nullptr;
    if (picture == nullptr)
        return nullptr;
    // Only the name is changed below, so the partner is looked for in the same folder as the
    // template.
    FSSpec twin = dropTemplate;
    CStr255_AC name;
    if (!PartnerTemplateName(CStr255_AC(ConstStr255Param(twin.name)), picture->GetOrientation(), name))
        return nullptr;
    setPascal(twin.name, sizeof twin.name, name.ToString());
    if (!IsExistingFile(twin) && !IsExistingTemplateFile2(twin))
        return nullptr;
    auto page = std::make_unique<TDropView>();
    page->DrawViewsNoProgress(CLongRect_AC(0, 0, 100, 100), twin);
    // A page without objects is turned down, since using it would print an empty page in place of
    // the template at hand.
    if (page->Objects().GetSize() == 0)
        return nullptr;
    return page;
}

// Here the index is only a starting value: WriteObjects may replace it frame by frame, and the
// last one used comes back.
SInt16 TDropView::WriteViewObjects(CStream_AC* stream, SInt16 imageIndex) {
    return WriteObjects(stream, imageIndex, true);
}

// Here the index is final: each frame and node gets this picture, and one below 1 makes them "No
// File" entries.
SInt16 TDropView::WriteViewObjectsNew(CStream_AC* stream, SInt16 imageIndex) {
    return WriteObjects(stream, imageIndex, false);
}

// Writes the object count, then the objects in list order. Other objects have their text or
// category settled and are written at once. Image frames and nodes first settle their picture,
// have it copied at most once per run and then carry the reference to the copy. The index runs on
// from frame to frame and is returned as the last one left it.
SInt16 TDropView::WriteObjects(CStream_AC* stream, SInt16 index, bool settleIndex) {
    TNELVFileHandler* input = getCurrentInputHandler();
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    const CList_AC& objects = Objects();
    // The count goes ahead of the objects, so each object in the list has to write itself; leaving
    // one out would make the count too high.
    WriteJobObjectCount(stream, UInt32(objects.GetSize()));
    // Cleared for each run, so the names and copies speak of this run alone. fLastReference is
    // kept, as a frame without a picture takes its volume and folder.
    fStampFileName.clear();
    fLastPictureName.clear();
    fCopies.clear();
    const SInt16 mode = getAppMode();
    const SInt16 printMode = CanvasBeingPrinted().printMode;
    const bool matchOrientation = getMyNewOneUpPrefs()->matchTemplateOrientation != 0;
    const FSSpec spoolFolder{server.spoolVRefNum, server.spoolDirID, {0}};
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        if (gProgressIndicator != nullptr) {
            gProgressIndicator->Continue(0);
            gProgressIndicator->SetStatus(CStr255_AC("Writing Object"));
        }
        auto* object = static_cast<TLayoutObject*>(objects.At(i));
        if (object->fType != kImageObjectType && object->fType != kNodeObjectType) {
            object->SetConstants();
            if (object->fType == kFileOverlayObjectType)
                static_cast<TFileOverlayObject*>(object)->SetCurrentCategory(spoolFolder);
            else if (object->fType == kGroupPhotoObjectType)
                static_cast<TGroupPhotoObject*>(object)->SetCurrentCategory(spoolFolder);
            else if (object->fType == kStampObjectType) {
                // A stamp carries the text it prints in its record; a file-name stamp the name of the picture
                // written last, none before any picture.
                auto& stamp = *static_cast<TStampObject*>(object);
                if (stamp.fStringNumber == TStampObject::kStampFileName)
                    stamp.SetFileName(index == -1 ? CStr255_AC()
                                                  : stamp.GetFileNameStampString(CStr255_AC(fStampFileName)));
                else
                    stamp.SetFileName(stamp.GetStringToDraw4Printing());
            } else if (object->fType == kEditTextObjectType || object->fType == kDatabaseObjectType) {
                // The resolved text replaces the object's own before the record is written, so the
                // job carries the finished words.
                auto& text = *static_cast<TTextObject*>(object);
                CStr255_AC resolved;
                text.GetStringToDraw(resolved, true);
                text.fText = resolved;
            }
            object->WriteToNew(stream);
            continue;
        }
        // A node's picture is the one of its first frame.
        auto ownPicture = [&]() -> SInt16 {
            return object->fType == kImageObjectType ? static_cast<TImageObject*>(object)->GetImageToPrint()
                                                     : static_cast<TNodeViewObject*>(object)->GetNextImageFile();
        };
        // Without settling, or for kinds above cPrint_Order, the index stays as it was given.
        if (settleIndex && printWhat() <= cPrint_Order) {
            if (mode == 3 || (templateMode(mode) && !matchOrientation)) {
                // Mode 3 and print mode 1 ask each frame for its own picture. Otherwise only an
                // index of 0 does: if the first frame answers 7, the index becomes 7 and the later
                // frames show picture 7 too.
                if (index == 0 || mode == 3 || printMode == 1)
                    index = ownPicture();
            } else if (matchOrientation && templateMode(mode) && printMode == 1) {
                // With orientation matching on, the frames choose for themselves only in print
                // mode 1. In the other print modes the template was picked to suit the given
                // picture, so that picture has to stay.
                index = ownPicture();
            }
            // In this mode the print handler's picture overrides whatever was settled above.
            if (gPrintAllOrderMode && gCurrentPrintHandler != nullptr)
                index = gCurrentPrintHandler->GetImageNumberToPrint2();
        }
        FSSpec reference = fLastReference;
        FSSpec source{};
        if (index < 1) {
            // The volume and folder of the image before stay, as the processor expects.
            setPascal(reference.name, sizeof reference.name, "No File");
        } else {
            source = listFile(input, index);
            if (input != nullptr)
                input->SetCurrentFile(index);
            // Taken from the operator's own file and not from the copy, whose name may differ, so
            // stamps and the job's name show the original.
            fStampFileName = pascalText(source.name);
            fLastPictureName = fStampFileName;
            // With frames showing pictures 4, 7 and 4, the third finds the entry for 4 and reuses
            // its copy.
            auto copied = std::find_if(fCopies.begin(), fCopies.end(), [&](const auto& c) { return c.first == index; });
            if (copied != fCopies.end()) {
                reference = copied->second;
            } else {
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->SetStatus(CStr255_AC("Copying Image"));
                // A copy never takes the name of another copy (a waiting job may still need it): when no free
                // name is left the copy fails, and so does the job.
                FSSpec copy{};
                FailOSErr(CopyImageForJob(source, server.imagesVRefNum, server.imagesDirID, &copy));
                // Entered only after the copy has succeeded, so each entry stands for a finished
                // file.
                fCopies.emplace_back(index, copy);
                reference = copy;
                if (input != nullptr)
                    input->SetCurrentPathForFile(source);
            }
            // Set for a reused copy and a new one alike, so the reference points into the images
            // folder either way.
            reference.vRefNum = server.imagesVRefNum;
            reference.parID = server.imagesDirID;
            // Set only for a real picture, so a "No File" entry never becomes the reference that
            // later frames start from.
            fLastReference = reference;
        }
        if (object->fType == kImageObjectType) {
            auto& frame = *static_cast<TImageObject*>(object);
            ::SetImageFSSpec(frame, reference, input);
            if (input != nullptr)
                input->PostProcessFile(index);
            // The record goes first and a composite frame's keying settings directly behind it,
            // the same order as inside a node.
            frame.WriteToNew(stream);
            if (frame.fComposite)
                ::WriteChromaKeySettings(frame, stream, fCanvasCopy.resolution, nullptr, input);
        } else {
            WriteNodeForDragAndDrop(*static_cast<TNodeViewObject*>(object), reference, stream, index);
        }
    }
    return index;
}

// Writes the node's record, the count of its objects and then the objects, all with the one
// picture the caller has settled. It changes the node's objects on the way: frames take the
// reference, and stamps and database fields their resolved text.
void TDropView::WriteNodeForDragAndDrop(TNodeViewObject& node, const FSSpec& reference, CStream_AC* stream,
                                        SInt16 index) {
    TNELVFileHandler* input = getCurrentInputHandler();
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    const FSSpec spoolFolder{server.spoolVRefNum, server.spoolDirID, {0}};
    node.SetConstants();
    // The record goes out before fNodeFile is pointed at the station's nodes folder, so that
    // change is not in it.
    node.WriteToNew(stream);
    const FSSpec folder = StationNodesFolder();
    node.fNodeFile.vRefNum = folder.vRefNum;
    node.fNodeFile.parID = folder.parID;
    // The node's objects as the operator arranged them on the page. A node without a picture is written without
    // them, unless a group photo of its own gives it something to print.
    TDropView* nodePage = GetNodeDropView(&node);
    // Null when the node has no page; the count is then 0 and neither loop below touches the
    // pointer.
    const CList_AC* objects = nodePage != nullptr ? &nodePage->Objects() : nullptr;
    UInt32 count = objects != nullptr ? UInt32(objects->GetSize()) : 0;
    // This is the name WriteObjects gives a frame without a picture, so the two texts must stay
    // the same.
    if (pascalText(reference.name) == "No File") {
        bool groupPhoto = false;
        for (ArrayIndex_AC i = 1; objects != nullptr && i <= objects->GetSize(); ++i)
            groupPhoto = groupPhoto || static_cast<TLayoutObject*>(objects->At(i))->fType == kGroupPhotoObjectType;
        if (!groupPhoto)
            count = 0;
    }
    // Written even when it is 0, because a count belongs behind each node's record.
    WriteJobObjectCount(stream, count);
    // Runs to the count just written and not to the list's size, so the records that follow agree
    // with it.
    for (ArrayIndex_AC i = 1; i <= ArrayIndex_AC(count); ++i) {
        auto* object = static_cast<TLayoutObject*>(objects->At(i));
        switch (object->fType) {
        case kImageObjectType:
            ::SetImageFSSpec(*static_cast<TImageObject*>(object), reference, input);
            if (input != nullptr)
                input->PostProcessFile(index);
            break;
        case kStampObjectType: {
            auto& stamp = *static_cast<TStampObject*>(object);
            // The node's picture is made the current one before the stamp is asked for its text,
            // so a text that depends on the picture speaks of this one.
            if (index > 0 && input != nullptr)
                input->SetCurrentFile(index);
            stamp.SetFileName(index == -1 ? CStr255_AC() : stamp.GetStringToDraw4Printing());
            break;
        }
        case kDatabaseObjectType: {
            // Editable texts keep the text they show on the page; a database field is looked up now.
            auto& text = *static_cast<TTextObject*>(object);
            CStr255_AC resolved;
            text.GetStringToDraw(resolved, true);
            text.fText = resolved;
            break;
        }
        case kNodeObjectType:
            // A node inside the node's file is written as any node of a job is, with its own file's objects: its
            // record alone would leave the job without the count the reader expects after it.
            static_cast<TNodeViewObject*>(object)->FindImageInNodeAndSetFSSpec(reference, stream, index, true);
            // Goes on with the next object, past the shared writing below, because the call above
            // has already written the nested node.
            continue;
        default:
            break;
        }
        object->SetConstants();
        if (object->fType == kFileOverlayObjectType)
            static_cast<TFileOverlayObject*>(object)->SetCurrentCategory(spoolFolder);
        else if (object->fType == kGroupPhotoObjectType)
            static_cast<TGroupPhotoObject*>(object)->SetCurrentCategory(spoolFolder);
        object->WriteToNew(stream);
        // The resolution comes from fCanvasCopy, which FillInImageFSSpec4BGPrinting and
        // WriteSubJob both set before any object is written.
        if (object->fType == kImageObjectType && static_cast<TImageObject*>(object)->fComposite)
            ::WriteChromaKeySettings(*static_cast<TImageObject*>(object), stream, fCanvasCopy.resolution, nullptr,
                                     input);
    }
}
