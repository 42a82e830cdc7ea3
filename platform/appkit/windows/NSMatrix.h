// A group of radio buttons chosen by tag (Cocoa's radio matrix): a Qt widget of a window description, such as a
// group box, whose radio buttons each carry the dynamic property "tag" (a button without one has its place among
// the group's radio buttons, from 0, as tag). Exactly one button is on once one is selected. The action runs
// after the operator has chosen a button, with the group as sender.
#pragma once

#include "platform/appkit/windows/NSControl.h"

#include <functional>
#include <vector>

namespace cocoa {

class NSMatrix : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Action = std::function<void(NSMatrix& sender)>;

    explicit NSMatrix(NSObjectRef object);
    ~NSMatrix() override;

    // Selects the button with that tag; false (the selection as it was) when the group has none.
    bool selectCellWithTag(long tag);
    // The tag of the button that is on, -1 when none is.
    long selectedTag() const;
    std::size_t numberOfCells() const { return fButtons.size(); }
    std::vector<long> tags() const;

    void setAction(Action action) { fAction = std::move(action); }

private:
    struct Cell {
        NSObjectRef button;
        long tag;
    };
    std::vector<Cell> fButtons;
    std::vector<NSObjectConnection> fConnections;
    Action fAction;
};

} // namespace cocoa
