/*
 * Runs the media-options dialogs of the printer models through one shared routine. Each entry
 * point names a view and a list of bindings that tie controls to fields of the media entry. The
 * list fills the controls before the window is posed and, on OK, is used again to read them back,
 * so a field without a binding keeps its value. Where the cut controls depend on the media type, a
 * preparation step sets them up before posing, and the window's event handler switches them when
 * the type changes. Until OK, the controls alone hold the user's changes.
 */
#include "prefspanels/MediaDialogs.h"

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"

#include <initializer_list>

MA_DEFINE_CLASS(TMitsuMediaWindow)
MA_DEFINE_CLASS(TMitsubishi3800MediaSettingsWindow)
MA_DEFINE_CLASS(TDNPDS40MediaSettingsWindow)

namespace {

constexpr IDType kTurnBox = ID("turn");
constexpr IDType kTypePopup = ID("type");
constexpr IDType kCutBox = ID("cuth");
constexpr IDType kCutItemPopup = ID("cut ");
constexpr IDType kCutModePopup = ID("cutm");
constexpr IDType kOrientationCluster = ID("orie");
constexpr IDType kLandscapeRadio = ID("land");
constexpr IDType kPortraitRadio = ID("port");
// The order carries meaning: TMitsuMediaWindow::DoEvent shows index i for media type i + 2, so
// 'cutX' belongs to type 2 and 'cutW' to type 5.
constexpr IDType kMitsubishiCutPopups[] = {ID("cutX"), ID("cutL"), ID("cutM"), ID("cutW")};

// Where the Mitsubishi 8000 shows the cut pattern of the media type, and where it puts the others: outside the
// window's visible area.
const CLongPoint_AC kShownCutPlace(17, 61);
// Pop-ups moved here are still subviews of the window, so their items are read back on OK like
// those in view.
const CLongPoint_AC kHiddenCutPlace(300, 300);

// How a control shows a field of the entry.
enum class Shows : UInt8 {
    kCheck,       // check box, 0/1
    kItem,        // pop-up, the item number is the value
    kItemPlusOne, // pop-up 'cut ', item = value + 1
    kOrientation, // cluster 'orie': 'land' for 1, 'port' for anything else; read back as 1 or 2
};

// The member pointer names a field without naming an entry, so one list serves both for filling
// and for reading back. Only SInt16 fields can be bound.
template <class Entry> struct Binding {
    IDType id;
    Shows shows;
    SInt16 Entry::*field;
};
using MediaBinding = Binding<tMediaTypePref>;

// Gives null both for an absent view and for one of another class, which lets the callers pass
// over controls that a template does not have.
template <class T> T* control(TWindow* window, IDType id) {
    return dynamic_cast<T*>(window->FindSubView(id));
}

// Sets each bound control from its field before the window is posed, which is why the pop-ups are
// set without a redraw. The entry is only read here.
template <class Entry> void show(TWindow* window, const Entry& entry, std::initializer_list<Binding<Entry>> bindings) {
    for (const Binding<Entry>& b : bindings) {
        const SInt16 value = entry.*b.field;
        switch (b.shows) {
        case Shows::kCheck:
            if (auto* box = control<TCheckBox>(window, b.id))
                box->SetState(value != 0, false);
            break;
        case Shows::kItem:
            // A 0 from a table that never got factory values is handed over as it is.
            if (auto* popup = control<TPopup>(window, b.id))
                popup->SetCurrentItem(value, false);
            break;
        case Shows::kItemPlusOne:
            // Menu items count from 1 and the field from 0: a stored 0 selects item 1, and take
            // turns item 1 back into 0.
            if (auto* popup = control<TPopup>(window, b.id))
                popup->SetCurrentItem(SInt16(value + 1), false);
            break;
        case Shows::kOrientation:
            if (auto* cluster = control<TCluster>(window, b.id))
                cluster->SetCurrentChoice(value == 1 ? kLandscapeRadio : kPortraitRadio, false);
            break;
        }
    }
}

// The reverse of show, so a new kind in Shows needs a case in both. The value is a reference into
// the entry, which means that each assignment stores directly, and a field whose control is absent
// is not touched.
template <class Entry> void take(TWindow* window, Entry& entry, std::initializer_list<Binding<Entry>> bindings) {
    for (const Binding<Entry>& b : bindings) {
        SInt16& value = entry.*b.field;
        switch (b.shows) {
        case Shows::kCheck:
            // Any nonzero value that was shown as checked is normalised to 1: a stored 5 becomes 1
            // on OK.
            if (auto* box = control<TCheckBox>(window, b.id))
                value = box->IsOn() ? 1 : 0;
            break;
        case Shows::kItem:
            if (auto* popup = control<TPopup>(window, b.id))
                value = popup->GetCurrentItem();
            break;
        case Shows::kItemPlusOne:
            if (auto* popup = control<TPopup>(window, b.id))
                value = SInt16(popup->GetCurrentItem() - 1);
            break;
        case Shows::kOrientation:
            // An entry holding 0 is shown as 'port', so it becomes 2 on OK even if the user
            // changes nothing.
            if (auto* cluster = control<TCluster>(window, b.id))
                value = cluster->GetCurrentChoice() == kPortraitRadio ? 2 : 1;
            break;
        }
    }
}

// The steps every dialog takes: the window of the view, its title where the model gives one, the controls from the
// entry, the model's own preparation, posed modally; OK reads the controls back, anything else leaves the entry as
// it was; then the window is closed and freed.
template <class Entry, class Prepare>
void runDialog(Entry* entry, SInt16 viewID, const char* title, std::initializer_list<Binding<Entry>> bindings,
               Prepare prepare) {
    if (entry == nullptr)
        return;
    TWindow* window = gViewServer->NewTemplateWindow(viewID, nullptr);
    if (window == nullptr)
        return;
    if (title != nullptr)
        window->SetTitle(CStr255_AC(title));
    show(window, *entry, bindings);
    // Follows show so that the model's step can rely on the filled controls and can replace a menu
    // and then select the item again.
    prepare(window);
    if (window->PoseModally() == ID("ok  "))
        take(window, *entry, bindings);
    // Must be set before Close so that closing also frees the window; the pointer is dead
    // afterwards.
    window->SetFreeOnClosing(true);
    window->Close();
}

// For dialogs without a preparation step: it passes an empty one to the template above, which
// calls with a fifth argument reach directly.
void runDialog(tMediaTypePref* entry, SInt16 viewID, const char* title, std::initializer_list<MediaBinding> bindings) {
    runDialog(entry, viewID, title, bindings, [](TWindow*) {});
}

constexpr MediaBinding kTurn{kTurnBox, Shows::kCheck, &tMediaTypePref::rotate};
constexpr MediaBinding kType{kTypePopup, Shows::kItem, &tMediaTypePref::mediaType};
// This binding and the next two store different encodings in the same cutMode field: 0 or 1 from a
// check box, the item minus one, or the item itself. A dialog should list only one of them, or the
// last one read would decide the value.
constexpr MediaBinding kCutFlag{kCutBox, Shows::kCheck, &tMediaTypePref::cutMode};
constexpr MediaBinding kCutItem{kCutItemPopup, Shows::kItemPlusOne, &tMediaTypePref::cutMode};
constexpr MediaBinding kCutMode{kCutModePopup, Shows::kItem, &tMediaTypePref::cutMode};
constexpr MediaBinding kPrintMode{ID("prmo"), Shows::kItem, &tMediaTypePref::printMode};

// The cut-mode menu of a Mitsubishi 3800 or DNP DS80 media type: on opening 1083 for type 2 only, after a change
// 1084 for type 1 only (types above 2 have no menu of their own).
SInt16 cutModesMenuOnOpening(SInt16 mediaType) {
    return mediaType == 2 ? kCutModesOfMediaType2Menu : kCutModesOfMediaType1Menu;
}
SInt16 cutModesMenuAfterChange(SInt16 mediaType) {
    return mediaType == 1 ? kCutModesOfMediaType1Menu : kCutModesOfMediaType2Menu;
}

// The menu goes in before the item, because the item number refers to the new menu. The redraw is
// off while a window is being prepared and on when the user changes the type in an open one.
void giveMenu(TWindow* window, IDType id, SInt16 menuID, SInt16 item, bool redraw) {
    if (auto* popup = control<TPopup>(window, id)) {
        popup->SetMenuID(menuID);
        popup->SetCurrentItem(item, redraw);
        if (redraw)
            popup->ForceRedraw();
    }
}

// The bindings have already selected the cut mode, but in the menu that the template came with.
// The preparation step installs the menu for the entry's media type and selects the stored mode
// again.
void runMitsubishi3800Dialog(tMediaTypePref* entry, const char* title) {
    runDialog(entry, kMitsubishi3800MediaView, title, {kTurn, kType, kCutMode}, [entry](TWindow* window) {
        // The window gets the entry only if it is of this class; the menu is set in either case.
        if (auto* own = dynamic_cast<TMitsubishi3800MediaSettingsWindow*>(window))
            own->SetMediaPtr(entry);
        giveMenu(window, kCutModePopup, cutModesMenuOnOpening(entry->mediaType), entry->cutMode, false);
    });
}

// A null source counts as no match, so the event handlers can compare IDs without a check of their
// own.
bool from(TEventHandler* source, IDType id) {
    return source != nullptr && source->GetIdentifier() == id;
}

} // namespace

