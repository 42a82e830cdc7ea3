/*
 * Runs the station's main window: its title and labels, its buttons, and three pop-up menus.
 * DoEvent is the hub: it matches the identifier of the control that sent the event, acts on
 * buttons directly, and hands pop-up choices to one method per menu. Most actions end in a call to
 * the application object, and the stored preferences decide which call is made. Buttons and menu
 * items that start the same work share a helper, such as doStartSittingSwitch.
 */
#include "station/app/TMainWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/StartUpSplash.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "widgets/TPostMenuCommand.h"

#include <string>
#include <utility>

MA_DEFINE_CLASS(TMainWindow)

namespace {

constexpr const char* kBaseTitle = "QuenDrel NELV-X";
constexpr SInt16 kInputNamesList = 4003;
constexpr SInt16 kInputNotesList = 4005;
constexpr SInt16 kInputNoteEntry = 21;
constexpr SInt16 kEmailStartWindowView = 1256;
constexpr SInt16 kKodakWithCardInputType = 10;
constexpr SInt16 kCardSittingScheme = 2;
constexpr EventNumber kAboutHit = 20;
constexpr unsigned char kEscapeCharacter = 27;

// The length byte is cleared first, so the result is empty if the call writes nothing. The string
// is built from that byte because a Pascal string has no terminator.
std::string IndexedString(SInt16 list, SInt16 index) {
    Str255 text;
    text[0] = 0;
    GetIndString(text, list, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool OptionKeyHeld() {
    return (GetCurrentKeyModifiers() & optionKey) != 0;
}

} // namespace

// Type 14 gives the base title alone. Type 15 with a camera name of "D1" adds " [Input: D1]". A
// type without a case of its own is used as the index into string list 4003, so type 3 shows entry
// 3 and the list has to stay in the order of the type numbers.
CStr255_AC MainWindowTitle(SInt16 inputType, const CStr255_AC& cameraName) {
    std::string title = kBaseTitle;
    switch (inputType) {
    case 14:
        break;
    case 15:
        title += " [Input: " + cameraName.ToString() + "]";
        break;
    case kNikonInputType:
        title += " [Input: Nikon Camera]";
        break;
    case kCanonInputType:
        title += " [Input: Canon Camera]";
        break;
    default:
        title += " [Input: " + IndexedString(kInputNamesList, inputType) + "]";
    }
    // A length-prefixed text holds 255 characters at most.
    if (title.size() > 255)
        title.resize(255);
    return CStr255_AC(title);
}

void TMainWindow::UpdateTitle() {
    const tInputPrefs& input = *getMyInputPrefs();
    SetTitle(MainWindowTitle(input.inputType, CStr255_AC(input.cameraName)));
    // These are the four types that MainWindowTitle names without the string list. For them the
    // note keeps the text it already has, so a type given its own case there has to be considered
    // here too.
    if (input.inputType == 14 || input.inputType == 15 || input.inputType == kNikonInputType ||
        input.inputType == kCanonInputType)
        return;
    if (auto* note = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("sste"))))
        note->SetText(CStr255_AC(IndexedString(kInputNotesList, kInputNoteEntry)), true);
}

// Shared by the start button and item 3 of the sitting menu. Only input type 1 starts a card
// sitting, with the scheme the operator has stored; other types connect directly.
void TMainWindow::doStartSittingSwitch() {
    TNelv2000Application* application = GetNelvApplication();
    if (application == nullptr)
        return;
    if (getMyInputPrefs()->inputType != 1)
        application->StartDirectConnectWithoutCard();
    else
        application->NewPCCardSitting(getMyStartSittingPrefs()->sittingScheme);
}

void TMainWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    SetDragBounds(CLongRect_AC(-5000, 0, 5000, 5000));
    // Comes after the inherited call because it looks for a subview to fill in as well as setting
    // the title.
    UpdateTitle();
    if (auto* version = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("vers")))) {
        Str255 text;
        GetSoftwareVersion(text);
        version->SetText(CStr255_AC("Version:  " + CStr255_AC(text).ToString()), true);
    }
    // The utilities pop-up's task windows that are not built yet are dimmed.
    if (auto* utilities = dynamic_cast<TPopup*>(FindSubView(FOUR_CHAR_CODE("pop3"))))
        if (MenuHandle menu = utilities->GetMenu()) {
            // Each pair joins a menu position to the view that item opens. The positions are the
            // case numbers of DoUtilitiesChoice, so moving a menu item means changing both places.
            const std::pair<MenuItemIndex, SInt16> tasks[] = {{5, kSetupPackageWindowView},
                                                              {6, kImportWindowView},
                                                              {8, kFormatCardWindowView},
                                                              {9, kDeleteSittingFoldersWindowView},
                                                              {12, kInternetUploadWindowView}};
            for (const auto& [item, view] : tasks)
                if (!TaskWindowShips(view))
                    DisableMenuItem(menu, item);
        }
}

void TMainWindow::Activate(bool activating) {
    TWindow::Activate(activating);
    if (!activating)
        return;
    // Focusing makes this window's port and coordinates current before the redraw is requested.
    Focus();
    ForceRedraw();
}

// Escape acts as the quit command and goes no further, even when there is no application object.
// Other keys get the inherited handling.
void TMainWindow::DoKeyEvent(TToolboxEvent* event) {
    if (event != nullptr && event->GetCharacter() == kEscapeCharacter) {
        if (TNelv2000Application* application = GetNelvApplication())
            application->DoMenuCommand(cQuit);
        return;
    }
    TWindow::DoKeyEvent(event);
}

// The global pointer doubles as the open flag: it must be null again before another utilities
// window can be made.
void TMainWindow::OpenUtilitiesWindow() {
    // One utilities window at a time: while it is open the buttons do nothing.
    if (gUtilitiesWindow != nullptr)
        return;
    // Hides the main window before the utilities window takes its place.
    Show(false, true);
    gUtilitiesWindow = gViewServer->NewTemplateWindow(kUtilitiesWindowView, nullptr);
    if (gUtilitiesWindow != nullptr)
        gUtilitiesWindow->Open();
}

// Buttons recognised here are not passed to the inherited method. Both about buttons return early,
// so their events are not stored in recordedEventNumber.
void TMainWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TNelv2000Application* application = GetNelvApplication();
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // The about button of view 1000 is a plain button: its press (3) shows the box as the control's own event (20)
    // does.
    if ((eventNumber == kAboutHit || eventNumber == mButtonHit) && id == FOUR_CHAR_CODE("abou")) {
        showAboutBox();
        return;
    }
    if (id == FOUR_CHAR_CODE("quit")) {
        if (application != nullptr)
            application->DoMenuCommand(cQuit);
    } else if (id == FOUR_CHAR_CODE("stsi")) {
        doStartSittingSwitch();
    } else if (id == FOUR_CHAR_CODE("util") || id == FOUR_CHAR_CODE("setu")) {
        OpenUtilitiesWindow();
    } else if (id == FOUR_CHAR_CODE("drdr")) {
        // The stored choice decides what this one button does. Choice 1 passes on whether the
        // option key is down, while choice 2 passes true whatever the keyboard shows; a value
        // outside 1 to 6 posts the command for choosing preview images.
        if (application != nullptr)
            switch (getMyPreviewImagePrefs()->previewImagesChoice) {
            case 1:
                application->DoNewPreviewImages(OptionKeyHeld());
                break;
            case 2:
                application->DoNewPreviewImages(true);
                break;
            case 3:
                // The e-mail start window shows the menu bar again when it closes.
                HideMenuBar();
                if (TWindow* kiosk = gViewServer->NewTemplateWindow(kEmailStartWindowView, nullptr))
                    kiosk->Open();
                break;
            case 4:
                application->EnterPreviewWindowWithoutImages();
                break;
            case 5:
                application->EnterPreviewWindowWithoutImagesWithSettingDirectory();
                break;
            case 6:
                application->PrintAllOrders();
                break;
            default:
                application->PostCommand(new TPostMenuCommand(cChoosePreviewImages, 0));
            }
    } else if (id == FOUR_CHAR_CODE("prim")) {
        // Unlike the button above, this one ignores the stored choice and behaves as choice 1
        // does, after a beep.
        SysBeep(1);
        if (application != nullptr)
            application->DoNewPreviewImages(OptionKeyHeld());
    } else if (id == FOUR_CHAR_CODE("bout")) {
        showAboutBox();
        return;
    } else {
        // Pop-up events come through here too, since no identifier above matches them; the
        // inherited method therefore sees the event before the chosen item is acted on below.
        TWindow::DoEvent(eventNumber, source, event);
    }
    recordedEventNumber = eventNumber;
    if (eventNumber != mPopupHit)
        return;
    // The cast gives null for a null source as well as for another kind of control, so one test
    // covers both.
    auto* popup = dynamic_cast<TPopup*>(source);
    if (popup == nullptr)
        return;
    if (id == FOUR_CHAR_CODE("pop1"))
        DoPreviewAndOrderChoice(popup->GetCurrentItem());
    else if (id == FOUR_CHAR_CODE("pop2"))
        DoSittingChoice(popup->GetCurrentItem());
    else if (id == FOUR_CHAR_CODE("pop3"))
        DoUtilitiesChoice(popup->GetCurrentItem());
}

