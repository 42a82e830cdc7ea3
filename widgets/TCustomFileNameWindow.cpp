/*
 * Edits the file-naming preferences in a modal window. SetSettings copies the stored preferences
 * into the controls and GetSettings copies them back, which happens only after the user confirms.
 * In between, DoEvent keeps the window consistent: SetViews brings forward the option group of the
 * chosen naming mode, SetViews3 and SetCustom1Example rebuild the sample names, and the Enable and
 * Adjust methods switch dependent controls. Radio identifiers are consecutive codes, so a stored
 * number is the distance from the first radio of its cluster.
 */
#include "widgets/TCustomFileNameWindow.h"

#include "foundation/ImageFileNames.h"
#include "foundation/TimeStrings.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SettingsValidation.h"
#include "prefs/StartSittingPrefs.h"
#include "widgets/ControlHelpers.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the option groups of the modes not chosen are put: outside 'vue0', which clips them and keeps their
// clicks away.
const CLongPoint_AC kAwayLocation(200, 200);
// The groups of the modes: mode 0 shows 'vue1' ... mode 5 'vue6', modes 6 and 7 both 'vue7'.
constexpr int kGroupCount = 7;

// Adding to the code changes its last character, so index 3 gives 'vue3'.
IDType GroupID(int index) { // 1 to 7
    return ID("vue0") + IDType(index);
}

constexpr size_t kStr31Capacity = 31;

// The first byte holds the length and the characters follow, so a longer text is cut to its first
// 31 characters.
void CopyToStr31(const CStr255_AC& text, Str31 field) {
    const size_t length = std::min<size_t>(text.Length(), kStr31Capacity);
    field[0] = UInt8(length);
    std::memcpy(field + 1, text.Ptr() + 1, length);
}

// The stored length is limited too, so that a larger length byte cannot make the copy read past
// the field.
CStr255_AC FromStr31(const Str31 field) {
    Str255 text;
    const size_t length = std::min<size_t>(field[0], kStr31Capacity);
    text[0] = UInt8(length);
    std::memcpy(text + 1, field + 1, length);
    return CStr255_AC(text);
}

// "baseName_", the number formed as the settings would form it, and ".ext", between double quotes.
CStr255_AC NumberExample(SInt32 number, bool pad, SInt16 width) {
    CStr255_AC text("\"baseName_");
    text += FormImageNumber(number, pad ? 1 : 0, width);
    text += ".ext\"";
    return text;
}

} // namespace

void TCustomFileNameWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    EnableControl(FindSubView(ID("rad8")), false);
    // The home location must be set before SetSettings, because SetViews moves the chosen group
    // there.
    if (FindSubView(ID("vue0")) != nullptr)
        fHomeLocation = CLongPoint_AC(8, 16);
    SetSettings();
}

// The window's own reactions come first, and then the event goes on to TWindow in every case.
void TCustomFileNameWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType from = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == kCheckBoxClicked && from == ID("padz"))
        HandlePadZeroCheckBoxOption();
    // The number examples follow the digit count as it is typed and the padding as it is switched.
    if ((eventNumber == kTextChanged && from == ID("digi")) || (eventNumber == kCheckBoxClicked && from == ID("padz")))
        SetViews3();
    if (eventNumber == kRadioChosen) {
        auto* radio = dynamic_cast<TView*>(source);
        TView* cluster = radio != nullptr ? radio->GetSuperView() : nullptr;
        const IDType clusterID = cluster != nullptr ? cluster->GetIdentifier() : kNoIdentifier;
        if (clusterID == ID("clus"))
            SetViews();
        else if (clusterID == ID("cls2"))
            AdjustPromptView(); // the prompt switches follow the sub-mode as it changes
    }
    // The example is built from check boxes and a text field, so a change to any box or text
    // rebuilds it, whichever control sent the event.
    if (eventNumber == kCheckBoxClicked || eventNumber == kTextChanged || eventNumber == kFieldLeft)
        SetCustom1Example();
    TWindow::DoEvent(eventNumber, source, event);
}

// Settings

