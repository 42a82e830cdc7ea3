// A window that lists the 20 predefined strings beside their labels and edits the label or the string of the
// selected row, one at a time, in a small modal window.
#pragma once

#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"

#include <memory>

class TPredefinedStringHandler;

// The list 'prst': label r in column 1 and string r in the others, for rows 1 to 20. It keeps its own handler,
// made in DoPostCreate, so its edits are written to the user defaults when the list is freed.
class TPredefStringsList : public TTextGridView {
public:
    TPredefStringsList();
    // A copy shares nothing with the original: it makes its own handler in its own DoPostCreate.
    TPredefStringsList(const TPredefStringsList& other);
    ~TPredefStringsList() override;
    TPredefStringsList* Clone() const override { return new TPredefStringsList(*this); }

    // Builds the handler (which reads the 20 records) and adds rows 16 pixels high until there are 20.
    void DoPostCreate(TDocument* itsDocument) override;
    // A click selects the row under the mouse alone; a double click then edits its string.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;

    // Editing the selected row in the window of view description 1221; OK stores the text in the list's handler
    // and redraws the list. Nothing happens without a selected row.
    void EditLabel();
    void EditString();

    // The row selected, 0 when none.
    SInt16 GetSelectedRow() const { return FirstSelectedCell().v; }
    TPredefinedStringHandler* GetHandler() const { return fHandler.get(); }

private:
    enum class Part { kLabel, kString };
    void edit(Part part);

    std::unique_ptr<TPredefinedStringHandler> fHandler; // null until DoPostCreate
};

// The window holding the list 'prst': 'edlb' edits the label and 'edst' the string of the selected row.
class TPredefStringsWindow : public TWindow {
public:
    TPredefStringsWindow() = default;
    TPredefStringsWindow(const TPredefStringsWindow&) = default;
    TPredefStringsWindow* Clone() const override { return new TPredefStringsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
