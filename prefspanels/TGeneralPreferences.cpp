/*
 * Runs two settings panels over global records: general options and customer order. Each copies
 * its record into a snapshot when it is created, shows the record in its views, and writes the
 * views back when it is destroyed. Revert only refills the views from the snapshot, while a
 * factory reset changes the record first and then shows it. Two things bypass this cycle and take
 * effect at once: the operator-password flag and the overlay file. Work that needs the surrounding
 * program goes through the hook table, where an empty slot skips the step.
 */
#include "prefspanels/TGeneralPreferences.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TWindow.h"
#include "prefs/LegacyPrefFile.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TFloatText.h"

#include <utility>

MA_DEFINE_CLASS(TGeneralPreferences)
MA_DEFINE_CLASS(TCustomerOrderPrefs)

using namespace panelviews;

namespace {

constexpr IDType kSpeedCluster = ID("clu2");
constexpr IDType kSpeed = ID("spee");
constexpr IDType kMemory = ID("memo");
constexpr IDType kUsePassword = ID("enpw");
constexpr IDType kChangePassword = ID("chpw");

constexpr IDType kShowAll = ID("shem");
constexpr IDType kMarkOrdered = ID("auto");
constexpr IDType kSalesTax = ID("stax");
constexpr IDType kShipping = ID("shah");
constexpr IDType kOverlayName = ID("file");
constexpr IDType kChooseOverlay = ID("chng");

const char* const kMoneyFormat = "###0.00";

GeneralPanelHooks gHooks;
using H = GeneralPanelHooks;
// Statics in one source file are initialised from top to bottom, so this registration has to stay
// below gHooks, whose slots it lists by name.
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "GeneralPanelHooks", gHooks, HookMemberOf("changePassword", &H::changePassword),
    HookMemberOf("overlayFolder", &H::overlayFolder), HookMemberOf("showCacheFiles", &H::showCacheFiles),
    HookMemberOf("chooseOverlayFile", &H::chooseOverlayFile), HookMemberOf("validOverlayFile", &H::validOverlayFile));

// A view that is missing or is no check box reads as off.
bool isOn(TView* root, IDType id) {
    auto* box = dynamic_cast<TCheckBox*>(root->FindSubView(id));
    return box != nullptr && box->IsOn();
}

// The held value is the fallback: with no such field it comes back unchanged, so the destructor
// stores what the record already had.
double floatValue(TView* root, IDType id, double held) {
    if (auto* field = dynamic_cast<TFloatText*>(root->FindSubView(id)))
        field->GetValue(held);
    return held;
}

void setFloat(TView* root, IDType id, double value) {
    if (auto* field = dynamic_cast<TFloatText*>(root->FindSubView(id)))
        field->SetValue(value, true);
}

void enableEach(TView* root, std::initializer_list<IDType> ids, bool enable) {
    for (IDType id : ids)
        if (TView* view = root->FindSubView(id))
            EnableControl(view, enable);
}

} // namespace

GeneralPanelHooks SetGeneralPanelHooks(GeneralPanelHooks hooks) {
    return std::exchange(gHooks, std::move(hooks));
}

// General options

TGeneralPreferences::~TGeneralPreferences() {
    getMyGeneralPrefs()->speedChoice = isOn(this, kSpeed) ? 1 : 0;
}

void TGeneralPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyGeneralPrefs();
    SetSettings(getMyGeneralPrefs());
}

void TGeneralPreferences::SetSettings(const tGeneralPrefs* record) {
    SetChoice(this, kSpeedCluster, record->speedChoice != 0 ? kSpeed : kMemory);
    // The box follows the live password flag and not the record passed in, so Revert does not
    // bring back an earlier switch position.
    SetCheck(this, kUsePassword, gPasswordStruct.flag);
}

void TGeneralPreferences::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == kChangePassword) {
        if (gHooks.changePassword)
            gHooks.changePassword();
        // The password dialog was in front: the window draws itself whole again.
        if (TWindow* window = GetWindow()) {
            window->Activate(false);
            window->Activate(true);
            window->ForceRedraw();
        }
    } else if (eventNumber == mCheckBoxHit && id == kUsePassword) {
        auto* box = dynamic_cast<TCheckBox*>(source);
        if (box != nullptr) {
            // The box has already flipped when this event arrives, so IsOn gives the wanted state.
            // If the operator ticks it and the password is refused, the box reads on, SetState
            // puts it back to off, and the flag stays as it was.
            if (AskOperatorPasswordForPreferences())
                gPasswordStruct.flag = box->IsOn() ? 1 : 0;
            else
                box->SetState(!box->IsOn(), true);
        }
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

// The snapshot is not touched, so Revert after a reset still shows the values from when the panel
// opened, and the destructor then stores those.
void TGeneralPreferences::SetFactorySettings() {
    setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs());
    SetSettings(getMyGeneralPrefs());
}

