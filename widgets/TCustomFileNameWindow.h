// The custom file-name window: the modal dialog in which the operator chooses how the pictures of a sitting are
// named (the naming mode of the start-sitting settings' base-name record with its options, the width and padding
// of the image number, and three switches of the start-sitting settings). While the operator edits it shows an
// example of the Custom1 base name and how the first and the highest image number will look. Built from view
// description 1264; GoToCustomFileNameWindow opens it modally over the current start-sitting settings.
#pragma once

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TWindow.h"

class TCustomFileNameWindow : public TWindow {
public:
    TCustomFileNameWindow() = default;
    TCustomFileNameWindow(const TCustomFileNameWindow&) = default;
    ~TCustomFileNameWindow() override = default;
    TCustomFileNameWindow* Clone() const override { return new TCustomFileNameWindow(*this); }

    static constexpr SInt16 kViewID = 1264;

    // What the window reacts to, in this framework's event numbers: a check box click (the 'padz' one also sets
    // 'cls4'), a radio turned on (one of the mode cluster 'clus' shows its mode; one of 'cls2' sets the prompt
    // switches), a text changed by typing ('digi' also checks the digit count) and a field left with a valid text.
    // A check box, a typed text and a left field rebuild the Custom1 example.
    static constexpr EventNumber kCheckBoxClicked = mCheckBoxHit;
    static constexpr EventNumber kRadioChosen = mRadioHit;
    static constexpr EventNumber kTextChanged = mEditTextHit;
    static constexpr EventNumber kFieldLeft = 500;

    // The framework's set-up, then 'rad8' disabled and dimmed, the home location (8, 16) when the window holds
    // 'vue0', and SetSettings.
    void DoPostCreate(TDocument* itsDocument) override;
    // The window's own reactions, then the framework's window handling.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Settings
    // Loads the controls from the current start-sitting settings, then SetViews and SetViews3.
    void SetSettings();
    // Stores the controls into the current start-sitting settings and validates them.
    void GetSettings();

    // Views
    // Shows the option group of the chosen mode at the home location and adjusts the dependent controls.
    void SetViews();
    // Holds the digit count within 1 to 6 and shows the first and the highest image number.
    void SetViews3();
    // The example of the Custom1 base name from the prefix, date and location controls.
    void SetCustom1Example();
    CLongPoint_AC GetHomeLocation() const { return fHomeLocation; }

    // Helpers
    void AdjustForOriginalName();
    void AdjustForCustom4Mode();
    void AdjustForCustom2Mode();
    void AdjustForSchoolPhotographyMode(bool on);
    void AdjustPromptView();
    void HandlePadZeroCheckBoxOption();
    void HandlePadZeroCheckBoxOption(bool on);
    void AdjustPadZeroView();
    void EnableMoreOptionsViews_All(bool on);
    void EnableMoreOptionsViews_OriginalName();
    void EnableMoreOptionsViews_Custom2Mode();
    void EnableMoreOptionsViews(IDType choice);

private:
    // EnableControl on the view of that identifier; its direct subviews (a cluster's radios, a group's controls)
    // follow it, because a disabled view here still passes clicks on to its subviews.
    void Enable(IDType identifier, bool enable);
    bool IsCheckBoxOn(IDType identifier);
    IDType ChoiceOf(IDType cluster);

    CLongPoint_AC fHomeLocation;
};

// Opens the custom file-name window over the current start-sitting settings: creates it, loads it, poses it modally
// and, when it is closed with OK, stores and validates the settings; then closes and frees it. True for OK; false
// for any other way out (the settings unchanged) and when the window cannot be made.
bool GoToCustomFileNameWindow();
