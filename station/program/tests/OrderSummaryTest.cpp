// The order summary of a student in the running station: which pictures it shows (the school window's student
// only, SMITH not taking SMITHSON's), the prices, tax and totals against amounts the test computes, an order changed
// from the summary written whether or not the school window is open, and every order printed through the print
// road in order mode; the summary printed as pages of its printable copy, on the system printer.
#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TStdPrintHandler.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/PrivateCupsServer.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/app/OrderSummaryWindow.h"
#include "station/app/StationPrintCall.h"
#include "station/input/TImageFileObject.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/program/tests/StationTestFixture.h"
#include "widgets/TMyProgressIndicator.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

struct Priced {
    const char* name;
    Float32 price;
};
constexpr Priced kPackages[] = {{"Sheet", 4.25f}, {"Wallets", 12.5f}, {"Frame", 19.99f}};

// The pixels of the rectangle (left, top, right, bottom) of the image that are not white.
long InkIn(GWorldPtr image, int left, int top, int right, int bottom) {
    long ink = 0;
    for (int v = top; v < bottom; ++v)
        for (int h = left; h < right; ++h)
            if (const UInt32 p = qdtest::PixelAt(image, h, v);
                PixelRed(p) != 0xFF || PixelGreen(p) != 0xFF || PixelBlue(p) != 0xFF)
                ++ink;
    return ink;
}

bool IsRed(GWorldPtr image, int h, int v) {
    const UInt32 p = qdtest::PixelAt(image, h, v);
    return PixelRed(p) == 0xFF && PixelGreen(p) == 0 && PixelBlue(p) == 0;
}

