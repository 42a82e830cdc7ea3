// What the input handler does around printing: it remembers the pictures a print used and, once the print has
// gone out, saves, deletes, removes or unmarks them as the printing settings say; it posts the print a capture
// asked for; and it runs the customer batches of school photography (every picture's order, the canvas for every
// customer of a folder, every customer's yearbook photo).
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TWindow.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Carries out what follows a print and runs the customer batches. While printing, PostProcessFile
// collects list positions in fSaveList and fRemoveList; SavePrintedFiles later acts on them by the
// printing settings and replaces both lists with empty ones. Those positions hold only as long as
// the image list keeps its order. The batches refill or walk the same image list and send requests
// to InputPrint, while customer data comes through the installed InputCustomerCalls. The canvas
// batch also changes shared preferences for its duration and puts them back at its end.
constexpr CommandNumber kPrintCommand = 178;
constexpr IDType kPreviewWindowID = FOUR_CHAR_CODE("prev");
constexpr IDType kUtilitiesWindowID = FOUR_CHAR_CODE("util");
constexpr SInt16 kPrintErrorAlert = 1078;
constexpr SInt16 kStopBatchItem = 2;
constexpr SInt16 kGroupPhotoCount = 10;
constexpr SInt16 kChooseSittingFolderPrompt = 41;
constexpr SInt16 kCustomerPreviewMode = 4;

const InputCustomerCalls& Calls() {
    return GetInputCustomerCalls();
}

bool ConfirmDatabase() {
    // The fallback is false, so without an answer from the database window the batches that ask
    // for it do not print.
    return ReadOr("InputCustomerCalls.confirmDatabaseWindow", Calls().confirmDatabaseWindow, false);
}

