// The preview window's customers: the school sitting a scanned or typed student ID starts, the stepping through
// the customers of a folder, a picture on screen saved as a new customer's, the school order quantities of the
// picture on screen, the e-mail addresses for upload, and the pictures that fill the page's picture frames.
// A student ID or customer name becomes a file name ("<name>.info", "<name>_…"), so one that is not a single plain
// file name is refused before anything is made with it.
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/EmailEntry.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentIdentification.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <cstring>
#include <vector>

using namespace previewwindow;

namespace {

// The two trailing spaces belong to the code. An answer from a modal window is compared with all
// four characters.
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
// The same number as case 1197 in DoCustomerMenuCommand, which starts a sitting with an empty ID.
constexpr CommandNumber kEnterIDAgainCommand = 1197;
constexpr CommandNumber kBackToStartCommand = 1000;
constexpr SInt16 kStudentRefusedWindow = 1298;
constexpr SInt16 kStartingNumberWindow = 1811;
constexpr SInt16 kEmailForMarkedWindow = 1262;
constexpr SInt16 kNoNextCustomerAlert = 1069;
constexpr SInt16 kBarcodeSittingMode = 5;
constexpr SInt16 kLookingForPicturesProgressView = 9017;

// Null stands both for a missing view server and for a template that throws while it is built, so
// callers test the result instead of catching anything.
TWindow* MakeWindow(SInt16 view) {
    try {
        return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
    } catch (const CException_AC&) {
        return nullptr;
    }
}

// Takes null, so a result of MakeWindow can be passed on untested. The flag has to be set before
// Close, because closing is what then frees the window; the pointer is dead afterwards.
void CloseAndFree(TWindow* window) {
    if (window == nullptr)
        return;
    window->SetFreeOnClosing(true);
    window->Close();
}

// The command is queued, not carried out here, so the method that posts it returns first. That
// lets NewSchoolPhotographySitting ask for another ID without calling itself.
void PostToWindow(TWindow* window, CommandNumber command) {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TPostWindowMenuCommand(window, command, 0));
}

void PostToApplication(CommandNumber command) {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TPostMenuCommand(command, 0));
}

// No handler counts as no sitting.
bool InSitting(TNELVFileHandler* handler) {
    return handler != nullptr && handler->IsStartSitting();
}

// Empties the list and fills it again from the folder of the handler's current file.
void RefillFromCurrentFolder(TNELVFileHandler* handler) {
    // The list is numbered from 1 and the rest move down after a removal, so removing number 1 as
    // many times as there were files empties it: with 3 files, n runs 3, 2, 1.
    for (SInt16 n = handler->GetNumberOfFiles(); n > 0; --n)
        handler->RemoveImageFromList(1);
    FSSpec current{};
    // The folder is asked for after the list is emptied, so this relies on the handler still
    // knowing its current file when it has no images.
    handler->GetCurrentFile(&current);
    handler->PutFilesInList(current.vRefNum, current.parID, false);
}

// The folder of the handler's current file, as the customer walks take it.
FSSpec CurrentFolder(TNELVFileHandler* handler) {
    FSSpec current{};
    handler->GetCurrentFile(&current);
    FSSpec folder{};
    // The name stays empty: volume and parent ID alone say which folder it is.
    folder.vRefNum = current.vRefNum;
    folder.parID = current.parID;
    return folder;
}

// Looks at the direct subviews of the page only and keeps their order. GetCurrentImagesUsed and
// SetCurrentImagesUsed pair pictures with numbers by that order, so it must not differ between
// them. A null page gives an empty vector.
std::vector<TView*> PictureViews(TView* page) {
    std::vector<TView*> pictures;
    if (page == nullptr)
        return pictures;
    for (TView* sub : page->GetSubViews())
        if (sub != nullptr && sub->GetIdentifier() == FOUR_CHAR_CODE("pict"))
            pictures.push_back(sub);
    return pictures;
}

