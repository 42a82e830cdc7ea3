// What Core Image publishes about the inputs of the filters the programs use: the range a slider for the input
// offers ("CIAttributeSliderMin", "CIAttributeSliderMax" of the filter's attributes).
#pragma once

#include <optional>
#include <string_view>

namespace imaging {

struct CISliderRange {
    double sliderMin = 0;
    double sliderMax = 0;
};

// None for a filter or input without published slider values.
std::optional<CISliderRange> CIFilterSliderRange(std::string_view filterName, std::string_view inputKey);

} // namespace imaging
