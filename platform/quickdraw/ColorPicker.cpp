/*
 * Hands a colour request to a replaceable presenter kept in one shared slot under a mutex. The
 * slot gets a presenter that cancels the first time it is read while empty, so GetColor can call
 * what it receives without a null check. Only the slot is locked, not the dialog: a presenter may
 * install another while it is showing.
 */
#include "platform/quickdraw/ColorPicker.h"

#include "platform/carbon/TextEncoding.h"

#include <mutex>
#include <string_view>
#include <utility>

namespace {

// Without a display nobody can pick a colour: the dialog is cancelled.
class HeadlessColorPicker final : public ColorPickerPresenter {
public:
    std::optional<RGBColor> present(const ColorPickerRequest&) override { return std::nullopt; }
};

std::mutex gLock;
std::shared_ptr<ColorPickerPresenter> gPresenter;

std::shared_ptr<ColorPickerPresenter> currentPresenter() {
    std::lock_guard lock(gLock);
    if (!gPresenter)
        gPresenter = std::make_shared<HeadlessColorPicker>();
    return gPresenter;
}

} // namespace

std::shared_ptr<ColorPickerPresenter> SetColorPickerPresenter(std::shared_ptr<ColorPickerPresenter> presenter) {
    std::lock_guard lock(gLock);
    // The slot may still be empty here, so the caller can get null back; passing that null in
    // again installs the headless presenter.
    std::shared_ptr<ColorPickerPresenter> previous = std::move(gPresenter);
    gPresenter = presenter ? std::move(presenter) : std::make_shared<HeadlessColorPicker>();
    return previous;
}

Boolean GetColor(Point, ConstStr255Param prompt, const RGBColor* inColor, RGBColor* outColor) {
    ColorPickerRequest request;
    // A Pascal string carries its length in byte 0 and its text from byte 1; a null prompt leaves
    // the request's prompt empty.
    if (prompt != nullptr)
        request.prompt = MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(prompt + 1), prompt[0]));
    if (inColor != nullptr)
        request.initial = *inColor;
    // The returned shared pointer keeps the presenter alive until present returns, even if it is
    // replaced meanwhile.
    const std::optional<RGBColor> picked = currentPresenter()->present(request);
    if (!picked)
        return false;
    if (outColor != nullptr)
        *outColor = *picked;
    return true;
}