// The picture the page's first picture view shows, or null.
TImageFileObject* FirstPictureImage(TView* page) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const std::vector<TView*> pictures = PictureViews(page);
    if (handler == nullptr || pictures.empty())
        return nullptr;
    auto* first = dynamic_cast<TPreviewPictureView*>(pictures.front());
    // A view of another class counts as number 0, which the range test below turns into null. The
    // test also catches a frame whose number is past the end of the list, such as 4 when only 3
    // files are left.
    const SInt16 number = first != nullptr ? first->GetImageNumber() : SInt16(0);
    return number >= 1 && number <= handler->GetNumberOfFiles() ? handler->ImageAt(number) : nullptr;
}

} // namespace

// Works in a fixed order: the quantities of the old picture are saved, the student is set, the
// database may be asked to confirm, the list is refilled, and the list's dependents are told. The
// answer is 1 when the sitting went through or the ID was dealt with another way, and 0 when the
// call was refused, came at a busy moment or was sent back for another ID.
SInt16 TPreviewImageWindow::NewSchoolPhotographySitting(CStr255_AC id) {
    if (getMyAdvanced2Prefs()->productionStation != 0)
        return 1;
    if (fBarcodeMode) {
        gotoNewThumbnailWindowMode(id);
        return 1;
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || !IsSchoolPhotographyMode() || !(InSitting(handler) || gIsSpecialDbMode))
        return 0;
    // Has to come before the student and the list change, since it takes the picture on screen,
    // which still belongs to the student before.
    SaveSchoolInfo();
    const tInputPrefs* input = getMyInputPrefs();
    // In this folder mode a running sitting ends here with 1: the quantities are saved, but
    // neither the student nor the list is touched.
    if (InSitting(handler) && input->schoolPhotography != 0 &&
        getMyStartSittingPrefs()->sittingFolderMode == kBarcodeSittingMode)
        return 1;
    if (gThumbnailIsBusy)
        return 0;
    // The ID names the student's customer file and pictures: one that is no single plain file name ("../x", "a/b")
    // is refused as a student is.
    if (!id.IsEmpty() && !isUsableCustomerName(id)) {
        Beep();
        return 0;
    }
    TCameraHandler* camera = getCurrentCameraHandler();
    if (!setCurrentStudent(id)) {
        if (camera != nullptr && camera->GetCurrentStudent().View().substr(0, 3) == "???") {
            TWindow* refused = MakeWindow(kStudentRefusedWindow);
            // If the window could not be made, the answer is taken as a cancel, which leads back
            // to the start.
            const IDType answer = refused != nullptr ? refused->PoseModally() : FOUR_CHAR_CODE("canc");
            CloseAndFree(refused);
            if (answer == FOUR_CHAR_CODE("rtry"))
                PostToWindow(this, kEnterIDAgainCommand);
            else
                PostToApplication(kBackToStartCommand);
        }
        return 0;
    }
    // From here on the name the camera holds after setCurrentStudent is used, and the ID as given
    // only stands in when there is no camera.
    CStr255_AC student = camera != nullptr ? camera->GetCurrentStudent() : id;
    // With all files accepted outside a sitting, the list already holds the pictures of every
    // student, so it is kept and the thumbnail strip only jumps to the student's first match.
    if (!InSitting(handler) && input->acceptAllFiles != 0) {
        const SInt16 first = handler->FindImageName(student);
        if (auto* strip = fThumbnailWindow != nullptr
                              ? dynamic_cast<TN_UPThumbNailView*>(fThumbnailWindow->FindSubView(FOUR_CHAR_CODE("n_up")))
                              : nullptr)
            strip->JumpTo(first);
        return 1;
    }
    const tDatabasePrefs* database = getMyDatabasePrefs();
    if (database->useDatabase != 0 && database->confirmStudent != 0 && InSitting(handler)) {
        CStr255_AC match;
        // An answer of -100 gives up and goes back to the start, -99 marks the student as unknown
        // and asks for the ID again, and 0 stores the database fields with the customer. Other
        // answers carry on with the sitting and store nothing.
        switch (FindStringAndOpenDbWindow(student, match)) {
        case -100:
            PostToApplication(kBackToStartCommand);
            return 0;
        case -99:
            setCurrentStudent(CStr255_AC("????"));
            PostToWindow(this, kEnterIDAgainCommand);
            return 0;
        case 0: {
            if (camera != nullptr)
                camera->SetCurrentStudent(student);
            if (TSchoolPhotographyView* school = openSchoolPhotographyView())
                school->SetStudentSpec(student, true);
            const FSSpec sitting = handler->GetStartSittingFSSpec();
            FSSpec info{};
            tCustOrder record;
            // The record is read before it is changed, so that writing it back keeps the parts not
            // set here. If either step fails, nothing is written and the sitting goes on.
            if (makeCustomerInfoFileSpec(sitting.vRefNum, sitting.parID, student, info) == noErr &&
                readCustomerInfo(info, &record) == noErr) {
                TPredefinedStringHandler strings;
                // The predefined strings are numbered from 1 and the record's fields from 0:
                // string 1 goes to databaseFields[0].
                for (int n = 1; n <= kCustomerDatabaseFields; ++n) {
                    CStr255_AC text;
                    strings.GetString(n, text);
                    setCustomerField(record.databaseFields[n - 1], sizeof record.databaseFields[0], text);
                }
                record.hasDatabaseFields = 1;
                setCustomerField(record.databaseName, sizeof record.databaseName, match);
                writeCustomerInfo(info, &record);
            }
            break;
        }
        default:
            break;
        }
    }
    handler->InvalidateFolderModDate(false);
    // Outside a sitting the barcode station's look for pictures shows its progress on the one-up template page
    // until the list is filled again from the folder.
    const bool lookingForPictures = !InSitting(handler) && getMyBarcodeAppPrefs()->lookForPictures != 0 &&
                                    fMode == kPreviewModeTemplateOneUp && gProgressIndicator != nullptr;
    if (lookingForPictures)
        gProgressIndicator->Start(0, kLookingForPicturesProgressView, CStr255_AC("Looking For Image Files\xC9"), 0);
    // The pictures of the student before are offered the second special package before they leave the list.
    if (input->acceptAllFiles == 0 && handler->GetNumberOfFiles() > 0)
        PrintSpecialPackage2();
    RefillFromCurrentFolder(handler);
    // The indicator is tested again because printing and refilling have run since it was started.
    if (lookingForPictures && gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    if (camera != nullptr)
        camera->SetImageNumber(1);
    if (gPromptForStartingNumber && camera != nullptr)
        if (TWindow* ask = MakeWindow(kStartingNumberWindow)) {
            // The window can be closed and freed while it is posed. The reference then gives null,
            // and neither the window nor its number field may be touched.
            CHandlerRef_AC<TWindow> ref(ask);
            auto* number = dynamic_cast<TNumberText*>(ask->FindSubView(FOUR_CHAR_CODE("stno")));
            if (number != nullptr)
                number->SetValue(camera->GetCustomerStartValue(), false);
            const IDType answer = ask->PoseModally();
            if (ref.Get() != nullptr) {
                // The value is read before the window is closed, since the field goes away with
                // it.
                if (answer == kOK && number != nullptr)
                    camera->SetCustomerStartValue(SInt16(number->GetValue()));
                CloseAndFree(ask);
            }
        }
    // Taken once after the refill and used for all that follows: an empty list means a student
    // without pictures yet, so the quantities are reset and may be asked for.
    const bool empty = handler->GetNumberOfFiles() == 0;
    if (TSchoolPhotographyView* school = openSchoolPhotographyView(); school != nullptr && empty)
        school->Reset();
    if (empty && input->askPackageQuantity == 1)
        getPackageQuantity();
    TImageFileList* list = handler->GetFileList();
    // Dependents hear that the list is ready before they are asked to jump to its first image. The
    // jump is left out for an empty list, which has no image 1.
    list->Changed(kReady, nullptr);
    if (!empty && input->autoPreview != 0)
        list->Changed(kJumpToImage, handler->ImageAt(1));
    // Polling begins only for a student without pictures, when no hot folder exists and FindCamera
    // answers 0. The camera search stands last so that it runs only when all the other conditions
    // hold.
    if (input->memoryCardInput != 0 && empty && camera != nullptr &&
        !IsExistingDirectory(handler->GetHotFolderFSSpec().vRefNum, handler->GetHotFolderFSSpec().parID) &&
        camera->FindCamera() == 0)
        SetInputPollingFlag(true);
    return 1;
}

// The key behavior is added on the first call, even one with false, and stays on the window.
// Turning the mode off only clears the flag: scanned IDs still arrive at
// NewSchoolPhotographySitting, which then starts a normal sitting instead of changing to the
// thumbnail window mode.
void TPreviewImageWindow::SetBarcodeMode(bool on) {
    fBarcodeMode = on;
    if (fBarcodeBehavior == nullptr) {
        auto* behavior = new TKeyEventBehavior(FOUR_CHAR_CODE("keye"));
        behavior->SetOwnersView(this);
        // A scanned ID starts the student's sitting.
        behavior->SetIDReceiver([this](const CStr255_AC& id) { NewSchoolPhotographySitting(id); });
        AddBehavior(behavior);
        fBarcodeBehavior = behavior;
    }
}

// Changes to a customer without the checks and questions of a school sitting. The name is taken as
// it is, so it should come from a customer file, as it does in StepToCustomer. The student is set
// even when there is no handler to refill.
SInt16 TPreviewImageWindow::SetForNewCustomer(CStr255_AC name) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (TCameraHandler* camera = getCurrentCameraHandler())
        camera->SetCurrentStudent(name);
    if (TSchoolPhotographyView* school = openSchoolPhotographyView())
        school->SetStudentSpec(name, true);
    if (handler == nullptr)
        return 1;
    RefillFromCurrentFolder(handler);
    if (handler->GetNumberOfFiles() > 0 && getMyInputPrefs()->autoPreview != 0)
        handler->GetFileList()->Changed(kJumpToImage, handler->ImageAt(1));
    return 1;
}

