// A picture loaded into the input list in school photography, with the order part's own customer and order files
// behind it: it is flagged when its customer's recorded yearbook photo is it, and marked when its student has orders
// and the customer-order setting marks ordered pictures.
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