void TCustomFileNameWindow::SetSettings() {
    const tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    const tBaseNameStruct& name = prefs.copyImages.baseName;
    // Mode 0 selects 'rad1' and mode 3 selects 'rad4'.
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("clus"))))
        cluster->SetCurrentChoice(ID("rad1") + IDType(name.namingMode), true);
    if (auto* radio = dynamic_cast<TRadio*>(FindSubView(ID("rad7"))))
        radio->SetTitle(CStr255_AC("Custom4 (Tamsell)"), true);

    auto setBox = [this](IDType id, SInt16 flag) {
        if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(id)))
            box->SetState(flag != 0, true);
    };
    setBox(ID("uscn"), name.prefixOn);
    setBox(ID("usdt"), name.dateOn);
    setBox(ID("uslo"), name.locationOn);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("flnm"))))
        field->SetText(FromStr31(name.baseText), true);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("bas3"))))
        field->SetText(FromStr31(name.prefixText), true);
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("cls2"))))
        cluster->SetCurrentChoice(ID("fff1") + IDType(name.subMode), true);
    setBox(ID("padz"), name.padWithZeros);
    if (auto* digits = dynamic_cast<TNumberText*>(FindSubView(ID("digi"))))
        digits->SetValue(name.digitCount, true);
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("cls3"))))
        cluster->SetCurrentChoice(ID("wri1") + IDType(name.existingNameOption), true);
    setBox(ID("ask1"), prefs.copyImages.askOption1);
    setBox(ID("ask2"), prefs.copyImages.askOption2);
    setBox(ID("figa"), prefs.numberFromOne);

    // These calls read the controls, so they follow the filling above. They may also replace
    // loaded values: mode 3 sets the digit count to 5, modes 4 and 5 choose sub-mode 0, modes 6
    // and 7 choose sub-mode 1, and a digit count outside 1 to 6 is brought into that range.
    SetViews();
    SetViews3();
    // The example follows the controls from the start, not only after the first change.
    SetCustom1Example();
}

// Writes straight into the shared preferences. A control that is not found leaves its field
// unchanged.
void TCustomFileNameWindow::GetSettings() {
    tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    tBaseNameStruct& name = prefs.copyImages.baseName;
    auto getBox = [this](IDType id, SInt16& flag) {
        if (auto* box = dynamic_cast<TCheckBox*>(FindSubView(id)))
            flag = box->IsOn() ? 1 : 0;
    };
    // A cluster with none of its radios on (a stored value no radio stands for) leaves the field as it was.
    auto getChoice = [this](IDType cluster, IDType first, int count, SInt16& field) {
        // With first 'fff1' and count 4, the choice 'fff3' stores 2.
        const IDType choice = ChoiceOf(cluster);
        if (choice >= first && choice < first + IDType(count))
            field = SInt16(choice - first);
    };
    getBox(ID("uscn"), name.prefixOn);
    getBox(ID("usdt"), name.dateOn);
    getBox(ID("uslo"), name.locationOn);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("flnm"))))
        CopyToStr31(field->GetText(), name.baseText);
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(ID("bas3"))))
        CopyToStr31(field->GetText(), name.prefixText);
    getChoice(ID("clus"), ID("rad1"), 8, name.namingMode);
    getChoice(ID("cls2"), ID("fff1"), 4, name.subMode);
    getBox(ID("padz"), name.padWithZeros);
    // The value is limited before it is narrowed to 16 bits; 70000 becomes 32767 and does not wrap
    // round to 4464.
    if (auto* digits = dynamic_cast<TNumberText*>(FindSubView(ID("digi"))))
        name.digitCount = SInt16(std::clamp<long>(digits->GetValue(), -32768, 32767));
    getChoice(ID("cls3"), ID("wri1"), 3, name.existingNameOption);
    getBox(ID("ask1"), prefs.copyImages.askOption1);
    getBox(ID("ask2"), prefs.copyImages.askOption2);
    getBox(ID("figa"), prefs.numberFromOne);
    // Validation comes last, so that it sees all the new values together.
    validateStartSittingPrefs(&prefs);
}

// Views

