/*
 * Edits the old-time photo record through seven sliders, paired by index with the record's fields.
 * SetSettings moves the sliders to a record's values, and takeSlider brings one slider's value
 * back. Moving a slider changes only the number beside it; the record is written by the apply
 * button, for some of the fields, and by the destructor, for all seven.
 */
#include "prefspanels/TOldTimePhotoPrefs.h"

#include "platform/macapp/TControl.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/TGraphicsPrefs.h"
#include "prefspanels/ValueRecEditing.h"

#include <iterator>

MA_DEFINE_CLASS(TOldTimePhotoPrefs)

namespace {

constexpr IDType kApply = FOUR_CHAR_CODE("appl");
constexpr IDType kOpacity = FOUR_CHAR_CODE("opac");
// The sliders in field order: the six colour-adjust values, then the opacity.
constexpr IDType kSliders[] = {FOUR_CHAR_CODE("red "),
                               FOUR_CHAR_CODE("gree"),
                               FOUR_CHAR_CODE("blue"),
                               FOUR_CHAR_CODE("dark"),
                               FOUR_CHAR_CODE("ligh"),
                               FOUR_CHAR_CODE("gamm"),
                               kOpacity};

// The order must match kSliders: index 3 is 'dark' there and tone.dark here, index 6 the opacity.
// The index isn't checked, so it has to stay within 0 to 6.
SInt16* field(tOldTimePhotoPrefs& record, size_t i) {
    SInt16* fields[] = {&record.tone.red,   &record.tone.green, &record.tone.blue, &record.tone.dark,
                        &record.tone.light, &record.tone.gamma, &record.opacity};
    return fields[i];
}

// Null when the view is absent or of another class; the callers then skip that slider and its
// field keeps its value.
TCtlMgr* slider(TView* panel, IDType id) {
    return dynamic_cast<TCtlMgr*>(panel->FindSubView(id));
}

void takeSlider(TView* panel, tOldTimePhotoPrefs& record, size_t i) {
    if (TCtlMgr* control = slider(panel, kSliders[i]))
        *field(record, i) = SInt16(control->GetValue());
}

void setRange(TView* panel, IDType id, long minimum, long maximum) {
    if (TCtlMgr* control = slider(panel, id)) {
        control->SetMinimum(minimum, false);
        control->SetMaximum(maximum, false);
    }
}

} // namespace

TOldTimePhotoPrefs::~TOldTimePhotoPrefs() {
    for (size_t i = 0; i < std::size(kSliders); ++i)
        takeSlider(this, *getMyOldTimePhotoPrefs(), i);
}

void TOldTimePhotoPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    // The first three sliders are red, green and blue. Ranges are set before the values, since a
    // stored -40 needs the minimum of -100 to be shown. No range is set here for the dark, light
    // and gamma sliders.
    for (size_t i = 0; i < 3; ++i)
        setRange(this, kSliders[i], -100, 100);
    setRange(this, kOpacity, 0, 100);
    fSnapshot = *getMyOldTimePhotoPrefs();
    SetSettings(getMyOldTimePhotoPrefs());
}

void TOldTimePhotoPrefs::SetSettings(const tOldTimePhotoPrefs* record) {
    // A copy, because field() hands out pointers for writing and the record is const.
    tOldTimePhotoPrefs shown = *record;
    for (size_t i = 0; i < std::size(kSliders); ++i)
        if (TCtlMgr* control = slider(this, kSliders[i])) {
            control->SetValue(*field(shown, i), true);
            HandleValueRecEvent(mControlHit, control); // its number beside it
        }
}

void TOldTimePhotoPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == kApply) {
        // The tint and the opacity only; the preview redraws through the image list's change 1354, the change
        // the sepia panel's apply announces too.
        for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(6)})
            takeSlider(this, *getMyOldTimePhotoPrefs(), i);
        // The graphics panels' hooks have no reader of their own: taken and put back as they were.
        const GraphicsPanelHooks hooks = SetGraphicsPanelHooks({});
        // The hooks are back in place before the call below, so that they are installed while it
        // runs.
        SetGraphicsPanelHooks(hooks);
        if (hooks.sepiaToneApplied)
            hooks.sepiaToneApplied();
    }
    // Slider moves end here without reaching the base class; all other events, the apply button's
    // included, go on to it.
    if (eventNumber == mControlHit) {
        HandleValueRecEvent(eventNumber, source);
        return;
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

void TOldTimePhotoPrefs::Revert() {
    // Moves the sliders only; the record follows with the next apply or when the panel goes.
    SetSettings(&fSnapshot);
}

void TOldTimePhotoPrefs::SetFactorySettings() {
    setMyOldTimePhotoPrefToFactoryDefaults(getMyOldTimePhotoPrefs());
    // The sliders must follow the defaults, or the destructor would store their old positions.
    SetSettings(getMyOldTimePhotoPrefs());
}