// Rounded to cents only for showing, as the summary shows amounts.
std::string Cents(Float32 value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

class OrderSummary : public StationStartUp {
protected:
    ~OrderSummary() override { SetStationPrintCall(nullptr); }

    // The station with the pictures of these names in its list, the packages stored, the tax and shipping set.
    TNELVFileHandler* StartWith(const std::vector<std::string>& names, Float32 tax, Float32 shipping) {
        StartUp();
        TNELVFileHandler* handler = getCurrentInputHandler();
        EXPECT_NE(handler, nullptr);
        AddPictures(names);
        SInt16 n = 0;
        for (const Priced& p : kPackages) {
            tPrintPackage package;
            std::memset(static_cast<void*>(&package), 0, sizeof package);
            package.name[0] = UInt8(std::strlen(p.name));
            std::memcpy(package.name + 1, p.name, package.name[0]);
            package.price = p.price;
            EXPECT_TRUE(writePackage(package, ++n, true));
        }
        CustomerOrderFields fields = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
        fields.showAllPictures = 0;
        fields.salesTax = tax;
        fields.shipping = shipping;
        SetCustomerOrderFields(*getMyCustomerOrderPrefs(), fields);
        SetStationPrintCall([this](const StationPrintRequest& request) {
            printed.push_back(
                {request.what, request.imageNumber, request.order != nullptr ? *request.order : tStudentOrderStruct{}});
            return SInt16(0);
        });
        return handler;
    }
    static FSSpec SpecOf(TNELVFileHandler* handler, SInt16 i) {
        FSSpec spec{};
        handler->ImageAt(i)->GetFile()->GetFileSpec(spec);
        return spec;
    }
    // Writes the picture's order: quantities of packages 1, 2 and 3.
    static void Order(TNELVFileHandler* handler, SInt16 i, std::array<SInt16, 3> quantities) {
        tStudentOrderStruct order{};
        for (SInt16 k = 0; k < kOrderEntries; ++k)
            order.entries[k] = {SInt16(k + 1), SInt16(k < 3 ? quantities[size_t(k)] : 0)};
        ASSERT_TRUE(writeStudentOrderFile(SpecOf(handler, i), &order));
    }
    // The school window showing the picture.
    static TSchoolPhotographyView* SchoolAt(TNELVFileHandler* handler, SInt16 i) {
        openSchoolPhotographyWindow();
        TSchoolPhotographyView* school = openSchoolPhotographyView();
        EXPECT_NE(school, nullptr);
        if (school != nullptr)
            school->BeginPreview(handler->ImageAt(i));
        return school;
    }
    static std::string Shown(TView* view, const char (&id)[5]) {
        auto* text = dynamic_cast<TStaticText*>(view->FindSubView(ID(id)));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    }
    TOrderSummaryWindow* OpenSummary() {
        auto* summary =
            dynamic_cast<TOrderSummaryWindow*>(gViewServer->NewTemplateWindow(kOrderSummaryWindowView, nullptr));
        EXPECT_NE(summary, nullptr);
        return summary;
    }

    struct Printed {
        SInt16 what, image;
        tStudentOrderStruct order;
    };
    std::vector<Printed> printed;
};

TEST_F(OrderSummary, AmountsAreComputedInSinglePrecisionAndRoundedOnlyWhenShown) {
    StartUp(); // the station's number formats
    struct Case {
        Float32 subtotal, tax, shipping;
    } cases[] = {{10.0f, 7.25f, 0.0f}, {0.0f, 0.0f, 0.0f}, {123.45f, 8.5f, 4.95f}, {59.97f, 6.0f, 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtotal);
        const Float32 tax = (c.tax / 100.0f) * c.subtotal;
        const OrderSummaryTexts shown = OrderSummaryAmounts(c.subtotal, c.tax, c.shipping);
        EXPECT_EQ(shown.subtotal.ToString(), Cents(c.subtotal));
        EXPECT_EQ(shown.tax.ToString(), Cents(tax));
        EXPECT_EQ(shown.taxLabel.ToString(), "Sales Tax " + Cents(c.tax) + "%:");
        EXPECT_EQ(shown.shipping.ToString(), Cents(c.shipping));
        EXPECT_EQ(shown.total.ToString(), Cents(c.subtotal + (c.shipping + tax)));
    }
    // The known case: a tax of 0.72499996 shows as 0.72, the total of 10.725 as 10.73.
    const OrderSummaryTexts known = OrderSummaryAmounts(10.0f, 7.25f, 0.0f);
    EXPECT_EQ(known.tax.ToString(), "0.72");
    EXPECT_EQ(known.total.ToString(), "10.73");
}

TEST_F(OrderSummary, ItShowsTheSchoolWindowsStudentOnlyAndHisTotals) {
    TNELVFileHandler* handler = StartWith(
        {"SMITH_0001.JPG", "SMITH_0002.JPG", "SMITHSON_0003.JPG", "SMITH.JPG", "JONES_0005.JPG"}, 7.25f, 2.5f);
    ASSERT_NE(handler, nullptr);
    Order(handler, 1, {2, 0, 1});
    Order(handler, 2, {0, 3, 0});
    Order(handler, 3, {5, 5, 5});
    Order(handler, 5, {1, 0, 0});
    SchoolAt(handler, 1);
    struct Case {
        const char* name;
        bool student;
    } cases[] = {{"SMITH_0001.jpg", true},     {"smith_0009.JPG", true}, {"SMITH.JPG", true},
                 {"SMITHSON_0002.jpg", false}, {"SMIT_0001.jpg", false}, {"JONES_0005.JPG", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TOrderSummaryWindow::IsCurrentStudent(CStr255_AC(c.name)), c.student) << c.name;

    TOrderSummaryWindow* summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    // SMITH.JPG has no order and pictures without orders are not shown; SMITHSON and JONES are others.
    for (SInt16 i = 1; i <= 5; ++i)
        EXPECT_EQ(summary->OrderViewOf(i) != nullptr, i == 1 || i == 2) << i;
    const Float32 first = 2 * 4.25f + 1 * 19.99f;
    const Float32 second = 3 * 12.5f;
    EXPECT_EQ(Shown(summary->OrderViewOf(1), "subt"), Cents(first));
    EXPECT_EQ(Shown(summary->OrderViewOf(2), "subt"), Cents(second));
    const Float32 subtotal = first + second;
    const Float32 tax = (7.25f / 100.0f) * subtotal;
    EXPECT_EQ(Shown(summary, "ttlp"), Cents(subtotal));
    EXPECT_EQ(Shown(summary, "stax"), Cents(tax));
    EXPECT_EQ(Shown(summary, "taxs"), "Sales Tax 7.25%:");
    EXPECT_EQ(Shown(summary, "shah"), "2.50");
    EXPECT_EQ(Shown(summary, "tota"), Cents(subtotal + (2.5f + tax)));
    // The lines of the first picture: name, quantity, price and line total.
    auto* grid = dynamic_cast<TOrderListView*>(summary->OrderViewOf(1)->FindSubView(ID("grid")));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->LineCount(), 2);
    const char* lines[2][4] = {{"Sheet", "2", "4.25", "8.50"}, {"Frame", "1", "19.99", "19.99"}};
    for (SInt16 row = 1; row <= 2; ++row)
        for (SInt16 column = 1; column <= 4; ++column) {
            CStr255_AC text;
            grid->GetText(GridCell(column, row), text);
            EXPECT_EQ(text.ToString(), lines[row - 1][column - 1]) << row << "," << column;
        }
    summary->SetFreeOnClosing(true);
    summary->Close();

    // With the setting to show pictures without orders, SMITH.JPG is shown with nothing to pay.
    CustomerOrderFields fields = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
    fields.showAllPictures = 1;
    SetCustomerOrderFields(*getMyCustomerOrderPrefs(), fields);
    summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->OrderViewOf(4), nullptr);
    EXPECT_EQ(Shown(summary->OrderViewOf(4), "subt"), "0.00");
    summary->SetFreeOnClosing(true);
    summary->Close();
}

