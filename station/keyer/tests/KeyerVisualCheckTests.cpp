// The whole chain on a made picture, written as PNG files for a person to look at ($NELV_DUMP_DIR, else the build
// tree's test-output folder): keyer-check-foreground.png, -composite.png and -matte.png. The test itself checks that
// the backdrop gives way to the background and the subject stays.
#include "cmake/TestPaths.h"
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerPostProcessing.h"

#include "platform/imaging/ImageFiles.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The map as a PNG file (the 16-bit channels' high bytes), through the picture-file writer.
bool writePNG(const std::filesystem::path& path, const std::vector<pixeli>& map, int width, int height) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return false;
    PixMapHandle pixMap = GetGWorldPixMap(world);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<UInt32*>(GetPixBaseAddr(pixMap) + std::ptrdiff_t(y) * GetPixRowBytes(pixMap));
        for (int x = 0; x < width; ++x) {
            const pixeli& p = map[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            row[x] = ARGBPixel(0xFF, UInt8(p.r >> 8), UInt8(p.g >> 8), UInt8(p.b >> 8));
        }
    }
    const bool written = imaging::WriteImageFile(path, world, imaging::ImageFileFormat::png, {}) == noErr;
    DisposeGWorld(world);
    return written;
}

// In $NELV_DUMP_DIR, else in the build tree's test-output folder.
std::filesystem::path outputFolder() {
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        return dir;
    const std::filesystem::path folder = std::filesystem::path(NELV_TEST_HOME).parent_path() / "test-output";
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

TEST(KeyerVisualCheck, BackdropGivesWayToTheBackgroundAndTheSubjectStays) {
    const int width = 480, height = 360;
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(width, height);
    const fixcoef block = makeSyntheticKey(picture, 0); // blend colours from the blurred background
    const std::size_t count = picture.foreground.size();
    std::vector<pixeli> keyed(count), composite(count), matte(count);
    ASSERT_EQ(0, doPrimProc(picture.foreground.data(), keyed.data(), picture.background.data(), nullptr, width, height,
                            &block));
    ASSERT_EQ(0, doDefocusMask(keyed.data(), width, height, 2, 1, 0.0f));
    ASSERT_EQ(height,
              doComposite(keyed.data(), picture.background.data(), composite.data(), matte.data(), width, height));

    const std::filesystem::path folder = outputFolder();
    EXPECT_TRUE(writePNG(folder / "keyer-check-foreground.png", picture.foreground, width, height));
    EXPECT_TRUE(writePNG(folder / "keyer-check-composite.png", composite, width, height));
    EXPECT_TRUE(writePNG(folder / "keyer-check-matte.png", matte, width, height));
    std::printf("pictures written to %s/keyer-check-*.png\n", folder.c_str());

    // Away from the subject's edges (the softened matte reaches a few pixels) the composite is the background
    // where the backdrop was and the camera picture where the subject is.
    long backdrop = 0, backdropReplaced = 0, subject = 0, subjectKept = 0;
    for (int y = 8; y < height - 8; ++y)
        for (int x = 8; x < width - 8; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            bool pureBackdrop = true, pureSubject = true;
            for (int dy = -6; dy <= 6; dy += 3)
                for (int dx = -6; dx <= 6; dx += 3) {
                    const float c = picture.coverage[std::size_t(y + dy) * width + x + dx];
                    pureBackdrop = pureBackdrop && c == 0.0f;
                    pureSubject = pureSubject && c == 1.0f;
                }
            const auto near = [](const pixeli& a, const pixeli& b, int tolerance) {
                return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                       std::abs(a.b - b.b) <= tolerance;
            };
            if (pureBackdrop) {
                ++backdrop;
                backdropReplaced += near(composite[i], picture.background[i], 1500);
            } else if (pureSubject) {
                ++subject;
                subjectKept += near(composite[i], picture.foreground[i], 2500);
            }
        }
    ASSERT_GT(backdrop, 0);
    ASSERT_GT(subject, 0);
    EXPECT_GT(backdropReplaced, backdrop * 97 / 100);
    EXPECT_GT(subjectKept, subject * 97 / 100);
}