void goToUPDR1000PrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kUPDR100MediaView, nullptr, {kTurn, kType, kCutFlag});
}
void goToUPDR150PrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kUPDR150MediaView, nullptr, {kTurn, kType, kCutFlag});
}
void goToUPDR200PrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kUPDR200MediaView, nullptr, {kTurn, kType, kCutFlag});
}
// This model and the next three take the cut from the 'cut ' pop-up instead of the 'cuth' box, so
// their cutMode is not limited to 0 and 1.
void goToUPCX1PrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kUPCX1MediaView, nullptr, {kTurn, kType, kCutItem});
}
void goToUPCR10LPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kUPCR10LMediaView, nullptr, {kTurn, kType, kCutItem});
}
void goToSonyUPGR700PrefSettingsWindow(tMediaTypePref* entry) {
    // The 'lami' pop-up stores its item number in finish, the same field that the Noritsu dialog
    // binds to 'surf'.
    runDialog(entry, kUPGR700MediaView, nullptr,
              {kTurn, kType, kCutItem, {ID("lami"), Shows::kItem, &tMediaTypePref::finish}});
}
void goToOlmecOP800MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kOlmecOP800MediaView, nullptr, {kTurn, kType, kCutItem});
}
void goToMitsubishi9000MediaSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kMitsubishi9000MediaView, nullptr, {kTurn, kType, kCutFlag});
}
void goToMitsubishi9800MediaSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kMitsubishi9800MediaView, nullptr, {kTurn, kType, kCutFlag});
}
void goToMitsubishi3020MediaSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kMitsubishi3020MediaView, "Mitsubishi 3020 Media", {kTurn, kType, kCutFlag});
}
void goToMitsubishi3800MediaSettingsWindow(tMediaTypePref* entry) {
    runMitsubishi3800Dialog(entry, nullptr);
}
// Uses the same view, bindings and cut-mode menus as the Mitsubishi 3800; only the title differs.
void goToDNPDS80MediaSettingsWindow(tMediaTypePref* entry) {
    runMitsubishi3800Dialog(entry, "DNP DS-80 Media");
}
void goToDNPDS40MediaSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kDNPDS40MediaView, nullptr, {kTurn, kType, kCutMode}, [entry](TWindow* window) {
        // The menu number is the base plus the media type, so type 2 uses base + 2. The stored cut
        // mode is selected again because the menu under it has changed.
        giveMenu(window, kCutModePopup, SInt16(kDNPDS40CutModesMenuBase + entry->mediaType), entry->cutMode, false);
    });
}
// No cut control is bound here, so OK leaves cutMode as it was. The same goes for the three CHC
// dialogs and the Kodak 6800 and 8500 ones below.
void goToMitsubishiCPD70DWMediaSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kMitsubishiCPD70DWMediaView, nullptr, {kTurn, kType});
}
void goToCHCS1245MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kCHCS1245MediaView, nullptr, {kTurn, kType, kPrintMode});
}
void goToCHCS2145MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kCHCS2145MediaView, nullptr, {kTurn, kType, kPrintMode});
}
void goToCHCS9045MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kCHCS9045MediaView, nullptr, {kTurn, kType});
}
void goToKodak6800MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kKodak6800MediaView, nullptr, {kTurn, kType});
}
void goToKodak8500MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kKodak8500MediaView, "Kodak 8500 Media Options", {kTurn, kType});
}
void goToKodak9810MediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kKodak9810MediaView, "Kodak 9810 Media Options",
              {kTurn, kType, {ID("ribb"), Shows::kItem, &tMediaTypePref::ribbonType}, kCutFlag});
}
void goToNoritsuMediaPrefSettingsWindow(tMediaTypePref* entry) {
    runDialog(entry, kNoritsuMediaView, nullptr,
              {kTurn,
               kType,
               {ID("resi"), Shows::kItem, &tMediaTypePref::resizeMode},
               kCutFlag,
               {kOrientationCluster, Shows::kOrientation, &tMediaTypePref::orientation},
               {ID("surf"), Shows::kItem, &tMediaTypePref::finish}});
}