FSSpec SpecOf(const TImageFileObject* image) {
    // A missing image or one without a file gives a zeroed spec, whose empty name LiesInHotFolder
    // relies on to recognise it.
    FSSpec spec{};
    if (image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

// The positions of a list of printed pictures, highest first, each once.
std::vector<SInt16> HighestFirst(const CLongintList_AC& list) {
    std::vector<SInt16> positions;
    for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
        positions.push_back(SInt16(list.At(i)));
    // Sorting has to come first, because unique drops only equal neighbours: 3, 7, 3, 5 becomes 7,
    // 5, 3, 3 and then 7, 5, 3.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

bool Contains(const CLongintList_AC& list, long value) {
    for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
        if (list.At(i) == value)
            return true;
    return false;
}

// The folder of a reference as the customer walks take it: its volume and the folder's own ID in parID.
FSSpec FolderOf(SInt16 vRefNum, SInt32 dirID) {
    FSSpec folder{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;
    return folder;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // Only the letters a to z change; accented characters keep their bytes and so must match
    // exactly.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// The group photo file of that number in the folder (any case), if there is one.
bool FindGroupPhoto(const FSSpec& folder, SInt16 n, FSSpec& found) {
    // Only the volume and parID of `folder` are read, so the spec of any picture in the folder
    // will do. The whole name has to match, which keeps number 1 from taking "Group Photo 10".
    const std::string wanted = "GROUP PHOTO " + std::to_string(n);
    CInfoPBRec info{};
    if (readFolderItself(folder.vRefNum, folder.parID, nullptr, &info) != noErr)
        return false;
    for (SInt16 i = 1; i <= SInt16(info.dirInfo.ioDrNmFls); ++i) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, i, name, &pb) != noErr || IsFolder(pb))
            continue;
        FSSpec spec{};
        if (FSMakeFSSpec(folder.vRefNum, folder.parID, name, &spec) != noErr)
            continue;
        if (Upper(GetFullFileName(spec).View()) == wanted) {
            found = spec;
            return true;
        }
    }
    return false;
}

} // namespace

// Print follow-up

void TNELVFileHandler::PostProcessFile(SInt16 index) {
    // Positions start at 1, so a lower one stands for no picture and is recorded in neither list.
    if (index < 1)
        return;
    AddFileToSaveList(index);
    AddFileToRemoveList(index);
}

void TNELVFileHandler::AddFileToSaveList(SInt16 index) {
    const tPrintingPrefs* printing = getMyPrintingPrefs();
    // A position is noted for saving only if the setting is on and a sitting is running at this
    // moment, and only once however often the picture is printed.
    if (printing != nullptr && printing->saveToSitting != 0 && fStartSitting && !Contains(*fSaveList, index))
        fSaveList->InsertLast(index);
}

void TNELVFileHandler::AddFileToRemoveList(SInt16 index) {
    // No setting is consulted here: deleting, removing and unmarking all work from this list, and
    // SavePrintedFiles decides among them later.
    if (!Contains(*fRemoveList, index))
        fRemoveList->InsertLast(index);
}

bool TNELVFileHandler::LiesInHotFolder(SInt16 index) const {
    const FSSpec picture = SpecOf(ImageAt(index));
    // Only pictures directly in the hot folder count, as the parent directory must be the folder
    // itself; one in a subfolder has another parID. An image without a file answers false.
    return picture.name[0] != 0 && picture.vRefNum == fHotFolderSpec.vRefNum && picture.parID == fHotFolderSpec.parID;
}

void TNELVFileHandler::SavePrintedFiles(bool wasPreview) {
    // A preview saves, deletes, removes and unmarks nothing, whatever the settings say; the call
    // then merely empties the two lists. Missing preferences switch all four actions off.
    const tPrintingPrefs* printing = getMyPrintingPrefs();
    const tInputPrefs* input = getMyInputPrefs();
    const bool save = printing != nullptr && printing->saveToSitting != 0;
    const bool remove = printing != nullptr && printing->removePrinted != 0;
    const bool unmark = printing != nullptr && printing->unmarkPrinted != 0;
    bool deleteAfter = printing != nullptr && printing->deletePrinted != 0;

    // Saving comes before any deletion or removal, because fSaveList holds positions that would
    // point to other pictures once entries have left the list.
    if (save && fStartSitting && !wasPreview && input != nullptr && input->sourceKind == kFileSourceKind)
        SavePrintedIntoSittingFolder();

    // The printed pictures by object, highest position first: a deletion or removal moves the positions above it.
    std::vector<TImageFileObject*> printed;
    for (const SInt16 index : HighestFirst(*fRemoveList))
        if (TImageFileObject* image = ImageAt(index))
            printed.push_back(image);
    // Positions are looked up anew for each picture, since earlier deletions may have moved it; a
    // result below 1 means the picture is no longer listed.
    const auto positionOf = [this](const TImageFileObject* image) { return SInt16(fFileList->GetEqualItemNo(image)); };
    if (!wasPreview && deleteAfter && !printed.empty()) {
        // During a sitting only the printed pictures that lie in the hot folder are the sitting's own and deleted
        // without asking; a picture from any other folder is the operator's file and stays (it is removed from the
        // list instead when that is asked for).
        std::vector<TImageFileObject*> kept;
        for (TImageFileObject* image : printed) {
            const SInt16 index = positionOf(image);
            if (fStartSitting && !LiesInHotFolder(index))
                kept.push_back(image);
            else if (DeleteImage(index, false) != noErr && positionOf(image) > 0)
                kept.push_back(image);
        }
        // During a sitting, pictures that were kept clear the flag and so open the way to the
        // removal below. Outside a sitting the flag stays set, and pictures that could not be
        // deleted remain in the list.
        if (fStartSitting && !kept.empty())
            deleteAfter = false;
        // From here on only surviving pictures may be touched; the deleted ones must not be
        // reached through the old pointers.
        printed = kept;
    }
    if (!deleteAfter && !wasPreview && remove) {
        fFileList->Changed(kPrintedLeaving, fFileList.get());
        for (TImageFileObject* image : printed)
            RemoveImageFromList(positionOf(image));
        fFileList->Changed(kPrintedLeft, fFileList.get());
        fFileList->Changed(kImagesRemoved, fFileList.get());
        // The removed pictures have left the list, so emptying the vector keeps the unmarking step
        // away from them.
        printed.clear();
    }
    fSaveList = std::make_unique<CLongintList_AC>();

    if (!wasPreview && unmark && GetNumberOfMarkedImages() > 0) {
        for (TImageFileObject* image : printed) {
            if (positionOf(image) < 1)
                continue;
            image->MarkImage(false);
            fFileList->Changed(kImageMarkChanged, image);
        }
    }
    fRemoveList = std::make_unique<CLongintList_AC>();
}

void TNELVFileHandler::CheckIfNeedToPrint() {
    if (!fNeedToPrint || gApplication == nullptr)
        return;
    // The request stays pending until the preview window exists and is the active one, so the
    // check has to be repeated. The flag is cleared only after posting, which gives one print per
    // request.
    TWindow* preview = FindWindowWithIdentifier(kPreviewWindowID);
    if (preview == nullptr || gApplication->GetActiveWindow(false) != preview)
        return;
    gApplication->PostCommand(new TPostViewMenuCommand(preview, kPrintCommand, 60));
    fNeedToPrint = false;
}

// Customer batches

void TNELVFileHandler::PrintAllOrders() {
    if (GetNumberOfFiles() == 0 || !ConfirmDatabase())
        return;
    const tPrintingPrefs* printing = getMyPrintingPrefs();
    if (printing != nullptr && printing->confirmGroupPhotos != 0) {
        const FSSpec first = SpecOf(ImageAt(1));
        // With no group photo in the folder this stays 0 and the batch goes on. If one is found
        // but no dialog can be shown, the answer counts as a cancel and nothing is printed.
        OSType last = 0;
        for (SInt16 n = 1; n <= kGroupPhotoCount; ++n) {
            FSSpec photo{};
            if (!FindGroupPhoto(first, n, photo))
                continue;
            tChoiceAnswer preset;
            preset.text = CStr255_AC(("GROUP PHOTO " + std::to_string(n)).c_str());
            preset.file = photo;
            const auto& pose = GetInputHandlerCalls().poseWindow;
            last = pose ? pose(kGroupPhotoConfirmWindow, preset, CStr255_AC()).dismisser : FOUR_CHAR_CODE("cncl");
        }
        if (last == FOUR_CHAR_CODE("cncl"))
            return;
    }
    const SInt16 count = GetNumberOfFiles();
    InputProgress progress(count, kSavingSettingsProgressView, CStr255_AC("Printing All Orders"));
    for (SInt16 n = 1; n <= GetNumberOfFiles(); ++n) {
        TImageFileObject* image = ImageAt(n);
        progress.SetFileName(image != nullptr ? image->GetFileName() : CStr255_AC());
        // A fresh, zeroed buffer for every picture, so no order data carries over from the one
        // before. The request only points to it, so it has to outlive the InputPrint call.
        std::array<char, kStudentOrderBytes> order{};
        if (image != nullptr && ReadOr("InputCustomerCalls.readStudentOrderFile", Calls().readStudentOrderFile, false,
                                       SpecOf(image), order.data())) {
            InputPrintRequest request;
            request.what = 2;
            request.order = order.data();
            request.imageNumber = n;
            request.everyOrder = true;
            // The alert appears only after a failed print; stopping ends the batch, while any
            // other button moves on to the next picture.
            if (InputPrint(request) != 0 && Alert(kPrintErrorAlert, nullptr) == kStopBatchItem)
                break;
        }
        progress.Advance();
    }
}

bool TNELVFileHandler::PrintCanvasForCustomer() {
    const tPrinterType printerType = getMyPrinterType();
    const SInt16 canvasNumber = getMyCanvasSize();
    UInt32 now = 0;
    GetDateTime(&now);
    tChoiceAnswer preset;
    preset.number1 = SInt32(now);
    preset.box2 = true; // 'rad1': by name
    tChoiceAnswer answer;
    bool haveCanvas = false;
    tNewCanvasSizesVersion14 canvas{};
    const auto& pose = GetInputHandlerCalls().poseWindow;
    // The dialog returns with the operator's own entries when the chosen printer has no canvas,
    // and the loop ends only with a usable canvas or a dismissal other than OK.
    for (;;) {
        answer = pose ? pose(kCanvasForCustomerWindow, preset, CStr255_AC()) : tChoiceAnswer{};
        if (answer.dismisser != FOUR_CHAR_CODE("ok  "))
            break;
        // The range is tested before the canvas is looked up, so neither lookup sees a printer
        // type outside 1 to kMaxPrinterType.
        if (printerType < 1 || printerType > kMaxPrinterType || getThePrinterCanvas(printerType) == nullptr) {
            DisplayNormalMessage("What happened");
            preset = answer;
            continue;
        }
        GetCanvas(printerType, canvasNumber, &canvas);
        haveCanvas = true;
        break;
    }
    if (!haveCanvas)
        return false;
    const bool perCustomer = answer.box1;
    const bool byName = answer.box2;
    // The date passes through the dialog as a signed number and is cast back here: 3,000,000,000
    // seconds travels as -1,294,967,296 and returns unchanged.
    const UInt32 cutOff = UInt32(answer.number1);

    tInputPrefs* input = getMyInputPrefs();
    if (input == nullptr)
        return false;
    // The operator's mode is kept so it can be restored. It is off while the folder is listed and
    // the info files are prepared, and it is put back before the database question, since a
    // refusal there returns at once.
    const SInt16 customerMode = input->schoolPhotography;
    input->schoolPhotography = 0;
    SInt32 folderID = fCurrentSpec.parID;
    // The current spec may name a folder, whose own directory ID is then needed, or a picture,
    // whose parID already is the folder. An empty name also leaves parID as the folder.
    if (fCurrentSpec.name[0] != 0) {
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncName(fCurrentSpec.vRefNum, fCurrentSpec.parID, fCurrentSpec.name, &pb) == noErr &&
            IsFolder(pb))
            folderID = pb.dirInfo.ioDrDirID;
    }
    PutFilesInList(fCurrentSpec.vRefNum, folderID, true);
    CreateInfoFile4FilesInDirectoryNew();
    ClearFileList();
    input->schoolPhotography = customerMode;
    if (!ConfirmDatabase())
        return false;

    // From here two shared preferences are changed, the preview mode and the school mode. Both are
    // restored after the loop, so any new exit in between has to restore them as well.
    tPreviewPrefStruct* previewPrefs = getMyPreviewPrefs();
    const SInt16 previewMode = previewPrefs != nullptr ? previewPrefs->defaultPreviewMode : 0;
    if (previewPrefs != nullptr)
        previewPrefs->defaultPreviewMode = kCustomerPreviewMode;
    input->schoolPhotography = perCustomer ? 1 : 0;

    const FSSpec folder = FolderOf(fCurrentSpec.vRefNum, fCurrentSpec.parID);
    CStr255_AC customer;
    do {
        // The list is emptied for each pass so that pictures of the previous customer are not
        // printed again with the next one.
        ClearFileList();
        if (input->schoolPhotography != 0) {
            // The previous name goes in and the next one comes out, starting from an empty name;
            // an empty answer ends the batch. Without the per-customer choice the loop body runs
            // once for the whole folder.
            customer = ReadOr("InputCustomerCalls.nextCustomer", Calls().nextCustomer, CStr255_AC(), customer, folder,
                              byName, cutOff);
            if (customer.IsEmpty())
                break;
            // The camera handler learns the customer before the folder is read, so the new name is
            // already in place during the fill.
            if (TCameraHandler* camera = getCurrentCameraHandler())
                camera->SetCurrentStudent(customer);
        }
        PutFilesInList(fCurrentSpec.vRefNum, fCurrentSpec.parID, false);
        InputPrintRequest request;
        request.what = 0;
        request.canvas = &canvas;
        request.printerType = printerType;
        // In this mode a customer with 3 pictures gives one request that names no picture; in the
        // others it gives three, for pictures 1, 2 and 3.
        if (canvas.printMode == 3) {
            InputPrint(request);
        } else {
            // Each print takes the picture its counter stands at, so that every picture of the customer is printed
            // (asking for picture 1 each time would print the first one over and over).
            for (SInt16 n = 1; n <= GetNumberOfFiles(); ++n) {
                request.imageNumber = n;
                InputPrint(request);
            }
        }
    } while (input->schoolPhotography != 0);

    if (previewPrefs != nullptr)
        previewPrefs->defaultPreviewMode = previewMode;
    input->schoolPhotography = customerMode;
    return true;
}

