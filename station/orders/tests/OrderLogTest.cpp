// The package order log of a compiled folder: the log folder of the day, the JPEG copies, the lines of
// "Package Orders" against the pictures' order files, the customers marked processed, and the log file opened
// for replacing or appending.
#include "station/orders/OrderLogFiles.h"

#include "cmake/TestPaths.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/OrderLogCompilation.h"
#include "station/orders/StudentOrderFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Item {
    SInt16 slot, quantity;
};
struct Package {
    const char* name;
    std::vector<Item> items;
};
// Package 1 has three items, one of them of quantity 0; package 2 one.
const Package kLogPackages[] = {{"Package A", {{1, 1}, {2, 0}, {3, 2}}}, {"Package B", {{2, 1}}}};
const char* const kCanvasNames[] = {"5x7", "Wallet", "8x10"};

class OrderLog : public inputtest::InputHandlerTree {
protected:
    OrderLog() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.orderlog");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(SpecifyPackageFile());
        for (size_t n = 0; n < std::size(kLogPackages); ++n) {
            tPrintPackage package{};
            const std::string name = kLogPackages[n].name;
            package.name[0] = UInt8(name.size());
            std::copy(name.begin(), name.end(), package.name + 1);
            package.itemCount = SInt16(kLogPackages[n].items.size());
            for (size_t i = 0; i < kLogPackages[n].items.size(); ++i)
                package.items[i] =
                    tPackageItem{1, kLogPackages[n].items[i].slot, kLogPackages[n].items[i].quantity, {}};
            ASSERT_TRUE(writePackage(package, SInt16(n + 1), true));
        }
        tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(1);
        ASSERT_NE(canvases, nullptr);
        for (size_t c = 0; c < std::size(kCanvasNames); ++c) {
            savedCanvases.push_back(canvases[c]);
            canvases[c].name[0] = UInt8(std::strlen(kCanvasNames[c]));
            std::memcpy(canvases[c].name + 1, kCanvasNames[c], canvases[c].name[0]);
        }
        school = folder("School");
    }
    void TearDown() override {
        tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(1);
        for (size_t c = 0; c < savedCanvases.size(); ++c)
            canvases[c] = savedCanvases[c];
        while (GetNumberOfPackages() > 0)
            DeletePackage(GetNumberOfPackages());
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        SetResourcesFolders({});
        InputHandlerTree::TearDown();
    }

    // A picture in `where` with its order: package number to quantity (none: no order file).
    void orderedPicture(const fs::path& where, const std::string& name, const std::map<SInt16, SInt16>& order,
                        int width = 16) {
        testing_support::WriteBytes(where / name, testing_support::EncodeGrayJPEG(width, 12));
        if (order.empty())
            return;
        tStudentOrderStruct record{};
        for (SInt16 k = 1; k <= kOrderEntries; ++k)
            record.entries[k - 1] = tStudentOrderEntry{k, 0};
        for (const auto& [package, quantity] : order)
            record.entries[package - 1].quantity = quantity;
        ASSERT_TRUE(writeStudentOrderFile(specIn(where, name), &record));
    }
    // A picture of the school folder with its order; its customer gets a customer file.
    void picture(const std::string& name, const std::map<SInt16, SInt16>& order) {
        orderedPicture(school, name, order);
        orders[name] = order;
        const std::string customer = name.substr(0, name.find('_'));
        tCustOrder info;
        ASSERT_EQ(readCustomerInfo(specIn(school, customer + ".info"), &info), noErr);
    }
    FSSpec schoolFolder() { return specIn(school.parent_path(), school.filename().string()); }
    // The lines the log must hold, made from the orders the test gave: one for each item of quantity above 0 of
    // each ordered package, by picture name.
    std::vector<std::string> expectedLines() {
        std::vector<std::string> lines;
        for (const auto& [name, order] : orders) {
            const std::string base = name.substr(0, name.rfind('.')) + ".JPG";
            for (const auto& [package, quantity] : order)
                for (const Item& item : kLogPackages[package - 1].items)
                    if (item.quantity > 0)
                        lines.push_back(name.substr(0, name.find('_')) + "\t" + base + "\t" +
                                        kLogPackages[package - 1].name + "\t" + kCanvasNames[item.slot - 1] + "\t" +
                                        std::to_string(quantity) + "\t" + (school / name).string());
        }
        return lines;
    }
    static std::vector<std::string> linesOf(const fs::path& file) {
        const std::string text = filetest::readFile(file);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with a carriage return";
        return lines;
    }
    bool processed(const std::string& customer) {
        tCustOrder info;
        EXPECT_EQ(readCustomerInfoDoNotCreate(specIn(school, customer + ".info"), &info), noErr);
        return info.processedFlag != 0;
    }
    fs::path logFolder() { return school / ("Log School " + getCurrentDateString(kDateStyleMonthDayYear).ToString()); }

    fs::path school;
    std::map<std::string, std::map<SInt16, SInt16>> orders;
    std::vector<tNewCanvasSizesVersion14> savedCanvases;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(OrderLog, TheLogHoldsALineForEachOrderedItemAndACopyOfEachPicture) {
    picture("ANN_1.jpg", {{1, 2}});
    picture("ANN_2.jpg", {{2, 1}});
    picture("BOB_1.jpg", {});
    picture("CAT_1.jpg", {{1, 1}, {2, 3}});
    ASSERT_EQ(getAllFilesInFolder(schoolFolder()), 0);
    ASSERT_EQ(handler.GetNumberOfFiles(), 4);
    std::unique_ptr<TFile> log(SaveFilesAsJPEGAndWriteLogFile(schoolFolder(), true, true));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(handler.GetNumberOfFiles(), 0) << "the compile empties the list";
    EXPECT_EQ(linesOf(logFolder() / kPackageOrdersFileName), expectedLines());
    for (const char* copy : {"ANN_1.JPG", "ANN_2.JPG", "BOB_1.JPG", "CAT_1.JPG"}) {
        ASSERT_TRUE(fs::is_regular_file(logFolder() / copy)) << copy;
        if (std::system("command -v djpeg >/dev/null 2>&1") == 0) {
            const std::string open = "djpeg '" + (logFolder() / copy).string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(open.c_str()), 0) << copy << " opens as a JPEG";
        }
    }
    for (const char* customer : {"ANN", "BOB", "CAT"})
        EXPECT_TRUE(processed(customer)) << customer;

    // The same day again: the same log folder; replacing leaves one set of lines, appending adds the new ones.
    picture("DAN_1.jpg", {{2, 1}});
    ASSERT_EQ(getAllFilesInFolder(schoolFolder()), 0);
    for (SInt16 n = handler.GetNumberOfFiles(); n >= 1; --n)
        if (handler.ImageAt(n)->GetFile()->GetName().ToString() != "DAN_1.jpg")
            handler.RemoveImageFromList(n);
    std::unique_ptr<TFile> appended(SaveFilesAsJPEGAndWriteLogFile(schoolFolder(), false, false));
    ASSERT_NE(appended, nullptr);
    std::vector<std::string> both = expectedLines();
    const std::string dan = both.back();
    both.pop_back();
    both.push_back(dan);
    std::vector<std::string> written = linesOf(logFolder() / kPackageOrdersFileName);
    EXPECT_EQ(written.size(), both.size());
    EXPECT_EQ(written.back(), dan) << "the new lines follow the old ones";
    EXPECT_FALSE(fs::exists(logFolder() / "DAN_1.JPG")) << "no copies asked for";
    EXPECT_TRUE(processed("DAN"));
}

