/*
 * Holds the one table of image-copy calls, which is registered by name during static
 * initialization, then swapped whole and read by reference.
 */
#include "station/input/ImageCopyCalls.h"

#include <utility>

namespace {

// A function-local static is built on first use, so code running in another file's static
// initialization still gets a constructed table.
InputCopyCalls& Calls() {
    static InputCopyCalls calls;
    return calls;
}
[[maybe_unused]] const bool kInputCopyCallsRegistered =
    RegisterHookTable("InputCopyCalls", Calls(), HookMemberOf("chooseSaveFile", &InputCopyCalls::chooseSaveFile),
                      HookMemberOf("chromaKeyPreview", &InputCopyCalls::chromaKeyPreview),
                      HookMemberOf("currentTemplateName", &InputCopyCalls::currentTemplateName),
                      HookMemberOf("renderChromaKeyPage", &InputCopyCalls::renderChromaKeyPage),
                      HookMemberOf("setFirstCustomerEmail", &InputCopyCalls::setFirstCustomerEmail));

} // namespace

// Replaces the whole table, so a member left empty in the argument empties that slot too.
InputCopyCalls SetInputCopyCalls(InputCopyCalls calls) {
    return std::exchange(Calls(), std::move(calls));
}

const InputCopyCalls& GetInputCopyCalls() {
    return Calls();
}