SInt16 TPreviewImageWindow::StepToCustomer(bool next) {
    // The alert below runs its own event loop, so another step could arrive while it is up; that
    // one gets 0. Each path after this must reach the line that clears the flag, or stepping stays
    // locked.
    if (fCustomerBusy)
        return 0;
    fCustomerBusy = true;
    SInt16 result = 0;
    TNELVFileHandler* handler = getCurrentInputHandler();
    TCameraHandler* camera = getCurrentCameraHandler();
    if (IsSchoolPhotographyMode() && handler != nullptr && !handler->IsStartSitting()) {
        const FSSpec folder = CurrentFolder(handler);
        const CStr255_AC current = camera != nullptr ? camera->GetCurrentStudent() : CStr255_AC();
        const CStr255_AC found =
            next ? getNextCustomerFromInfoFile(current, folder) : getPreviousCustomerFromInfoFile(current, folder);
        if (!found.IsEmpty()) {
            SetForNewCustomer(found);
            result = 1;
        } else if (next && Alert(kNoNextCustomerAlert) == 1) {
            const CStr255_AC first = getNextCustomerFromInfoFile(CStr255_AC(), folder);
            if (!first.IsEmpty())
                SetForNewCustomer(first);
        }
    }
    fCustomerBusy = false;
    return result;
}