TEST_F(OrderLog, ACustomerWhosePictureWasNotCopiedStaysUnprocessed) {
    picture("ANN_1.jpg", {{1, 1}});
    picture("BOB_1.jpg", {{2, 1}});
    // The copy cannot be written where a folder of its name stands.
    fs::create_directories(logFolder() / "BOB_1.JPG");
    filetest::writeFile(logFolder() / "BOB_1.JPG" / "keep", "x");
    ASSERT_EQ(getAllFilesInFolder(schoolFolder()), 0);
    std::unique_ptr<TFile> log(SaveFilesAsJPEGAndWriteLogFile(schoolFolder(), true, true));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(processed("ANN"));
    EXPECT_FALSE(processed("BOB")) << "the next compile takes BOB's picture again";
}

// The compile of all folders: 30 sitting folders of the main images folder, three customers each, with and without
// orders, one customer already processed. The pictures left after the filters are each copied once as a JPEG into
// the one log folder of the main images folder, and the log holds the lines a table made from the orders gives.
TEST_F(OrderLog, AllThirtySittingFoldersGoIntoOneLogWithACopyOfEachOrderedPicture) {
    struct Picture {
        fs::path folder;
        std::string name;
        std::map<SInt16, SInt16> order;
    };
    std::vector<Picture> pictures;
    for (int f = 1; f <= 30; ++f) {
        char sitting[16];
        std::snprintf(sitting, sizeof sitting, "Sitting %02d", f);
        const fs::path where = folder("School/" + std::string(sitting));
        for (int c = 1; c <= 3; ++c) {
            const std::string customer = "S" + std::to_string(f) + "C" + std::to_string(c);
            std::map<SInt16, SInt16> order;
            if ((f + c) % 3 != 0)
                order[SInt16(1 + (f + c) % 2)] = SInt16(1 + f % 4);
            if (f % 5 == 0 && c == 1)
                order[2] = 2;
            const std::string name = customer + "_1.jpg";
            orderedPicture(where, name, order, 16 + c);
            tCustOrder info;
            const FSSpec infoFile = specIn(where, customer + ".info");
            ASSERT_EQ(readCustomerInfo(infoFile, &info), noErr);
            // One customer was compiled before: left out.
            if (f == 7 && c == 2) {
                info.processedFlag = 1;
                ASSERT_EQ(writeCustomerInfo(infoFile, &info), noErr);
            }
            pictures.push_back({where, name, order});
        }
    }
    ASSERT_EQ(getAllFilesInFolder(schoolFolder()), 0);
    ASSERT_EQ(handler.GetNumberOfFiles(), 90);
    removeFilesWithoutOrderFromList();
    removeProcessedFilesFromList();
    std::unique_ptr<TFile> log(SaveFilesAsJPEGAndWriteLogFile(schoolFolder(), false, true));
    ASSERT_NE(log, nullptr);

    // The table: each kept picture's ordered items, by picture name.
    std::map<std::string, std::vector<std::string>> byPicture;
    std::set<std::string> copied;
    for (const Picture& p : pictures) {
        const std::string customer = p.name.substr(0, p.name.find('_'));
        if (p.order.empty() || customer == "S7C2")
            continue;
        const std::string base = p.name.substr(0, p.name.rfind('.')) + ".JPG";
        copied.insert(base);
        for (const auto& [package, quantity] : p.order)
            for (const Item& item : kLogPackages[package - 1].items)
                if (item.quantity > 0)
                    byPicture[base].push_back(customer + "\t" + base + "\t" + kLogPackages[package - 1].name + "\t" +
                                              kCanvasNames[item.slot - 1] + "\t" + std::to_string(quantity) + "\t" +
                                              (p.folder / p.name).string());
    }
    std::vector<std::string> expected;
    for (const auto& [base, lines] : byPicture)
        expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(linesOf(logFolder() / kPackageOrdersFileName), expected);

    std::set<std::string> inLog;
    for (const auto& entry : fs::directory_iterator(logFolder()))
        if (entry.path().filename() != kPackageOrdersFileName && entry.path().filename().string().rfind("._", 0) != 0)
            inLog.insert(entry.path().filename().string());
    EXPECT_EQ(inLog, copied) << "each kept picture once, no other";
    if (std::system("command -v djpeg >/dev/null 2>&1") == 0)
        for (const std::string& copy : copied) {
            const std::string open = "djpeg '" + (logFolder() / copy).string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(open.c_str()), 0) << copy << " opens as a JPEG";
        }
    EXPECT_EQ(handler.GetNumberOfFiles(), 0);
    // A customer left out stays unprocessed; one compiled is marked.
    for (const auto& [customer, marked] : {std::pair{"S1C2", false}, std::pair{"S1C1", true}}) {
        tCustOrder info;
        ASSERT_EQ(readCustomerInfoDoNotCreate(specIn(school / "Sitting 01", std::string(customer) + ".info"), &info),
                  noErr);
        EXPECT_EQ(info.processedFlag != 0, marked) << customer;
    }
}

