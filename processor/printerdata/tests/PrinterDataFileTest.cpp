// The printer-data file as the print center takes it: the header byte for byte against the offsets of the format,
// the records each printer family carries, the output size of every family, each data type's pixel layout, the
// temporary name while the file is written and the final name after, a failed write that leaves nothing behind,
// the print counts and the launch of the print center; and the print center's own reader accepting the file.
#include "processor/printerdata/PrinterDataFile.h"

#include "printcenter/core/PrintJob.h"
#include "processor/printerdata/tests/ProcessorTestWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

namespace fs = std::filesystem;
using processor::tPrinterDataRequest;
using ptest::MakePage;
using ptest::Pixel;

std::vector<UInt8> ReadBytes(const fs::path& file) {
    const std::string text = pctest::ReadFile(file);
    return std::vector<UInt8>(text.begin(), text.end());
}

// The header of a printer-data file's bytes, in host order.
tPrintInfoStruct HeaderOf(const std::vector<UInt8>& bytes) {
    tPrintInfoStruct header{};
    ReadPrintInfo(bytes.data() + kPrinterDataHeaderOffset, header);
    return header;
}

void Put(std::vector<UInt8>& bytes, std::size_t at, std::initializer_list<UInt8> values) {
    for (UInt8 v : values)
        bytes[at++] = v;
}

void PutText(std::vector<UInt8>& bytes, std::size_t at, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), text.size());
}

// The stored header of a request (through the record's shared codec), for the tables of replacements.
std::vector<UInt8> StoredHeaderOf(const tPrinterDataRequest& request) {
    const tPrintInfoStruct header = processor::FillPrinterDataHeader(request);
    std::vector<UInt8> stored(kPrintInfoHeaderSize);
    WritePrintInfo(header, stored.data());
    return stored;
}

// "<8 digits>_<5 or 6 digits>_<canvas>": the date, the time without padding of the hour, the canvas.
bool IsDateTimeName(const std::string& name, const std::string& canvas) {
    const auto digits = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (i >= name.size() || name[i] < '0' || name[i] > '9')
                return false;
        return true;
    };
    const std::size_t second = name.find('_', 9);
    return name.size() > 9 && digits(0, 8) && name[8] == '_' && second != std::string::npos &&
           (second == 14 || second == 15) && digits(9, second) && name.substr(second + 1) == canvas;
}

UInt16 WordAt(const std::vector<UInt8>& bytes, std::size_t at) {
    return UInt16(bytes[at] << 8 | bytes[at + 1]);
}

class PrinterDataFileTest : public ptest::World {
protected:
    void SetUp() override {
        ptest::World::SetUp();
        fJobs = tree() / "Jobs To Be Printed";
        fFolder = folderRef(fJobs);
    }
    void TearDown() override {
        files::SetFaultHook(nullptr);
        ptest::World::TearDown();
    }

    tPrinterDataRequest Request(SInt16 kind, GWorldPtr page) {
        tPrinterDataRequest request;
        request.page = page;
        request.printerKind = kind;
        request.resolution = 300;
        request.folder = fFolder;
        request.applicationFolder = applicationFolder();
        request.canvasName = "4x6";
        request.addToPrintCount = [this](SInt16 quantity, SInt16 countKind, SInt16 printerKind, SInt16 canvas) {
            fCounts.push_back({quantity, countKind, printerKind, canvas});
        };
        return request;
    }

    // The job files of the folder (its hidden sidecars left out).
    std::vector<std::string> Jobs() const {
        std::vector<std::string> names;
        for (const std::string& name : pctest::Names(fJobs))
            if (name.rfind(".", 0) != 0)
                names.push_back(name);
        return names;
    }
    fs::path OnlyJob() const {
        const std::vector<std::string> names = Jobs();
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? fs::path() : fJobs / names.front();
    }