void TGeneralPreferences::Revert() {
    SetSettings(&fSnapshot);
}

// The password switch is left out because it has already taken effect.
bool TGeneralPreferences::IsChanged() {
    return fSnapshot.speedChoice != (isOn(this, kSpeed) ? 1 : 0);
}

void TGeneralPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    enableEach(this, {kSpeed, kMemory}, enable);
}

// Customer order

TCustomerOrderPrefs::~TCustomerOrderPrefs() {
    tCustomerOrderPref& r = *getMyCustomerOrderPrefs();
    CustomerOrderFields fields = GetCustomerOrderFields(r);
    fields.showAllPictures = CheckValue(this, kShowAll, fields.showAllPictures);
    fields.markOrderedPictures = CheckValue(this, kMarkOrdered, fields.markOrderedPictures);
    fields.salesTax = float(floatValue(this, kSalesTax, fields.salesTax));
    fields.shipping = float(floatValue(this, kShipping, fields.shipping));
    SetCustomerOrderFields(r, fields);
}

void TCustomerOrderPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyCustomerOrderPrefs();
    SetSettings(getMyCustomerOrderPrefs());
    for (IDType id : {kSalesTax, kShipping})
        if (auto* field = dynamic_cast<TFloatText*>(FindSubView(id)))
            field->SetFormat(CStr255_AC(kMoneyFormat), true);
}

void TCustomerOrderPrefs::SetSettings(const tCustomerOrderPref* record) {
    const CustomerOrderFields fields = GetCustomerOrderFields(*record);
    SetCheck(this, kShowAll, fields.showAllPictures);
    SetCheck(this, kMarkOrdered, fields.markOrderedPictures);
    // On Revert the passed record is the snapshot, which may name an older file; the global record
    // holds the one in use.
    const FSSpec overlay = GetCustomerOrderOverlayFile(*getMyCustomerOrderPrefs());
    SetText(this, kOverlayName, overlay.name);
    setFloat(this, kSalesTax, fields.salesTax);
    setFloat(this, kShipping, fields.shipping);
}

void TCustomerOrderPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == kChooseOverlay) {
        SelectOverlayFile();
        return;
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

bool TCustomerOrderPrefs::SelectOverlayFile() {
    FSSpec file = gHooks.overlayFolder ? gHooks.overlayFolder() : FSSpec{};
    // The chooser is given file to write to, so the starting folder is kept apart: both cache-file
    // calls must name the same folder.
    const FSSpec folder = file;
    if (gHooks.showCacheFiles)
        gHooks.showCacheFiles(folder, false);
    const bool chosen = gHooks.chooseOverlayFile && gHooks.chooseOverlayFile(&file) == noErr;
    // The validity check runs only after a choice that returned noErr, so a failed choice brings
    // no complaint about the file. Without a chooser or a validator the result is false.
    const bool taken = chosen && gHooks.validOverlayFile && gHooks.validOverlayFile(file);
    if (taken) {
        SetCustomerOrderOverlayFile(*getMyCustomerOrderPrefs(), file);
        SetSettings(getMyCustomerOrderPrefs());
    }
    // Reached whether or not a file was taken, so the cache files do not stay hidden after a
    // failed choice.
    if (gHooks.showCacheFiles)
        gHooks.showCacheFiles(folder, true);
    return taken;
}

void TCustomerOrderPrefs::SetFactorySettings() {
    setMyCustomerOrderPrefToFactoryDefaults(getMyCustomerOrderPrefs());
    SetSettings(getMyCustomerOrderPrefs());
}

void TCustomerOrderPrefs::Revert() {
    SetSettings(&fSnapshot);
}

bool TCustomerOrderPrefs::IsChanged() {
    const CustomerOrderFields held = GetCustomerOrderFields(fSnapshot);
    // Both sides are reduced to on or off, so stored values of 1 and 2 count as the same state.
    auto differs = [this](IDType id, SInt16 value) { return (CheckValue(this, id, value) != 0) != (value != 0); };
    return differs(kShowAll, held.showAllPictures) || differs(kMarkOrdered, held.markOrderedPictures);
}

void TCustomerOrderPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    enableEach(this, {kShowAll, kMarkOrdered, kSalesTax, kShipping}, enable);
}
