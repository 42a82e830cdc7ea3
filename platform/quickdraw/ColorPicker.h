// The colour picker: GetColor poses the system's modal colour dialog with a prompt and a starting colour, and
// answers whether it was closed with OK (the colour picked then in `outColor`). A presenter shows it: without a
// display the headless one answers Cancel at once, on a display the Qt presenter shows a colour dialog, and tests
// install a scripted one.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <memory>
#include <optional>
#include <string>

// One request as the presenter sees it: the prompt in UTF-8 and the colour the dialog starts from.
struct ColorPickerRequest {
    std::string prompt;
    RGBColor initial{0, 0, 0};
};

class ColorPickerPresenter {
public:
    virtual ~ColorPickerPresenter() = default;
    // Shows the picker modally; the colour chosen, or nothing for Cancel.
    virtual std::optional<RGBColor> present(const ColorPickerRequest& request) = 0;
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<ColorPickerPresenter> SetColorPickerPresenter(std::shared_ptr<ColorPickerPresenter> presenter);

// `where` is where the dialog would like to appear ((-1, -1) or (0, 0): the presenter's choice). True with
// `outColor` set on OK; false with `outColor` left alone on Cancel.
Boolean GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor);