    // A stand-in print center in the application folder: it notes that it ran and whether it was asked to stay
    // hidden.
    fs::path InstallPrintCenter() {
        const fs::path macOS = applicationFolder() / processor::kPrintCenterBundleName / "Contents" / "MacOS";
        fs::create_directories(macOS);
        const fs::path marker = tree() / "launched";
        const fs::path program = macOS / "Nelv-PrintCenter";
        // Written beside the marker and renamed onto it: the test reads the marker as soon as it exists.
        pctest::WriteFile(program, "#!/bin/sh\necho \"hidden=$NELV_LAUNCHED_HIDDEN\" > '" + marker.string() +
                                       ".tmp' && mv '" + marker.string() + ".tmp' '" + marker.string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
        return marker;
    }
    static bool Appears(const fs::path& file) {
        for (int i = 0; i < 200 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return fs::exists(file);
    }

    struct Count {
        SInt16 quantity, kind, printerKind, canvas;
        bool operator==(const Count&) const = default;
    };

    fs::path fJobs;
    FSSpec fFolder{};
    std::vector<Count> fCounts;
};

Pixel Uniform(int, int) {
    return Pixel{0, 1, 2, 3};
}

TEST_F(PrinterDataFileTest, HeaderIsByteExactAtTheFormatsOffsets) {
    // A 6 × 4 inch page at 300 dpi for kind 2 keeps its landscape size and is written red, green, blue in turn.
    tPrinterDataRequest request = Request(2, MakePage(1800, 1200, Uniform));
    request.mirror = 1;
    request.color = 1;
    request.printingOption = 3;
    request.printOptionByte = 1;
    request.quantity = 2;
    request.dualMode = 1;
    request.canvasNumber = 7;
    request.sonyColor.useSettings = 1;
    request.sonyColor.slots[0].value = 5;
    request.kodakColor.slots[0].value = 9; // not a Kodak kind: the second record stays zero
    request.canvasName = "Canvas 6x4 with a long name";
    request.imageName = "IMG_0001.JPG";
    request.packageName = std::string(200, 'p');
    ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
    EXPECT_EQ(request.page, nullptr) << "the page passed to the writer";

    const fs::path file = OnlyJob();
    const std::vector<UInt8> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 12945u + 1800u * 1200u * 3u);

    std::vector<UInt8> expected(12945, 0);
    Put(expected, 0, {0x00, 0x00, 0x32, 0x8C});          // header length 12940
    constexpr std::size_t h = 4;                         // the header's offsets are counted from here
    Put(expected, h + 0, {0xC3, 0x19});                  // version 49945
    Put(expected, h + 2, {0x07, 0x08});                  // width 1800
    Put(expected, h + 4, {0x04, 0xB0});                  // height 1200
    Put(expected, h + 6, {0x00, 0x02});                  // printer kind
    Put(expected, h + 8, {0x01, 0x2C});                  // 300 dpi
    Put(expected, h + 10, {0x01, 0x00});                 // mirror flag, low byte first
    Put(expected, h + 12, {0x01, 0x00});                 // colour flag, low byte first
    Put(expected, h + 14, {0x00, 0x03});                 // printing option
    Put(expected, h + 16, {0x01, 0x00});                 // print option byte, low byte first
    Put(expected, h + 18, {0x00, 0x02});                 // quantity
    Put(expected, h + 20, {0x00, 0x01});                 // dual mode
    Put(expected, h + 24, {0x00, 0x62, 0xE0, 0x80});     // image data size 6480000
    Put(expected, h + 28, {0x00, 0x00, 0x00, 0x02});     // data type 2
    Put(expected, h + 32 + 2, {0x00, 0x01});             // the Sony record's use word
    Put(expected, h + 32 + 4, {0x00, 0x00, 0x00, 0x05}); // its first value
    PutText(expected, h + 12556, "Canvas 6x4 with a long name");
    PutText(expected, h + 12684, "IMG_0001.JPG");
    PutText(expected, h + 12812, std::string(127, 'p')); // cut so that its zero stays inside the field
    expected[12944] = 238;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "file offset " << i;
    EXPECT_EQ(bytes[12945], 1);
    EXPECT_EQ(bytes[12946], 2);
    EXPECT_EQ(bytes[12947], 3);

    // Counted once with the photo printers' count kind, the printer kind and the canvas.
    EXPECT_EQ(fCounts, (std::vector<Count>{{2, 4, 2, 7}}));

    // The print center's own reader takes the file whole.
    PrintJob job(file.string(), nullptr);
    EXPECT_TRUE(job.IsValidJob());
    EXPECT_TRUE(job.IsCompleteFile());
    EXPECT_EQ(job.fHeader.width, 1800);
    EXPECT_EQ(job.fHeader.height, 1200);
    EXPECT_EQ(job.fHeader.printQuantity, 2);
    EXPECT_EQ(job.fHeader.mirrorFlag, 1);
    EXPECT_STREQ(job.fHeader.jobName, "IMG_0001.JPG");
    const unsigned char* image = job.GetmageBuffer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::memcmp(image, bytes.data() + 12945, job.fHeader.dataSize), 0);
}

