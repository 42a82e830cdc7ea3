// The framework's printing of a view: pages cut from the view's print extent by the printable area less the
// margins, each page's part of the view tree drawn into a page image wherever the view lies in its window, and the
// pages printed one job each on the system printer (a private CUPS server), through the print dialog for cPrint.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TStdPrintHandler.h"
#include "platform/printing/PrintDialog.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/PrivateCupsServer.h"
#include "platform/testing/TempFolder.h"

#include <array>
#include <chrono>

namespace {

using namespace std::chrono_literals;
using PageColour = std::array<UInt8, 3>;

constexpr PageColour kPageWhite{255, 255, 255};
constexpr PageColour kPageRed{255, 0, 0};
constexpr PageColour kPageBlue{0, 0, 255};

// A view that fills its extent with one colour.
class TPrintedFillView : public TView {
public:
    explicit TPrintedFillView(const PageColour& colour) : fPageColour(colour) {}
    TPrintedFillView* Clone() const override { return new TPrintedFillView(*this); }
    void Draw(const CLongRect_AC&) override {
        CLongRect_AC extent;
        GetExtent(extent);
        const RGBColor colour{UInt16(fPageColour[0] * 257), UInt16(fPageColour[1] * 257), UInt16(fPageColour[2] * 257)};
        RGBForeColor(&colour);
        const Rect box = ViewToQD(extent);
        PaintRect(&box);
    }

private:
    PageColour fPageColour;
};

TView* addPrintedView(TView* holder, TView* view, const CLongRect_AC& frame) {
    view->SetFrame(frame, false);
    holder->AddSubView(view);
    return view;
}

PageColour printedPixel(GWorldPtr image, int h, int v) {
    const UInt32 p = qdtest::PixelAt(image, h, v);
    return {PixelRed(p), PixelGreen(p), PixelBlue(p)};
}

class PrintHandlerDialog final : public printing::PrintDialogPresenter {
public:
    bool run(const std::string& name, printing::PrintSettings& settings) override {
        names.push_back(name);
        if (cancel)
            return false;
        settings = choice;
        return true;
    }
    bool cancel = false;
    printing::PrintSettings choice;
    std::vector<std::string> names;
};

class PrintHandlerTest : public MacAppTest {
protected:
    PrintHandlerTest() {
        // A window that shows none of the printed view, which lies far outside it.
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(50, 50, 450, 350), false);
        fWindow->SetTitle(CStr255_AC("Summary"));
        fPrinted = addPrintedView(fWindow, new TView, CLongRect_AC(3000, 3000, 3400, 4000));
        addPrintedView(fPrinted, new TPrintedFillView(kPageRed), CLongRect_AC(10, 10, 110, 60));
        // Across the first page's foot: its rows below the page's interior print on the second page.
        addPrintedView(fPrinted, new TPrintedFillView(kPageBlue), CLongRect_AC(200, 740, 300, 770));
        addPrintedView(fPrinted, new TPrintedFillView(kPageRed), CLongRect_AC(0, 800, 50, 850));
        fWindow->Open();
        fHandler = new TStdPrintHandler(nullptr, fPrinted);
        // No such printer: the framework's page, US Letter in points.
        fHandler->SetPrintInfo({"No_Such_Queue", ""});
        fHandler->InstallMargins(CLongRect_AC(10, 20, 10, 20));
        fDialog = std::make_shared<PrintHandlerDialog>();
        printing::SetPrintDialogPresenter(fDialog);
    }
    ~PrintHandlerTest() override { printing::SetPrintDialogPresenter(nullptr); }

    TWindow* fWindow = nullptr;
    TView* fPrinted = nullptr;
    TStdPrintHandler* fHandler = nullptr;
    std::shared_ptr<PrintHandlerDialog> fDialog;
    TempFolder fTemp;
};

TEST_F(PrintHandlerTest, TheViewIsCutIntoPagesOfThePrintableAreaLessTheMargins) {
    EXPECT_EQ(GetStdPrintHandlerOf(fPrinted), fHandler) << "a behaviour of the view it prints";
    EXPECT_EQ(fHandler->GetInkRect(), CLongRect_AC(0, 0, 612, 792));
    EXPECT_EQ(fHandler->GetPageInterior(), CLongRect_AC(10, 20, 602, 772));
    ASSERT_EQ(fHandler->GetPageCount(), 2);
    EXPECT_EQ(fHandler->GetPageArea(1), CLongRect_AC(0, 0, 400, 752));
    EXPECT_EQ(fHandler->GetPageArea(2), CLongRect_AC(0, 752, 400, 1000));
    EXPECT_TRUE(fHandler->GetPageArea(3).IsEmpty());
    EXPECT_EQ(fHandler->GetDocName(), "Summary");

    // Wider than a page: each row is cut across as well.
    fHandler->InstallMargins(CLongRect_AC(0, 0, 312, 0));
    ASSERT_EQ(fHandler->GetPageCount(), 4);
    EXPECT_EQ(fHandler->GetPageArea(2), CLongRect_AC(300, 0, 400, 792));
    EXPECT_EQ(fHandler->GetPageArea(3), CLongRect_AC(0, 792, 300, 1000));
}

