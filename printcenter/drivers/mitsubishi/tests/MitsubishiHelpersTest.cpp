/*
 * Checks the free functions the Mitsubishi drivers share, mostly without a printer or driver
 * object. A page size is looked up as a roll type; a contrast index becomes a file name, and the
 * loaders read that file's bytes into the caller's buffer. A raw table is then arranged inside
 * CPDParams, which the colour call applies to a band that points into the page's own bytes, so
 * pages change in place. Planar pages are interleaved before that call and split again after it.
 * The file tests share the bundle's resources folder, and one of them also sets the global
 * application delegate to catch the loader's messages.
 */
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"

#include "platform/cocoa/NSBundle.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MitsubishiRollPaper, TheTableIsMatchedExactlyAndNeverSwapped) {
    struct Case {
        unsigned short horizontal, vertical;
        short type;
    };
    // A type does not identify a size: 1592 × 2176, 1812 × 2452 and 1572 × 2128 all give 1. There
    // is no tolerance either: 1572 × 1075 is found as type 3, and one line more, 1572 × 1076, is a
    // miss.
    for (const Case c :
         {Case{1592, 2176, 1}, Case{1892, 1268, 2}, Case{1592, 1112, 3}, Case{1892, 2788, 4}, Case{2152, 3146, 5},
          Case{1812, 1240, 3}, Case{2152, 1416, 2}, Case{1812, 2452, 1}, Case{2152, 2792, 4}, Case{1572, 2128, 1},
          Case{1868, 1228, 2}, Case{1572, 1075, 3}, Case{1868, 2422, 6}, Case{1868, 2564, 7}, Case{1868, 2730, 4},
          // Not in the table: swapped, and the CP-9800D's own small size.
          Case{2452, 1812, 0}, Case{1572, 1076, 0}, Case{0, 0, 0}}) {
        // The start value is no real type, so a miss has to store 0 itself and cannot pass by
        // leaving the variable alone.
        short type = -5;
        EXPECT_EQ(mitsu_CheckRollPaperType(c.horizontal, c.vertical, &type), c.type != 0)
            << c.horizontal << "x" << c.vertical;
        EXPECT_EQ(type, c.type) << c.horizontal << "x" << c.vertical;
    }
    // The console is caught only from here, after the loop's lookups, so the single line expected
    // belongs to the one call below.
    pctest::CaughtConsole console;
    short type = 0;
    mitsu_CheckRollPaperType(1812, 2452, &type);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("Inside mitsu_CheckRollPaperType => horizontal = 1812  and vertical = 2452"),
              std::string::npos);
}

TEST(MitsubishiContrastTable, EachIndexNamesItsFile) {
    // Index 0 gives a null pointer, which a caller must test before using the name. Indexes above
    // 5 fall back to the file of index 1, as 6 and 255 show.
    EXPECT_EQ(ContrastTableFileName(0), nullptr);
    EXPECT_STREQ(ContrastTableFileName(1), "Like95_1.cpd");
    EXPECT_STREQ(ContrastTableFileName(2), "Like95_2.cpd");
    EXPECT_STREQ(ContrastTableFileName(3), "bright_1.cpd");
    EXPECT_STREQ(ContrastTableFileName(4), "bright_2.cpd");
    EXPECT_STREQ(ContrastTableFileName(5), "CP9800 default.cpd");
    EXPECT_STREQ(ContrastTableFileName(6), "Like95_1.cpd");
    EXPECT_STREQ(ContrastTableFileName(255), "Like95_1.cpd");
}

// Puts patterned files into the folder the table loaders read from. The pattern repeats after 256
// bytes, so the first byte loaded tells both the seed of the file and the offset at which reading
// began.
class MitsubishiTableFiles : public pctest::PrintCenterWorld {
protected:
    // A file whose byte i is (i + seed) & 0xFF.
    void writeTable(const char* name, std::size_t length, int seed) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>((i + seed) & 0xFF);
        pctest::WriteFile(cocoa::BundleResourcesFolder() / name, bytes);
    }
    void removeTable(const char* name) {
        std::error_code ec;
        // The error_code overload does not throw, so removing a file that is not there is
        // harmless.
        std::filesystem::remove(cocoa::BundleResourcesFolder() / name, ec);
    }
    static bool allZero(const std::vector<unsigned char>& buffer) {
        for (unsigned char b : buffer)
            if (b != 0)
                return false;
        return true;
    }
};

