/*
 * Runs a modal dialog over one print-to-file item and keeps its check boxes consistent. The free
 * function fills the controls from the item, lets the window run and copies the controls back only
 * after OK. While the dialog is open, the window's DoEvent corrects the boxes after each click, so
 * the copying code stores what they show without checking combinations.
 */
#include "prefspanels/TPrintToFileSettingsWindow.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"

MA_DEFINE_CLASS(TPrintToFileSettingsWindow)

namespace {

constexpr IDType kTargetPopup = ID("type");
constexpr IDType kAlphaBox = ID("alph");
constexpr IDType kSubfoldersBox = ID("sasu");
constexpr IDType kCustomBox = ID("cust");
constexpr IDType kCustom2Box = ID("cst2");
constexpr IDType kCustomNote = ID("cus1");

// A missing view and a view of another type both give null, because dynamic_cast passes null
// through; each caller tests for it.
TCheckBox* box(TView* root, IDType id) {
    return dynamic_cast<TCheckBox*>(root->FindSubView(id));
}
// A missing box reads as off, so OK stores 0 in its field.
bool isOn(TView* root, IDType id) {
    const TCheckBox* b = box(root, id);
    return b != nullptr && b->IsOn();
}
void setOn(TView* root, IDType id, bool on, bool redraw) {
    if (TCheckBox* b = box(root, id))
        b->SetState(on, redraw);
}
void dim(TView* root, IDType id, bool dimmed, bool redraw) {
    if (TView* v = root->FindSubView(id))
        v->DimState(dimmed, redraw);
}

} // namespace

void goToPrint2FileItemPrefSettingsWindow(tPrint2FileItem* item) {
    if (item == nullptr)
        return;
    TWindow* window = gViewServer->NewTemplateWindow(kPrintToFileItemView, nullptr);
    if (window == nullptr)
        return;
    if (auto* target = dynamic_cast<TPopup*>(window->FindSubView(kTargetPopup)))
        target->SetCurrentItem(item->targetSet, false);
    setOn(window, kAlphaBox, item->keepAlpha != 0, false);
    setOn(window, kSubfoldersBox, item->useSubfolders != 0, false);
    setOn(window, kCustomBox, item->customSubfolder != 0, false);
    setOn(window, kCustom2Box, item->customSubfolder2 != 0, false);
    // A custom name needs the sub-folders: an item stored without them opens with them on.
    if (isOn(window, kCustomBox)) {
        // With customSubfolder 1 and useSubfolders 0, an OK without a single click thus stores 1
        // in both.
        setOn(window, kSubfoldersBox, true, true);
        dim(window, kCustomNote, false, true);
    }
    if (window->PoseModally() == ID("ok  ")) {
        if (auto* target = dynamic_cast<TPopup*>(window->FindSubView(kTargetPopup)))
            item->targetSet = target->GetCurrentItem();
        item->keepAlpha = isOn(window, kAlphaBox) ? 1 : 0;
        item->useSubfolders = isOn(window, kSubfoldersBox) ? 1 : 0;
        item->customSubfolder = isOn(window, kCustomBox) ? 1 : 0;
        item->customSubfolder2 = isOn(window, kCustom2Box) ? 1 : 0;
    }
    // OK and cancel both end here. The window frees itself on closing, so the controls have to be
    // read before this.
    window->SetFreeOnClosing(true);
    window->Close();
}

void TPrintToFileSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == kCustomBox) {
        // The box is read in the state the click left it in, so this branch handles the switch to
        // on.
        if (isOn(this, kCustomBox)) {
            setOn(this, kSubfoldersBox, true, true);
            dim(this, kCustomNote, false, true);
            setOn(this, kCustom2Box, false, true);
        } else {
            // 'sasu' stays on here; it can be switched off by hand once neither way of naming is
            // on.
            dim(this, kCustomNote, true, true);
        }
    } else if (id == kCustom2Box) {
        if (isOn(this, kCustom2Box)) {
            setOn(this, kSubfoldersBox, true, true);
            setOn(this, kCustomBox, false, true);
            dim(this, kCustomNote, true, true);
        }
    } else if (id == kSubfoldersBox) {
        // Example: with 'cust' on, a click on 'sasu' arrives with the box already off, and it's
        // set on again.
        if (!isOn(this, kSubfoldersBox) && (isOn(this, kCustomBox) || isOn(this, kCustom2Box)))
            setOn(this, kSubfoldersBox, true, true);
    } else {
        // Only events from other controls, or without a source, go to the base class; those of the
        // three boxes end here.
        TWindow::DoEvent(eventNumber, source, event);
    }
}