// The filters of the gathered list: a picture stays only with a package ordered, and only while its customer is
// not processed (a customer without a file counts as processed); the files themselves stay.
TEST_F(OrderLog, TheFiltersLeaveOutUnorderedPicturesAndProcessedCustomers) {
    picture("ANN_1.jpg", {{1, 2}});
    picture("BOB_1.jpg", {});
    picture("CAT_1.jpg", {{2, 1}});
    picture("DAN_1.jpg", {{2, 1}});
    ASSERT_EQ(getAllFilesInFolder(schoolFolder()), 0);
    handler.SetCurrentFile(1);
    ASSERT_EQ(markAsProcessed(CStr255_AC("CAT"), true), noErr);
    fs::remove(school / "DAN.info");
    removeFilesWithoutOrderFromList();
    std::vector<std::string> left;
    for (SInt16 n = 1; n <= handler.GetNumberOfFiles(); ++n)
        left.push_back(handler.ImageAt(n)->GetFile()->GetName().ToString());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ANN_1.jpg", "CAT_1.jpg", "DAN_1.jpg"}));
    removeProcessedFilesFromList();
    ASSERT_EQ(handler.GetNumberOfFiles(), 1);
    EXPECT_EQ(handler.ImageAt(1)->GetFile()->GetName().ToString(), "ANN_1.jpg");
    EXPECT_TRUE(fs::exists(school / "BOB_1.jpg"));
}

TEST(OrderLogFolderName, TheDateStaysWholeAndTheFolderNameIsShortened) {
    const CStr255_AC date("12-28-2026");
    struct Case {
        const char* folder;
        const char* name;
    } cases[] = {
        {"School", "Log School 12-28-2026"},
        {"", "Log  12-28-2026"},
        {"ABCDEFGHIJKLMNOP", "Log ABCDEFGHIJKLMNOP 12-28-2026"},
        // Twenty characters: the name is cut, the date kept, so each day has a folder of its own.
        {"ABCDEFGHIJKLMNOPQRST", "Log ABCDEFGHIJKLMNOP 12-28-2026"},
    };
    for (const Case& c : cases) {
        const CStr255_AC name = LogFolderName(CStr255_AC(c.folder), date);
        EXPECT_EQ(name.ToString(), c.name) << c.folder;
        EXPECT_LE(name.Length(), 31);
    }
    EXPECT_NE(LogFolderName(CStr255_AC("ABCDEFGHIJKLMNOPQRST"), CStr255_AC("12-29-2026")),
              LogFolderName(CStr255_AC("ABCDEFGHIJKLMNOPQRST"), date));
}

} // namespace