TEST_F(PrinterDataFileTest, RecordsOfEachPrinterFamilyLandAtTheirOffsets) {
    struct Row {
        const char* what;
        SInt16 kind;
        std::function<void(tPrinterDataRequest&)> fill;
        std::vector<std::pair<std::size_t, UInt16>> words; // header offset → stored word
    };
    const std::vector<Row> rows = {
        {"Kodak kinds carry the second colour record and the laminate word from its byte 88",
         5,
         [](tPrinterDataRequest& r) { r.kodakColor.slots[7].value = 0x00012345; },
         {{208 + 88, 0x0001}, {208 + 90, 0x2345}, {384 + 4, 0x2345}}},
        {"kind 24 is a Kodak colour kind but keeps its settings' laminate word",
         24,
         [](tPrinterDataRequest& r) {
             r.kodakColor.slots[7].value = 0x00012345;
             r.kodakSettings.laminate = 6;
             r.kodakMedia.mediaType = 2;
             r.kodakMedia.cutMode = 4;
         },
         {{208 + 90, 0x2345}, {384 + 4, 6}, {700, 2}, {702, 0}}},
        {"other kinds leave the second colour record zero",
         2,
         [](tPrinterDataRequest& r) { r.kodakColor.slots[7].value = 0x00012345; },
         {{208 + 88, 0}, {208 + 90, 0}}},
        {"kind 23 has its Mitsubishi media record's cut word at 702 and nothing else of the media",
         23,
         [](tPrinterDataRequest& r) {
             r.media.mediaType = 7;
             r.mitsubishiMedia.cut = 3;
             r.mitsubishiMedia.mediaType = 5;
         },
         {{700, 0}, {702, 3}}},
        {"kind 33 has the Kodak media record's words at 700, 702 and 708",
         33,
         [](tPrinterDataRequest& r) {
             r.kodakMedia.mediaType = 2;
             r.kodakMedia.cutMode = 4;
             r.kodakMedia.ribbonType = 3;
         },
         {{700, 2}, {702, 4}, {708, 3}}},
        {"kind 45 has the DNP words at 836 and 842 and its colour values from 11508",
         45,
         [](tPrinterDataRequest& r) {
             r.dnpSettings.sharpnessMode = 1;
             r.dnpSettings.resolutionMode = 2;
             r.dnpSettings.saturation = 1.0f;
             r.dnpSettings.notStored[0] = 0xAB;
         },
         {{836, 1}, {842, 2}, {11508, 0x3F80}, {11510, 0}, {11548, 0xAB00}}},
        {"kinds other than 45 and 46 leave the colour values zero",
         44,
         [](tPrinterDataRequest& r) { r.dnpSettings.saturation = 1.0f; },
         {{11508, 0}}},
        {"the Fuji, media, Mitsubishi and Shinko records are the job's",
         12,
         [](tPrinterDataRequest& r) {
             r.fujiColor.recordTag = 4098;
             r.media.orientation = 1;
             r.mitsubishiSettings.printOption0 = 5;
             r.shinkoSettings.printMode = 8;
         },
         {{416, 4098}, {704, 1}, {832 + 184, 5}, {11128 + 122, 8}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        tPrinterDataRequest request = Request(row.kind, nullptr);
        row.fill(request);
        const std::vector<UInt8> stored = StoredHeaderOf(request);
        for (const auto& [at, word] : row.words)
            EXPECT_EQ(WordAt(stored, at), word) << "header offset " << at;
    }
}

TEST_F(PrinterDataFileTest, DataTypeAndCountKindFollowThePrinterKind) {
    const std::vector<std::pair<SInt16, UInt32>> types = {{5, 32}, {6, 32}, {33, 32}, {23, 4}, {32, 4}, {36, 4},
                                                          {44, 4}, {47, 4}, {30, 1},  {1, 2},  {2, 2},  {45, 2}};
    for (const auto& [kind, type] : types)
        EXPECT_EQ(processor::DataTypeForPrinterKind(kind), type) << "kind " << kind;
    const std::vector<std::pair<SInt16, SInt16>> counts = {{17, 3}, {25, 3}, {26, 3}, {27, 3}, {28, 3},
                                                           {8, 1},  {2, 4},  {30, 4}, {45, 4}};
    for (const auto& [kind, countKind] : counts)
        EXPECT_EQ(processor::PrintCountKindFor(kind), countKind) << "kind " << kind;
}

TEST_F(PrinterDataFileTest, OutputSizeByPrinterKindAndMedia) {
    struct Row {
        SInt16 kind, M, S, O, R, mitsubishi;
        int pageWidth, pageHeight;
        int width, height;
    };
    const Row rows[] = {
        {2, 0, 0, 0, 0, 0, 1200, 1800, 1800, 1200},  {21, 0, 0, 0, 0, 0, 1800, 1200, 1200, 1800},
        {5, 0, 0, 0, 0, 0, 2100, 2550, 2550, 2100},  {5, 0, 0, 0, 0, 0, 2100, 2700, 2100, 2700},
        {30, 0, 0, 1, 0, 0, 1200, 1800, 1800, 1200}, {30, 0, 0, 0, 0, 0, 1800, 1200, 1200, 1800},
        {9, 3, 0, 0, 0, 0, 10, 10, 2048, 1382},      {9, 5, 1, 0, 0, 0, 10, 10, 2048, 2764},
        {42, 0, 0, 0, 0, 0, 10, 10, 1728, 2380},     {11, 5, 0, 0, 0, 0, 10, 10, 2152, 1416},
        {15, 1, 0, 0, 0, 0, 10, 20, 10, 20},         {15, 9, 0, 0, 0, 0, 10, 10, 2446, 3636},
        {15, 99, 0, 0, 0, 0, 10, 10, 2446, 3036},    {16, 6, 0, 0, 0, 0, 10, 10, 1726, 1092},
        {23, 0, 0, 0, 0, 5, 10, 10, 1892, 2788},     {23, 0, 0, 0, 0, 1, 10, 20, 10, 20},
        {24, 0, 0, 0, 0, 0, 10, 20, 10, 20},         {24, 7, 0, 0, 0, 0, 10, 10, 1548, 1088},
        {29, 3, 0, 0, 0, 0, 10, 10, 2508, 3134},     {32, 1, 0, 0, 0, 0, 10, 10, 2508, 3134},
        {36, 2, 0, 0, 0, 0, 10, 10, 2508, 2954},     {33, 0, 0, 0, 3, 0, 10, 10, 2464, 3624},
        {33, 0, 0, 0, 5, 0, 10, 20, 10, 20},         {37, 3, 2, 0, 0, 0, 10, 10, 1248, 1848},
        {39, 3, 0, 0, 0, 0, 10, 10, 1248, 2448},     {41, 2, 0, 0, 0, 0, 10, 10, 2444, 3644},
        {40, 8, 0, 0, 0, 0, 10, 10, 1844, 1240},     {43, 4, 0, 0, 0, 0, 10, 10, 1868, 2730},
        {44, 1, 2, 0, 0, 0, 10, 10, 2560, 3102},     {44, 1, 7, 0, 0, 0, 10, 20, 10, 20},
        {46, 2, 12, 0, 0, 0, 10, 10, 2560, 3544},    {46, 2, 99, 0, 0, 0, 10, 10, 2560, 2436},
        {44, 3, 0, 0, 0, 0, 10, 20, 10, 20},         {45, 3, 2, 0, 0, 0, 10, 10, 1920, 1088},
        {45, 3, 0, 0, 0, 0, 10, 10, 1920, 2138},     {45, 5, 9, 0, 0, 0, 10, 10, 1920, 2740},
        {45, 6, 0, 0, 0, 0, 10, 20, 10, 20},         {47, 0, 0, 0, 0, 0, 10, 10, 1568, 1024},
        {99, 0, 0, 0, 0, 0, 30, 20, 20, 30},
    };
    for (const Row& row : rows) {
        tPrintInfoStruct header{};
        header.printerIndex = row.kind;
        header.resolution = 300;
        header.media.mediaType = row.M;
        header.media.cutMode = row.S;
        header.media.orientation = row.O;
        header.media.ribbonType = row.R;
        const Rect page{0, 0, SInt16(row.pageHeight), SInt16(row.pageWidth)};
        const Rect r = processor::GetOutputRect(header, page, row.mitsubishi);
        EXPECT_EQ(r.right - r.left, row.width) << "kind " << row.kind << " M " << row.M << " S " << row.S;
        EXPECT_EQ(r.bottom - r.top, row.height) << "kind " << row.kind << " M " << row.M << " S " << row.S;
    }
}

TEST_F(PrinterDataFileTest, EachDataTypeLaysOutThePixels) {
    // 3 × 2 pixels: red 10x + y, green 100 + x, blue 200 + y.
    GWorldPtr page = MakePage(3, 2, [](int x, int y) {
        return Pixel{0, UInt8(10 * x + y), UInt8(100 + x), UInt8(200 + y)};
    });
    std::vector<UInt8> red, green, blue, interleaved;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            red.push_back(UInt8(10 * x + y));
            green.push_back(UInt8(100 + x));
            blue.push_back(UInt8(200 + y));
            interleaved.insert(interleaved.end(), {red.back(), green.back(), blue.back()});
        }
    const auto inverse = [](std::vector<UInt8> plane) {
        for (UInt8& v : plane)
            v = UInt8(255 - v);
        return plane;
    };
    const auto joined = [](std::initializer_list<std::vector<UInt8>> planes) {
        std::vector<UInt8> all;
        for (const auto& p : planes)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<std::pair<UInt32, std::vector<UInt8>>> layouts = {
        {kDataTypeRGBInterleaved, interleaved},
        {kDataTypeRGBPlanes, joined({red, green, blue})},
        {kDataTypeCMYPlanes, joined({inverse(red), inverse(green), inverse(blue)})},
        {kDataTypeYMCPlanes, joined({inverse(blue), inverse(green), inverse(red)})},
        {kDataTypeBGRPlanes, joined({blue, green, red})},
    };
    for (const auto& [type, expected] : layouts) {
        std::vector<UInt8> data;
        EXPECT_EQ(processor::MakePrinterDataImage(type, page, data), noErr) << "type " << type;
        EXPECT_EQ(data, expected) << "type " << type;
    }
    std::vector<UInt8> data;
    EXPECT_EQ(processor::MakePrinterDataImage(3, page, data), paramErr) << "no layout of type 3";
    myDisposeGWorld(page, false);
}

TEST_F(PrinterDataFileTest, PageIsFittedTurnedAndWrittenInPlanes) {
    // Kind 32 with media 1: a landscape page of another size is turned, then set unscaled in the middle of
    // 2508 × 3134, and the data is the red, green and blue planes.
    tPrinterDataRequest request = Request(32, MakePage(1300, 1000, [](int, int) { return Pixel{0, 10, 20, 30}; }));
    request.media.mediaType = 1;
    ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
    const std::vector<UInt8> bytes = ReadBytes(OnlyJob());
    const tPrintInfoStruct header = HeaderOf(bytes);
    EXPECT_EQ(header.width, 2508);
    EXPECT_EQ(header.height, 3134);
    EXPECT_EQ(header.dataType, kDataTypeRGBPlanes);
    const std::size_t plane = 2508u * 3134u;
    ASSERT_EQ(bytes.size(), 12945u + 3 * plane);
    const std::size_t centre = 1567u * 2508u + 1254u;
    EXPECT_EQ(bytes[12945 + centre], 10);
    EXPECT_EQ(bytes[12945 + plane + centre], 20);
    EXPECT_EQ(bytes[12945 + 2 * plane + centre], 30);
    EXPECT_EQ(bytes[12945], 255) << "outside the page the new offscreen stays white";
    // The turned page is 1000 wide and 1300 high: its left edge lies at (2508 - 1000) / 2.
    EXPECT_EQ(bytes[12945 + centre - 1254 + 753], 255);
    EXPECT_EQ(bytes[12945 + centre - 1254 + 754], 10);
    PrintJob job(OnlyJob().string(), nullptr);
    EXPECT_TRUE(job.IsValidJob());
    EXPECT_TRUE(job.IsCompleteFile());
}

TEST_F(PrinterDataFileTest, DnpPagesAreMirroredAndDoubledInHeight) {
    // Red on the left half, blue on the right; kind 45 with media 1 is 1920 × 1088, doubled in height for the second
    // DNP word 2.
    tPrinterDataRequest request = Request(45, MakePage(1920, 1088, [](int x, int) {
                                              return x < 960 ? Pixel{0, 255, 0, 0} : Pixel{0, 0, 0, 255};
                                          }));
    request.media.mediaType = 1;
    request.dnpSettings.resolutionMode = 2;
    ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
    const std::vector<UInt8> bytes = ReadBytes(OnlyJob());
    const tPrintInfoStruct header = HeaderOf(bytes);
    EXPECT_EQ(header.width, 1920);
    EXPECT_EQ(header.height, 2176);
    EXPECT_EQ(header.mitsubishiPrinterPrefs.printMode, 2);
    ASSERT_EQ(bytes.size(), 12945u + 1920u * 2176u * 3u);
    const UInt8* first = bytes.data() + 12945;
    EXPECT_EQ(first[0], 0) << "mirrored: blue on the left";
    EXPECT_EQ(first[2], 255);
    const UInt8* last = first + (1920u * 2176u - 1) * 3;
    EXPECT_EQ(last[0], 255) << "and red on the right, down to the last row";
}

TEST_F(PrinterDataFileTest, JpegDataIsTheJpegsLength) {
    tPrinterDataRequest request = Request(30, MakePage(600, 400, [](int x, int) {
                                              return Pixel{0, UInt8(x % 256), 128, 64};
                                          }));
    request.media.orientation = 1;
    ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
    const fs::path file = OnlyJob();
    const std::vector<UInt8> bytes = ReadBytes(file);
    const tPrintInfoStruct header = HeaderOf(bytes);
    EXPECT_EQ(header.dataType, kDataTypeJPEG);
    EXPECT_EQ(header.width, 600);
    EXPECT_EQ(header.height, 400);
    EXPECT_EQ(bytes.size(), 12945u + header.dataSize);
    EXPECT_NE(header.dataSize, 600u * 400u * 3u);
    EXPECT_EQ(bytes[12944], 238);
    EXPECT_EQ(bytes[12945], 0xFF);
    EXPECT_EQ(bytes[12946], 0xD8);
    PrintJob job(file.string(), nullptr);
    EXPECT_TRUE(job.IsValidJob());
    EXPECT_TRUE(job.IsCompleteFile());
}

TEST_F(PrinterDataFileTest, WrittenUnderATemporaryNameAndRenamedWhenComplete) {
    pctest::WriteFile(fJobs / "Tempfile_0001", "left by someone"); // a taken temporary name is passed over
    std::vector<std::string> touched;
    bool finalNameSeenWhileWriting = false;
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        if (operation == files::Operation::Create || operation == files::Operation::Write ||
            operation == files::Operation::Open) {
            touched.push_back(path.filename().string());
            for (const std::string& name : pctest::Names(fJobs))
                if (name.rfind("20", 0) == 0)
                    finalNameSeenWhileWriting = true;
        }
        return noErr;
    });
    const fs::path marker = InstallPrintCenter();
    tPrinterDataRequest request = Request(2, MakePage(60, 40, Uniform));
    request.canvasName = "Portrait/Canvas of a long name";
    ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
    files::SetFaultHook(nullptr);

    ASSERT_FALSE(touched.empty());
    for (const std::string& name : touched)
        EXPECT_NE(name.find("Tempfile_0002"), std::string::npos) << name;
    EXPECT_FALSE(finalNameSeenWhileWriting);
    const std::vector<std::string> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1], "Tempfile_0001");
    // Date, time and the canvas name's first 15 characters; its '/' stays inside the one name.
    EXPECT_TRUE(IsDateTimeName(jobs[0], "Portrait:Canvas")) << jobs[0];

    // The print center is started, asked to stay hidden.
    ASSERT_TRUE(Appears(marker));
    EXPECT_EQ(pctest::ReadFile(marker), "hidden=1\n");
}