SInt16 TPreviewImageWindow::GetNextCustomer() {
    return StepToCustomer(true);
}

SInt16 TPreviewImageWindow::GetPreviousCustomer() {
    return StepToCustomer(false);
}

// FIXME: the customer-database window (TImportFileWindow 'ipwd') is not built, so there is no window to find or
// edit a customer in: both answer as they do while that window is closed.
SInt16 TPreviewImageWindow::FindCustomer() {
    return 0;
}

SInt16 TPreviewImageWindow::GetCustomerAndEdit() {
    return 0;
}

// Null means that no single picture can be named, for instance on a page with several image
// objects. An image view goes before the page.
TImageFileObject* TPreviewImageWindow::GetCurrentImageObject() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return nullptr;
    if (TPreviewImage* view = CurrentImageView())
        return handler->ImageAt(view->GetImageNumber());
    // On a page, only a page of one image object has a picture that is the one on screen.
    TPreviewPageView* page = PreviewPage();
    if (page == nullptr || page->GetNumberOfImageObjects() != 1)
        return nullptr;
    return FirstPictureImage(PageView());
}

// Copies the picture into its own folder under the customer's name and leaves the source in place.
// A result of 0 means there was no picture to save; giving up, a refused name and a failed copy
// all answer 1.
SInt16 TPreviewImageWindow::SaveCurrentWithNewName() {
    TImageFileObject* image = GetCurrentImageObject();
    if (image == nullptr || image->GetFile() == nullptr)
        return 0;
    CStr255_AC name;
    if (!askStudentName(name))
        return 1;
    // The typed name becomes the new picture's name and the customer's file name.
    if (!isUsableCustomerName(name)) {
        ShowMessage("This customer name can not be used as a file name");
        return 1;
    }
    FSSpec source{};
    image->GetFile()->GetFileSpec(source);
    CStr255_AC newName = name;
    newName += "_";
    newName += getExtensionFromSourceFile(GetFullFileName(source));
    FSSpec copy{};
    // For a file that does not exist yet, FSMakeFSSpec returns an error but still fills in the
    // spec. That is the usual case here, so only an error that leaves the name empty ends the
    // save.
    if (FSMakeFSSpec(source.vRefNum, source.parID, newName.Ptr(), &copy) != noErr && copy.name[0] == 0)
        return 1;
    Boolean isFree = false;
    // The name is settled before the copy is made, as the copy is written to the spec this call
    // works on.
    getUniqueNameFromExistingForCustomerMode(copy, 1, isFree);
    if (doCopyTheFile(source, copy, true) != noErr)
        return 1;
    FSSpec info{};
    // A customer who already has an info file keeps it untouched when a further picture is saved
    // under the same name.
    if (makeCustomerInfoFileSpec(source.vRefNum, source.parID, name, info) == noErr && !IsExistingFile(info)) {
        tCustOrder record;
        readCustomerInfo(info, &record);
        if (gApplication != nullptr)
            gApplication->PollEvent(false);
    }
    return 1;
}

