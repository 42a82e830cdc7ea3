// Writes sample printer-data files into a print center's "Jobs To Be Printed" folder, the way the print
// processor hands over a page: the file is written under a "Tempfile" name and renamed once it is complete, so the
// print center never takes in half a job.
//
//   nelv_sample_jobs <Jobs To Be Printed folder> <count> [printer kind]
#include "records/PrintInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A page a person would recognise in a journal: a colour gradient with a darker band whose place moves with n.
std::vector<UInt8> samplePage(int width, int height, int n) {
    std::vector<UInt8> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            UInt8* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            bool band = (x / 40) % 6 == n % 6;
            p[0] = UInt8(255 * x / width);
            p[1] = UInt8(255 * y / height);
            p[2] = band ? 40 : 200;
        }
    }
    return rgb;
}

bool writeJob(const fs::path& folder, int n, SInt16 printerKind) {
    constexpr int kWidth = 600;
    constexpr int kHeight = 400;
    std::vector<UInt8> page = samplePage(kWidth, kHeight, n);

    tPrintInfoStruct header{};
    header.version = kPrintInfoVersion;
    header.width = kWidth;
    header.height = kHeight;
    header.printerIndex = printerKind;
    header.dataType = kDataTypeRGBInterleaved;
    header.dataSize = UInt32(page.size());
    std::snprintf(header.jobName, sizeof header.jobName, "Sample page %d", n);
    std::snprintf(header.canvasName, sizeof header.canvasName, "4x6");

    std::vector<UInt8> start(kPrinterDataImageOffset);
    WritePrinterDataFileStart(header, start.data());

    char name[64];
    std::snprintf(name, sizeof name, "20261216_%04d_Sample_4x6", n);
    const fs::path temporary = folder / ("Tempfile_" + std::string(name));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(start.data()), std::streamsize(start.size()));
        out.write(reinterpret_cast<const char*>(page.data()), std::streamsize(page.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temporary, folder / name, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <Jobs To Be Printed folder> <count> [printer kind]\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const int count = std::atoi(argv[2]);
    const SInt16 kind = SInt16(argc > 3 ? std::atoi(argv[3]) : 1);
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (int n = 1; n <= count; ++n) {
        if (!writeJob(folder, n, kind)) {
            std::fprintf(stderr, "could not write sample job %d into %s\n", n, folder.c_str());
            return 1;
        }
    }
    std::printf("%d sample printer-data files written into %s\n", count, folder.c_str());
    return 0;
}