TEST_F(PrinterDataFileTest, SecondFileOfTheSameSecondTakesANumber) {
    // Two pages of one canvas finished within one second: the second name is the first cut to 25 characters, with
    // "_0001". A second that turns between them gives two plain names: then try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::error_code ec;
        for (const std::string& name : pctest::Names(fJobs))
            fs::remove(fJobs / name, ec);
        tPrintInfoStruct header{};
        header.dataType = kDataTypeRGBInterleaved;
        std::strcpy(header.canvasName, "Package Sheet 8x10");
        GWorldPtr page = MakePage(4, 4, Uniform);
        std::string first, second;
        ASSERT_EQ(processor::WriteDataToFile(header, page, fFolder, &first), noErr);
        ASSERT_EQ(processor::WriteDataToFile(header, page, fFolder, &second), noErr);
        myDisposeGWorld(page, false);
        if (first.substr(0, 15) != second.substr(0, 15) && second.find("_0001") == std::string::npos)
            continue;
        std::string cut = first.substr(0, 25);
        if (cut.back() == '_')
            cut.pop_back();
        EXPECT_EQ(second, cut + "_0001");
        EXPECT_EQ(Jobs().size(), 2u);
        return;
    }
    FAIL() << "no two files were written within one second";
}

TEST_F(PrinterDataFileTest, FailedWriteAnswers107AndLeavesNoFile) {
    const fs::path marker = InstallPrintCenter();
    // The disk refuses the page's bytes half way (the folder turned read-only, full or gone).
    int writes = 0;
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        if (operation == files::Operation::Write && path.filename().string().rfind("Tempfile", 0) == 0 && ++writes > 1)
            return wPrErr;
        return noErr;
    });
    tPrinterDataRequest request = Request(2, MakePage(60, 40, Uniform));
    request.quantity = 3;
    EXPECT_EQ(processor::WritePrinterDataFileForJob(request), processor::kCouldNotWritePrinterFile);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(request.page, nullptr);
    EXPECT_GT(writes, 1);
    EXPECT_TRUE(pctest::Names(fJobs).empty()) << "neither a final nor a temporary file, nor a sidecar";
    EXPECT_TRUE(fCounts.empty()) << "a page that was not written is no print";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(marker)) << "no print center for a job without a file";

    // A file that cannot even be made.
    files::SetFaultHook([](files::Operation operation, const fs::path&) -> OSErr {
        return operation == files::Operation::Create ? OSErr(wPrErr) : OSErr(noErr);
    });
    tPrinterDataRequest refused = Request(2, MakePage(60, 40, Uniform));
    EXPECT_EQ(processor::WritePrinterDataFileForJob(refused), processor::kCouldNotWritePrinterFile);
    files::SetFaultHook(nullptr);
    EXPECT_TRUE(pctest::Names(fJobs).empty());

    // A folder that is really read-only (where the permission bits hold: not for the super-user).
    if (::geteuid() != 0) {
        fs::permissions(fJobs, fs::perms::owner_read | fs::perms::owner_exec);
        tPrinterDataRequest readOnly = Request(2, MakePage(60, 40, Uniform));
        EXPECT_EQ(processor::WritePrinterDataFileForJob(readOnly), processor::kCouldNotWritePrinterFile);
        fs::permissions(fJobs, fs::perms::owner_all);
        EXPECT_TRUE(pctest::Names(fJobs).empty());
    }
}

