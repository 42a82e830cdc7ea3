/*
 * Fills three views from one record when the panel is made and reads them back into it when the
 * panel is destroyed. The snapshot is copied before the views are filled and is what Revert shows.
 * The second class works independently of the first: once created, it looks up two pop-ups below
 * itself and replaces their item texts with the names of the stored sets.
 */
#include "prefspanels/TCombineSittingPrefs.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/TPopup.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PanelViews.h"

MA_DEFINE_CLASS(TCombineSittingPrefs)
MA_DEFINE_CLASS(TCombineSittingPopupView)

using namespace panelviews;

namespace {

constexpr IDType kAsk = ID("prom");
constexpr IDType kInputSet = ID("inpt");
constexpr IDType kSittingSet = ID("sitt");
constexpr SInt16 kSets = 10;

// Puts the name of set n on item n and stops at ten or at the menu's last item, whichever comes
// first: a menu of 6 items gets the names of sets 1 to 6.
void nameItems(TView* view, IDType id, ConstStr255Param (*name)(SInt16)) {
    auto* popup = dynamic_cast<TPopup*>(view->FindSubView(id));
    MenuHandle menu = popup != nullptr ? popup->GetMenu() : nullptr;
    if (menu == nullptr)
        return;
    for (SInt16 n = 1; n <= kSets && n <= CountMenuItems(menu); ++n)
        SetMenuItemText(menu, n, name(n));
    // The texts changed in the menu behind the pop-up, so the pop-up is redrawn to show them.
    popup->ForceRedraw();
}

} // namespace

TCombineSittingPrefs::~TCombineSittingPrefs() {
    tCombineSittingPrefs& r = *getMyCombineSittingPrefs();
    r.askForSettingsPair = CheckValue(this, kAsk, r.askForSettingsPair);
    r.inputSet = PopupItem(this, kInputSet, r.inputSet);
    r.sittingSet = PopupItem(this, kSittingSet, r.sittingSet);
}

void TCombineSittingPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyCombineSittingPrefs();
    SetSettings(getMyCombineSittingPrefs());
}

void TCombineSittingPrefs::SetSettings(const tCombineSittingPrefs* record) {
    SetCheck(this, kAsk, record->askForSettingsPair);
    SetPopupItem(this, kInputSet, record->inputSet);
    SetPopupItem(this, kSittingSet, record->sittingSet);
}

void TCombineSittingPrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TCombineSittingPrefs::SetFactorySettings() {
    setMyCombineSittingPrefToFactoryDefaults(getMyCombineSittingPrefs());
    SetSettings(getMyCombineSittingPrefs());
}

void TCombineSittingPopupView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    nameItems(this, kInputSet, [](SInt16 n) -> ConstStr255Param { return getNewInputPrefs(n)->inputSetName; });
    nameItems(this, kSittingSet,
              [](SInt16 n) -> ConstStr255Param { return getNewStartSittingPrefs(n)->sittingSetName; });
}
