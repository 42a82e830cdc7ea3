#include "station/layout/LayoutSources.h"

#include <utility>

namespace {

LayoutSources& installed() {
    static LayoutSources sources;
    return sources;
}

} // namespace

LayoutSources InstallLayoutSources(LayoutSources sources) {
    std::swap(installed(), sources);
    return sources;
}

const LayoutSources& GetLayoutSources() {
    return installed();
}
