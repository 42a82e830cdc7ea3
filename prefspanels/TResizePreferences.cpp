/*
 * Holds four preference panels. Three of them share one cycle: DoPostCreate copies the record into
 * fSnapshot and fills the views, Revert and IsChanged use that copy, and the destructor writes the
 * views to the record. The image and advanced panels also remember in fSavedChoice which button
 * was on at opening. The text panel keeps no settings; its buttons open the windows for labels and
 * strings.
 */
#include "prefspanels/TResizePreferences.h"

#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/PredefinedStringWindows.h"

MA_DEFINE_CLASS(TResizePreferences)
MA_DEFINE_CLASS(TSelectImagePrefs)
MA_DEFINE_CLASS(TPredefinedTextPrefs)
MA_DEFINE_CLASS(TAdvancedPreferences)

using namespace panelviews;

namespace {

constexpr IDType kReduce = ID("out1");
constexpr IDType kEnlarge = ID("out2");

constexpr IDType kPerPageCluster = ID("prim");
// Button identifiers are this code plus the number of pictures: 'up_0' + 3 is 'up_3', since the
// last character is the lowest byte. This works for one digit only.
constexpr IDType kPerPageBase = ID("up_0");
constexpr IDType kPerPageButtons[] = {ID("up_1"), ID("up_3"), ID("up_5"), ID("up_7"), ID("up_9")};
constexpr IDType kAllFolders = ID("allf");
constexpr IDType kPreviewAfter = ID("auto");
constexpr IDType kThirdBox = ID("auzo");

constexpr IDType kEditLabels = ID("edlb");
constexpr IDType kEditStrings = ID("edst");

constexpr IDType kOrientationCluster = ID("clu1");
constexpr IDType kHorizontal = ID("horz");
constexpr IDType kVertical = ID("vert");
constexpr IDType kSwitch = ID("shst");
constexpr IDType kHorizontalOffset = ID("xoff");
constexpr IDType kVerticalOffset = ID("yoff");

// Views the layout lacks are skipped, so one list can serve different layouts.
void enableEach(TView* root, std::initializer_list<IDType> ids, bool enable) {
    for (IDType id : ids)
        if (TView* view = root->FindSubView(id))
            EnableControl(view, enable);
}

// Compares on with on and off with off, so a non-zero stored value other than 1 isn't taken for a
// change.
bool differs(TView* root, IDType box, SInt16 held) {
    return (CheckValue(root, box, held) != 0) != (held != 0);
}

} // namespace

// Resizing

TResizePreferences::~TResizePreferences() {
    // The stored item goes into each call as the held value, and the result replaces it. This runs
    // however the panel is left, so the record takes whatever the pop-ups show at that moment.
    tResizePrefStruct& r = *getMyResizePrefs();
    r.fields[0] = PopupItem(this, kReduce, r.fields[0]);
    r.fields[1] = PopupItem(this, kEnlarge, r.fields[1]);
}

void TResizePreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The copy has to be taken before any edit or factory reset reaches the record, since it's the
    // only source for Revert.
    fSnapshot = *getMyResizePrefs();
    SetSettings(getMyResizePrefs());
}

void TResizePreferences::SetSettings(const tResizePrefStruct* record) {
    SetPopupItem(this, kReduce, record->fields[0]);
    SetPopupItem(this, kEnlarge, record->fields[1]);
}

void TResizePreferences::SetFactorySettings() {
    // The record changes at once, but fSnapshot keeps the opening values. A later Revert puts
    // those back into the pop-ups, and the destructor then stores them again.
    setMyResizePrefToFactoryDefaults(getMyResizePrefs());
    SetSettings(getMyResizePrefs());
}

void TResizePreferences::Revert() {
    SetSettings(&fSnapshot);
}

bool TResizePreferences::IsChanged() {
    return PopupItem(this, kReduce, fSnapshot.fields[0]) != fSnapshot.fields[0] ||
           PopupItem(this, kEnlarge, fSnapshot.fields[1]) != fSnapshot.fields[1];
}

void TResizePreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    enableEach(this, {kReduce, kEnlarge}, enable);
}

// Prompt for images

TSelectImagePrefs::~TSelectImagePrefs() {
    tSelectImagePrefStruct& r = *getMySelectImagePrefs();
    // No button on gives 0, and the stored count is kept. Otherwise the low 16 bits are
    // subtracted: for 'up_7' that's 0x5F37 - 0x5F30 = 7. The upper halves are the same in all
    // these codes and can be dropped.
    if (const IDType chosen = ChoiceOf(this, kPerPageCluster); chosen != 0)
        r.picturesPerPage = SInt16(UInt16(chosen) - UInt16(kPerPageBase));
    r.allFolders = CheckValue(this, kAllFolders, r.allFolders);
    r.previewAfterPrompt = CheckValue(this, kPreviewAfter, r.previewAfterPrompt);
    r.thirdCheckBox = CheckValue(this, kThirdBox, r.thirdCheckBox);
}

void TSelectImagePrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMySelectImagePrefs();
    SetSettings(getMySelectImagePrefs());
    // Read back from the cluster after SetSettings, so IsChanged compares button with button. If
    // the stored count matches no button, the panel still counts as unchanged until another one is
    // chosen.
    fSavedChoice = SInt32(ChoiceOf(this, kPerPageCluster));
}

void TSelectImagePrefs::SetSettings(const tSelectImagePrefStruct* record) {
    // The reverse of the destructor's subtraction. Only the counts 1, 3, 5, 7 and 9 lead to a
    // button listed in kPerPageButtons.
    SetChoice(this, kPerPageCluster, IDType(kPerPageBase + record->picturesPerPage));
    SetCheck(this, kAllFolders, record->allFolders);
    SetCheck(this, kPreviewAfter, record->previewAfterPrompt);
    SetCheck(this, kThirdBox, record->thirdCheckBox);
}

void TSelectImagePrefs::SetFactorySettings() {
    setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
    SetSettings(getMySelectImagePrefs());
}

void TSelectImagePrefs::Revert() {
    // fSavedChoice needs no reset, as it still holds the button of the opening, which this call
    // selects again.
    SetSettings(&fSnapshot);
}

bool TSelectImagePrefs::IsChanged() {
    // The cluster is checked against the saved button, the three boxes against the snapshot by
    // zero or non-zero.
    return SInt32(ChoiceOf(this, kPerPageCluster)) != fSavedChoice ||
           differs(this, kPreviewAfter, fSnapshot.previewAfterPrompt) ||
           differs(this, kAllFolders, fSnapshot.allFolders) || differs(this, kThirdBox, fSnapshot.thirdCheckBox);
}

void TSelectImagePrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // enableEach takes an initializer list, which an array can't turn into, so the buttons are
    // passed one at a time.
    for (IDType id : kPerPageButtons)
        enableEach(this, {id}, enable);
    enableEach(this, {kAllFolders, kPreviewAfter, kThirdBox}, enable);
}

// Editable text

void TPredefinedTextPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    // Both buttons are dealt with completely here and return early, so the base class doesn't see
    // their hits. Every other event, also one without a source, is passed on.
    if (eventNumber == mButtonHit && id == kEditLabels) {
        GoToSetupLabelsWindow();
        return;
    }
    if (eventNumber == mButtonHit && id == kEditStrings) {
        GoToSetupStringsWindowAll();
        return;
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TPredefinedTextPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    enableEach(this, {kEditLabels, kEditStrings}, enable);
}

// Advanced

TAdvancedPreferences::~TAdvancedPreferences() {
    tAdvancedPrefs& r = *getMyAdvancedPrefs();
    // If neither button is on, both tests fail and the stored orientation is kept.
    const IDType chosen = ChoiceOf(this, kOrientationCluster);
    if (chosen == kHorizontal)
        r.orientation = 1;
    else if (chosen == kVertical)
        r.orientation = 2;
    r.showSwitch = CheckValue(this, kSwitch, r.showSwitch);
    r.horizontalOffset = SInt16(NumberValue(this, kHorizontalOffset, r.horizontalOffset));
    r.verticalOffset = SInt16(NumberValue(this, kVerticalOffset, r.verticalOffset));
}

void TAdvancedPreferences::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyAdvancedPrefs();
    SetSettings(getMyAdvancedPrefs());
    // Taken after SetSettings, so it holds the button really shown, also when the stored
    // orientation is neither 1 nor 2.
    fSavedChoice = SInt32(ChoiceOf(this, kOrientationCluster));
}

void TAdvancedPreferences::SetSettings(const tAdvancedPrefs* record) {
    // Any value other than 1 or 2 leaves the cluster as it stands.
    if (record->orientation == 1)
        SetChoice(this, kOrientationCluster, kHorizontal);
    else if (record->orientation == 2)
        SetChoice(this, kOrientationCluster, kVertical);
    SetCheck(this, kSwitch, record->showSwitch);
    SetNumber(this, kHorizontalOffset, record->horizontalOffset);
    SetNumber(this, kVerticalOffset, record->verticalOffset);
}

void TAdvancedPreferences::SetFactorySettings() {
    setMyAdvancedPrefToFactoryDefaults(getMyAdvancedPrefs());
    SetSettings(getMyAdvancedPrefs());
}

void TAdvancedPreferences::Revert() {
    // Only the views go back here; the record gets the opening values when the destructor reads
    // those views.
    SetSettings(&fSnapshot);
}

bool TAdvancedPreferences::IsChanged() {
    // The offsets are compared as numbers and not as text, whereas the switch is compared by zero
    // or non-zero.
    return SInt32(ChoiceOf(this, kOrientationCluster)) != fSavedChoice ||
           differs(this, kSwitch, fSnapshot.showSwitch) ||
           NumberValue(this, kHorizontalOffset, fSnapshot.horizontalOffset) != fSnapshot.horizontalOffset ||
           NumberValue(this, kVerticalOffset, fSnapshot.verticalOffset) != fSnapshot.verticalOffset;
}

void TAdvancedPreferences::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    enableEach(this, {kHorizontal, kVertical, kHorizontalOffset, kVerticalOffset}, enable);
}