TEST_F(MitsubishiTableFiles, ATableIsReadOnlyFromAFileOfExactlyItsLength) {
    pctest::RecordingOwner delegate;
    gApplicationDelegate = &delegate;
    writeTable("bright_1.cpd", 768, 7);
    // The 0x55 fill shows whether the loader wrote to the buffer: a failed load must leave zeros,
    // not the old bytes.
    std::vector<unsigned char> buffer(768, 0x55);
    EXPECT_EQ(GetContrastTable(3, buffer.data(), 768), 0);
    EXPECT_EQ(buffer[0], 7);
    // (767 + 7) & 0xFF = 774 - 768 = 6, so the last byte of the table was read too.
    EXPECT_EQ(buffer[767], (767 + 7) & 0xFF);
    EXPECT_TRUE(delegate.hasError(">>> GetContrastTable: Good File Size is 768" + std::string("\r")));

    // One byte short and one byte long are both refused with -1, so neither a truncated file nor
    // the front of a longer one passes for a table. Index 6 reaches Like95_1.cpd through the
    // fallback.
    for (const std::size_t length : {767u, 769u}) {
        writeTable("Like95_1.cpd", length, 1);
        buffer.assign(768, 0x55);
        EXPECT_EQ(GetContrastTable(6, buffer.data(), 768), -1) << length;
        EXPECT_TRUE(allZero(buffer)) << length;
        EXPECT_TRUE(delegate.hasError(FormatMessage(">>> GetContrastTable: Found Wrong File size is: %i", int(length)) +
                                      std::string("\r")));
    }
    removeTable("Like95_2.cpd");
    buffer.assign(768, 0x55);
    // A missing file returns -2, apart from the -1 of a wrong length, a null buffer or an index
    // without a file.
    EXPECT_EQ(GetContrastTable(2, buffer.data(), 768), -2);
    EXPECT_TRUE(allZero(buffer));
    const std::string path = (cocoa::BundleResourcesFolder() / "Like95_2.cpd").string();
    EXPECT_TRUE(delegate.hasError("Unable to find contrast table: " + path + std::string("\r")));
    EXPECT_EQ(GetContrastTable(1, nullptr, 768), -1);
    buffer.assign(768, 0x55);
    EXPECT_EQ(GetContrastTable(0, buffer.data(), 768), -1) << "index 0 names no file";
    EXPECT_TRUE(allZero(buffer));
    // The delegate is a local object, so the global must be cleared before it goes out of scope.
    // The checks above are EXPECTs, which do not leave the test early, so a failed one still
    // reaches this line.
    gApplicationDelegate = nullptr;
}

TEST_F(MitsubishiTableFiles, TheCP9800TableComesFromItsOwnFileAtOffset16) {
    writeTable("CP9800 default.cpd", 2873, 0);
    // A decoy: index 3 names this file, and had it been read the first byte would be 99, or 115 at
    // offset 16, instead of 16.
    writeTable("bright_1.cpd", 768, 99);
    std::vector<unsigned char> buffer(2873, 0x55);
    EXPECT_EQ(GetContrastTable2(3, buffer.data(), 2873), 0) << "the index is not used";
    EXPECT_EQ(buffer[0], 16);
    // File byte 16 + 767 = 783 lands here, and 783 & 0xFF = 15.
    EXPECT_EQ(buffer[767], (767 + 16) & 0xFF);
    for (std::size_t i = 768; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0) << "only 768 bytes are read, at " << i;
    buffer.assign(2873, 0x55);
    // The length passed in must equal the file's 2873 bytes, although just 768 of them are used;
    // 2872 is refused.
    EXPECT_EQ(GetContrastTable2(5, buffer.data(), 2872), -1);
    removeTable("CP9800 default.cpd");
    EXPECT_EQ(GetContrastTable2(5, buffer.data(), 2873), -2);
}

