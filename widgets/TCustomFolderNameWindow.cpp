/*
 * Runs a modal dialog that edits the folder-naming part of the shared start-sitting settings
 * record. The opening function at the end creates the window, loads the controls from the record,
 * poses it, and copies the controls back after OK; until then edits change the controls and not
 * the record. While it is open, events either switch the visible page or recompose the example.
 * One table links radios, pages and stored modes, and loading, storing and page switching all walk
 * it. Controls are looked up by identifier at each use, and a missing one is skipped.
 */
#include "widgets/TCustomFolderNameWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/CustomFolderName.h"
#include "prefs/StartSittingPrefs.h"
#include "widgets/LettersNotKept.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the pages of the modes not chosen are put: outside their container, which clips them.
const CLongPoint_AC kAwayLocation(200, 200);

// One row for each naming mode: the radio in 'clus', the page it reveals and the number kept in
// folderNameMode.
struct Page {
    IDType radio;
    IDType page;
    SInt16 mode;
};
// A stored mode of 1 turns on 'rad2', SetViews then brings in 'vue2', and GetSettings turns 'rad2'
// back into 1. The page cannot be worked out from the radio's number, since 'rad3' goes with
// 'vue4'.
constexpr Page kPages[] = {
    {ID("rad1"), ID("vue1"), 0},
    {ID("rad2"), ID("vue2"), 1},
    {ID("rad3"), ID("vue4"), 2},
};

// Builds a Pascal string: the length byte, then at most 31 characters, which just fills the 32
// bytes of a Str31. A text of 40 characters is cut to its first 31; an empty one writes only the
// zero length.
void copyToFolderField(const CStr255_AC& text, Str31 field) {
    const size_t length = std::min<size_t>(text.Length(), 31);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.Ptr() + 1, length);
}

} // namespace

void TCustomFolderNameWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (FindSubView(ID("vue1")) != nullptr)
        fPagePosition = CLongPoint_AC(8, 16);
}

void TCustomFolderNameWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (eventNumber == kRadioChosen)
        SetViews();
    if (eventNumber == kCheckBoxClicked || eventNumber == kTextChanged || eventNumber == kFieldLeft)
        SetExample();
}

bool TCustomFolderNameWindow::DoIdle(IdlePhase phase) {
    if (phase == idleContinue)
        ForceRedraw();
    // Only the continuing phase redraws; the other idle phases pass without effect.
    return false;
}

void TCustomFolderNameWindow::Activate(bool activating) {
    TWindow::Activate(activating);
    if (activating) {
        Focus();
        ForceRedraw();
    }
}

void TCustomFolderNameWindow::SetSettings() {
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // A nonzero flag turns the box on, but GetSettings writes back 1 or 0, so a stored 5 becomes 1
    // after OK.
    auto setBox = [this](IDType id, SInt16 flag) {
        if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(id)))
            box->SetState(flag != 0, true);
    };
    setBox(ID("usdt"), r.folderNameUseDate);
    setBox(ID("uslo"), r.folderNameUseLocation);
    setBox(ID("uscn"), r.folderNameUseText);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("flnm"))))
        field->SetText(CStr255_AC(ConstStr255Param(r.customerNameText)), true);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("bas2"))))
        field->SetText(CStr255_AC(ConstStr255Param(r.folderNameText)), true);
    // A mode no radio stands for leaves the cluster as it is.
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("clus"))))
        for (const Page& p : kPages)
            if (p.mode == r.folderNameMode)
                cluster->SetCurrentChoice(p.radio, true);
    // This has to follow the cluster's choice, because SetViews reads the page to show from the
    // cluster and not from the settings.
    SetViews();
    // The example follows the controls from the start, not only after the first change.
    SetExample();
}

void TCustomFolderNameWindow::GetSettings() {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // A box that is not found leaves its flag in the settings as it was.
    auto getBox = [this](IDType id, SInt16& flag) {
        if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(id)))
            flag = box->IsOn() ? 1 : 0;
    };
    getBox(ID("usdt"), r.folderNameUseDate);
    getBox(ID("uslo"), r.folderNameUseLocation);
    getBox(ID("uscn"), r.folderNameUseText);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("flnm")))) {
        copyToFolderField(field->GetText(), r.customerNameText);
        SayLettersNotKept(*field, "customer name");
    }
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("bas2")))) {
        copyToFolderField(field->GetText(), r.folderNameText);
        SayLettersNotKept(*field, "folder name text");
    }
    // When the current choice matches no row, the stored mode is kept.
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("clus"))))
        for (const Page& p : kPages)
            if (cluster->GetCurrentChoice() == p.radio)
                r.folderNameMode = p.mode;
}

// Pages are switched by moving them, not by hiding them. Without the cluster the choice matches no
// row, so all three pages go to the away location.
void TCustomFolderNameWindow::SetViews() {
    auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("clus")));
    const IDType choice = cluster != nullptr ? cluster->GetCurrentChoice() : kNoIdentifier;
    for (const Page& p : kPages) {
        TView* page = FindSubView(p.page);
        if (page == nullptr)
            continue;
        if (p.radio == choice) {
            page->Locate(fPagePosition, false);
            // The page of mode 0 is only moved into place; the other two are also shown, which
            // matters when they start out hidden.
            if (p.mode != 0)
                page->Show(true, true);
        } else {
            page->Locate(kAwayLocation, false);
        }
    }
    // Drawing waits for a second pass, when every page has its final place. The moves above ask
    // for no redraw of their own.
    for (const Page& p : kPages)
        if (TView* page = FindSubView(p.page)) {
            page->ForceRedraw();
            page->Update();
        }
}

// Works from the live controls, so the example runs ahead of the settings until OK. A missing box
// counts as off and a missing text field as empty; the customer name and the chosen mode play no
// part.
void TCustomFolderNameWindow::SetExample() {
    auto* example = dynamic_cast<TStaticText*>(FindSubView(ID("eg.2")));
    if (example == nullptr)
        return;
    auto isOn = [this](IDType id) {
        auto* box = dynamic_cast<TCheckBox*>(FindSubView(id));
        return box != nullptr && box->IsOn();
    };
    auto* text = dynamic_cast<TStaticText*>(FindSubView(ID("bas2")));
    example->SetText(ComposeCustomFolderName(isOn(ID("uscn")), text != nullptr ? text->GetText() : CStr255_AC(),
                                             isOn(ID("usdt")), isOn(ID("uslo"))),
                     true);
}

bool GoToCustomFolderNameWindow() {
    auto* window = dynamic_cast<TCustomFolderNameWindow*>(
        gViewServer->NewTemplateWindow(TCustomFolderNameWindow::kViewID, nullptr));
    if (window == nullptr)
        return false;
    window->SetSettings();
    const bool ok = window->PoseModally() == ID("ok  ");
    // The controls must be read before Close, which frees the window together with them. The
    // result is held in a local for the same reason: the window pointer is not to be used after
    // closing.
    if (ok)
        window->GetSettings();
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}

MA_DEFINE_CLASS(TCustomFolderNameWindow)
