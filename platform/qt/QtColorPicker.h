// The colour picker on the display: a modal Qt colour dialog titled with the prompt and starting from the colour
// given; OK answers the colour chosen (8 bits a component, widened to 16 as the Mac's picker gives them), Cancel
// or Escape nothing. A picker asked for on another thread is shown by the GUI thread, which the caller waits for.
#pragma once

#include "platform/quickdraw/ColorPicker.h"

class QtColorPickerPresenter : public ColorPickerPresenter {
public:
    std::optional<RGBColor> present(const ColorPickerRequest& request) override;
};