// Each page image holds its part of the view inside the margins, white elsewhere, written and read back as a PNG;
// the window's own image is left as it was.
TEST_F(PrintHandlerTest, APageImageHoldsItsPartOfTheViewTree) {
    fApp->PollEvent(false);
    const UInt32 windowPixel = qdtest::PixelAt(fWindow->GetOffscreen(), 20, 20);
    struct Probe {
        long page;
        int h, v;
        PageColour colour;
    } probes[] = {
        {1, 10 + 10, 20 + 10, kPageRed},        // the first block's top-left
        {1, 10 + 109, 20 + 59, kPageRed},       // its bottom-right
        {1, 10 + 110, 20 + 10, kPageWhite},     // just right of it
        {1, 9, 25, kPageWhite},                 // the left margin
        {1, 10 + 250, 20 + 745, kPageBlue},     // the part of the crossing block on the first page
        {1, 10 + 250, 773, kPageWhite},         // the bottom margin stays clear
        {2, 10 + 250, 20 + 0, kPageBlue},       // the rest of it, at the second page's top
        {2, 10 + 250, 20 + 17, kPageBlue},      // its last row (770 - 752 = 18 rows)
        {2, 10 + 250, 20 + 18, kPageWhite},     //
        {2, 10 + 25, 20 + 800 - 752, kPageRed}, // the block below it
        {2, 10 + 25, 20 + 850 - 752, kPageWhite},
    };
    for (long page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        GWorldPtr image = fHandler->DrawPage(page);
        ASSERT_NE(image, nullptr);
        const std::filesystem::path png = fTemp.path() / ("page-" + std::to_string(page) + ".png");
        ASSERT_EQ(imaging::WriteImageFile(png, image, imaging::ImageFileFormat::png, {}), noErr);
        DisposeGWorld(image);
        imaging::ImageFileInfo info;
        ASSERT_EQ(imaging::ReadImageFileInfo(png, &info), noErr);
        ASSERT_EQ(info.width, 612);
        ASSERT_EQ(info.height, 792);
        const Rect bounds{0, 0, 792, 612};
        GWorldPtr read = nullptr;
        ASSERT_EQ(NewGWorld(&read, 32, &bounds, nullptr, nullptr, 0), noErr);
        ASSERT_EQ(imaging::DrawImageFile(png, read, &info), noErr);
        for (const Probe& probe : probes) {
            if (probe.page != page)
                continue;
            EXPECT_EQ(printedPixel(read, probe.h, probe.v), probe.colour) << probe.h << ", " << probe.v;
        }
        DisposeGWorld(read);
    }
    EXPECT_EQ(fHandler->DrawPage(3), nullptr);
    EXPECT_EQ(qdtest::PixelAt(fWindow->GetOffscreen(), 20, 20), windowPixel);
    EXPECT_FALSE(TView::IsDrawingIntoPage());
}

// The print commands reach the handler through the view; cPrintOne prints as the settings stand, cPrint asks the
// print dialog first and prints on its choice; a cancelled dialog prints nothing. One job a page.
TEST_F(PrintHandlerTest, ThePrintCommandsPrintEveryPageOnTheSystemPrinter) {
    PrivateCupsServer server(fTemp.path() / "cups", "Framework_Printer");
    if (!server.Running())
        GTEST_SKIP() << "no private CUPS server: " << server.Why();
    fHandler->SetPrintInfo({"Framework_Printer", ""});
    fDialog->cancel = true;
    fPrinted->HandleMenuCommand(cPrint);
    EXPECT_EQ(fDialog->names, std::vector<std::string>{"Summary"});
    EXPECT_FALSE(server.WaitForJobFile(1, 300ms)) << "a cancelled dialog prints nothing";

    fPrinted->HandleMenuCommand(cPrintOne);
    EXPECT_EQ(fDialog->names.size(), 1u) << "one copy goes without the dialog";
    ASSERT_TRUE(server.WaitForJobFile(1, 10s)) << fHandler->LastFailure();
    ASSERT_TRUE(server.WaitForJobFile(2, 10s)) << "the second page";
    imaging::ImageFileInfo info;
    ASSERT_EQ(imaging::ReadImageFileInfo(server.JobFile(2), &info), noErr);
    EXPECT_EQ(info.width, 612);
    EXPECT_EQ(info.height, 792);
    const Rect bounds{0, 0, 792, 612};
    GWorldPtr read = nullptr;
    ASSERT_EQ(NewGWorld(&read, 32, &bounds, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(imaging::DrawImageFile(server.JobFile(2), read, &info), noErr);
    EXPECT_EQ(printedPixel(read, 10 + 250, 20 + 5), kPageBlue);
    EXPECT_EQ(printedPixel(read, 10 + 25, 20 + 60), kPageRed);
    DisposeGWorld(read);

    fDialog->cancel = false;
    fDialog->choice = {"Framework_Printer", "copies=2"};
    EXPECT_TRUE(fHandler->Print(cPrint));
    EXPECT_EQ(fHandler->GetPrintInfo().options, "copies=2") << "the dialog's choice is kept";
    ASSERT_TRUE(server.WaitForJobFile(4, 10s));
    EXPECT_EQ(server.JobOptions(3).rfind("copies=2", 0), 0u) << server.JobOptions(3);

    fHandler->SetPrintInfo({"No_Such_Queue", ""});
    EXPECT_FALSE(fHandler->Print(cPrintOne));
    EXPECT_FALSE(fHandler->LastFailure().empty());
}

} // namespace
