// The order summary of a student in the running station: which pictures it shows (the school window's student
// only, SMITH not taking SMITHSON's), the prices, tax and totals against amounts the test computes, an order changed
// from the summary written whether or not the school window is open, and every order printed through the print
// road in order mode.
#include "platform/macapp/TEditText.h"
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

#include <cstdio>
#include <cstring>

namespace {

struct Priced {
    const char* name;
    Float32 price;
};
constexpr Priced kPackages[] = {{"Sheet", 4.25f}, {"Wallets", 12.5f}, {"Frame", 19.99f}};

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

} // namespace