// A file that cannot be opened again once written is no file the print center could read: the job fails with 107
// ("Something's wrong" shown), nothing of it stays and nothing is counted. A written file is counted once, after it
// took its final name.
TEST_F(PrinterDataFileTest, AFileThatCannotBeOpenedAgainFailsTheJobAndOnlyWrittenPagesAreCounted) {
    int opens = 0;
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        if (operation == files::Operation::Open && path.filename().string().rfind("Tempfile", 0) == 0 && ++opens == 2)
            return ioErr;
        return noErr;
    });
    tPrinterDataRequest request = Request(2, MakePage(60, 40, Uniform));
    EXPECT_EQ(processor::WritePrinterDataFileForJob(request), processor::kCouldNotWritePrinterFile);
    files::SetFaultHook(nullptr);
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(pctest::Names(fJobs).empty());
    EXPECT_TRUE(fCounts.empty());

    tPrinterDataRequest written = Request(2, MakePage(60, 40, Uniform));
    written.quantity = 2;
    written.canvasNumber = 5;
    bool namedWhenCounted = false;
    written.addToPrintCount = [&](SInt16 quantity, SInt16 countKind, SInt16 printerKind, SInt16 canvas) {
        namedWhenCounted = Jobs().size() == 1 && Jobs()[0].rfind("Tempfile", 0) != 0;
        fCounts.push_back({quantity, countKind, printerKind, canvas});
    };
    EXPECT_EQ(processor::WritePrinterDataFileForJob(written), 0);
    EXPECT_EQ(fCounts, (std::vector<Count>{{2, processor::kCountPrinter, 2, 5}}));
    EXPECT_TRUE(namedWhenCounted);
}

