// The custom folder-name window (1263): how a new sitting folder is named, as the start-sitting settings keep it:
// the customer-name text (page 'vue1'), a name composed of a text, today's date and the location id with its
// example (page 'vue2'), or today's date alone (page 'vue4'). The radio cluster 'clus' shows the page of its mode.
#pragma once

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TWindow.h"

class TCustomFolderNameWindow : public TWindow {
public:
    TCustomFolderNameWindow() = default;
    TCustomFolderNameWindow(const TCustomFolderNameWindow&) = default;
    ~TCustomFolderNameWindow() override = default;
    TCustomFolderNameWindow* Clone() const override { return new TCustomFolderNameWindow(*this); }

    static constexpr SInt16 kViewID = 1263;
    // What the window reacts to: a radio turned on shows its page; a check box click, a typed text and a left
    // field refresh the example.
    static constexpr EventNumber kRadioChosen = mRadioHit;
    static constexpr EventNumber kCheckBoxClicked = mCheckBoxHit;
    static constexpr EventNumber kTextChanged = mEditTextHit;
    static constexpr EventNumber kFieldLeft = 500;

    // The framework's set-up; the page position (8, 16) when the window holds 'vue1'.
    void DoPostCreate(TDocument* itsDocument) override;
    // The framework's window handling first, then the page and the example.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Redraws the whole window on every idle pass.
    bool DoIdle(IdlePhase phase) override;
    // When activated, the window also focuses and redraws itself.
    void Activate(bool activating) override;

    // Loads the controls from the current start-sitting settings, then SetViews.
    void SetSettings();
    // Stores the controls into the current start-sitting settings.
    void GetSettings();
    // The page of the chosen mode at the page position, the other two away.
    void SetViews();
    // The example 'eg.2' from the controls as they are now.
    void SetExample();
    CLongPoint_AC GetPagePosition() const { return fPagePosition; }

private:
    CLongPoint_AC fPagePosition;
};

// Opens the window over the current start-sitting settings: creates it, loads it, poses it modally and, when it is
// closed with OK, stores the settings; then closes and frees it. True for OK; false for any other way out (the
// settings unchanged) and when the window cannot be made.
bool GoToCustomFolderNameWindow();
