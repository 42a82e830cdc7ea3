/*
 * Runs the kiosk on which a customer finds one picture and goes on to enter an e-mail address. A
 * click in the startup window begins the look-up: a folder name is taken from the preferences or
 * asked for, then a picture number, and the picture found is shown for a yes or no. The files
 * found live in the current input handler, which is shared state, so a look-up that has run ends
 * by clearing its list. Each step is a window posed modally and freed before the next one opens.
 * The base windows fill the display and clear their entry fields from buttons known by their ids.
 */
#include "station/app/KioskWindows.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/CustomFolderName.h"
#include "prefs/FolderReferences.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/FileDialogs.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/EmailEntry.h"
#include "station/orders/ImageLookup.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <cstring>
#include <string>

MA_DEFINE_CLASS(TBaseWindow)
MA_DEFINE_CLASS(TIdleWindow)
MA_DEFINE_CLASS(TEmailStartupWindow)
MA_DEFINE_CLASS(TExternalFilePicture)

namespace {

constexpr SInt16 kKioskFolderWindowView = 1258;
constexpr SInt16 kKioskNumberWindowView = 1257;
constexpr SInt16 kKioskPictureWindowView = 1259;
constexpr SInt16 kKioskLoadingWindowView = 9006;
constexpr SInt16 kChooseFolderPrompt = 12;
// Also the answer PoseKioskWindow gives when its window cannot be made, so for the number step a
// missing window ends the look-up just as the button does.
constexpr IDType kDoneButton = FOUR_CHAR_CODE("done");

} // namespace

// TBaseWindow

void TBaseWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    Rect display;
    GetMaxIntersectedDevice(display);
    SetFrame(CLongRect_AC(display), true);
    const long width = display.right - display.left;
    const long height = display.bottom - display.top;
    // The block is centred. On a 1024 by 768 display an 800 by 600 block goes to (112, 84); a
    // block 1280 wide would give -128, which the max turns into 0.
    if (TView* block = FindSubView(FOUR_CHAR_CODE("xxxx"))) {
        CLongRect_AC extent;
        block->GetExtent(extent);
        // A block larger than the display starts at its top left corner.
        block->Locate(CLongPoint_AC(std::max(0L, (width - extent.GetWidth()) / 2),
                                    std::max(0L, (height - extent.GetHeight()) / 2)),
                      true);
    }
    if (TView* text = FindSubView(FOUR_CHAR_CODE("text"))) {
        CLongRect_AC frame;
        text->GetFrame(frame);
        frame.right = display.right;
        text->SetFrame(frame, true);
    }
}

// Only the four base buttons are passed on. An event without a source gets kNoIdentifier and
// matches none of them.
void TBaseWindow::DoEvent(EventNumber, TEventHandler* source, TEvent*) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("but1") || id == FOUR_CHAR_CODE("but2") || id == FOUR_CHAR_CODE("but3") ||
        id == FOUR_CHAR_CODE("but4"))
        HandleBaseButtons(id);
}

// Answers 0 for a button it handles, even when the field it would clear is not in the window, and
// -1 for the others, 'but2' and 'but3' among them.
SInt16 TBaseWindow::HandleBaseButtons(unsigned long buttonId) {
    if (buttonId == FOUR_CHAR_CODE("but1")) {
        if (auto* number = dynamic_cast<TNumberText*>(FindSubView(FOUR_CHAR_CODE("imag")))) {
            // The 0 is left selected in the targeted field, so the first digit typed replaces it
            // instead of being added to it.
            number->SetValue(0, true);
            number->SetTarget();
            number->SetSelection(0, 255, true);
        }
        return 0;
    }
    if (buttonId == FOUR_CHAR_CODE("but4")) {
        if (auto* folder = dynamic_cast<TEditText*>(FindSubView(FOUR_CHAR_CODE("fldr")))) {
            folder->SetText(CStr255_AC(""), true);
            folder->SetTarget();
        }
        return 0;
    }
    return -1;
}

// TIdleWindow

void TIdleWindow::DoPostCreate(TDocument* itsDocument) {
    TBaseWindow::DoPostCreate(itsDocument);
    optionDown = false;
    // A frequency of 0 asks for idle time as often as possible, so that DoIdle notices the Option
    // key soon after it goes down or up.
    SetIdleFreq(0);
}

bool TIdleWindow::DoIdle(IdlePhase phase) {
    if (phase != idleContinue)
        return false;
    auto* button = dynamic_cast<TButton*>(FindSubView(FOUR_CHAR_CODE("but4")));
    if (button == nullptr)
        return false;
    const bool held = (GetCurrentKeyModifiers() & optionKey) != 0;
    // The title is set only when the key's state has changed; otherwise the button would be
    // redrawn at every idle call.
    if (held != optionDown) {
        optionDown = held;
        // \xC9 is the ellipsis in the Mac Roman character set.
        button->SetTitle(CStr255_AC(held ? "Select\xC9" : "Clear"), true);
    }
    return false;
}