void TCustomFileNameWindow::SetViews() {
    // With no radio chosen, or one outside the eight modes, the groups stay where they are; only
    // the redraw and the enabling below still run.
    const IDType choice = ChoiceOf(ID("clus"));
    const long mode = long(choice) - long(ID("rad1"));
    if (mode >= 0 && mode <= 7) {
        // Mode 2 shows group 3; modes 6 and 7 share group 7. Every group is moved each time, so
        // exactly one lies at the home location.
        const int shown = mode <= 5 ? int(mode) + 1 : kGroupCount;
        for (int k = 1; k <= kGroupCount; ++k)
            if (TView* group = FindSubView(GroupID(k)))
                group->Locate(k == shown ? fHomeLocation : kAwayLocation, true);
        // The digit count is set to 5 first, so that SetViews3 builds its samples with it.
        if (mode == 3) {
            AdjustForCustom2Mode();
            SetViews3();
        } else if (mode == 4 || mode == 5) {
            AdjustForOriginalName();
            SetViews3();
        } else if (mode == 6 || mode == 7) {
            if (auto* format = dynamic_cast<TStaticText*>(FindSubView(ID("frmt"))))
                format->SetText(CStr255_AC(mode == 6 ? "YYYYMMDDHHMMSS" : "YYYYMMDDHHMMSSNNNN"), true);
            AdjustForCustom4Mode();
            SetViews3();
        }
    }
    ForceRedraw();
    // Enabling comes after the mode adjustments. It undoes the disabling of 'mmmm' by mode 3 when
    // another mode is chosen.
    EnableMoreOptionsViews(choice);
}

// Brings the digit count into the range 1 to 6, writes a corrected value back into the field (0
// becomes 1, 9 becomes 6), and shows the lowest and highest number of that width.
void TCustomFileNameWindow::SetViews3() {
    auto* pad = dynamic_cast<TCheckBox*>(FindSubView(ID("padz")));
    auto* digits = dynamic_cast<TNumberText*>(FindSubView(ID("digi")));
    auto* first = dynamic_cast<TStaticText*>(FindSubView(ID("smp1")));
    if (pad == nullptr || digits == nullptr || first == nullptr)
        return;
    const bool padWithZeros = pad->IsOn();
    SInt16 width;
    if (const long typed = digits->GetValue(); typed < 1) {
        width = 1;
        digits->SetValue(width, true);
    } else if (typed > 6) {
        width = 6;
        digits->SetValue(width, true);
    } else {
        width = SInt16(typed);
    }
    first->SetText(NumberExample(1, padWithZeros, width), true);
    // A width of 3 gives 1000 - 1 = 999 as the highest number.
    if (auto* highest = dynamic_cast<TStaticText*>(FindSubView(ID("smp2"))))
        highest->SetText(NumberExample(simplePower(10, width) - 1, padWithZeros, width), true);
}

// Joins the parts that are switched on with '_', in the order prefix, date, location. With the
// prefix off, or on but empty, the text starts with the date and has no leading '_'.
void TCustomFileNameWindow::SetCustom1Example() {
    auto* example = dynamic_cast<TStaticText*>(FindSubView(ID("eg.3")));
    if (example == nullptr)
        return;
    const bool date = IsCheckBoxOn(ID("usdt"));
    CStr255_AC text;
    if (IsCheckBoxOn(ID("uscn")))
        if (auto* prefix = dynamic_cast<TStaticText*>(FindSubView(ID("bas3"))))
            text = prefix->GetText();
    if (date) {
        if (!text.IsEmpty())
            text += "_";
        text += getCurrentDateString(kDateStyleMonthDayYear);
    }
    if (IsCheckBoxOn(ID("uslo"))) {
        // The separator depends on what came before, so a location on its own stands without '_'.
        if (date || !text.IsEmpty())
            text += "_";
        text += getLocationIDString(true);
    }
    example->SetText(text, true);
}

// Helpers

void TCustomFileNameWindow::AdjustForOriginalName() {
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("cls2"))))
        cluster->SetCurrentChoice(ID("fff1"), true);
}

// Sub-mode 1 is only the starting choice here, since EnableMoreOptionsViews_All leaves the cluster
// enabled for modes 6 and 7.
void TCustomFileNameWindow::AdjustForCustom4Mode() {
    if (auto* cluster = dynamic_cast<TCluster*>(FindSubView(ID("cls2"))))
        cluster->SetCurrentChoice(ID("fff2"), true);
}

// Each time SetViews runs in mode 3, a digit count typed earlier is replaced by 5.
void TCustomFileNameWindow::AdjustForCustom2Mode() {
    if (auto* digits = dynamic_cast<TNumberText*>(FindSubView(ID("digi"))))
        digits->SetValue(5, true);
    Enable(ID("mmmm"), false);
}

// This only disables. Switching off does not enable the views again; that is left to the
// EnableMoreOptionsViews methods, which run before it.
void TCustomFileNameWindow::AdjustForSchoolPhotographyMode(bool on) {
    if (!on)
        return;
    Enable(ID("ctop"), false);
    Enable(ID("cls2"), false);
    Enable(ID("cls3"), false);
}

