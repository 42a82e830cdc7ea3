#include "station/input/ImageCopyCalls.h"

#include <utility>

namespace {

InputCopyCalls& Calls() {
    static InputCopyCalls calls;
    return calls;
}

} // namespace

InputCopyCalls SetInputCopyCalls(InputCopyCalls calls) {
    return std::exchange(Calls(), std::move(calls));
}

const InputCopyCalls& GetInputCopyCalls() {
    return Calls();
}
