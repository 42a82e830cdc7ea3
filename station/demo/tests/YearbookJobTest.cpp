// The yearbook job of the compile command on the station's own print road, headless: thirty sitting folders of
// the main images folder, each with customers whose info files name their yearbook picture (one naming a picture
// that is not there, one naming none). Each folder's compile leaves one print-to-file job per yearbook picture in
// the spool folder, the first starting the folder's yearbook folder afresh and the others joining it, each job
// with its own JPEG copy of the picture; the printer kind and the job method are put back afterwards.
#include "cmake/TestPaths.h"
#include "foundation/ByteOrder.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "records/JobFileFormat.h"
#include "station/app/OrderLogCommand.h"
#include "station/demo/StationDemo.h"
#include "station/demo/tests/YearbookSupport.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/TImportFileWindow.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

// A namespace of its own: the tests of this folder are compiled together in one unit.
namespace yearbook_job {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FSSpec specOf(const fs::path& folder, const std::string& name) {
    return yearbooktest::SpecOf(folder, name);
}

class YearbookJob : public ::testing::Test {
protected:
    YearbookJob() : fRegistry(fTemp.path() / "registry") {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fs::create_directories(fTemp.path() / "Pictures");
        testing_support::WriteBytes(fTemp.path() / "Pictures" / "IMG_0001.JPG",
                                    testing_support::EncodeGrayJPEG(20, 16));
        fs::last_write_time(fTemp.path() / "Pictures" / "IMG_0001.JPG",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~YearbookJob() override { SetResourcesFolders({}); }
    fs::path spool() const { return fTemp.path() / "Spool"; }

    // The header of a job file, its special print-to-file record in host order.
    static tJobHeader headerOf(const fs::path& job) {
        const std::string bytes = readBytes(job);
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        tJobHeader header;
        EXPECT_TRUE(ReadJobHeader(&stream, header)) << job;
        return header;
    }
    static tSpecialPrintToFilePref specialOf(const fs::path& job) {
        const tJobHeader header = headerOf(job);
        tSpecialPrintToFilePref record{};
        EXPECT_EQ(header.specialPrintToFile.size(), sizeof record);
        std::memcpy(&record, header.specialPrintToFile.data(),
                    std::min(sizeof record, header.specialPrintToFile.size()));
        swapMySpecialPrintToFilePref(record, true);
        return record;
    }

    // The station prepared with a sitting of one picture for its input handler, whose list is then emptied.
    static void prepare(StationDemo& demo, TNELVFileHandler** handler) {
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        ASSERT_EQ(demo.TakeSitting(10), 1);
        *handler = getCurrentInputHandler();
        ASSERT_NE(*handler, nullptr);
        (*handler)->ClearFileList();
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(YearbookJob, EachFoldersYearbookPicturesArePrintedToFileOnceEach) {
    StationDemo demo({spool(), fTemp.path() / "Pictures", fTemp.path() / "Work"});
    TNELVFileHandler* handler = nullptr;
    ASSERT_NO_FATAL_FAILURE(prepare(demo, &handler));

    // The yearbook canvas: slot 2 of print to file, the pair canvas's layout.
    getMyDatabasePrefs()->useDatabase = 0;
    getMyDatabasePrefs()->yearbookCanvas = 2;
    tNewCanvasSizesVersion14& canvas = getThePrinterCanvas(kPrintToFileKind)[1];
    canvas = getThePrinterCanvas(kStationDemoPrinterKind)[0];
    const std::string canvasName = "Yearbook";
    canvas.name[0] = UInt8(canvasName.size());
    std::memcpy(canvas.name + 1, canvasName.data(), canvasName.size());
    setMyPrinterType(kStationDemoPrinterKind);

    const fs::path main = demo.SittingFolder().parent_path();
    std::map<std::string, std::vector<std::string>> yearbook; // folder -> its pictures in customer order
    for (int f = 1; f <= 30; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "Sitting %02d", f);
        const fs::path sitting = main / name;
        fs::create_directories(sitting);
        for (const char* customer : {"ADAMS", "BAKER", "CLARK", "DAVIS"}) {
            const std::string prefix = customer + std::to_string(f);
            for (int n = 1; n <= 2; ++n)
                testing_support::WriteBytes(sitting / (prefix + "_" + std::to_string(n) + ".jpg"),
                                            testing_support::EncodeGrayJPEG(16 + n + f % 5, 12));
            const FSSpec first = specOf(sitting, prefix + "_1.jpg");
            // CLARK's info file names no picture; DAVIS's one that is not there.
            std::string photo = prefix + "_" + std::to_string(1 + f % 2) + ".jpg";
            if (std::string(customer) == "CLARK")
                photo.clear();
            else if (std::string(customer) == "DAVIS")
                photo = prefix + "_9.jpg";
            ASSERT_EQ(setYearbookPhotoFileName(first, CStr255_AC(photo)), noErr);
            if (std::string(customer) == "ADAMS" || std::string(customer) == "BAKER")
                yearbook[name].push_back(photo);
        }
    }

    std::set<std::string> seen;
    for (const auto& [folder, photos] : yearbook) {
        SCOPED_TRACE(folder);
        const std::vector<std::string> beforeList = StationDemo::FilesIn(demo.PrintJobsFolder());
        const std::set<std::string> old(beforeList.begin(), beforeList.end());
        getYearbookPhotosAndProcess(specOf(main, folder));
        EXPECT_EQ(handler->GetNumberOfFiles(), 0) << "the list is emptied";
        std::vector<std::string> jobs;
        for (const std::string& job : StationDemo::FilesIn(demo.PrintJobsFolder()))
            if (old.count(job) == 0)
                jobs.push_back(job);
        ASSERT_EQ(jobs.size(), photos.size());
        std::map<std::string, SInt16> methodOf;
        for (const std::string& job : jobs) {
            SInt16 result = -1;
            const std::string bytes = readBytes(demo.PrintJobsFolder() / job);
            tJobFileSummary summary;
            result = ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary);
            ASSERT_EQ(result, kJobFileRead) << job;
            EXPECT_EQ(summary.printerKind, kPrintToFileKind);
            EXPECT_EQ(summary.canvasName, canvasName);
            ASSERT_FALSE(summary.imageNames.empty());
            // Each job shows one yearbook picture, through a copy of its own that is a JPEG.
            const std::string copy = summary.imageNames.front();
            for (const std::string& image : summary.imageNames)
                EXPECT_EQ(image, copy);
            EXPECT_TRUE(seen.insert(copy).second) << copy << " printed twice";
            const std::string original = summary.currentPath.substr(summary.currentPath.rfind('/') + 1);
            EXPECT_EQ(readBytes(demo.ImagesFolder() / copy), readBytes(main / folder / original)) << copy;
            if (std::system("command -v djpeg >/dev/null 2>&1") == 0) {
                const std::string open = "djpeg '" + (demo.ImagesFolder() / copy).string() + "' >/dev/null 2>&1";
                EXPECT_EQ(std::system(open.c_str()), 0) << copy << " opens as a JPEG";
            }
            const tSpecialPrintToFilePref special = specialOf(demo.PrintJobsFolder() / job);
            EXPECT_EQ(special.yearbookMode, 1);
            EXPECT_EQ(special.specialValue, 1);
            EXPECT_EQ(
                std::string(reinterpret_cast<const char*>(special.specialFolderName + 1), special.specialFolderName[0]),
                folder);
            methodOf[original] = special.method;
        }
        // The first customer's picture starts the yearbook folder, the next joins it.
        std::map<std::string, SInt16> expected;
        for (size_t i = 0; i < photos.size(); ++i)
            expected[photos[i]] = i == 0 ? kPrintToFileMethodYearbookFirst : kPrintToFileMethodYearbookNext;
        EXPECT_EQ(methodOf, expected);
    }
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_EQ(getMyPrinterType(), kStationDemoPrinterKind) << "the operator's printer comes back";
    EXPECT_EQ(getMySpecialPrintToFileMethod(), kPrintToFileMethodOrdinary);

    // A folder without yearbook pictures says so and prints nothing.
    fs::create_directories(main / "Empty");
    const size_t jobs = StationDemo::FilesIn(demo.PrintJobsFolder()).size();
    fAlerts->clear();
    getYearbookPhotosAndProcess(specOf(main, "Empty"));
    EXPECT_EQ(StationDemo::FilesIn(demo.PrintJobsFolder()).size(), jobs);
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests().front().message, "No files in this folder were tagged as yearbook photo");
}

// With the school's database loaded and confirmed, each yearbook job carries the database blocks: the labels of
// the predefined strings in entries 1 to 20, and the whole record of its picture's customer as the database holds
// it (field n in entry n - 1), so that the processor's renaming (entry n - 2 for field choice n) takes field n - 1;
// a customer the database does not hold travels with an empty record.
TEST_F(YearbookJob, EachJobCarriesTheRecordOfItsCustomer) {
    StationDemo demo({spool(), fTemp.path() / "Pictures", fTemp.path() / "Work"});
    TNELVFileHandler* handler = nullptr;
    ASSERT_NO_FATAL_FAILURE(prepare(demo, &handler));
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterCustomerDatabaseClasses();
    TApplication application;

    yearbooktest::SchoolDatabase database(fTemp.path() / "Databases",
                                          "ADAMS1\tAnn\tAdams\t7B\rCLARK1\tCid\tClark\t8A\r");
    TImportFileWindow* window = database.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetDataList(), nullptr);
    ASSERT_EQ(window->GetDataList()->GetSize(), 2);
    getMyDatabasePrefs()->useDatabase = 1;
    getMyDatabasePrefs()->yearbookCanvas = 1;
    getThePrinterCanvas(kPrintToFileKind)[0] = getThePrinterCanvas(kStationDemoPrinterKind)[0];

