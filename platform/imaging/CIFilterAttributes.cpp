#include "platform/imaging/CIFilterAttributes.h"

namespace imaging {

namespace {

struct PublishedRange {
    std::string_view filter;
    std::string_view input;
    CISliderRange range;
};

// The inputs of the colour chain that the programs offer on sliders, with the slider values Core Image gives them.
constexpr PublishedRange kPublished[] = {
    {"CIColorControls", "inputSaturation", {0.0, 2.0}}, {"CIColorControls", "inputBrightness", {-1.0, 1.0}},
    {"CIColorControls", "inputContrast", {0.25, 4.0}},  {"CISharpenLuminance", "inputSharpness", {0.0, 2.0}},
    {"CIGammaAdjust", "inputPower", {0.25, 4.0}},
};

} // namespace

std::optional<CISliderRange> CIFilterSliderRange(std::string_view filterName, std::string_view inputKey) {
    for (const PublishedRange& entry : kPublished)
        if (entry.filter == filterName && entry.input == inputKey)
            return entry.range;
    return std::nullopt;
}

} // namespace imaging