// Tells the school view that a picture comes on screen (load) or leaves it. With nothing on screen
// a null image is still passed on.
void TPreviewImageWindow::SchoolInfo(bool load) {
    TSchoolPhotographyView* school = openSchoolPhotographyView();
    if (school == nullptr)
        return;
    // The picture on screen: the image view's in modes 1 and 4, the page's first picture's in modes 5 and 6.
    TImageFileObject* image = nullptr;
    if (CurrentImageView() != nullptr)
        image = GetCurrentImageObject();
    else if (IsTemplateMode(fMode))
        image = FirstPictureImage(PageView());
    if (load)
        school->BeginPreview(image);
    else
        school->EndPreview(image);
}

void TPreviewImageWindow::LoadSchoolInfo() {
    SchoolInfo(true);
}

void TPreviewImageWindow::SaveSchoolInfo() {
    SchoolInfo(false);
}

void TPreviewImageWindow::GotoEnterEmailWindow() {
    TPreviewImage* view = CurrentImageView();
    const SInt16 number = view != nullptr ? view->GetImageNumber() : 0;
    if (number < 1) {
        Beep();
        Beep();
        return;
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Kept for the whole method, so that idling is restored under the same condition under which
    // it was stopped. No return may be put between the two places.
    const bool sitting = handler->IsStartSitting();
    const auto& setIdle = GetInputHandlerCalls().setIdleFrequency;
    if (sitting && setIdle)
        setIdle(kNeverIdle);
    // The whole table is cleared, so addresses entered for the picture before do not carry over to
    // this one.
    std::memset(getMyEmailAddresses(), 0, sizeof(tEmailRecord) * kEmailRecords);
    // The picture stays the handler's current file after the window is closed, and
    // RefillFromCurrentFolder takes its folder from there.
    handler->SetCurrentFile(number);
    FSSpec picture{};
    handler->GetCurrentFile(&picture);
    checkIfFileIsAlreadSaved(picture);
    // The entry window takes the copy over and frees it.
    GWorldPtr copy = view->GetOffscreen() != nullptr ? myDuplicateGWorld(view->GetOffscreen()) : nullptr;
    // Hidden only while the entry window is up; the matching ShowMenuBar comes before the answer
    // is looked at.
    HideMenuBar();
    const OSType answer = EnterEmailAddress(copy);
    ShowMenuBar();
    if (answer == kOK) {
        UpdateWindow();
        // The upload copy (SaveToInternetUploadFolder) is an empty operation, as it always was; the addresses stay
        // in the table in memory.
    }
    if (sitting && setIdle)
        setIdle(handler->GetIdleFreq());
}

// Poses the same window again until the address is valid or the user gives up, so a mistyped
// address stays in the field to be corrected. Without an OK neither the marked pictures nor the
// remembered address change.
void TPreviewImageWindow::EnterEmailForMarked() {
    TWindow* window = MakeWindow(kEmailForMarkedWindow);
    if (window == nullptr)
        return;
    CHandlerRef_AC<TWindow> ref(window);
    auto* field = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("eml1")));
    if (field != nullptr)
        field->SetText(fLastEmailAddress, false);
    for (;;) {
        const IDType answer = window->PoseModally();
        // The window was freed while it was posed, so it must not be closed a second time.
        if (ref.Get() == nullptr)
            return;
        if (answer != kOK)
            break;
        const CStr255_AC address = field != nullptr ? field->GetText() : CStr255_AC();
        if (IsValidEmailAddress(address)) {
            CStr255_AC kept = address;
            // At most 63 characters are kept, both for the marked pictures and for filling the
            // field next time.
            if (kept.Length() > 63)
                kept.SetLength(63);
            if (TNELVFileHandler* handler = getCurrentInputHandler())
                handler->SetEmailForMarked(kept.Ptr());
            fLastEmailAddress = kept;
            break;
        }
        ShowMessage("Invalid E-mail Address");
    }
    CloseAndFree(window);
}

