/*
 * Turns clicks and popup choices of the strip into calls on the thumbnail grid, on the current
 * input handler and on a table of hooks that the application fills in. DoEvent sorts events by the
 * identifier of their source; paging goes to the grid, the adding and repeating choices to their
 * own methods, and jumping to a modal window. That window and JumpToImage share the find record of
 * the preferences, which supplies the first values and keeps the confirmed ones. The input handler
 * can be null, so it is fetched and tested where it is used.
 */
#include "station/preview/ThumbnailTools.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

namespace {

// The find setting's file name: at most the 31 characters its record holds, whatever its length byte says.
CStr255_AC StoredFileName(const tFindStruct& find) {
    const std::size_t length = std::min<std::size_t>(find.fileName[0], sizeof find.fileName - 1);
    return CStr255_AC(std::string_view(reinterpret_cast<const char*>(find.fileName + 1), length));
}

constexpr SInt16 kGap = 3;
constexpr SInt16 kRows = 3;
constexpr long kTallest = 200;
constexpr long kSchoolSittingCommand = 1197;
// These values are the stored search kind, the identifiers of the radio buttons and the choices of
// their cluster all at once, so they have to agree with the window template.
constexpr OSType kByPosition = FOUR_CHAR_CODE("noty"), kByNumber = FOUR_CHAR_CODE("spty"),
                 kByName = FOUR_CHAR_CODE("naty");

// Hands out the preference record itself, not a copy: what JumpToImage assigns through it is the
// remembered setting.
tFindStruct& FindInfo() {
    return *getMyFindPrefs();
}

// The table is built on first use, so the registration below finds it ready even though that runs
// during static initialisation.
ThumbnailToolsCalls& Calls() {
    static ThumbnailToolsCalls calls;
    return calls;
}
// Nothing reads the value; initialising it is what makes the registration run. A slot added to the
// table needs its own entry here to be registered by name.
[[maybe_unused]] const bool kThumbnailToolsCallsRegistered = RegisterHookTable(
    "ThumbnailToolsCalls", Calls(), HookMemberOf("selectImages", &ThumbnailToolsCalls::selectImages),
    HookMemberOf("findCamera", &ThumbnailToolsCalls::findCamera),
    HookMemberOf("copyCardPictures", &ThumbnailToolsCalls::copyCardPictures),
    HookMemberOf("deleteCardAndUnmount", &ThumbnailToolsCalls::deleteCardAndUnmount),
    HookMemberOf("clearHotFolderSeenList", &ThumbnailToolsCalls::clearHotFolderSeenList),
    HookMemberOf("startDirectConnectWithoutCard", &ThumbnailToolsCalls::startDirectConnectWithoutCard),
    HookMemberOf("rescanHotFolder", &ThumbnailToolsCalls::rescanHotFolder),
    HookMemberOf("newPCCardSitting", &ThumbnailToolsCalls::newPCCardSitting),
    HookMemberOf("sittingFolder", &ThumbnailToolsCalls::sittingFolder),
    HookMemberOf("setSittingFolder", &ThumbnailToolsCalls::setSittingFolder));

bool ProgressShowing() {
    TMyProgressIndicator* progress = gProgressIndicator;
    return progress != nullptr && progress->IsVisible();
}

// The grid of the window the strip sits in.
TN_UPThumbNailView* GridOf(TView* view) {
    // Null when the view is not in a window or the window has no grid of this class, so callers
    // test the answer before use.
    TWindow* window = view != nullptr ? view->GetWindow() : nullptr;
    return window != nullptr ? dynamic_cast<TN_UPThumbNailView*>(window->FindSubView(FOUR_CHAR_CODE("n_up"))) : nullptr;
}

// Hides a popup used through its button's popup command and brings it up to date.
void PutAway(TEventHandler* source) {
    // The popup is not made invisible but moved to (2000, 2000), away from the strip. A source
    // that is not a view is left alone.
    if (auto* popup = dynamic_cast<TView*>(source)) {
        popup->Locate(CLongPoint_AC(2000, 2000), true);
        popup->Update();
    }
}

// Answers 0 when the source is not a popup, an item number that DoEvent acts on in neither pair of
// popups.
SInt16 ChosenItem(TEventHandler* source) {
    auto* popup = dynamic_cast<TPopup*>(source);
    return popup != nullptr ? SInt16(popup->GetCurrentItem()) : 0;
}

} // namespace