// An order changed from the summary is the picture's order file even with the school window closed, and the
// totals follow; printing all orders prints each shown picture's order, in list order, through the print road,
// the thumbnail-bar removal off for the run with a message and on again after.
TEST_F(OrderSummary, AChangedOrderIsSavedWithTheSchoolWindowClosedAndAllOrdersPrint) {
    TNELVFileHandler* handler = StartWith({"LEE_0001.JPG", "LEE_0002.JPG"}, 0.0f, 0.0f);
    ASSERT_NE(handler, nullptr);
    Order(handler, 1, {1, 0, 0});
    Order(handler, 2, {0, 0, 2});
    // Inside a started sitting every picture of the list is the student's.
    handler->SetStartSitting(true);
    ASSERT_EQ(openSchoolPhotographyView(), nullptr) << "the school window is closed";
    TOrderSummaryWindow* summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->OrderViewOf(1), nullptr);
    ASSERT_NE(summary->OrderViewOf(2), nullptr);
    EXPECT_EQ(Shown(summary, "ttlp"), Cents(4.25f + 2 * 19.99f));

    // In the quantity window: package 2 to 4 for the first picture, OK.
    bool answered = false;
    gApplication->PostCommand(new TWhileModal(
        [&] {
            TWindow* quantities = gApplication->GetModalWindow();
            if (quantities == nullptr)
                return false;
            auto* field = dynamic_cast<TNumberText*>(quantities->FindSubView(PackageItemID(kPackageQuantityFamily, 2)));
            EXPECT_NE(field, nullptr);
            if (field != nullptr)
                field->SetValue(4, false);
            answered = true;
            quantities->Dismiss(FOUR_CHAR_CODE("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(10)));
    summary->OrderViewOf(1)->DoEvent(mButtonHit, summary->OrderViewOf(1)->FindSubView(ID("edit")), nullptr);
    ASSERT_TRUE(answered);
    tStudentOrderStruct saved{};
    ASSERT_TRUE(readStudentOrderFile(SpecOf(handler, 1), &saved));
    EXPECT_EQ(saved.entries[0].quantity, 1);
    EXPECT_EQ(saved.entries[1].quantity, 4);
    EXPECT_EQ(Shown(summary->OrderViewOf(1), "subt"), Cents(4.25f + 4 * 12.5f));
    EXPECT_EQ(Shown(summary, "ttlp"), Cents(4.25f + 4 * 12.5f + 2 * 19.99f));

    getMyPrintingPrefs()->removePrinted = 1;
    fAlerts->clear();
    summary->DoEvent(mButtonHit, summary->FindSubView(ID("pral")), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"Printed Images will not be removed from the thumbnail bar!"});
    EXPECT_EQ(getMyPrintingPrefs()->removePrinted, 1);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].what, cPrint_Order);
    EXPECT_EQ(printed[0].image, 1);
    EXPECT_EQ(printed[0].order.entries[1].quantity, 4);
    EXPECT_EQ(printed[1].image, 2);
    EXPECT_EQ(printed[1].order.entries[2].quantity, 2);
    summary->SetFreeOnClosing(true);
    summary->Close();
}

// What the summary shows in the progress window while it gathers the orders.
class SummaryProgress : public TMyProgressIndicator {
public:
    void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32) override {
        events.push_back("start " + std::to_string(max) + " " + std::to_string(windowID) + " " + title.ToString());
    }
    bool Continue(long count) override {
        advanced += count;
        return false;
    }
    void Stop() override { events.push_back("stop"); }
    std::vector<std::string> events;
    long advanced = 0;
};

