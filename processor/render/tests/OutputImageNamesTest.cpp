// The picture name the outputs carry: the original picture's name the job records (its current path) for the copy
// the images folder holds under another name, the copy's own where the job records none for it, and none for a
// frame without a picture.
#include "processor/render/OutputImageNames.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputImageNames, ACopysNameGivesWayToThePicturesOwnName) {
    struct Case {
        const char* copy;
        const char* currentPath;
        const char* name;
    } cases[] = {
        {"IMG_0001 copy.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001.jpg"},
        {"IMG_0001 copy 2.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001.jpg"},
        {"IMG_0001 copy1.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001.jpg"},
        {"IMG_0001.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001.jpg"},
        // The print-to-file names take the name without its extension.
        {"IMG_0001 copy", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001"},
        {"IMG_0001", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001"},
        // The escaped path of a name with a blank and a Mac Roman letter (0x8E: é).
        {"Caf\x8E 1 copy.jpg", "/Users/op/Pictures/Caf%8E%201.jpg", "Caf\x8E 1.jpg"},
        // A copy of another picture than the one the path names keeps its own name.
        {"IMG_0002 copy.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0002 copy.jpg"},
        {"IMG_0001 copy.png", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001 copy.png"},
        {"IMG_0001 copyright.jpg", "/Users/op/Pictures/IMG_0001.jpg", "IMG_0001 copyright.jpg"},
        // No path recorded: the copy's name.
        {"IMG_0001 copy.jpg", "", "IMG_0001 copy.jpg"},
        // A frame without a picture names none.
        {"No File", "/Users/op/Pictures/IMG_0001.jpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processor::OutputImageName(c.copy, c.currentPath), c.name) << c.copy << " / " << c.currentPath;
}

} // namespace