void InstallThumbnailToolsCalls(const ThumbnailToolsCalls& calls) {
    Calls() = calls;
}
void ResetThumbnailToolsCalls() {
    Calls() = ThumbnailToolsCalls{};
}

// Sets the captions that the code supplies and words the fifth item of the Add menu after the kind
// of input. That wording is decided here, at creation, from the handler current at that moment;
// without a handler it speaks of preview images. The byte C9 is the ellipsis in Mac Roman.
void TThumbnailToolsView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    struct Title {
        IDType button;
        const char* title;
    };
    for (const Title& t : {Title{FOUR_CHAR_CODE("jump"), "Jump"}, Title{FOUR_CHAR_CODE("up  "), "Up"},
                           Title{FOUR_CHAR_CODE("down"), "Down"}})
        if (auto* button = dynamic_cast<TButton*>(FindSubView(t.button)))
            button->SetTitle(CStr255_AC(t.title), false);
    TNELVFileHandler* handler = getCurrentInputHandler();
    const bool sitting = handler != nullptr && handler->IsStartSitting();
    if (MenuHandle menu = GetMenuHandle(kAddMenu))
        SetMenuItemText(menu, 5, CStr255_AC(sitting ? "Repeat Start Sitting\xC9" : "Repeat Preview Images\xC9"));
}

void TThumbnailToolsView::SetFrame(const CLongRect_AC& frame, bool invalidate) {
    TView::SetFrame(frame, invalidate);
    // Runs after the base class has taken the new frame, so the buttons follow each change of
    // size.
    CalculateButtonLocations(frame);
}

void TThumbnailToolsView::CalculateButtonLocations(const CLongRect_AC& frame) {
    // Three rows share what four gaps of 3 leave. A frame from 0 to 106 gives (106 - 12) / 3 = 31,
    // with rows at 3, 37 and 71; one down to 220 counts as 200 and gives 62, with rows at 3, 68
    // and 133.
    const long bottom = std::min(frame.bottom, kTallest);
    const long height = (bottom - frame.top - (kRows + 1) * kGap) / kRows;
    TView* sep1 = FindSubView(FOUR_CHAR_CODE("sep1"));
    TView* sep2 = FindSubView(FOUR_CHAR_CODE("sep2"));
    // The left column sets the width of both: with the first separator at 60, buttons are 54 wide
    // and run from 3 to 57, a gap short of it. The right column starts 4 past the second
    // separator.
    const long width = (sep1 != nullptr ? sep1->GetLocation().h : 0) - 2 * kGap;
    const long secondLeft = (sep2 != nullptr ? sep2->GetLocation().h : 0) + kGap + 1;
    struct Place {
        IDType button;
        long left;
        int row;
    };
    const Place places[] = {
        {FOUR_CHAR_CODE("frst"), kGap, 0},       {FOUR_CHAR_CODE("prev"), kGap, 1},
        {FOUR_CHAR_CODE("jump"), kGap, 2},       {FOUR_CHAR_CODE("last"), secondLeft, 0},
        {FOUR_CHAR_CODE("next"), secondLeft, 1}, {FOUR_CHAR_CODE("adfl"), secondLeft, 2},
    };
    for (const Place& p : places)
        if (TView* button = FindSubView(p.button)) {
            const long top = kGap + p.row * (height + kGap);
            button->SetFrame(CLongRect_AC(p.left, top, p.left + width, top + height), true);
        }
}