    const fs::path sitting = demo.SittingFolder().parent_path() / "Sitting 7B";
    fs::create_directories(sitting);
    for (const char* customer : {"ADAMS1", "BAKER1"}) {
        const std::string photo = std::string(customer) + "_1.jpg";
        testing_support::WriteBytes(sitting / photo, testing_support::EncodeGrayJPEG(18, 12));
        ASSERT_EQ(setYearbookPhotoFileName(specOf(sitting, photo), CStr255_AC(photo)), noErr);
    }
    int confirmed = 0;
    gApplication->PostCommand(new yearbooktest::TConfirmDatabase(&confirmed, 0));
    getYearbookPhotosAndProcess(specOf(sitting.parent_path(), sitting.filename().string()));
    EXPECT_EQ(confirmed, 1);

    std::map<std::string, std::vector<std::string>> values; // the record each picture's job carries
    for (const std::string& job : StationDemo::FilesIn(demo.PrintJobsFolder())) {
        const tJobHeader header = headerOf(demo.PrintJobsFolder() / job);
        ASSERT_EQ(header.databaseLabels.size(), size_t(kRecordStructSize)) << job;
        ASSERT_EQ(header.databaseValues.size(), size_t(kRecordStructSize)) << job;
        TPredefinedStringHandler strings;
        strings.SetSaveOnDelete(false);
        CStr255_AC label;
        strings.GetLabel(1, label);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header.databaseLabels[257]), header.databaseLabels[256]),
                  label.ToString().substr(0, 31));
        std::vector<std::string> entries;
        for (size_t n = 0; n < 41; ++n) {
            const UInt8* entry = header.databaseValues.data() + 256 * n;
            entries.emplace_back(reinterpret_cast<const char*>(entry + 1), entry[0]);
        }
        while (!entries.empty() && entries.back().empty())
            entries.pop_back();
        values[job.substr(0, job.find('_'))] = entries;
    }
    EXPECT_EQ(values, (std::map<std::string, std::vector<std::string>>{{"ADAMS1", {"ADAMS1", "Ann", "Adams", "7B"}},
                                                                       {"BAKER1", {}}}));
    getMyDatabasePrefs()->useDatabase = 0;
}

} // namespace yearbook_job
