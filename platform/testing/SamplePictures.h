// Small pictures made in memory for tests: a grey JPEG of a given size (libjpeg) and a 1 x 1 PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::vector<unsigned char> EncodeGrayJPEG(int width, int height);
// A valid 1 x 1 grey PNG (67 bytes).
std::vector<unsigned char> TinyPNG();
// Writes the bytes to the file (folders made as needed).
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

} // namespace testing_support