void TNELVFileHandler::CreateInfoFile4FilesInDirectory() {
    CreateInfoFiles(false);
}

void TNELVFileHandler::CreateInfoFile4FilesInDirectoryNew() {
    // Differs from CreateInfoFile4FilesInDirectory only in also moving the date of info files that
    // already exist.
    CreateInfoFiles(true);
}

void TNELVFileHandler::CreateInfoFiles(bool followNewestImage) {
    const FSSpec folder = FolderOf(fCurrentSpec.vRefNum, fCurrentSpec.parID);
    for (SInt16 n = 1; n <= GetNumberOfFiles(); ++n) {
        TImageFileObject* image = ImageAt(n);
        if (image == nullptr)
            continue;
        const FSSpec picture = SpecOf(image);
        FSSpec infoFile{};
        if (!ReadOr("InputCustomerCalls.customerInfoFile", Calls().customerInfoFile, false, folder,
                    GetFullFileName(picture), infoFile))
            continue;
        UInt32 infoCreated = 0, infoModified = 0;
        SInt32 length = 0;
        // Failing to read the dates is taken to mean there is no usable info file yet, and
        // readCustomerInfo is called for it. Files whose dates can be read take the other branch.
        if (!getCreationAndModDate(infoFile, infoCreated, infoModified, length)) {
            ReadOr("InputCustomerCalls.readCustomerInfo", Calls().readCustomerInfo, OSErr(-1), infoFile);
        } else if (followNewestImage) {
            // The customer file's date follows the customer's newest picture.
            UInt32 created = 0, modified = 0;
            // Only a later date is written, and the info file is read again for each picture, so
            // it ends at the newest: from 100, pictures dated 90, 140 and 120 leave it at 140. The
            // creation date is kept.
            if (getCreationAndModDate(picture, created, modified, length) && modified > infoModified)
                setCreationAndModDateForFile(infoFile, infoCreated, modified);
        }
        if (n % 8 == 0)
            if (TMyProgressIndicator* progress = gProgressIndicator)
                progress->Continue(0);
    }
}

