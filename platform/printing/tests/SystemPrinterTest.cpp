// The system printer against a CUPS server of the test's own (a raw queue whose printer keeps each job's document):
// the settings record's stored form, the page a queue offers, a printed file arriving whole, and the refusals.
#include "platform/printing/SystemPrinter.h"
#include "platform/printing/PrintDialog.h"
#include "platform/testing/PrivateCupsServer.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(PrintSettingsRecord, StoresTheDestinationAndItsOptionsAsTwoTexts) {
    const printing::PrintSettings settings{"Photo_Queue", "media=na_letter_8.5x11in copies=2"};
    const std::vector<unsigned char> bytes = printing::EncodePrintSettings(settings);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              std::string("Photo_Queue\0media=na_letter_8.5x11in copies=2\0", 46));
    printing::PrintSettings back;
    ASSERT_TRUE(printing::DecodePrintSettings(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.destination, settings.destination);
    EXPECT_EQ(back.options, settings.options);
    // The default printer without options.
    const std::vector<unsigned char> empty = printing::EncodePrintSettings({});
    ASSERT_TRUE(printing::DecodePrintSettings(empty.data(), empty.size(), back));
    EXPECT_TRUE(back.destination.empty() && back.options.empty());

    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {{"empty", ""},
                   {"one text", std::string("Queue\0", 6)},
                   {"not terminated", std::string("Queue\0copies=2", 14)},
                   {"three texts", std::string("Queue\0a=1\0b=2\0", 14)}};
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        printing::PrintSettings kept{"kept", "kept"};
        EXPECT_FALSE(printing::DecodePrintSettings(reinterpret_cast<const unsigned char*>(d.bytes.data()),
                                                   d.bytes.size(), kept));
        EXPECT_EQ(kept.destination, "kept");
    }
}

// One option read and set: a value with spaces or quotes is quoted so that CUPS reads it back whole, an empty
// value takes the option out, and the other options stay.
TEST(PrintSettingsOptions, AreReadAndSetOneByOne) {
    printing::PrintSettings settings{"Queue", "copies=2 media=A4"};
    EXPECT_EQ(printing::GetPrintOption(settings, "copies"), "2");
    EXPECT_EQ(printing::GetPrintOption(settings, "media"), "A4");
    EXPECT_EQ(printing::GetPrintOption(settings, "sides"), "");
    const struct {
        const char* name;
        const char* value;
    } changes[] = {{"copies", "3"}, {"job-name", "Mr \"O'Neil\" \\ 2"}, {"media", ""}, {"sides", "one-sided"}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        printing::SetPrintOption(settings, change.name, change.value);
        EXPECT_EQ(printing::GetPrintOption(settings, change.name), change.value);
    }
    EXPECT_EQ(printing::GetPrintOption(settings, "copies"), "3");
    EXPECT_EQ(printing::GetPrintOption(settings, "job-name"), "Mr \"O'Neil\" \\ 2");
    EXPECT_EQ(settings.options.find("media"), std::string::npos) << settings.options;
    EXPECT_EQ(settings.destination, "Queue");
}

// Headless nobody answers a dialog: the print goes on with the settings as they are. An installed presenter's
// choice becomes the settings; its cancel leaves them as they were.
TEST(PrintDialog, HeadlessGoesOnAsSetAndAPresentersChoiceIsTaken) {
    printing::PrintSettings settings{"Queue", "copies=2"};
    EXPECT_TRUE(printing::PosePrintDialog("Page", settings));
    EXPECT_EQ(settings.options, "copies=2");

    struct Chooser final : printing::PrintDialogPresenter {
        bool run(const std::string& name, printing::PrintSettings& chosen) override {
            names.push_back(name);
            if (cancel)
                return false;
            chosen = {"Other_Queue", "copies=5"};
            return true;
        }
        bool cancel = false;
        std::vector<std::string> names;
    };
    auto chooser = std::make_shared<Chooser>();
    printing::SetPrintDialogPresenter(chooser);
    EXPECT_TRUE(printing::PosePrintDialog("Page", settings));
    EXPECT_EQ(settings.destination, "Other_Queue");
    EXPECT_EQ(settings.options, "copies=5");
    chooser->cancel = true;
    EXPECT_FALSE(printing::PosePrintDialog("Page", settings));
    EXPECT_EQ(settings.destination, "Other_Queue");
    printing::SetPrintDialogPresenter(nullptr);
    EXPECT_EQ(chooser->names, (std::vector<std::string>{"Page", "Page"}));
}

