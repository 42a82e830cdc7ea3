// The media dialogs: one small modal dialog per printer kind with a media table, editing the media entry of one
// canvas in place (page turn, media type and, by model, cut, print mode, ribbon, surface or lamination, resize mode,
// orientation). The entry changes only when the operator confirms with OK; the dialogs neither save nor validate.
// Three models keep a control following another while the dialog is open and have a window class of their own.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

// View descriptions and the menus the windows switch between.
enum : SInt16 {
    kUPDR100MediaView = 1800,
    kMitsubishi8000MediaView = 1801,
    kKodak6800MediaView = 1802,
    kKodak8500MediaView = 1804,
    kUPDR150MediaView = 1805,
    kMitsubishi9000MediaView = 1806,
    kCHCS1245MediaView = 1807,
    kCHCS9045MediaView = 1808,
    kMitsubishi3020MediaView = 1809,
    kNoritsuMediaView = 1814,
    kKodak9810MediaView = 1815,
    kUPCX1MediaView = 1816,
    kOlmecOP800MediaView = 1817,
    kUPCR10LMediaView = 1818,
    kCHCS2145MediaView = 1819,
    kUPGR700MediaView = 1821,
    kUPDR200MediaView = 1822,
    kMitsubishi9800MediaView = 1823,
    kMitsubishi3800MediaView = 1824, // also the DNP DS80's
    kDNPDS40MediaView = 1826,
    kMitsubishiCPD70DWMediaView = 1827,
    kCutModesOfMediaType2Menu = 1083, // Mitsubishi 3800 and DNP DS80
    kCutModesOfMediaType1Menu = 1084,
    kDNPDS40CutModesMenuBase = 2048, // plus the media type
};

// One function per model: the dialog on the entry given (null: nothing is shown).
void goToUPDR1000PrefSettingsWindow(tMediaTypePref* entry);           // kind 21
void goToUPDR150PrefSettingsWindow(tMediaTypePref* entry);            // 9
void goToUPDR200PrefSettingsWindow(tMediaTypePref* entry);            // 42
void goToUPCX1PrefSettingsWindow(tMediaTypePref* entry);              // 37
void goToUPCR10LPrefSettingsWindow(tMediaTypePref* entry);            // 39
void goToSonyUPGR700PrefSettingsWindow(tMediaTypePref* entry);        // 41
void goToOlmecOP800MediaPrefSettingsWindow(tMediaTypePref* entry);    // 38
void goToMitsubishi9000MediaSettingsWindow(tMediaTypePref* entry);    // 11 and 31
void goToMitsubishi9800MediaSettingsWindow(tMediaTypePref* entry);    // 43
void goToMitsubishi3020MediaSettingsWindow(tMediaTypePref* entry);    // 32 and 36
void goToMitsubishi3800MediaSettingsWindow(tMediaTypePref* entry);    // 44
void goToDNPDS80MediaSettingsWindow(tMediaTypePref* entry);           // 46: the 3800's window, retitled
void goToDNPDS40MediaSettingsWindow(tMediaTypePref* entry);           // 45
void goToMitsubishiCPD70DWMediaSettingsWindow(tMediaTypePref* entry); // 47
void goToCHCS1245MediaPrefSettingsWindow(tMediaTypePref* entry);      // 15
void goToCHCS2145MediaPrefSettingsWindow(tMediaTypePref* entry);      // 40
void goToCHCS9045MediaPrefSettingsWindow(tMediaTypePref* entry);      // 16
void goToKodak6800MediaPrefSettingsWindow(tMediaTypePref* entry);     // 24
void goToKodak8500MediaPrefSettingsWindow(tMediaTypePref* entry);     // 29
void goToKodak9810MediaPrefSettingsWindow(tMediaTypePref* entry);     // 33
void goToNoritsuMediaPrefSettingsWindow(tMediaTypePref* entry);       // 30
void goToMitsubishiPrefSettingsWindow(tMitsubishiMediaPref* entry);   // 23

// The Mitsubishi 8000 dialog: the cut pattern pop-up of the media type (types 2 to 5: 'cutX', 'cutL', 'cutM',
// 'cutW') sits at (17, 61), the other three out of sight at (300, 300); type 1 has none; the four are dimmed while
// 'cuth' is off.
class TMitsuMediaWindow : public TWindow {
public:
    TMitsuMediaWindow() = default;
    TMitsuMediaWindow(const TMitsuMediaWindow&) = default;
    ~TMitsuMediaWindow() override = default;
    TMitsuMediaWindow* Clone() const override { return new TMitsuMediaWindow(*this); }
    // Answers 'type' and 'cuth', whatever the event number. The window's other controls are not passed on (the
    // dialog has always ignored them), except that its OK and Cancel buttons still dismiss it.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// The Mitsubishi 3800 and DNP DS80 dialog: 'cutm' shows the cut modes of the media type chosen in 'type'.
class TMitsubishi3800MediaSettingsWindow : public TWindow {
public:
    TMitsubishi3800MediaSettingsWindow() = default;
    TMitsubishi3800MediaSettingsWindow(const TMitsubishi3800MediaSettingsWindow&) = default;
    ~TMitsubishi3800MediaSettingsWindow() override = default;
    TMitsubishi3800MediaSettingsWindow* Clone() const override { return new TMitsubishi3800MediaSettingsWindow(*this); }
    // An event from 'type': 'cutm' takes menu 1084 for media type 1, 1083 for any other, with item 1 chosen.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The entry being edited; nothing reads it but the copy Clone makes.
    void SetMediaPtr(tMediaTypePref* entry) { fMedia = entry; }
    tMediaTypePref* GetMediaPtr() const { return fMedia; }

private:
    tMediaTypePref* fMedia = nullptr;
};

// The DNP DS40 dialog: 'cutm' shows menu 2048 + the media type chosen in 'type'.
class TDNPDS40MediaSettingsWindow : public TWindow {
public:
    TDNPDS40MediaSettingsWindow() = default;
    TDNPDS40MediaSettingsWindow(const TDNPDS40MediaSettingsWindow&) = default;
    ~TDNPDS40MediaSettingsWindow() override = default;
    TDNPDS40MediaSettingsWindow* Clone() const override { return new TDNPDS40MediaSettingsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

MA_DECLARE_CLASS(TMitsuMediaWindow)
MA_DECLARE_CLASS(TMitsubishi3800MediaSettingsWindow)
MA_DECLARE_CLASS(TDNPDS40MediaSettingsWindow)