// The hand-on is asked about the complete file under its temporary name just before it is named; a refusal keeps
// the page from the print center.
TEST_F(PrinterDataFileTest, TheCompleteFileIsShownBeforeItIsNamedAndARefusalKeepsIt) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        for (const std::string& name : pctest::Names(fJobs))
            fs::remove(fJobs / name);
        fCounts.clear();
        tPrinterDataRequest request = Request(2, MakePage(60, 40, Uniform));
        std::vector<fs::path> shown;
        std::uintmax_t sizeWhenShown = 0;
        request.beforeNaming = [&](const fs::path& pending) {
            shown.push_back(pending);
            sizeWhenShown = fs::file_size(pending);
            return agree;
        };
        EXPECT_EQ(processor::WritePrinterDataFileForJob(request), agree ? 0 : processor::kCouldNotWritePrinterFile);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], fJobs / "Tempfile_0001");
        EXPECT_EQ(sizeWhenShown, 12945u + 60u * 40u * 3u);
        EXPECT_EQ(Jobs().size(), agree ? 1u : 0u);
        EXPECT_EQ(fCounts.size(), agree ? 1u : 0u);
    }
}

// The 600-dpi mode (word 842 is 2) doubles the fitted page's height for the CP3800DW (44) as for the DNP printers;
// in the 300-dpi mode the page keeps its height.
TEST_F(PrinterDataFileTest, The600DpiModeOfKind44DoublesThePageHeight) {
    for (const SInt16 mode : {SInt16(1), SInt16(2)}) {
        SCOPED_TRACE(mode);
        for (const std::string& name : pctest::Names(fJobs))
            fs::remove(fJobs / name);
        // Kind 44, media 1, size 1: 2560 × 3036.
        tPrinterDataRequest request = Request(44, MakePage(2560, 3036, [](int, int y) {
                                                  return y < 1518 ? Pixel{0, 255, 0, 0} : Pixel{0, 0, 0, 255};
                                              }));
        request.media.mediaType = 1;
        request.media.cutMode = 1;
        request.mitsubishiSettings.printMode = mode;
        ASSERT_EQ(processor::WritePrinterDataFileForJob(request), 0);
        const std::vector<UInt8> bytes = ReadBytes(OnlyJob());
        const tPrintInfoStruct header = HeaderOf(bytes);
        EXPECT_EQ(header.width, 2560);
        EXPECT_EQ(header.height, mode == 2 ? 6072 : 3036);
        EXPECT_EQ(header.mitsubishiPrinterPrefs.printMode, mode);
        ASSERT_EQ(bytes.size(), 12945u + 2560u * std::size_t(header.height) * 3u);
        // Data type 4: the red plane first; red down to the middle row of the page, whatever its height.
        const UInt8* red = bytes.data() + 12945;
        const std::size_t rows = std::size_t(header.height);
        EXPECT_EQ(red[(rows / 2 - 2) * 2560], 255);
        EXPECT_EQ(red[(rows / 2 + 2) * 2560], 0);
    }
}