// 'vvv2' is enabled for sub-modes 2 and 3, 'figa' for sub-mode 1 alone. If no sub-mode is chosen,
// 'vvv2' is enabled and 'figa' is not.
void TCustomFileNameWindow::AdjustPromptView() {
    const IDType subMode = ChoiceOf(ID("cls2"));
    Enable(ID("vvv2"), subMode != ID("fff1") && subMode != ID("fff2"));
    Enable(ID("figa"), subMode == ID("fff2"));
}

void TCustomFileNameWindow::HandlePadZeroCheckBoxOption() {
    Enable(ID("cls4"), IsCheckBoxOn(ID("padz")));
}

// With false nothing happens, and 'cls4' keeps its present state.
void TCustomFileNameWindow::HandlePadZeroCheckBoxOption(bool on) {
    if (on)
        HandlePadZeroCheckBoxOption();
}

void TCustomFileNameWindow::AdjustPadZeroView() {
    HandlePadZeroCheckBoxOption();
}

// The general switch must come first, because the two adjustments then narrow it: with padding
// off, 'cls4' is enabled by the loop and disabled again by AdjustPadZeroView.
void TCustomFileNameWindow::EnableMoreOptionsViews_All(bool on) {
    for (IDType id : {ID("mmmm"), ID("cls2"), ID("cls3"), ID("cls4"), ID("digi")})
        Enable(id, on);
    AdjustPadZeroView();
    AdjustPromptView();
}

void TCustomFileNameWindow::EnableMoreOptionsViews_OriginalName() {
    for (IDType id : {ID("mmmm"), ID("cls2"), ID("cls3"), ID("cls4"), ID("digi")})
        Enable(id, true);
    // This follows the loop, which has just enabled 'cls2' with the others.
    Enable(ID("cls2"), false);
    AdjustPadZeroView();
    AdjustPromptView();
}

// Changes nothing, so 'mmmm' stays disabled as AdjustForCustom2Mode left it.
void TCustomFileNameWindow::EnableMoreOptionsViews_Custom2Mode() {}

void TCustomFileNameWindow::EnableMoreOptionsViews(IDType choice) {
    if (choice == ID("rad4"))
        EnableMoreOptionsViews_Custom2Mode();
    else if (choice == ID("rad5") || choice == ID("rad6"))
        EnableMoreOptionsViews_OriginalName();
    else
        EnableMoreOptionsViews_All(true);
    // This comes last because its disabling has to override whatever the branches above enabled.
    AdjustForSchoolPhotographyMode(IsSchoolPhotographyMode());
}

// A group is switched together with its subviews, so disabling 'cls2' also reaches the radios
// inside it.
void TCustomFileNameWindow::Enable(IDType identifier, bool enable) {
    TView* view = FindSubView(identifier);
    EnableControl(view, enable);
    if (view != nullptr && !view->GetSubViews().empty())
        EnableSubViews(view, enable);
}

// A box that is missing, or a view of another class, counts as off.
bool TCustomFileNameWindow::IsCheckBoxOn(IDType identifier) {
    auto* box = dynamic_cast<TCheckBox*>(FindSubView(identifier));
    return box != nullptr && box->IsOn();
}

// A missing cluster gives kNoIdentifier, which callers handle like a cluster with no radio on.
IDType TCustomFileNameWindow::ChoiceOf(IDType cluster) {
    auto* view = dynamic_cast<TCluster*>(FindSubView(cluster));
    return view != nullptr ? view->GetCurrentChoice() : kNoIdentifier;
}

MA_DEFINE_CLASS(TCustomFileNameWindow)

bool GoToCustomFileNameWindow() {
    TWindow* made = gViewServer->NewTemplateWindow(TCustomFileNameWindow::kViewID, nullptr);
    auto* window = dynamic_cast<TCustomFileNameWindow*>(made);
    if (window == nullptr) {
        // A window of another class is still closed and freed here, since the caller learns only
        // that nothing was confirmed.
        if (made != nullptr) {
            made->SetFreeOnClosing(true);
            made->Close();
        }
        return false;
    }
    window->SetSettings();
    // The settings are read while the window is still open, because Close frees it together with
    // its controls. Any other way of leaving the dialog skips GetSettings, so the preferences keep
    // their values.
    const bool ok = window->PoseModally() == ID("ok  ");
    if (ok)
        window->GetSettings();
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}