// This entry type keeps a separate cut field for each of the four pop-ups. OK reads them all,
// including those out of view, so the choice made for one media type survives a switch to another.
void goToMitsubishiPrefSettingsWindow(tMitsubishiMediaPref* entry) {
    using M = tMitsubishiMediaPref;
    runDialog<M>(entry, kMitsubishi8000MediaView, nullptr,
                 {{kTurnBox, Shows::kCheck, &M::rotate},
                  {kTypePopup, Shows::kItem, &M::mediaType},
                  {kCutBox, Shows::kCheck, &M::cut},
                  {kMitsubishiCutPopups[0], Shows::kItem, &M::cutX},
                  {kMitsubishiCutPopups[1], Shows::kItem, &M::cutL},
                  {kMitsubishiCutPopups[2], Shows::kItem, &M::cutM},
                  {kMitsubishiCutPopups[3], Shows::kItem, &M::cutW}},
                 [](TWindow* window) {
                     // Reads the box that show has just set from the entry, so the pop-ups open
                     // dimmed when the stored cut is off.
                     const auto* cut = control<TCheckBox>(window, kCutBox);
                     const bool cutOn = cut != nullptr && cut->IsOn();
                     for (IDType id : kMitsubishiCutPopups)
                         if (TView* popup = window->FindSubView(id))
                             popup->DimState(!cutOn, false);
                     // Sends the window the event of a media-type change, so that its handler puts
                     // the right cut pop-up in place for the stored type. It has to follow show,
                     // because the handler reads the item of 'type'; without it the pop-ups would
                     // stay where the template has them.
                     window->DoEvent(mPopupHit, window->FindSubView(kTypePopup), nullptr);
                 });
}

