// A picture loaded into the input list in school photography, with the order part's own customer and order files
// behind it: it is flagged when its customer's recorded yearbook photo is it, and marked when its student has orders
// and the customer-order setting marks ordered pictures. Deleting or renaming a picture takes its order file along.
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/InputCalls.h"
#include "station/orders/StudentOrderFiles.h"

#include "platform/macapp/TFile.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/SettingsRecords.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TImageFileObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SchoolLoading : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-school-loading");
        fs::create_directories(sitting());
        savedOrderPrefs = *getMyCustomerOrderPrefs();
        savedSchool = InputHandlerSettings().schoolPhotography;
        previous = setCurrentInputHandler(&handler);
        InstallOrderInputCalls();
        // ADAMS has two pictures, the second recorded as the yearbook photo; the first has an order of one
        // package. LEE's picture has an order file without quantities.
        for (const char* name : {"ADAMS_1.jpg", "ADAMS_2.jpg", "LEE_1.jpg"})
            filetest::writeFile(sitting() / name, "x");
        ASSERT_EQ(setYearbookPhotoFileName(fileIn("ADAMS_1.jpg"), CStr255_AC("ADAMS_2.jpg")), noErr);
        filetest::writeFile(sitting() / "ADAMS_1.jpg.info",
                            std::string("\x00\x01\x00\x01", 4) + std::string(196, '\0'));
        filetest::writeFile(sitting() / "LEE_1.jpg.i", std::string(200, '\0'));
    }
    void TearDown() override {
        handler.RemoveAllImages();
        setCurrentInputHandler(previous);
        ResetInputCustomerCalls();
        InputHandlerSettings().schoolPhotography = savedSchool;
        *getMyCustomerOrderPrefs() = savedOrderPrefs;
        removeTree();
    }

    fs::path sitting() const { return tree() / "sitting"; }
    FSSpec fileIn(const std::string& name) { return specIn(sitting(), name); }
    // The sitting's files, sidecars of per-image records left out.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sitting()))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void setMarkOrdered(bool on) {
        getMyCustomerOrderPrefs()->bytes[200] = 0;
        getMyCustomerOrderPrefs()->bytes[201] = on ? 1 : 0;
    }
    // The names of the list's pictures that are marked and that are flagged as yearbook photos.
    std::vector<std::string> names(bool (TImageFileObject::*flag)() const) {
        std::vector<std::string> result;
        for (SInt16 n = 1; n <= handler.GetNumberOfFiles(); ++n)
            if ((handler.ImageAt(n)->*flag)())
                result.push_back(handler.ImageAt(n)->GetFileName().ToString());
        return result;
    }

    TAllFilesHandler handler;
    TNELVFileHandler* previous = nullptr;
    tCustomerOrderPref savedOrderPrefs;
    bool savedSchool = false;
};

TEST_F(SchoolLoading, APictureIsFlaggedAndMarkedFromItsCustomersFilesAsItLoads) {
    struct Case {
        const char* what;
        bool school, markOrdered;
        std::vector<std::string> marked, special;
    };
    const Case cases[] = {
        {"school photography, ordered pictures marked", true, true, {"ADAMS_1.jpg"}, {"ADAMS_2.jpg"}},
        {"school photography, ordered pictures not marked", true, false, {}, {"ADAMS_2.jpg"}},
        {"outside school photography nothing is read", false, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputHandlerSettings().schoolPhotography = c.school;
        setMarkOrdered(c.markOrdered);
        for (const char* name : {"ADAMS_1.jpg", "ADAMS_2.jpg", "LEE_1.jpg"})
            ASSERT_TRUE(handler.AddToList(new TFile(fileIn(name))));
        EXPECT_EQ(names(&TImageFileObject::IsImageMarked), c.marked);
        EXPECT_EQ(names(&TImageFileObject::IsSpecialImage), c.special);
        handler.RemoveAllImages();
    }
    // Loading left the recorded yearbook photo as it was.
    EXPECT_EQ(getYearbookPhotoFileName(fileIn("ADAMS_1.jpg")).ToString(), "ADAMS_2.jpg");
}

// The input handlers find a picture's order file through the order part's own rule: deleting a picture takes the
// order file that rule names and nothing else, and renaming it renames that file, keeping its suffix.
TEST_F(SchoolLoading, DeletingAndRenamingTakeTheOrderFileTheOrderPartNames) {
    InputHandlerSettings().schoolPhotography = false;
    struct Case {
        const char* what;
        std::string picture;
        std::vector<std::string> others;
        const char* renameTo; // null: the picture is deleted
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the current name goes with the picture", "a.jpg", {"a.jpg.info"}, nullptr, {}},
        {"the old name goes with the picture", "a.jpg", {"a.jpg.i"}, nullptr, {}},
        {"the current name is found first", "a.jpg", {"a.jpg.info", "a.jpg.i"}, nullptr, {"a.jpg.i"}},
        {"another picture's order stays", "a.jpg", {"b.jpg.info"}, nullptr, {"b.jpg.info"}},
        // Named like its customer (no "_", no "."): "SMITH.info" is the customer's record, never its order.
        {"the customer's record stays", "SMITH", {"SMITH.info"}, nullptr, {"SMITH.info"}},
        {"a picture named like its customer has an old-named order",
         "SMITH",
         {"SMITH.info", "SMITH.i"},
         nullptr,
         {"SMITH.info"}},
        {"a rename keeps the current suffix", "a.jpg", {"a.jpg.info"}, "b.jpg", {"b.jpg", "b.jpg.info"}},
        {"a rename keeps the old suffix", "a.jpg", {"a.jpg.i"}, "b.jpg", {"b.jpg", "b.jpg.i"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sitting());
        fs::create_directories(sitting());
        filetest::writeFile(sitting() / c.picture, "JPEG");
        for (const std::string& other : c.others)
            filetest::writeFile(sitting() / other, "ORDER");
        ASSERT_TRUE(handler.AddToList(new TFile(fileIn(c.picture))));
        if (c.renameTo != nullptr)
            EXPECT_EQ(handler.ImageAt(1)->RenameTo(CStr255_AC(c.renameTo)), noErr);
        else
            EXPECT_EQ(handler.DeleteImage(1, false), noErr);
        EXPECT_EQ(filesLeft(), c.left);
        handler.RemoveAllImages();
    }
}

TEST(CustomerOrderSetting, AnyValueButZeroMarksOrderedPictures) {
    const tCustomerOrderPref saved = *getMyCustomerOrderPrefs();
    struct Case {
        UInt8 high, low;
        bool on;
    };
    for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{1, 0, true}}) {
        getMyCustomerOrderPrefs()->bytes[200] = c.high;
        getMyCustomerOrderPrefs()->bytes[201] = c.low;
        EXPECT_EQ(markOrderedPicturesAutomatically(), c.on) << int(c.high) << " " << int(c.low);
    }
    *getMyCustomerOrderPrefs() = saved;
}

} // namespace
