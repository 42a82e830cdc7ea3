// Small helpers the Kodak handler's files share.
#pragma once

#include "foundation/Messages.h"
#include "platform/camerasdk/KPDC.h"

#include <string>

namespace kodak {

inline void Show(const std::string& text) {
    DisplayNormalMessage(text.c_str());
}

inline void Release(KPDCRef& ref) {
    if (ref != nullptr) {
        KPDCFreeRef(ref);
        ref = nullptr;
    }
}

} // namespace kodak
