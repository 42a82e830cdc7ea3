// The order summary on a real X display (Xvfb) through the display presenter: the student's two pictures with
// their orders and the totals; a real click on a picture's Change Order poses the quantity window, two clicks on a
// package's button and OK change the order, which is saved and shown with the new totals; Print All Orders prints
// both orders through the print road; Print Summary prints the summary as a page on the system printer (a private
// CUPS server), whose page image is kept beside the screenshots. A screenshot of each state goes to the test's
// output folder. Skips where Xvfb or xdotool is missing.
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/PrivateCupsServer.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/app/OrderSummaryWindow.h"
#include "station/app/StationPrintCall.h"
#include "station/app/tests/display/StationWindowDisplayTest.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using stationdisplay::kDriver;

// An input list that takes every file.
class TAnyFileList : public TNELVFileHandler {
public:
    bool IsValidFile(TFile*) override { return true; }
};

class OrderSummaryOnTheDisplay : public stationdisplay::StationWindowDisplayTest {
protected:
    OrderSummaryOnTheDisplay() : StationWindowDisplayTest("com.nelv.tests.ordersummary") {}

    void SetUp() override {
        StationWindowDisplayTest::SetUp();
        if (IsSkipped())
            return;
        StorePackages();
        CustomerOrderFields fields = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
        fields.showAllPictures = 0;
        fields.salesTax = 8.0f;
        fields.shipping = 3.0f;
        SetCustomerOrderFields(*getMyCustomerOrderPrefs(), fields);
        // The student's pictures, in a started sitting.
        auto* list = new TAnyFileList;
        delete setCurrentInputHandler(list);
        const fs::path folder = fTemp.path() / "pictures";
        fs::create_directories(folder);
        SInt16 volume = 0;
        SInt32 id = 0;
        ASSERT_TRUE(files::FolderID(folder, &volume, &id));
        for (const char* name : {"LEE_0001.JPG", "LEE_0002.JPG"}) {
            testing_support::WriteBytes(folder / name, testing_support::EncodeGrayJPEG(48, 32));
            FSSpec spec{};
            ASSERT_EQ(FSMakeFSSpec(volume, id, CStr255_AC(name), &spec), noErr);
            ASSERT_TRUE(list->AddFileToList(spec));
        }
        list->SetStartSitting(true);
        Order(1, {1, 0});
        Order(2, {0, 2});
        SetStationPrintCall([this](const StationPrintRequest& request) {
            printed.push_back(request.imageNumber);
            return SInt16(0);
        });
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        SetStationPrintCall(nullptr);
        delete setCurrentInputHandler(nullptr);
        StationWindowDisplayTest::TearDown();
    }

    static FSSpec SpecOf(SInt16 i) {
        FSSpec spec{};
        getCurrentInputHandler()->ImageAt(i)->GetFile()->GetFileSpec(spec);
        return spec;
    }
    static void Order(SInt16 i, std::array<SInt16, 2> quantities) {
        tStudentOrderStruct order{};
        for (SInt16 k = 0; k < kOrderEntries; ++k)
            order.entries[k] = {SInt16(k + 1), SInt16(k < 2 ? quantities[size_t(k)] : 0)};
        ASSERT_TRUE(writeStudentOrderFile(SpecOf(i), &order));
    }
    static std::string Shown(TView* view, IDType id) {
        auto* text = dynamic_cast<TStaticText*>(view->FindSubView(id));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    }

    std::vector<SInt16> printed;
};

