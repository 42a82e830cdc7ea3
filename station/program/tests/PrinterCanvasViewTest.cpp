// The station's print toolbar holds the layout editor's printer-and-canvas view in a printer tab of its own,
// through the station's wiring: it opens on the current printer and canvas with the thumbnail of the canvas's
// template, a canvas chosen in it becomes the current one (and the drag-and-drop page is built again for it), and
// showing the preview window again draws the thumbnail of the canvas as it is then. A printer without a canvas in
// use is told of as the toolbar opens.
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "station/editor/CanvasEditWindow.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/program/tests/StationTestFixture.h"

namespace {

using setupwindowstest::SetPascal;
using setupwindowstest::WriteColouredTemplate;

constexpr tPrinterType kKind = 5;
constexpr RGBColor kOrange{0xFFFF, 0x8080, 0};
constexpr RGBColor kBlue{0, 0x8080, 0xFFFF};

class PrinterCanvasViewOfTheStation : public StationStartUp {
protected:
    // Printer kind 5 in use with the canvases "Wallet" (an orange template) and "Portrait" (a blue one), the first
    // current.
    void UseTwoCanvases() {
        const fs::path templates = fApplicationFolder / ("TEMPLATES FOLDER " + kF);
        WriteColouredTemplate(templates, "Wallet Layout", kOrange);
        WriteColouredTemplate(templates, "Portrait Layout", kBlue);
        gUsePrinter[kKind] = 1;
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kKind);
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
            list[slot].inUse = 0;
        const char* names[][2] = {{"Wallet", "Wallet Layout"}, {"Portrait", "Portrait Layout"}};
        for (int slot = 0; slot < 2; ++slot) {
            initializeCanvasStruct(&list[slot]);
            list[slot].inUse = 1;
            SetPascal(list[slot].name, names[slot][0]);
            SetPascal(list[slot].templateFile.name, names[slot][1]);
        }
        setMyPrinterType(kKind);
        setMyCanvasSize(1);
        GetCurrentCanvas(kKind, 1);
    }
    // The toolbar's printer-and-canvas view, which its printer tab holds; null when there is none.
    static TOldLayoutView* PrinterCanvasView(TPreviewImageWindow& preview) {
        TWindow* toolbar = preview.GetPrintToolbar();
        auto* tabs = toolbar != nullptr ? dynamic_cast<TSmallTabbedView*>(toolbar->FindSubView(ID("tab1"))) : nullptr;
        if (tabs == nullptr || tabs->CountTabs() != kPrinterTab)
            return nullptr;
        CStr255_AC title;
        tabs->GetTabTitle(kPrinterTab, title);
        EXPECT_EQ(title.ToString(), "Printer");
        auto* view = dynamic_cast<TOldLayoutView*>(tabs->GetTabPanel(kPrinterTab));
        EXPECT_EQ(view, toolbar->FindSubView(kPrinterCanvasViewID));
        return view;
    }
    // Whether the view's thumbnail shows that colour in its middle.
    static bool ThumbnailShows(TOldLayoutView& view, RGBColor colour) {
        auto* picture = Find<TOffscreenPicture>(&view, "pict");
        GWorldPtr thumbnail = picture != nullptr ? picture->GetOffscreen() : nullptr;
        if (thumbnail == nullptr)
            return false;
        const Rect bounds = myGetPortRect(reinterpret_cast<GrafPtr>(thumbnail));
        PixMapHandle pixels = GetGWorldPixMap(thumbnail);
        const UInt8* pixel = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels)) +
                             (bounds.bottom - bounds.top) / 2 * GetPixRowBytes(pixels) +
                             (bounds.right - bounds.left) / 2 * 4;
        const auto near = [](UInt8 shown, UInt16 wanted) { return std::abs(int(shown) - int(wanted >> 8)) < 24; };
        return near(pixel[1], colour.red) && near(pixel[2], colour.green) && near(pixel[3], colour.blue);
    }
    static void Choose(TPopup& popup, SInt16 item) {
        popup.SetCurrentItem(item, false);
        popup.HandleEvent(mPopupHit, &popup, nullptr);
    }
};

