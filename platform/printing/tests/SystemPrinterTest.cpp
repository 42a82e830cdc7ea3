// The system printer against a CUPS server of the test's own (a raw queue whose printer keeps each job's document):
// the settings record's stored form, the page a queue offers, a printed file arriving whole, and the refusals.
#include "platform/printing/SystemPrinter.h"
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
