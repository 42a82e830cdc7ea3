#include "station/input/InputHandlerReaders.h"

#include <utility>

namespace {
tInputHandlerSettings gSettings;
InputHandlerCalls gCalls;
bool gInputPolling = false;
} // namespace

tInputHandlerSettings& InputHandlerSettings() {
    return gSettings;
}

InputHandlerCalls SetInputHandlerCalls(InputHandlerCalls calls) {
    std::swap(calls, gCalls);
    return calls;
}

const InputHandlerCalls& GetInputHandlerCalls() {
    return gCalls;
}

bool InputPollingFlag() {
    return gInputPolling;
}

void SetInputPollingFlag(bool on) {
    gInputPolling = on;
}