// The orders are gathered under the progress window "Getting Orders…" (view 9007): one step for every picture of
// the list, shown or not, for the window's blocks and again for the printable copy's; a change of an order later
// rebuilds the copy without opening it again.
TEST_F(OrderSummary, TheOrdersAreGatheredUnderTheProgressWindow) {
    TNELVFileHandler* handler = StartWith({"ANN_0001.JPG", "ANN_0002.JPG", "BOB_0003.JPG"}, 0.0f, 0.0f);
    ASSERT_NE(handler, nullptr);
    Order(handler, 1, {1, 0, 0});
    SchoolAt(handler, 1);
    SummaryProgress progress;
    TMyProgressIndicator* kept = gProgressIndicator;
    gProgressIndicator = &progress;
    TOrderSummaryWindow* summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"start 6 9007 Getting Orders\xC9", "stop"}));
    EXPECT_EQ(progress.advanced, 6);
    summary->Reset();
    EXPECT_EQ(progress.advanced, 6);
    gProgressIndicator = kept;
    summary->SetFreeOnClosing(true);
    summary->Close();
}

// The summary's printable copy lies in the window out of sight: its blocks one below the other, a block that would
// reach past a page's foot moved to the next page's top, a block of nine lines grown by a line, the totals below the
// last block. Printed ('summ', one copy without the dialog), each page is one job whose picture is the page image:
// the picture of the first block, the order lines and the totals where the layout puts them, white between.
TEST_F(OrderSummary, TheSummaryPrintsAsPagesOfItsPrintableCopy) {
    using namespace std::chrono_literals;
    // The private server's queue tells no media: US Letter without margins, 612 x 792 points.
    PrivateCupsServer server(fTemp.path() / "cups", "Summary_Printer");
    if (!server.Running())
        GTEST_SKIP() << "no private CUPS server: " << server.Why();
    TNELVFileHandler* handler =
        StartWith({"KIM_0001.JPG", "KIM_0002.JPG", "KIM_0003.JPG", "KIM_0004.JPG", "KIM_0005.JPG"}, 10.0f, 1.0f);
    ASSERT_NE(handler, nullptr);
    handler->SetStartSitting(true);
    for (SInt16 n = 4; n <= 9; ++n) {
        tPrintPackage package;
        std::memset(static_cast<void*>(&package), 0, sizeof package);
        package.name[0] = 1;
        package.name[1] = UInt8('A' + n);
        package.price = 1.0f;
        ASSERT_TRUE(writePackage(package, n, true));
    }
    for (SInt16 i = 1; i <= 4; ++i)
        Order(handler, i, {1, 0, 0});
    tStudentOrderStruct nine{};
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        nine.entries[k] = {SInt16(k + 1), SInt16(k < 9 ? 1 : 0)};
    ASSERT_TRUE(writeStudentOrderFile(SpecOf(handler, 5), &nine));
    // The first picture in red, the size of a block's picture.
    const Rect pictureBounds{0, 0, 130, 120};
    GWorldPtr red = myNewGWorld(&pictureBounds);
    ASSERT_NE(red, nullptr);
    for (int v = 0; v < 130; ++v)
        for (int h = 0; h < 120; ++h)
            qdtest::PixelAt(red, h, v) = ARGBPixel(0xFF, 0xFF, 0, 0);
    handler->ImageAt(1)->SetOffscreen(red);

    TOrderSummaryWindow* summary = OpenSummary();
    ASSERT_NE(summary, nullptr);
    TView* copy = summary->GetPrintableCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIdentifier(), ID("prvw"));
    EXPECT_EQ(copy->GetLocation(), CLongPoint_AC(3000, 3000));
    TStdPrintHandler* printer = summary->GetPrintHandler();
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(printer->GetInkRect(), CLongRect_AC(0, 0, 612, 792));
    // 0, 164, 328, 492; the fifth (164 + 14 high) would end at 834 and starts page 2; the totals below it.
    const long tops[] = {0, 164, 328, 492, 792};
    for (SInt16 i = 1; i <= 5; ++i) {
        TView* block = copy->FindSubView(IDType(UInt32(ID("vw00")) + UInt32(i)));
        ASSERT_NE(block, nullptr) << i;
        EXPECT_EQ(block->GetLocation().v, tops[i - 1]) << i;
        EXPECT_EQ(block->GetSize().v, i == 5 ? 178 : 164) << i;
    }
    const Float32 subtotal = 4 * 4.25f + (4.25f + 12.5f + 19.99f + 6 * 1.0f);
    const Float32 tax = (10.0f / 100.0f) * subtotal;
    EXPECT_EQ(Shown(copy, "tota"), Cents(subtotal + (1.0f + tax)));
    EXPECT_EQ(Shown(copy, "tota"), Shown(summary, "tota"));
    ASSERT_NE(copy->FindSubView(ID("totl")), nullptr);
    EXPECT_EQ(copy->FindSubView(ID("totl"))->GetLocation().v, 970 + 6);
    EXPECT_EQ(copy->GetSize().v, 970 + 70);
    EXPECT_FALSE(copy->FindSubView(ID("pict"))->IsShown()) << "no summary picture is set";
    ASSERT_EQ(printer->GetPageCount(), 2);

    fAlerts->clear();
    summary->DoEvent(mButtonHit, summary->FindSubView(ID("summ")), nullptr);
    EXPECT_TRUE(messages().empty()) << messages().front();
    for (int job = 1; job <= 2; ++job) {
        SCOPED_TRACE(job);
        ASSERT_TRUE(server.WaitForJobFile(job, 10s));
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::ReadImageFileInfo(server.JobFile(job), &info), noErr);
        ASSERT_EQ(info.width, 612);
        ASSERT_EQ(info.height, 792);
        const Rect bounds{0, 0, 792, 612};
        GWorldPtr page = myNewGWorld(&bounds);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(imaging::DrawImageFile(server.JobFile(job), page, &info), noErr);
        if (job == 1) {
            // The first block's picture fills its place; its first order line and its subtotal are printed.
            EXPECT_TRUE(IsRed(page, 6, 6));
            EXPECT_TRUE(IsRed(page, 125, 135));
            EXPECT_EQ(InkIn(page, 127, 6, 133, 136), 0) << "nothing beside the picture";
            EXPECT_GT(InkIn(page, 134, 22, 344, 36), 20) << "the order line";
            EXPECT_GT(InkIn(page, 430, 22, 510, 38), 10) << "the subtotal";
            EXPECT_GT(InkIn(page, 134, 492 + 22, 344, 492 + 36), 20) << "the fourth block's line";
            EXPECT_EQ(InkIn(page, 0, 656, 612, 792), 0) << "the foot of the page, where the fifth block would cross";
        } else {
            EXPECT_GT(InkIn(page, 134, 22 + 8 * 14, 344, 22 + 9 * 14), 20) << "the fifth block's ninth line";
            EXPECT_GT(InkIn(page, 300 + 160, 178 + 6 + 45, 560, 178 + 6 + 59), 10) << "the total";
            EXPECT_EQ(InkIn(page, 0, 178 + 70, 612, 792), 0) << "nothing below the totals";
        }
        myDisposeGWorld(page, false);
    }
    EXPECT_FALSE(server.WaitForJobFile(3, 300ms)) << "two pages, two jobs";

    // With the summary's picture set, the blocks start below it.
    const fs::path logo = fTemp.path() / "logo.jpg";
    testing_support::WriteBytes(logo, testing_support::EncodeGrayJPEG(200, 60));
    SInt16 volume = 0;
    SInt32 folder = 0;
    ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &folder));
    FSSpec logoSpec{};
    ASSERT_EQ(FSMakeFSSpec(volume, folder, CStr255_AC("logo.jpg"), &logoSpec), noErr);
    SetCustomerOrderOverlayFile(*getMyCustomerOrderPrefs(), logoSpec);
    summary->Reset();
    EXPECT_TRUE(copy->FindSubView(ID("pict"))->IsShown());
    EXPECT_EQ(copy->FindSubView(ID("vw01"))->GetLocation().v, 175);
    GWorldPtr withPicture = printer->DrawPage(1);
    ASSERT_NE(withPicture, nullptr);
    EXPECT_GT(InkIn(withPicture, 0, 0, 560, 170), 1000) << "the summary's picture";
    EXPECT_TRUE(IsRed(withPicture, 6, 175 + 6)) << "the first block below it";
    myDisposeGWorld(withPicture, false);
    summary->SetFreeOnClosing(true);
    summary->Close();
}

} // namespace