void TThumbnailToolsView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // While the progress indicator is visible the event is dropped entirely; not even the base
    // class sees it, so no choice can start in the middle of a running operation.
    if (ProgressShowing())
        return;
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TNELVFileHandler* handler = getCurrentInputHandler();
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    switch (id) {
    // The button itself repeats the action stored in the preferences; its popups, pop3 and pop4
    // below, choose one directly.
    case FOUR_CHAR_CODE("adfl"):
        if (handler != nullptr && handler->IsStartSitting())
            DoStartSittingChoice(prefs->startSittingAction);
        else
            DoPreviewImagesChoice(prefs->previewImagesAction);
        break;
    case FOUR_CHAR_CODE("pop1"):
    case FOUR_CHAR_CODE("pop2"): {
        PutAway(source);
        const SInt16 item = ChosenItem(source);
        const IDType end = id == FOUR_CHAR_CODE("pop1") ? FOUR_CHAR_CODE("frst") : FOUR_CHAR_CODE("last");
        // Item 3 passes true to the grid, as a click on the button with Option held does, and item
        // 4 passes false, as a plain click does. Item 5 opens the jump window from either popup.
        if (item == 3 || item == 4) {
            if (TN_UPThumbNailView* grid = GridOf(this))
                grid->ScrollTo(end, item == 3);
        } else if (item == 5) {
            JumpToImage();
        }
        break;
    }
    case FOUR_CHAR_CODE("pop3"):
    case FOUR_CHAR_CODE("pop4"): {
        PutAway(source);
        // The choices start at the third item: item 3 is choice 1 and item 6 is choice 4. Without
        // a popup the result is -2, which matches no case in either switch.
        const SInt16 choice = SInt16(ChosenItem(source) - 2);
        if (id == FOUR_CHAR_CODE("pop3"))
            DoStartSittingChoice(choice);
        else
            DoPreviewImagesChoice(choice);
        break;
    }
    case FOUR_CHAR_CODE("frst"):
    case FOUR_CHAR_CODE("last"):
    case FOUR_CHAR_CODE("prev"):
    case FOUR_CHAR_CODE("next"):
    case FOUR_CHAR_CODE("up  "):
    case FOUR_CHAR_CODE("down"):
        // The grid's own paging; these do not reach the framework.
        if (TN_UPThumbNailView* grid = GridOf(this))
            grid->ScrollTo(id, (GetCurrentKeyModifiers() & optionKey) != 0);
        return;
    case FOUR_CHAR_CODE("jump"):
        JumpToImage();
        break;
    default:
        break;
    }
    TView::DoEvent(eventNumber, source, event);
}

// Carries out one of four ways to start or repeat a sitting. The number comes from the preferences
// or from a popup item less 2, and one outside 1 to 4 does nothing. Hooks are tested before each
// call, so an unset one skips its step.
void TThumbnailToolsView::DoStartSittingChoice(SInt16 choice) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const ThumbnailToolsCalls& calls = Calls();
    switch (choice) {
    case 1:
        if (handler != nullptr)
            handler->AddFilesFromOtherFolder(true);
        break;
    case 2:
        if (calls.selectImages)
            calls.selectImages();
        break;
    case 3: {
        const tInputPrefs* input = getMyInputPrefs();
        // For file input at the start of a sitting, the work is done only when findCamera answers
        // 0. The order matters: the pictures are copied before the card is deleted and unmounted,
        // and the handler looks for new files last. Whether or not a camera was found, the rest of
        // the case is skipped.
        if (input->sourceKind == FOUR_CHAR_CODE("file") && handler != nullptr && handler->IsStartSitting()) {
            if (calls.findCamera && calls.findCamera() == 0) {
                if (calls.copyCardPictures)
                    calls.copyCardPictures();
                if (calls.deleteCardAndUnmount)
                    calls.deleteCardAndUnmount();
                handler->Check4NewFiles();
            }
            break;
        }
        if (handler != nullptr)
            handler->RemoveMarkedImages(kRemoveAllCommand);
        // Posts the command to the application instead of carrying it out inside this click.
        // Without a preview window or an application nothing is posted.
        auto postSchoolSitting = [] {
            if (TWindow* preview = FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier))
                if (gApplication != nullptr)
                    gApplication->PostCommand(new TPostViewMenuCommand(preview, kSchoolSittingCommand, 60));
        };
        // The tests run in this order: type 7 only beeps, even with a memory card set; a memory
        // card posts the school sitting command; anything else clears the seen list and starts the
        // direct connection first. After that, school photography posts the same command, and
        // otherwise the hot folder is scanned anew.
        if (input->inputType == 7) {
            previewwindow::Beep();
        } else if (input->memoryCardInput != 0) {
            postSchoolSitting();
        } else {
            if (calls.clearHotFolderSeenList)
                calls.clearHotFolderSeenList();
            if (calls.startDirectConnectWithoutCard)
                calls.startDirectConnectWithoutCard();
            if (input->schoolPhotography != 0)
                postSchoolSitting();
            else if (calls.rescanHotFolder)
                calls.rescanHotFolder();
        }
        break;
    }
    case 4: {
        // A new card sitting that keeps the current sitting folder.
        const FSSpec saved = calls.sittingFolder ? calls.sittingFolder() : FSSpec{};
        // The folder has to be read before this call and written back after it, or whatever the
        // new sitting sets would win.
        if (calls.newPCCardSitting)
            calls.newPCCardSitting(2);
        if (calls.setSittingFolder)
            calls.setSittingFolder(saved);
        // Asks for the handler again, as the new sitting may have put another in place of the one
        // fetched at the top.
        if (TNELVFileHandler* now = getCurrentInputHandler())
            now->SetStartSittingFSSpec(saved);
        break;
    }
    default:
        break;
    }
}

