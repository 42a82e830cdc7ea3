// The barcode sitting's last step: the matched pictures copied into the sitting folder under the students' barcode
// numbers, never over a file there, and a list that names anything outside its folder passed over.
#include "station/printing/TCopyFilesCommand.h"

#include "platform/testing/SamplePictures.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "station/input/TAllFilesHandler.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/TMyProgressIndicator.h"

#include <utility>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class CopyFiles : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fKeptBarcode = *getMyBarcodeAppPrefs();
        fKeptDatabase = *getMyDatabasePrefs();
        getMyDatabasePrefs()->fieldSeparator = kDatabaseTab;
        fs::create_directories(tree() / "Temporary");
        fs::create_directories(tree() / "Sitting");
        for (const char* name : {"IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"}) {
            testing_support::WriteBytes(tree() / "Temporary" / name, testing_support::EncodeGrayJPEG(8, 8));
            fs::last_write_time(tree() / "Temporary" / name, fs::file_time_type::clock::now() - std::chrono::hours(30));
        }
        setCurrentInputHandler(&fInput);
        // The application's progress window needs the application object, which these tests do not make.
        fSavedIndicator = std::exchange(gProgressIndicator, nullptr);
    }
    void TearDown() override {
        gProgressIndicator = fSavedIndicator;
        setCurrentInputHandler(nullptr);
        fInput.ClearFileList();
        *getMyBarcodeAppPrefs() = fKeptBarcode;
        *getMyDatabasePrefs() = fKeptDatabase;
        PrintingTest::TearDown();
    }
    FSSpec folder(const fs::path& path) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(path, &v, &id);
        return FSSpec{v, id, {}};
    }
    void list(const std::string& lines) { filetest::writeFile(tree() / "Temporary" / kBarcodeMatchedListName, lines); }
    void run() { TCopyFilesCommand(folder(tree() / "Temporary"), folder(tree() / "Sitting")).DoIt(); }
    Names sitting() const {
        Names names;
        for (const auto& entry : fs::directory_iterator(tree() / "Sitting"))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    tBarcodeAppPrefs fKeptBarcode{};
    tDatabasePrefs fKeptDatabase{};
    TGenericFileHandler fInput;
    TMyProgressIndicator* fSavedIndicator = nullptr;
};

// One barcode or three: the fields padded to four digits; the number counts on over the whole run while a name is
// taken, so a second picture of the same student gets the next one (and later students start from there); each copy
// holds its picture's bytes and joins the list.
TEST_F(CopyFiles, CopiesAreNamedByTheBarcodeFieldsAndNumberedOnOverTheRun) {
    const struct {
        SInt16 threeBarcodes;
        Names expected;
    } cases[] = {{0, {"0007_001.JPG", "0007_002.JPG", "0042_002.JPG"}},
                 {1, {"0007_0012_0003_001.JPG", "0007_0012_0003_002.JPG", "0042_0001_0002_002.JPG"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threeBarcodes);
        fs::remove_all(tree() / "Sitting");
        fs::create_directories(tree() / "Sitting");
        fInput.ClearFileList();
        getMyBarcodeAppPrefs()->threeBarcodes = c.threeBarcodes;
        list("IMG_1.JPG\t7\t12\t3\rIMG_2.JPG\t7\t12\t3\rIMG_3.JPG\t42\t1\t2\r");
        run();
        EXPECT_EQ(sitting(), c.expected);
        EXPECT_EQ(filetest::readFile(tree() / "Sitting" / c.expected[0]),
                  filetest::readFile(tree() / "Temporary" / "IMG_1.JPG"));
        const auto apart = fs::last_write_time(tree() / "Sitting" / c.expected[0]) -
                           fs::last_write_time(tree() / "Temporary" / "IMG_1.JPG");
        EXPECT_LT(std::chrono::abs(apart), std::chrono::milliseconds(1)) << "the copy keeps its picture's dates";
        EXPECT_EQ(fInput.GetNumberOfFiles(), 3);
    }
}

// A name taken in the sitting folder is never written over: the copy takes the next number. A picture the list
// names but the folder lacks is passed over without a message; without a list nothing happens.
TEST_F(CopyFiles, ATakenNameIsKeptAndAMissingPictureIsPassedOver) {
    filetest::writeFile(tree() / "Sitting" / "0007_001.JPG", "the operator's own file");
    list("IMG_1.JPG\t7\rGONE.JPG\t8\r");
    run();
    EXPECT_EQ(filetest::readFile(tree() / "Sitting" / "0007_001.JPG"), "the operator's own file");
    EXPECT_EQ(sitting(), (Names{"0007_001.JPG", "0007_002.JPG"}));
    EXPECT_TRUE(messages().empty());
    fs::remove(tree() / "Temporary" / kBarcodeMatchedListName);
    fs::remove_all(tree() / "Sitting");
    fs::create_directories(tree() / "Sitting");
    run();
    EXPECT_EQ(sitting(), Names{});
}

// The list is outside input: a record whose picture or barcode field is not one name inside its folder is passed
// over, and nothing outside the two folders is read or written.
TEST_F(CopyFiles, ARecordNamingAnythingOutsideItsFolderIsRefused) {
    filetest::writeFile(tree() / "secret.JPG", "not a picture of this sitting");
    getMyBarcodeAppPrefs()->threeBarcodes = 1;
    list("../secret.JPG\t7\t1\t1\rIMG_1.JPG\t../x\t1\t1\rIMG_2.JPG\t5\t1\t..\rIMG_3.JPG\t9\t1\t1\r");
    run();
    EXPECT_EQ(sitting(), Names{"0009_0001_0001_001.JPG"});
    EXPECT_FALSE(fs::exists(tree() / "x_0001_0001_001.JPG"));
    EXPECT_EQ(fInput.GetNumberOfFiles(), 1);
}

} // namespace
