// A layout's database field on the station's own print road, headless: the school's database loaded into the
// customer database window, a canvas whose template holds a database field printed through the processor for one
// picture at a time. Each job carries, as the field's text, the value of the picture's own student; with the
// exact-match setting on, a student the database does not hold (and who has no info file) gets nothing, never the
// next student's value.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/DatabasePrefs.h"
#include "records/JobFileFormat.h"
#include "records/LayoutRecords.h"
#include "station/app/StationClasses.h"
#include "station/demo/StationDemo.h"
#include "station/demo/tests/YearbookSupport.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <set>

// A namespace of its own: the tests of this folder are compiled together in one unit.
namespace database_field_print {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts of the job's database field records, in file order.
std::vector<std::string> databaseFieldTexts(const std::string& job) {
    std::vector<std::string> texts;
    const std::string type = "dtbs";
    const size_t head = offsetof(tClassID, type);
    for (size_t at = job.find(type); at != std::string::npos; at = job.find(type, at + 1)) {
        const size_t text = at - head + kClassIDSize + 4 + offsetof(CDatabaseDesc, text);
        if (at < head || text + 256 > job.size())
            continue;
        texts.push_back(job.substr(text + 1, UInt8(job[text])));
    }
    return texts;
}

class DatabaseFieldPrint : public ::testing::Test {
protected:
    DatabaseFieldPrint() : fRegistry(fTemp.path() / "registry") {
        fs::create_directories(pictures());
        for (const char* name : {"ADAMS1_1.JPG", "BAKER1_1.JPG"}) {
            testing_support::WriteBytes(pictures() / name, testing_support::EncodeGrayJPEG(40, 30));
            fs::last_write_time(pictures() / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        fResources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    ~DatabaseFieldPrint() override {
        SetResourcesFolders(fResources);
        delete gProgressIndicator;
        gProgressIndicator = nullptr;
    }
    fs::path pictures() const { return fTemp.path() / "Pictures"; }
    fs::path work() const { return fTemp.path() / "Work"; }

    // The pair canvas's template made one frame and a database field of the customer's field `field`.
    void writeFieldTemplate(SInt16 field) const {
        CList_AC objects;
        TImageObject* frame =
            TImageObject::New(CLongRect_AC(LayoutFixed(12), LayoutFixed(12), LayoutFixed(200), LayoutFixed(276)));
        frame->SetConstants();
        objects.InsertLast(frame);
        TDatabaseObject* text =
            TDatabaseObject::New(CLongRect_AC(LayoutFixed(220), LayoutFixed(120), LayoutFixed(420), LayoutFixed(160)));
        text->fStringNumber = field;
        text->SetConstants();
        objects.InsertLast(text);
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, tLayoutPage{288, 432, 6, 4}, objects); // 6 by 4 inches
        DeleteLayoutObjectList(&objects);
        std::ofstream(work() / "Templates" / "Demo Pair", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedScriptedAlerts fAlerts;
    std::vector<fs::path> fResources;
};

TEST_F(DatabaseFieldPrint, EachJobCarriesItsOwnStudentsValueInTheField) {
    StationDemo demo({fTemp.path() / "Spool", pictures(), work()});
    demo.report = [](const std::string&) {};
    std::string failure;
    ASSERT_TRUE(demo.Prepare(&failure)) << failure;
    RegisterMacAppClasses();
    auto application = std::make_unique<TApplication>();
    {
        // BAKER1 is not in the database; the record after his key is another student's.
        yearbooktest::SchoolDatabase database(fTemp.path() / "Databases",
                                              "ADAMS1\tAnn\tAdams\t7B\rCLARK1\tCid\tClark\t8A\r");
        ASSERT_NE(database.Window(), nullptr);
        ASSERT_NE(database.Window()->GetDataList(), nullptr);
        ASSERT_EQ(demo.TakeSitting(10), 2);
        writeFieldTemplate(4);
        const tDatabasePrefs kept = *getMyDatabasePrefs();
        getMyDatabasePrefs()->useDatabase = 1;
        getMyDatabasePrefs()->exactMatch = 1;
        // The field texts of the jobs a print of the canvas in that print mode leaves, by the picture each shows.
        tNewCanvasSizesVersion14& canvas = getThePrinterCanvas(kStationDemoPrinterKind)[0];
        const tNewCanvasSizesVersion14 keptCanvas = canvas;
        canvas.page = 1; // a print of several pictures runs to every page
        auto print = [&](SInt16 printMode, SInt16 picture) {
            std::map<std::string, std::vector<std::string>> printed;
            canvas.printMode = printMode;
            const std::vector<std::string> before = StationDemo::FilesIn(demo.PrintJobsFolder());
            const std::set<std::string> old(before.begin(), before.end());
            EXPECT_EQ(demo.PrintCanvas(1, picture), 0);
            for (const std::string& job : StationDemo::FilesIn(demo.PrintJobsFolder())) {
                if (old.count(job) != 0)
                    continue;
                const std::string bytes = readBytes(demo.PrintJobsFolder() / job);
                tJobFileSummary summary;
                EXPECT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                          kJobFileRead)
                    << job;
                EXPECT_EQ(summary.objectTypes, (std::vector<OSType>{FOUR_CHAR_CODE("imag"), FOUR_CHAR_CODE("dtbs")}));
                printed[summary.currentPath.substr(summary.currentPath.rfind('/') + 1)] = databaseFieldTexts(bytes);
            }
            return printed;
        };
        using Printed = std::map<std::string, std::vector<std::string>>;
        // Each page of a print of all pictures names its own student, whichever picture was current before.
        EXPECT_EQ(print(3, 1), (Printed{{"ADAMS1_1.JPG", {"7B"}}, {"BAKER1_1.JPG", {""}}}));
        EXPECT_EQ(print(1, 1), (Printed{{"ADAMS1_1.JPG", {"7B"}}}));
        EXPECT_EQ(print(1, 2), (Printed{{"BAKER1_1.JPG", {""}}}));
        EXPECT_EQ(print(1, 1), (Printed{{"ADAMS1_1.JPG", {"7B"}}}));
        canvas = keptCanvas;
        *getMyDatabasePrefs() = kept;
    }
    application.reset();
}

} // namespace database_field_print