// Works in three steps: empties the list if the preferences ask for it, adds pictures in the
// chosen way, then brings the folder name in the preview window up to date. Without an input
// handler none of this happens.
void TThumbnailToolsView::DoPreviewImagesChoice(SInt16 choice) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (prefs->removeImagesFirst != 0) {
        // The alert appears only when prompting is switched on. Answer 2 keeps the present images,
        // and any other answer removes them; either way the chosen action below still runs and
        // adds to what is left.
        const bool keep = prefs->promptBeforeRemove != 0 && previewwindow::Alert(kClearListAlert) == 2;
        if (!keep)
            handler->RemoveAllImages();
    }
    switch (choice) {
    case 1:
        handler->AddFilesFromOtherFolder(false);
        break;
    case 2:
        handler->AddFilesFromFolderAndSubFolder(false);
        break;
    case 3:
        if (Calls().selectImages)
            Calls().selectImages();
        break;
    case 4:
        handler->AddFilesFromCurrentFolder();
        break;
    default:
        break;
    }
    if (TWindow* preview = FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier))
        if (auto* folder = dynamic_cast<TStaticText*>(preview->FindSubView(FOUR_CHAR_CODE("fold")))) {
            // Emptied first and filled only when the list has images, so that an empty list does
            // not leave the name of an earlier folder standing.
            folder->SetText(CStr255_AC(), true);
            if (handler->GetFileList() != nullptr && handler->GetFileList()->GetSize() > 0) {
                CStr255_AC name;
                // GetFolderInfo fills this in as well, but only the name is shown.
                Str63 volume{};
                handler->GetFolderInfo(name, volume);
                folder->SetText(name, true);
            }
        }
}