TEST_F(OrderSummaryOnTheDisplay, AnOrderChangedInTheSummaryIsSavedAndEveryOrderPrints) {
    PrivateCupsServer printer(fTemp.path() / "cups", "Summary_Printer");
    bool done = false;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    fApp->PostCommand(new TWhileModal(
        [&] {
            auto* summary = dynamic_cast<TOrderSummaryWindow*>(gApplication->GetModalWindow());
            if (summary == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*summary)))
                return false;
            // 4.25 and 2 x 12.50: 29.25, tax 2.34, shipping 3.00, total 34.59.
            EXPECT_EQ(Shown(summary, FOUR_CHAR_CODE("ttlp")), "29.25");
            EXPECT_EQ(Shown(summary, FOUR_CHAR_CODE("stax")), "2.34");
            EXPECT_EQ(Shown(summary, FOUR_CHAR_CODE("tota")), "34.59");
            Photograph("station-order-summary-1-shown.png");

            // The quantity window: Wallet Set's button twice, then OK.
            bool changed = false;
            gApplication->PostCommand(new TWhileModal(
                [&] {
                    TWindow* quantities = gApplication->GetModalWindow();
                    if (quantities == nullptr || quantities == summary ||
                        !displaytest::ShownOnDisplay(fPresenter->GetWidget(*quantities)))
                        return false;
                    Photograph("station-order-summary-2-quantities.png");
                    EXPECT_TRUE(Click(quantities, PackageItemID(kPackageButtonFamily, 2)));
                    EXPECT_TRUE(Click(quantities, PackageItemID(kPackageButtonFamily, 2)));
                    EXPECT_TRUE(Click(quantities, FOUR_CHAR_CODE("ok  ")));
                    changed = true;
                    return true;
                },
                limit));
            TOrderView* first = summary->OrderViewOf(1);
            EXPECT_NE(first, nullptr);
            if (first != nullptr) {
                EXPECT_TRUE(Click(first, FOUR_CHAR_CODE("edit")));
            }
            EXPECT_TRUE(kDriver.ServeUntil([&] { return changed && gApplication->GetModalWindow() == summary; }));
            tStudentOrderStruct saved{};
            EXPECT_TRUE(readStudentOrderFile(SpecOf(1), &saved));
            EXPECT_EQ(saved.entries[1].quantity, 2) << "saved with the school window closed";
            // 4.25 + 2 x 12.50 and 2 x 12.50: 54.25, tax 4.34, total 61.59.
            EXPECT_TRUE(kDriver.ServeUntil([&] { return Shown(summary, FOUR_CHAR_CODE("ttlp")) == "54.25"; }));
            EXPECT_EQ(Shown(summary, FOUR_CHAR_CODE("tota")), "61.59");
            Photograph("station-order-summary-3-changed.png");

            EXPECT_TRUE(Click(summary, FOUR_CHAR_CODE("pral")));
            EXPECT_TRUE(kDriver.ServeUntil([&] { return printed.size() == 2; }));
            if (printer.Running()) {
                // One page: the two blocks and the totals, 4.25 + 2 x 12.50 and 2 x 12.50.
                EXPECT_TRUE(Click(summary, FOUR_CHAR_CODE("summ")));
                EXPECT_TRUE(kDriver.ServeUntil([&] { return printer.WaitForJobFile(1, 0ms); }));
                EXPECT_EQ(Shown(summary->GetPrintableCopy(), FOUR_CHAR_CODE("tota")), "61.59");
                imaging::ImageFileInfo info;
                EXPECT_EQ(imaging::ReadImageFileInfo(printer.JobFile(1), &info), noErr);
                EXPECT_EQ(info.width, 612);
                EXPECT_EQ(info.height, 792);
                std::error_code ignored;
                fs::copy_file(printer.JobFile(1), kOutput / "station-order-summary-4-printed-page.png",
                              fs::copy_options::overwrite_existing, ignored);
                EXPECT_FALSE(printer.WaitForJobFile(2, 300ms)) << "one page";
            } else {
                std::fprintf(stderr, "Print Summary not tried: %s\n", printer.Why().c_str());
            }
            EXPECT_TRUE(Click(summary, FOUR_CHAR_CODE("ok  ")));
            done = true;
            return true;
        },
        limit));
    fApp->DoMenuCommand(cOrderSummary);
    EXPECT_TRUE(done);
    EXPECT_EQ(printed, (std::vector<SInt16>{1, 2}));
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
}

} // namespace