// With Option held, 'but4' opens the folder chooser instead of clearing the field. The key is read
// again at the click, not taken from optionDown, which is only as fresh as the last idle call.
SInt16 TIdleWindow::HandleBaseButtons(unsigned long buttonId) {
    if (buttonId != FOUR_CHAR_CODE("but4") || (GetCurrentKeyModifiers() & optionKey) == 0)
        return TBaseWindow::HandleBaseButtons(buttonId);
    const tSittingDirectoryStruct& sittings = *getMySittingDirectoryPrefs();
    FSSpec chosen = sittings.mainImagesFolder.spec;
    SInt16 vRefNum = sittings.mainVRefNum;
    SInt32 dirID = sittings.mainDirID;
    // A cancelled choice still counts as handled and leaves the text in the field as it was.
    if (!myChooseFolder(chosen, vRefNum, dirID, true, kChooseFolderPrompt))
        return 0;
    if (auto* folder = dynamic_cast<TEditText*>(FindSubView(FOUR_CHAR_CODE("fldr")))) {
        // Only the folder's name goes into the field; its volume and directory id are not kept.
        folder->SetText(CStr255_AC(chosen.name), true);
        folder->ResignTarget();
    }
    // The window goes on as if Return had been pressed.
    PostEvent(keyDown, chReturn);
    return 0;
}

// TEmailStartupWindow

void TEmailStartupWindow::DoPostCreate(TDocument* itsDocument) {
    TNoTouchWindow::DoPostCreate(itsDocument);
    if (TView* picture = FindSubView(FOUR_CHAR_CODE("pic1"))) {
        CLongRect_AC frame;
        GetFrame(frame);
        picture->SetFrame(CLongRect_AC(0, 0, frame.GetWidth(), frame.GetHeight()), true);
    }
}

// A click anywhere in the window starts the look-up; the position does not matter. The call
// returns only when the whole look-up is over.
bool TEmailStartupWindow::HandleMouseDown(const CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    if (TNelv2000Application* application = GetNelvApplication())
        application->FindImageAndEnterEmail();
    return true;
}

// Quit is the one command acted on, and only after the password dialog answers 1. Other commands
// end here without effect, which keeps the customer in the kiosk.
void TEmailStartupWindow::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber != cQuit)
        return;
    if (getValidPassword() != 1)
        return;
    ShowMenuBar();
    SetFreeOnClosing(true);
    // The close is posted as a command instead of being done here, because the window is to be
    // freed on closing and is still running this method.
    if (gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
}

// TExternalFilePicture

void TExternalFilePicture::DoPostCreate(TDocument* itsDocument) {
    TPicture::DoPostCreate(itsDocument);
    Str255 name;
    // Starts as an empty Pascal string, so the length test below is meaningful even if no name is
    // delivered.
    name[0] = 0;
    GetIndString(name, kLogoFileNameList, 1);
    FSSpec logo{};
    if (name[0] == 0 ||
        FSMakeFSSpec(gExternalImageFolder.vRefNum, GetFolderDirID(gExternalImageFolder), name, &logo) != noErr ||
        !IsExistingFile(logo))
        return;
    // When the name, the file or its picture is missing, the view keeps the picture it was created
    // with.
    if (PicHandle picture = getPicHandleFromFileSpec(logo))
        SetPicture(picture, true);
}

// The kiosk's look-up

CStr255_AC gFolderString;

// A custom folder name in the preferences skips the folder question. Otherwise gFolderString
// carries the last submitted name from one look-up to the next, and leaving the question ends the
// look-up.
void TNelv2000Application::FindImageAndEnterEmail() {
    CStr255_AC folder;
    const FSSpec mainImagesFolder = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
    if (getMyInternetUploadPrefs()->folderNameFromCustomName != 0)
        folder = getCustomFolderName();
    else if (!AskKioskFolder(mainImagesFolder, gFolderString, folder))
        return;
    FindKioskPicture(mainImagesFolder, folder);
}

// The kiosk's picture

namespace {

// The window of that description posed and answered, then closed and freed; `prepare` fills it first and `read`
// reads it before it closes. 'done' when it cannot be made.
IDType PoseKioskWindow(SInt16 view, const std::function<IDType(TWindow&)>& pose,
                       const std::function<void(TWindow&)>& prepare, const std::function<void(TWindow&)>& read) {
    TWindow* window = gViewServer->NewTemplateWindow(view, nullptr);
    if (window == nullptr)
        return kDoneButton;
    if (prepare)
        prepare(*window);
    const IDType answer = pose ? pose(*window) : window->PoseModally();
    // The fields must be read before Close, since the window and its views are freed with it.
    if (read)
        read(*window);
    window->SetFreeOnClosing(true);
    window->Close();
    return answer;
}

// The picture's screen image, made while the loading window says so.
GWorldPtr LoadKioskPreview(TNELVFileHandler& handler) {
    // The loading window is optional: without it the preview is still made. The image returned
    // belongs to the caller, who disposes of it.
    TWindow* loading = gViewServer->NewTemplateWindow(kKioskLoadingWindowView, nullptr);
    if (loading != nullptr) {
        for (IDType id : {FOUR_CHAR_CODE("titl"), FOUR_CHAR_CODE("txt4")})
            if (auto* text = dynamic_cast<TStaticText*>(loading->FindSubView(id)))
                text->SetText(CStr255_AC("Loading Image"), false);
        loading->Open();
        // Draws the window at once. GetPreviewImage runs before control returns to the event loop,
        // so an ordinary update would come too late to be seen.
        loading->UpdateWindow();
    }
    GWorldPtr preview = handler.GetPreviewImage();
    if (loading != nullptr) {
        loading->SetFreeOnClosing(true);
        loading->Close();
    }
    return preview;
}

} // namespace

