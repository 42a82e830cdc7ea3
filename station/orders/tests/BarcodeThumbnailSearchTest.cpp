// Which pictures of a folder the barcode thumbnail rows hold for an ID: the three-ID fields, the one-ID student
// name with its neighbouring IDs, and the files that never appear.
#include "station/orders/BarcodeThumbnailWindow.h"

#include "platform/macapp/TFile.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/orders/StudentOrderFiles.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class BarcodeThumbnailSearch : public inputtest::InputHandlerTree {
protected:
    BarcodeThumbnailSearch() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        sitting = folder("sitting");
    }
    void files(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            filetest::writeFile(sitting / name, "JPEG");
    }
    // The folder as the rows search it: its volume and its own directory ID.
    FSSpec searched() {
        FSSpec spec{};
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(sitting, &v, &id));
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }
    static std::vector<std::string> names(const ThumbnailFileList& list) {
        std::vector<std::string> result;
        for (const auto& file : list)
            result.push_back(file->GetName().ToString());
        std::sort(result.begin(), result.end());
        return result;
    }
    fs::path sitting;
};

TEST_F(BarcodeThumbnailSearch, ThreeIDNamesCarryTheIDAsTheirFirstSecondOrThirdField) {
    files({"123_456_789.jpg", "456_123_789.jpg", "456_789_123.jpg", "1234_123_789.jpg", "123_456_789.jpg.info",
           "456_123_789.i", "999_999_999.jpg"});
    using Names = std::vector<std::string>;
    const struct Case {
        SInt16 field;
        Names found;
    } cases[] = {
        // Only the first occurrence of the text counts: 1234_123_789 is read as field 1.
        {1, {"1234_123_789.jpg", "123_456_789.jpg"}},
        {2, {"456_123_789.jpg"}},
        {3, {"456_789_123.jpg"}},
        {4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(getAllFilesInFolderWithBaseName3(searched(), CStr255_AC("123"), c.field)), c.found)
            << "field " << c.field;
}

TEST_F(BarcodeThumbnailSearch, OneIDNamesMatchTheWholeStudentNameOnly) {
    files({"12_01.jpg", "12_02.jpg", "4120_01.jpg", "120_01.jpg", "12.jpg", "12_01.jpg.info", "12_01.i"});
    using Names = std::vector<std::string>;
    const struct Case {
        const char* id;
        Names found;
    } cases[] = {
        // The ID is the text before the first "_" (or the name without its extension), never part of a longer ID.
        {"12", {"12.jpg", "12_01.jpg", "12_02.jpg"}},
        {"120", {"120_01.jpg"}},
        {"4120", {"4120_01.jpg"}},
        {"41", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(getAllFilesInFolderWithBaseName2(searched(), CStr255_AC(c.id))), c.found) << c.id;
    EXPECT_EQ(getBaseNameBeforeUnderscore(CStr255_AC("12_01.jpg")).ToString(), "12");
    EXPECT_EQ(getBaseNameBeforeUnderscore(CStr255_AC("12.jpg")).ToString(), "12.jpg");
}

TEST_F(BarcodeThumbnailSearch, TheRowsOfOneIDAreItsPicturesAndTheNearestLowerAndHigherIDs) {
    files({"117_1.jpg", "122_1.jpg", "122_2.jpg", "125_1.jpg", "140_1.jpg"});
    using Names = std::vector<std::string>;
    const struct Case {
        UInt32 id;
        Names row1, row2, row3;
    } cases[] = {
        // 120 has none: row 1 takes 122, row 2 the nearest below, row 3 starts after 122.
        {120, {"122_1.jpg", "122_2.jpg"}, {"117_1.jpg"}, {"125_1.jpg"}},
        {122, {"122_1.jpg", "122_2.jpg"}, {"117_1.jpg"}, {"125_1.jpg"}},
        // Row 3 tries 126 and eleven more, never reaching 140.
        {125, {"125_1.jpg"}, {"122_1.jpg", "122_2.jpg"}, {}},
        // Nothing from 126 to 137: row 1 stays empty and row 3 starts after the last ID row 1 tried.
        {126, {}, {"125_1.jpg"}, {"140_1.jpg"}},
        {100, {}, {}, {"117_1.jpg"}},
    };
    for (const Case& c : cases) {
        TMyBarcodeClass search(c.id);
        search.FindImageMethod2(searched());
        EXPECT_EQ(names(*search.GetImageList(1)), c.row1) << c.id;
        EXPECT_EQ(names(*search.GetImageList(2)), c.row2) << c.id;
        EXPECT_EQ(names(*search.GetImageList(3)), c.row3) << c.id;
        EXPECT_EQ(search.GetImageList(4), nullptr);
    }
}

} // namespace
