// Writes sample web-upload copies, as the print processor leaves them for the uploader, for scripts/demo: small
// JPEG pictures with the customer data in their EXIF user comment, below <folder>/<client>/<event>/.
#include "platform/testing/SamplePictures.h"
#include "records/UploadImageMetadata.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <source folder> <count>\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    int count = std::atoi(argv[2]);
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Set_%04d.JPG", i);
        std::filesystem::path file = folder / "Lincoln School" / "Spring 2026" / name;
        testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(64, 48));
        cocoa::PlistDictionary sitting{{"firstname", "Student " + std::to_string(i)}, {"sittingid", std::to_string(i)}};
        auto metadata = processor::MakeUploadImageMetadata(processor::kUploadMetadataSittingVersion,
                                                           "/Output/Prints/" + std::string(name), sitting);
        std::string error;
        if (!processor::WriteUploadMetadataToJpeg(file, metadata, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
