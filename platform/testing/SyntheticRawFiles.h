// Raw camera files made by tests: an uncompressed CFA picture (red, green, green, blue Bayer pattern, 16-bit
// samples) in a little-endian TIFF with the digital-negative tags a raw decoder needs, under a Kodak make and model.
// The samples of each pixel come from a function of its colour, so tests know what the picture holds.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct SyntheticRaw {
    int width = 64;
    int height = 48;
    std::string make = "Kodak";
    std::string model = "DCS Pro 14N";
    // The camera's balance as shot: the raw value of a neutral grey relative to green (red, green, blue).
    std::array<double, 3> asShotNeutral{0.5, 1.0, 0.8};
    unsigned whiteLevel = 65535;
    // The sample of the pixel at (x, y) of colour c (0 red, 1 green, 2 blue); a flat mid grey as shot by default.
    std::function<unsigned(int x, int y, int c)> sample;
};

// The file's bytes.
std::vector<unsigned char> EncodeSyntheticRaw(const SyntheticRaw& raw);
// A grey of `level` (0 to 1 of the white level) as the camera recorded it under its as-shot balance.
std::function<unsigned(int, int, int)> GreyAsShot(const SyntheticRaw& raw, double level);
void WriteSyntheticRaw(const std::filesystem::path& file, const SyntheticRaw& raw);

} // namespace testing_support
