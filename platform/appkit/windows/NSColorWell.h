// A colour well of a window description: a Qt button that shows its colour as a swatch and, when clicked, lets
// the operator choose another in Qt's colour dialog. The action runs after the colour has changed by the
// operator's choice, with the well as sender.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/windows/NSControl.h"

#include <functional>

namespace cocoa {

class NSColorWell : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Action = std::function<void(NSColorWell& sender)>;

    explicit NSColorWell(NSObjectRef object);
    ~NSColorWell() override;

    NSColor color() const { return fColor; }
    void setColor(const NSColor& color);
    void setAction(Action action) { fAction = std::move(action); }
    // The operator's choice, as the colour dialog hands it over.
    void chooseColor(const NSColor& color);

private:
    void openDialog();

    NSColor fColor = NSColor::blackColor();
    Action fAction;
    NSObjectConnection fClicked;
};

} // namespace cocoa