void FindKioskPicture(const FSSpec& mainImagesFolder, const CStr255_AC& folder,
                      const std::function<IDType(TWindow&)>& pose) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Stays 0 when the window has no number field, and 0 is then looked up like any other number.
    long number = 0;
    const IDType numberAnswer = PoseKioskWindow(kKioskNumberWindowView, pose, {}, [&](TWindow& window) {
        if (auto* field = dynamic_cast<TNumberText*>(window.FindSubView(FOUR_CHAR_CODE("imag"))))
            number = field->GetValue();
    });
    if (numberAnswer == kDoneButton)
        return;
    // Both tests are needed: the look-up must succeed and the handler must hold at least one file,
    // because file 1 is made current below.
    if (!findImage(mainImagesFolder, folder, number) || handler->GetNumberOfFiles() <= 0) {
        DisplayNormalMessage(CStr255_AC("Cannot Find Your Image:\rFolder ID: " + folder.ToString() +
                                        "\rImage ID: " + std::to_string(number)));
        handler->ClearFileList();
        return;
    }
    handler->SetCurrentFile(SInt16(1));
    if (TWindow* active = gApplication != nullptr ? gApplication->GetActiveWindow(false) : nullptr)
        active->ForceRedraw();
    GWorldPtr preview = LoadKioskPreview(*handler);
    // The window shows its own copy of the picture and frees it as it goes.
    const IDType answer = PoseKioskWindow(
        kKioskPictureWindowView, pose,
        [&](TWindow& window) {
            if (auto* picture = dynamic_cast<TOffscreenPicture*>(window.FindSubView(FOUR_CHAR_CODE("pict"))))
                picture->SetOffscreen(preview != nullptr ? myDuplicateGWorld(preview) : nullptr);
        },
        {});
    if (answer != FOUR_CHAR_CODE("no  ")) {
        // Wipes all the address records, so that the entry starts without those of the previous
        // customer.
        std::memset(getMyEmailAddresses(), 0, sizeof(tEmailRecord) * kEmailRecords);
        FSSpec picture{};
        handler->GetCurrentFile(&picture);
        checkIfFileIsAlreadSaved(picture);
        // The entry window takes its own copy of the picture over and frees it.
        EnterEmailAddress(preview != nullptr ? myDuplicateGWorld(preview) : nullptr);
    }
    // Frees the original only. After a yes there may have been three images: this one, the picture
    // window's copy and the entry window's copy, and the last two are freed by their windows.
    if (preview != nullptr)
        myDisposeGWorld(preview, false);
    handler->ClearFileList();
}

// The kiosk's folder step

bool AskKioskFolder(const FSSpec& mainImagesFolder, CStr255_AC& lastTyped, CStr255_AC& accepted,
                    const std::function<IDType(TWindow&)>& pose) {
    TWindow* window = gViewServer->NewTemplateWindow(kKioskFolderWindowView, nullptr);
    if (window == nullptr)
        return false;
    auto* field = dynamic_cast<TEditText*>(window->FindSubView(FOUR_CHAR_CODE("fldr")));
    if (field != nullptr)
        field->SetText(lastTyped, false);
    CStr255_AC typed;
    bool found = false;
    while (!found) {
        // One window serves all tries, so a refused name is still in the field to be corrected.
        // The loop ends only with an accepted folder or 'done'.
        if ((pose ? pose(*window) : window->PoseModally()) == kDoneButton)
            break;
        typed = field != nullptr ? field->GetText() : CStr255_AC("");
        // The customer's text names one folder inside the main images folder and nothing else: a name that is not
        // one path component ("..", ".", empty) is refused before any lookup, and a '/' is part of the name.
        const std::string name = typed.ToString();
        if (!files::IsValidComponentName(name)) {
            DisplayNormalMessage("Please Select a Folder Inside the MAIN IMAGES FOLDER!");
            continue;
        }
        found = selectedAValidFolder(mainImagesFolder, typed.Ptr(), true);
    }
    lastTyped = typed;
    // On a false return `accepted` is left untouched, so the caller must not use it then.
    if (found)
        accepted = typed;
    window->SetFreeOnClosing(true);
    window->Close();
    return found;
}
