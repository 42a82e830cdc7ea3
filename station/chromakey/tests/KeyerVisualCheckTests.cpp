// The whole chain on a made picture, written as PPM files into the test's working folder (the build folder) for a
// person to look at: keyer-check-foreground.ppm, -composite.ppm and -matte.ppm. The test itself checks that the
// backdrop gives way to the background and the subject stays.
#include "station/chromakey/KeyerCore.h"
#include "station/chromakey/KeyerPostProcessing.h"

#include "station/chromakey/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

bool writePPM(const std::filesystem::path& path, const std::vector<pixeli>& map, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << " " << height << "\n255\n";
    for (const pixeli& p : map) {
        const char rgb[3] = {char(p.r >> 8), char(p.g >> 8), char(p.b >> 8)};
        file.write(rgb, 3);
    }
    return bool(file);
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

    const std::filesystem::path folder = std::filesystem::current_path();
    EXPECT_TRUE(writePPM(folder / "keyer-check-foreground.ppm", picture.foreground, width, height));
    EXPECT_TRUE(writePPM(folder / "keyer-check-composite.ppm", composite, width, height));
    EXPECT_TRUE(writePPM(folder / "keyer-check-matte.ppm", matte, width, height));
    std::printf("pictures written to %s/keyer-check-*.ppm\n", folder.c_str());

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