// The item is the position in the menu, counted from 1. Items 3 and 4 fix the flag at false and
// true, so the option key has no effect here. Positions without a case do nothing.
void TMainWindow::DoPreviewAndOrderChoice(SInt16 item) {
    TNelv2000Application* application = GetNelvApplication();
    if (application == nullptr)
        return;
    switch (item) {
    case 3:
        application->DoNewPreviewImages(false);
        break;
    case 4:
        application->DoNewPreviewImages(true);
        break;
    case 5:
        application->DoPreviewImagesWithBaseName();
        break;
    case 6:
        application->EnterPreviewWindowWithoutImages();
        break;
    case 7:
        application->EnterPreviewWindowWithoutImagesWithSettingDirectory();
        break;
    case 8:
        application->PrintAllOrders();
        break;
    case 9:
        application->CreateCustomerInfoFiles();
        break;
    case 11:
        application->PrintCanvasForAllFilesInFolder();
        break;
    default:
        break;
    }
}

// Item 3 does what the start button does; item 4 asks for a sitting from a card, and the input
// type decides how.
void TMainWindow::DoSittingChoice(SInt16 item) {
    TNelv2000Application* application = GetNelvApplication();
    if (application == nullptr)
        return;
    if (item == 3) {
        doStartSittingSwitch();
        return;
    }
    if (item != 4)
        return;
    switch (getMyInputPrefs()->inputType) {
    case kKodakWithCardInputType: {
        // The camera's card is copied with the card scheme (the camera handler's own copy); the operator's scheme
        // is put back afterwards.
        tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
        const SInt16 scheme = sitting.sittingScheme;
        // This call takes no scheme argument, so the scheme is passed through the shared
        // preference record. A stored scheme of 1 becomes 2 for the length of the call and is 1
        // again afterwards.
        sitting.sittingScheme = kCardSittingScheme;
        application->StartNewDirectConnectWithCard();
        sitting.sittingScheme = scheme;
        break;
    }
    case kKodakInputType:
        // Only the message is shown; no sitting is started.
        DisplayNormalMessage("Please enable USE CARD in Kodak camera settings\xC9");
        break;
    default:
        // Here the scheme goes in as an argument, so the stored one is left untouched and needs no
        // restoring.
        application->NewPCCardSitting(kCardSittingScheme);
    }
}

// Items 5, 6, 8, 9 and 12 are the ones DoPostCreate may dim; 3, 4 and 13 are not in its table.
// Positions without a case are ignored.
void TMainWindow::DoUtilitiesChoice(SInt16 item) {
    switch (item) {
    case 3:
        GoToNodeWindow();
        break;
    case 4:
        GoToTemplateWindow();
        break;
    case 5:
        GoToSetupPackageWindow();
        break;
    case 6:
        GoToImportWindow();
        break;
    case 8:
        GoToFormatCardWindow();
        break;
    case 9:
        GoToDeleteSittingFolderWindow();
        break;
    case 12:
        GoToInternetUploadWindow();
        break;
    case 13:
        CompileOrderLogOfMainImagesFolder();
        break;
    default:
        break;
    }
}