// The caller owns the new list and has to free it. Frames without a picture add no entry: frames
// showing 3, nothing and 5 give the list 3, 5.
CLongintList_AC* TPreviewImageWindow::GetCurrentImagesUsed() {
    auto* used = new CLongintList_AC;
    for (TView* view : PictureViews(PageView()))
        if (auto* picture = dynamic_cast<TPreviewPictureView*>(view))
            if (const SInt16 number = picture->GetImageNumber(); number > 0)
                used->InsertLast(number);
    return used;
}

// Gives the first frame the first number, the second frame the second, and so on. The list stays
// the caller's.
void TPreviewImageWindow::SetCurrentImagesUsed(CLongintList_AC* list) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (list == nullptr || list->IsEmpty() || handler == nullptr)
        return;
    const std::vector<TView*> pictures = PictureViews(PageView());
    // Stops at the shorter of the two: 4 frames and 2 numbers load 2 pictures and leave the other
    // frames as they are. The list is numbered from 1 and the vector from 0, hence the i + 1
    // below.
    for (size_t i = 0; i < pictures.size() && ArrayIndex_AC(i) < list->GetSize(); ++i) {
        const long number = list->At(ArrayIndex_AC(i + 1));
        if (auto* picture = dynamic_cast<TPreviewPictureView*>(pictures[i]);
            picture != nullptr && number >= 1 && number <= handler->GetNumberOfFiles())
            picture->LoadImage(SInt16(number), true);
    }
}

// True means that the command belongs here, whatever the called method answered; false leaves it
// to the caller.
bool TPreviewImageWindow::DoCustomerMenuCommand(CommandNumber command) {
    switch (command) {
    case 1196:
        GotoEnterEmailWindow();
        return true;
    case 1197:
        NewSchoolPhotographySitting(CStr255_AC());
        return true;
    case 1212:
        EnterEmailForMarked();
        return true;
    case 1231:
        GetNextCustomer();
        return true;
    case 1232:
        GetPreviousCustomer();
        return true;
    case 1233:
        FindCustomer();
        return true;
    case 1234:
        GetCustomerAndEdit();
        return true;
    case 1318:
        SaveCurrentWithNewName();
        return true;
    case 1221:
        markOrderedImages();
        return true;
    default:
        return false;
    }
}
