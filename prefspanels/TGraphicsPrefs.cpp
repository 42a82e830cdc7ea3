/*
 * Runs the overlay-folder panel and the sepia-tone panel, each over its own global record. Both
 * take a snapshot of the record on creation for Revert, fill their views from the record, and
 * write the views back on destruction. The overlay panel also looks after a menu, found by its ID,
 * that is refilled when the panel opens and disposed of when it goes. The sepia panel can store
 * its colour values early, through its Apply button, so that the sepiaToneApplied hook finds them
 * in the record.
 */
#include "prefspanels/TGraphicsPrefs.h"

#include "foundation/FileLookup.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TPopup.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/ValueRecEditing.h"
#include "widgets/ControlHelpers.h"

#include <algorithm>
#include <cctype>
#include <string>

MA_DEFINE_CLASS(TSelectOverlayfolderPrefs)
MA_DEFINE_CLASS(TSepiatonePrefs)

using namespace panelviews;

namespace {

constexpr IDType kCategoryPopup = ID("ovfo");
constexpr IDType kFirstSwitch = ID("prom");
constexpr IDType kOpenOverlayWindow = ID("opst");
constexpr IDType kPicture = ID("pich");

constexpr IDType kApply = ID("appl");
// The order matches toneField: index 0 to 2 are red, green and blue, which get slider limits and
// are stored by Apply; 3 to 5 are dark, light and gamma. Change both lists together.
constexpr IDType kToneViews[] = {ID("red "), ID("gree"), ID("blue"), ID("dark"), ID("ligh"), ID("gamm")};

GraphicsPanelHooks gHooks;
[[maybe_unused]] const bool kGraphicsPanelHooksRegistered =
    RegisterHookTable("GraphicsPanelHooks", gHooks, HookMemberOf("overlayFolder", &GraphicsPanelHooks::overlayFolder),
                      HookMemberOf("sepiaToneApplied", &GraphicsPanelHooks::sepiaToneApplied));

TPopup* categoryPopup(TView* panel) {
    return dynamic_cast<TPopup*>(panel->FindSubView(kCategoryPopup));
}

// The system's text comparison: letters compare alike in either case.
bool sameText(const CStr255_AC& a, const CStr255_AC& b) {
    const std::string x = a.ToString(), y = b.ToString();
    // The lengths are compared first because std::equal reads as many characters of y as x has.
    // The casts matter because toupper is undefined for negative values other than EOF.
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
               return std::toupper(static_cast<unsigned char>(p)) == std::toupper(static_cast<unsigned char>(q));
           });
}

// The pointer leads into the caller's record, for reading or writing; i must be below 6.
SInt16* toneField(myImageColorAdjustInfo& tone, size_t i) {
    SInt16* fields[] = {&tone.red, &tone.green, &tone.blue, &tone.dark, &tone.light, &tone.gamma};
    return fields[i];
}

// The sliders and the number fields alike.
long controlValue(TView* panel, IDType id, long held) {
    if (auto* control = dynamic_cast<TCtlMgr*>(panel->FindSubView(id)))
        return control->GetValue();
    return NumberValue(panel, id, held);
}
void setControlValue(TView* panel, IDType id, long value) {
    if (auto* control = dynamic_cast<TCtlMgr*>(panel->FindSubView(id)))
        control->SetValue(value, true);
    else
        SetNumber(panel, id, value);
}

} // namespace

GraphicsPanelHooks SetGraphicsPanelHooks(GraphicsPanelHooks hooks) {
    std::swap(gHooks, hooks);
    return hooks;
}

TSelectOverlayfolderPrefs::~TSelectOverlayfolderPrefs() {
    tSelectOverlayfolderPrefStruct* r = getMySelectOverlayfolderPrefs();
    if (TPopup* popup = categoryPopup(this)) {
        // The category is kept by name, since an item number could mean another folder once the
        // menu is refilled. This has to run before the menu is disposed of below.
        CStr255_AC text;
        popup->GetItemText(popup->GetCurrentItem(), text);
        CopyToField(text, r->categoryName, sizeof r->categoryName);
    }
    r->firstSwitch = CheckValue(this, kFirstSwitch, r->firstSwitch);
    r->openOverlayWindow = CheckValue(this, kOpenOverlayWindow, r->openOverlayWindow);
    if (MenuHandle menu = GetMenuHandle(kOverlayCategoryMenu)) {
        // The pop-up lets go of the menu first, so that it is not left with a disposed one.
        if (TPopup* popup = categoryPopup(this))
            popup->SetPopup(nullptr, 0, false);
        DisposeMenu(menu);
    }
}

void TSelectOverlayfolderPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    MenuHandle menu = GetMenuHandle(kOverlayCategoryMenu);
    if (menu == nullptr) {
        // The name is a Pascal string: the leading byte 8 is the length of Graphics.
        menu = NewMenu(kOverlayCategoryMenu, reinterpret_cast<ConstStr255Param>("\x08Graphics"));
        // hierMenu puts the menu in the menu list without a title in the menu bar; GetMenuHandle
        // finds it again through that list.
        InsertMenu(menu, hierMenu);
    }
    // Starting over from the one fixed entry keeps a reused menu from listing the folders twice.
    ReplaceMenuItems(menu, {CStr255_AC(kNoGraphicCategory)});
    if (gHooks.overlayFolder)
        addFoldersToPopup(gHooks.overlayFolder(), kOverlayCategoryMenu);
    if (TPopup* popup = categoryPopup(this)) {
        popup->SetPopup(menu, 1, false);
        // Counted after the filling: the fixed entry and three folders give a maximum of 4.
        popup->SetMaximum(CountMenuItems(menu), true);
    }
    fSnapshot = *getMySelectOverlayfolderPrefs();
    SetSettings(getMySelectOverlayfolderPrefs());
}

void TSelectOverlayfolderPrefs::SetSettings(const tSelectOverlayfolderPrefStruct* record) {
    if (TPopup* popup = categoryPopup(this)) {
        const CStr255_AC name(ConstStr255Param(record->categoryName));
        MenuHandle menu = GetMenuHandle(kOverlayCategoryMenu);
        const SInt16 count = menu != nullptr ? CountMenuItems(menu) : 0;
        // Menu items count from 1. With no matching name the pop-up stays where it is, which on
        // opening is item 1; with several, the last match wins.
        for (SInt16 item = 1; item <= count; ++item) {
            CStr255_AC text;
            popup->GetItemText(item, text);
            if (sameText(text, name))
                popup->SetCurrentItem(item, true);
        }
    }
    SetCheck(this, kFirstSwitch, record->firstSwitch);
    SetCheck(this, kOpenOverlayWindow, record->openOverlayWindow);
}

// Only the two switches are compared; another category alone does not count as a change.
bool TSelectOverlayfolderPrefs::IsChanged() {
    return CheckValue(this, kFirstSwitch, fSnapshot.firstSwitch) != fSnapshot.firstSwitch ||
           CheckValue(this, kOpenOverlayWindow, fSnapshot.openOverlayWindow) != fSnapshot.openOverlayWindow;
}

void TSelectOverlayfolderPrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TSelectOverlayfolderPrefs::SetFactorySettings() {
    setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs());
    SetSettings(getMySelectOverlayfolderPrefs());
}

void TSelectOverlayfolderPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // The pop-up and the switches follow the lock as well, so that a locked panel changes nothing.
    for (IDType id : {kCategoryPopup, kFirstSwitch, kOpenOverlayWindow, kPicture})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}

TSepiatonePrefs::~TSepiatonePrefs() {
    myImageColorAdjustInfo& tone = getMySepiatonePrefs()->tone;
    for (size_t i = 0; i < std::size(kToneViews); ++i)
        *toneField(tone, i) = SInt16(controlValue(this, kToneViews[i], *toneField(tone, i)));
}

void TSepiatonePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    for (size_t i = 0; i < 3; ++i)
        if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kToneViews[i]))) {
            // The limits must be in place before SetSettings, because a control clips its value to
            // them and these values may be negative.
            slider->SetMinimum(-100, true);
            slider->SetMaximum(100, true);
        }
    fSnapshot = *getMySepiatonePrefs();
    SetSettings(getMySepiatonePrefs());
}

void TSepiatonePrefs::SetSettings(const tSepiatonePrefs* record) {
    // A copy, because toneField hands out writable pointers and the record is const.
    myImageColorAdjustInfo tone = record->tone;
    for (size_t i = 0; i < std::size(kToneViews); ++i)
        setControlValue(this, kToneViews[i], *toneField(tone, i));
}

void TSepiatonePrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == kApply) {
        myImageColorAdjustInfo& tone = getMySepiatonePrefs()->tone;
        // Dark, light and gamma wait for the destructor. The hook takes no arguments, so the
        // colours must be in the record before it is called.
        for (size_t i = 0; i < 3; ++i)
            *toneField(tone, i) = SInt16(controlValue(this, kToneViews[i], *toneField(tone, i)));
        if (gHooks.sepiaToneApplied)
            gHooks.sepiaToneApplied();
    }
    if (eventNumber == mControlHit) {
        // Control hits end here whether or not the helper used them; the base class does not see
        // them.
        HandleValueRecEvent(eventNumber, source);
        return;
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TSepiatonePrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TSepiatonePrefs::SetFactorySettings() {
    setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
    SetSettings(getMySepiatonePrefs());
}

void TSepiatonePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : kToneViews)
        if (TView* view = FindSubView(id)) {
            EnableControl(view, enable);
            // The number a slider shows beside it.
            if (TView* shown =
                    view->GetSuperView() != nullptr ? view->GetSuperView()->FindSubView(ID("valu")) : nullptr)
                EnableControl(shown, enable);
        }
    // Apply writes to the global record, so it follows the lock too.
    if (TView* apply = FindSubView(kApply))
        EnableControl(apply, enable);
}