// On the pool each piece of the data is written as soon as it and those before it are converted: the same file as
// one worker writes, interleaved and in planes; and a write refused after the first pieces still leaves nothing.
TEST_F(PrinterDataFileTest, PiecesWrittenWhileTheRestIsConvertedGiveTheSameFile) {
    MPJobs_Init();
    const Boolean savedThreaded = gThreaded;
    const auto gradient = [](int x, int y) { return Pixel{0, UInt8(x), UInt8(y), UInt8(x * 3 + y)}; };
    const auto written = [&](SInt16 kind, bool threaded) {
        gThreaded = threaded;
        tPrinterDataRequest request = Request(kind, MakePage(1800, 1200, gradient));
        EXPECT_EQ(processor::WritePrinterDataFileForJob(request), 0);
        const std::vector<UInt8> bytes = ReadBytes(OnlyJob());
        for (const std::string& name : pctest::Names(fJobs))
            fs::remove(fJobs / name);
        return bytes;
    };
    for (SInt16 kind : {2, 32}) { // interleaved; planes
        SCOPED_TRACE(kind);
        const std::vector<UInt8> one = written(kind, false);
        ASSERT_GT(one.size(), kPrinterDataImageOffset);
        const std::vector<UInt8> pool = written(kind, true);
        EXPECT_EQ(pool.size(), one.size());
        EXPECT_TRUE(pool == one) << "the file written on the pool differs from one worker's";
    }
    gThreaded = true;
    int writes = 0;
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        if (operation == files::Operation::Write && path.filename().string().rfind("Tempfile", 0) == 0 && ++writes > 3)
            return wPrErr;
        return noErr;
    });
    tPrinterDataRequest request = Request(32, MakePage(1800, 1200, gradient));
    EXPECT_EQ(processor::WritePrinterDataFileForJob(request), processor::kCouldNotWritePrinterFile);
    files::SetFaultHook(nullptr);
    gThreaded = savedThreaded;
    EXPECT_GT(writes, 3);
    EXPECT_TRUE(pctest::Names(fJobs).empty()) << "neither a final nor a temporary file, nor a sidecar";
}

} // namespace