class SystemPrinter : public testing::Test {
protected:
    void SetUp() override {
        fServer = std::make_unique<PrivateCupsServer>(fTemp.path() / "cups", "Test_Printer");
        if (!fServer->Running())
            GTEST_SKIP() << "no private CUPS server: " << fServer->Why();
    }
    TempFolder fTemp;
    std::unique_ptr<PrivateCupsServer> fServer;
};

TEST_F(SystemPrinter, TheDefaultQueueOffersItsPageAndPrintsAFileWhole) {
    printing::PrinterPage page;
    std::string why;
    ASSERT_TRUE(printing::GetPrinterPage({}, 300, page, &why)) << why;
    EXPECT_EQ(page.destination, "Test_Printer");
    EXPECT_EQ(page.resolution, 300);
    // A raw queue tells no media: US Letter without margins.
    EXPECT_EQ(page.width, 2550);
    EXPECT_EQ(page.height, 3300);

    const fs::path file = fTemp.path() / "page.png";
    const std::string content = "\x89PNG\r\n\x1a\n page bytes";
    std::ofstream(file, std::ios::binary) << content;
    const int job = printing::PrintFile({"Test_Printer", "copies=1"}, file, "image/png", "Nelv Page", &why);
    ASSERT_GT(job, 0) << why;
    ASSERT_TRUE(fServer->WaitForJobFile(job, 10s)) << "see " << (fTemp.path() / "cups/log/error_log");
    std::ifstream in(fServer->JobFile(job), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
}

// The page follows the media the settings name (the queue tells none: the PWG table's size, no margins) and turns
// across the paper for landscape; the job reaches the printer with the settings' options.
TEST_F(SystemPrinter, ThePageFollowsTheChosenMediaAndOrientation) {
    const struct {
        const char* what;
        const char* options;
        long width, height;
    } cases[] = {{"A4", "media=A4", 2480, 3507},
                 {"A4 by its PWG name", "media=iso_a4_210x297mm", 2480, 3507},
                 {"A5 landscape", "media=A5 orientation-requested=4", 2480, 1748},
                 {"unknown media: the default", "media=Napkin", 2550, 3300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printing::PrinterPage page;
        std::string why;
        ASSERT_TRUE(printing::GetPrinterPage({"Test_Printer", c.options}, 300, page, &why)) << why;
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
    }
    const fs::path file = fTemp.path() / "page.png";
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::string why;
    const int job = printing::PrintFile({"Test_Printer", "copies=2 media=A4"}, file, "image/png", "Nelv Page", &why);
    ASSERT_GT(job, 0) << why;
    ASSERT_TRUE(fServer->WaitForJobFile(job, 10s));
    const std::string options = fServer->JobOptions(job);
    EXPECT_EQ(options.rfind("copies=2 ", 0), 0u) << options;
    EXPECT_NE(options.find("media=A4"), std::string::npos) << options;
}

TEST_F(SystemPrinter, AQueueThatDoesNotExistIsRefusedWithWhy) {
    printing::PrinterPage page;
    std::string why;
    EXPECT_FALSE(printing::GetPrinterPage({"No_Such_Queue", ""}, 300, page, &why));
    EXPECT_NE(why.find("No_Such_Queue"), std::string::npos) << why;
    const fs::path file = fTemp.path() / "page.png";
    std::ofstream(file) << "x";
    why.clear();
    EXPECT_EQ(printing::PrintFile({"No_Such_Queue", ""}, file, "image/png", "Nelv Page", &why), 0);
    EXPECT_FALSE(why.empty());
}

} // namespace