bool TNELVFileHandler::MarkLastOneAsSpecial() {
    FSSpec start{};
    if (tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs()) {
        FSSpec resolved{};
        // When the stored alias still resolves, the preferences are brought up to date with the
        // place it leads to, and the dialog then starts from there.
        if (validateIfAliasHandle(resolved, kMainImagesFolderAliasID)) {
            sittings->mainVRefNum = resolved.vRefNum;
            sittings->mainDirID = GetFolderDirID(resolved);
            sittings->mainImagesFolder.spec = resolved;
        }
        start = sittings->mainImagesFolder.spec;
    }
    // An existing sitting folder takes precedence over the main images folder as the starting
    // point.
    if (fStartSittingSpec.vRefNum != 0 && IsExistingDirectory(fStartSittingSpec))
        start = fStartSittingSpec;
    if (getCurrentInputHandler() == nullptr)
        return false;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(start, kChooseSittingFolderPrompt, vRefNum, dirID))
        return false;
    const FSSpec folder = FolderOf(vRefNum, dirID);
    {
        InputProgress progress(-1, kSavingSettingsProgressView, CStr255_AC("Marking Yearbook Photos\xC9"));
        const std::vector<FSSpec> infoFiles = ReadOr("InputCustomerCalls.allCustomerInfoFiles",
                                                     Calls().allCustomerInfoFiles, std::vector<FSSpec>(), folder);
        for (const FSSpec& infoFile : infoFiles) {
            progress.Advance();
            CStr255_AC customer = GetFullFileName(infoFile);
            // The customer's name is the file name without its last five characters, so 12
            // characters leave 7. Shorter names are skipped, because 3 - 5 cast to UInt8 would
            // give a length of 254.
            if (customer.Length() < 5)
                continue;
            customer.SetLength(UInt8(customer.Length() - 5));
            const std::vector<FSSpec> pictures = ReadOr("InputCustomerCalls.customerPictures", Calls().customerPictures,
                                                        std::vector<FSSpec>(), folder, customer);
            if (pictures.empty())
                continue;
            // The last picture in the order the call returned them becomes the yearbook photo, so
            // that order decides the choice. A failure for one customer does not stop the others.
            ReadOr("InputCustomerCalls.setYearbookPhoto", Calls().setYearbookPhoto, OSErr(-1), infoFile,
                   GetFullFileName(pictures.back()));
        }
    }
    if (TWindow* utilities = FindWindowWithIdentifier(kUtilitiesWindowID)) {
        // Switching the window off and on again takes it through a full activation even if it was
        // active already.
        utilities->Activate(false);
        utilities->Activate(true);
    }
    return true;
}

void TNELVFileHandler::SavePrintedIntoSittingFolder() {
    // Reads positions and not objects, so it has to run while the image list still has the order
    // in which the prints were recorded; SavePrintedFiles therefore calls it first.
    for (ArrayIndex_AC i = 1; i <= fSaveList->GetSize(); ++i)
        SaveToFolder(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, fSaveList->At(i), false);
}