TEST_F(PrinterCanvasViewOfTheStation, TheToolbarsPrinterTabChoosesTheCanvasAndShowingThePreviewRedrawsItsThumbnail) {
    StartUp();
    UseTwoCanvases();
    TPreviewImageWindow* preview = OpenPreviewWindowIn(kPreviewModeSingleImage);
    ASSERT_NE(preview, nullptr);
    TOldLayoutView* view = PrinterCanvasView(*preview);
    ASSERT_NE(view, nullptr) << "the toolbar has no printer tab";
    auto* printers = Find<TPopup>(view, "prtr");
    auto* canvases = Find<TPopup>(view, "size");
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(canvases, nullptr);
    Str255 kindName;
    GetStringFromPrinterType(kKind, kindName);
    CStr255_AC printer;
    printers->GetItemText(printers->GetCurrentItem(), printer);
    EXPECT_EQ(printer, CStr255_AC(ConstStr255Param(kindName)));
    EXPECT_EQ(canvases->CountItems(), 2);
    EXPECT_EQ(getMyPrinterType(), kKind);
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(kKind)[0]);
    EXPECT_TRUE(ThumbnailShows(*view, kOrange)) << "the first canvas's template";

    Choose(*canvases, 2);
    EXPECT_EQ(getCurrentCanvas(), &getThePrinterCanvas(kKind)[1]);
    EXPECT_EQ(getMyCanvasSize(), 2);
    EXPECT_TRUE(ThumbnailShows(*view, kBlue)) << "the chosen canvas's template";

    // While the preview window is away the canvas is linked to the other template (as the canvas dialog or the
    // settings do); shown again, the window has the thumbnail drawn anew.
    preview->Show(false, true);
    SetPascal(getThePrinterCanvas(kKind)[1].templateFile.name, "Wallet Layout");
    EXPECT_TRUE(ThumbnailShows(*view, kBlue));
    preview->Show(true, true);
    EXPECT_TRUE(ThumbnailShows(*view, kOrange)) << "showing the window did not redraw the thumbnail";
    EXPECT_TRUE(fAlerts->requests().empty());
    preview->Close();
}

// On the drag-and-drop page a canvas chosen in the toolbar builds the page again on that canvas's template.
TEST_F(PrinterCanvasViewOfTheStation, ACanvasChosenOnTheDragAndDropPageBuildsThePageOnItsTemplate) {
    StartUp();
    UseTwoCanvases();
    TPreviewImageWindow* preview = OpenPreviewWindowIn(kPreviewModeDragAndDrop);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(preview->GetTemplateSpec().name)).ToString(), "Wallet Layout");
    TOldLayoutView* view = PrinterCanvasView(*preview);
    ASSERT_NE(view, nullptr);
    auto* canvases = Find<TPopup>(view, "size");
    ASSERT_NE(canvases, nullptr);
    Choose(*canvases, 2);
    Serve();
    EXPECT_EQ(CStr255_AC(ConstStr255Param(preview->GetTemplateSpec().name)).ToString(), "Portrait Layout");
    EXPECT_NE(PreviewWindowPageIn(*preview, kPreviewModeDragAndDrop), nullptr);
    preview->Close();
}

// A current printer without a canvas in use is told of (alert 3005) as the preview window's toolbar opens.
TEST_F(PrinterCanvasViewOfTheStation, APrinterWithoutACanvasInUseIsToldOfAsTheToolbarOpens) {
    StartUp();
    UseTwoCanvases();
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
        getThePrinterCanvas(kKind)[slot].inUse = 0;
    TPreviewImageWindow* preview = OpenPreviewWindowIn(kPreviewModeSingleImage);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kNoCanvasInUseAlert});
    TOldLayoutView* view = PrinterCanvasView(*preview);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Find<TPopup>(view, "size")->CountItems(), 0);
    preview->Close();
}

} // namespace