// Runs the jump window modally, stores its fields on OK, and then turns the chosen kind of search
// into a list position for the grid. Controls missing from the template are passed over and their
// stored values stay as they were.
void TThumbnailToolsView::JumpToImage() {
    TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kJumpToView, nullptr) : nullptr;
    if (window == nullptr)
        return;
    tFindStruct& find = FindInfo();
    // An unknown stored kind becomes a search by position, because the kind is used below both as
    // the cluster's choice and to find the radio button.
    if (find.searchKind != kByPosition && find.searchKind != kByNumber && find.searchKind != kByName)
        find.searchKind = kByPosition;
    auto* index = dynamic_cast<TNumberText*>(window->FindSubView(FOUR_CHAR_CODE("indx")));
    auto* number = dynamic_cast<TNumberText*>(window->FindSubView(FOUR_CHAR_CODE("numb")));
    auto* name = dynamic_cast<TEditText*>(window->FindSubView(FOUR_CHAR_CODE("name")));
    auto* cluster = dynamic_cast<TCluster*>(window->FindSubView(FOUR_CHAR_CODE("clus")));
    if (index != nullptr)
        index->SetValue(find.listPosition, false);
    if (number != nullptr)
        number->SetValue(find.imageNumber, false);
    if (name != nullptr)
        name->SetText(StoredFileName(find), false);
    if (cluster != nullptr)
        cluster->SetCurrentChoice(find.searchKind, false);
    // The stored kind's radio reports itself, so that only its field shows and takes the typing.
    window->DoEvent(mRadioHit, window->FindSubView(find.searchKind), nullptr);
    // Answers the identifier of the control that ended the dialog. Anything but OK leaves the
    // stored values alone and, after the window is closed, ends the method.
    const IDType dismisser = window->PoseModally();
    if (dismisser == FOUR_CHAR_CODE("ok  ")) {
        if (index != nullptr)
            find.listPosition = SInt32(index->GetValue());
        if (number != nullptr)
            find.imageNumber = SInt32(number->GetValue());
        if (name != nullptr) {
            const CStr255_AC text = name->GetText();
            // The record holds a length byte and up to 31 characters. A name of 40 is cut to its
            // first 31, and the search below uses that stored form too.
            const std::size_t length = std::min<std::size_t>(text.View().size(), 31);
            find.fileName[0] = UInt8(length);
            std::memcpy(find.fileName + 1, text.View().data(), length);
        }
        // With no radio button chosen the former kind stays, so the record never receives an empty
        // one from here.
        if (cluster != nullptr && cluster->GetCurrentChoice() != kNoIdentifier)
            find.searchKind = cluster->GetCurrentChoice();
    }
    // Closed only now, since the fields read above belong to the window; from here on the search
    // works from the record alone.
    window->Close();
    if (dismisser != FOUR_CHAR_CODE("ok  "))
        return;
    TNELVFileHandler* handler = getCurrentInputHandler();
    // A position is taken as typed, while a number or a name is looked up by the handler. Without
    // a handler such a search leaves 0, and a target of 0 or less beeps instead of moving the
    // grid.
    long target = 0;
    if (find.searchKind == kByPosition)
        target = find.listPosition;
    else if (handler != nullptr && find.searchKind == kByNumber)
        target = handler->FindImageSpecialNumber(find.imageNumber);
    else if (handler != nullptr)
        target = handler->FindImageName(StoredFileName(find));
    if (target <= 0) {
        previewwindow::Beep();
        return;
    }
    if (TN_UPThumbNailView* grid = GridOf(this))
        grid->JumpTo(target);
}

// Keeps the three entry fields in step with the radio buttons, so that typing goes to the field of
// the chosen kind. JumpToImage sends a radio hit of its own before the dialog runs, which takes
// the same path as a click.
void TJumpToWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    struct Field {
        IDType radio, field;
    };
    constexpr Field kFields[] = {
        {kByPosition, FOUR_CHAR_CODE("indx")}, {kByNumber, FOUR_CHAR_CODE("numb")}, {kByName, FOUR_CHAR_CODE("name")}};
    if (eventNumber == mRadioHit && (id == kByPosition || id == kByNumber || id == kByName)) {
        // The chosen field becomes the target before the others are hidden, so the typing has
        // moved on by the time its old field disappears.
        for (const Field& f : kFields)
            if (f.radio == id)
                if (TView* field = FindSubView(f.field))
                    field->SetTarget();
        for (const Field& f : kFields) {
            auto* radio = dynamic_cast<TRadio*>(FindSubView(f.radio));
            // The field of the reported radio shows whatever state that button is in; the others
            // show only while their own radio is on. For a hit on the number radio, the number
            // field appears even if the button does not read as on yet.
            if (TView* field = FindSubView(f.field))
                field->Show(radio != nullptr ? radio->IsOn() || f.radio == id : f.radio == id, true);
        }
    } else if (eventNumber == kWindowOpened && id == FOUR_CHAR_CODE("wind")) {
        // JumpToImage has already replaced an unknown kind, so for a window it opened one of the
        // three fields matches.
        for (const Field& f : kFields)
            if (f.radio == FindInfo().searchKind)
                if (TView* field = FindSubView(f.field))
                    field->SetTarget();
    }
    // Events handled above go on to the base class too; this method adds to the framework's
    // treatment and does not replace it.
    TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TThumbnailToolsView)
MA_DEFINE_CLASS(TJumpToWindow)

void RegisterThumbnailToolsClasses() {
    // A further class in this file needs a call here beside its MA_DEFINE_CLASS line.
    RegisterClass_TThumbnailToolsView();
    RegisterClass_TJumpToWindow();
}