TEST(MitsubishiColourLibrary, TheWrappersPassTheRecordsOnAndTheTableIsArranged) {
    std::vector<unsigned char> page(4 * 2 * 3);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<unsigned char>(i);
    tagCPDBandImageParams band = WholePageBand(page.data(), 4, 2);
    EXPECT_EQ(band.rowBytes, 12);
    EXPECT_EQ(band.lines, 2);
    EXPECT_EQ(band.pixels, 4);
    EXPECT_EQ(call_CPColorChange(1, &band), 0);

    CPDParams params = {};
    // With false the raw table, all zeros here, is ignored and three ramps of 256 entries are
    // written, so entry 300 is 44.
    ArrangeContrastTable(params, false);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(params.arrangedTable[i], i % 256) << "identity ramps";
    for (int i = 0; i < 768; ++i)
        params.rawTable[i] = static_cast<unsigned char>(255 - i % 256);
    ArrangeContrastTable(params, true);
    params.useTable = true;
    EXPECT_EQ(call_CP95ChangeImage(&band, &params), 0);
    // The band points into page, so the result is read there. Sample 0 becomes 255 and sample 23
    // becomes 232 through the inverted table.
    EXPECT_EQ(page[0], 255);
    EXPECT_EQ(page[23], 255 - 23);
    EXPECT_NE(call_CP95ChangeImage(&band, nullptr), 0);
}

TEST(MitsubishiColourLibrary, APlanarPageIsColourCorrectedLikeItsInterleavedReference) {
    // Three planes of 3 × 2 pixels; the reference is the same page interleaved, mapped through the same table.
    const unsigned long pixels = 3, lines = 2, count = pixels * lines;
    std::vector<unsigned char> planes(count * 3), reference(count * 3);
    for (unsigned long c = 0; c < 3; ++c)
        for (unsigned long i = 0; i < count; ++i) {
            // Both layouts hold the same sample: channel 1 of pixel 4 is 14, at planar index 1 × 6
            // + 4 = 10 and interleaved index 4 × 3 + 1 = 13. The 18 values all differ, so a
            // misplaced one shows.
            planes[c * count + i] = static_cast<unsigned char>(10 * c + i);
            reference[i * 3 + c] = static_cast<unsigned char>(10 * c + i);
        }
    CPDParams params = {};
    for (int i = 0; i < 768; ++i)
        params.rawTable[i] = static_cast<unsigned char>((i / 256 + 1) * (i % 256) + 1); // a different curve each
    ArrangeContrastTable(params, true);
    tagCPDBandImageParams referenceBand = WholePageBand(reference.data(), pixels, lines);
    ASSERT_EQ(call_CP95ChangeImage(&referenceBand, &params), 0);

    std::vector<unsigned char> band(count * 3);
    InterleavePlanes(planes.data(), pixels, lines, band.data());
    tagCPDBandImageParams pageBand = WholePageBand(band.data(), pixels, lines);
    ASSERT_EQ(call_CP95ChangeImage(&pageBand, &params), 0);
    // The split writes over the source planes, so the comparison below sees the corrected samples
    // and not the input.
    SplitIntoPlanes(band.data(), pixels, lines, planes.data());
    for (unsigned long c = 0; c < 3; ++c)
        for (unsigned long i = 0; i < count; ++i)
            ASSERT_EQ(planes[c * count + i], reference[i * 3 + c]) << "channel " << c << " pixel " << i;
}

TEST(MitsubishiColourLibrary, EveryResultIsReportedAndAnUnknownOneShowsItsCode) {
    pctest::RecordingOwner owner;
    struct Case {
        short code;
        const char* line;
    };
    // Codes 1, 201, 202 and -111 share one name, so the log line does not tell them apart; an
    // unlisted code is printed with its number and sign.
    for (const Case c : {Case{0, "CP95ChangeImage => Error Code: returned Error_NoError"},
                         Case{1, "CP95ChangeImage => Error Code: returned Error_FuncParamError"},
                         Case{201, "CP95ChangeImage => Error Code: returned Error_FuncParamError"},
                         Case{202, "CP95ChangeImage => Error Code: returned Error_FuncParamError"},
                         Case{-111, "CP95ChangeImage => Error Code: returned Error_FuncParamError"},
                         Case{7, "CP95ChangeImage => Error Code Unknown = [7]!!!!"},
                         Case{-2, "CP95ChangeImage => Error Code Unknown = [-2]!!!!"}}) {
        ShowCPDErrorMessage(&owner, c.code, "CP95ChangeImage");
        EXPECT_TRUE(owner.hasError(std::string(c.line) + "\r")) << c.code;
    }
}

} // namespace