// Events from the type pop-up and the cut box end here. Of the rest, only those from the default
// and cancel items go on to the inherited handler.
void TMitsuMediaWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (from(source, kTypePopup)) {
        const auto* type = dynamic_cast<TPopup*>(source);
        const SInt16 item = type != nullptr ? type->GetCurrentItem() : 0;
        // Item 3 matches i = 1 and brings 'cutL' into view while the other three move away. Item 1
        // matches no index, so all four are hidden, and an item outside 1 to 5 moves nothing.
        if (item >= 1 && item <= 5)
            for (int i = 0; i < 4; ++i)
                if (TView* popup = FindSubView(kMitsubishiCutPopups[i]))
                    popup->Locate(item == i + 2 ? kShownCutPlace : kHiddenCutPlace, true);
    } else if (from(source, kCutBox)) {
        const auto* cut = dynamic_cast<TCheckBox*>(source);
        const bool cutOn = cut != nullptr && cut->IsOn();
        // All four are dimmed or enabled, not just the one in view, so the state is right
        // whichever pop-up a later change of type brings in.
        for (IDType id : kMitsubishiCutPopups)
            if (TView* popup = FindSubView(id))
                popup->DimState(!cutOn, true);
    } else if (source != nullptr &&
               (source->GetIdentifier() == GetDefaultItem() || source->GetIdentifier() == GetCancelItem())) {
        TWindow::DoEvent(eventNumber, source, event);
    }
}

void TMitsubishi3800MediaSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (from(source, kTypePopup)) {
        const auto* type = dynamic_cast<TPopup*>(source);
        // The menu changes with the type, so the cut mode starts again at item 1. Going back to
        // the type the dialog opened with also gives item 1, not the stored mode. The entry itself
        // is not changed until OK.
        giveMenu(this, kCutModePopup, cutModesMenuAfterChange(type != nullptr ? type->GetCurrentItem() : 0), 1, true);
        return;
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TDNPDS40MediaSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (from(source, kTypePopup)) {
        const auto* type = dynamic_cast<TPopup*>(source);
        const SInt16 mediaType = type != nullptr ? type->GetCurrentItem() : 0;
        // Works like the 3800 window, but computes the menu number from the type, with the same
        // base as on opening: type 3 gives base + 3. The cut mode starts again at item 1 here too.
        giveMenu(this, kCutModePopup, SInt16(kDNPDS40CutModesMenuBase + mediaType), 1, true);
        return;
    }
    // Reached by events from other sources only, since a change of type has already returned
    // above.
    TWindow::DoEvent(eventNumber, source, event);
}
