// The dialog that edits one item of a print-to-file set (view 1803): which of the print processor's four
// destinations receives the canvas's pages, whether the alpha channel is kept, and whether and how the files go into
// sub-folders. Either way of naming the sub-folders needs the sub-folders, and the two exclude each other; the window
// keeps the three check boxes consistent while it is open.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

constexpr SInt16 kPrintToFileItemView = 1803;

// The modal dialog on the item given; the item changes only when it is dismissed with OK (null: nothing shown).
void goToPrint2FileItemPrefSettingsWindow(tPrint2FileItem* item);

class TPrintToFileSettingsWindow : public TWindow {
public:
    TPrintToFileSettingsWindow() = default;
    TPrintToFileSettingsWindow(const TPrintToFileSettingsWindow&) = default;
    ~TPrintToFileSettingsWindow() override = default;
    TPrintToFileSettingsWindow* Clone() const override { return new TPrintToFileSettingsWindow(*this); }
    // By the control that sent the event, whatever its number: 'cust' on turns 'sasu' on and 'cst2' off and undims
    // 'cus1', off dims 'cus1'; 'cst2' on turns 'sasu' on and 'cust' off and dims 'cus1'; 'sasu' turned off while
    // either naming is on comes back on. Any other control: the window's own handling.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

MA_DECLARE_CLASS(TPrintToFileSettingsWindow)
