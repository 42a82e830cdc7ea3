// The count report: its lines over a few days' counts, the name proposed, the file written where the operator
// names it (replacing one of that name whole), a cancelled or refused name, and a count that cannot be read.
#include "station/printcount/PrintCountReport.h"

#include "platform/carbon/DateTime.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/ScriptedNavigation.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "station/printcount/PrintLog.h"
#include "station/printcount/TPrintCountWindow.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <filesystem>

namespace countreport {

namespace fs = std::filesystem;

class PrintCountReport : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fCanvases = getThePrinterCanvas(kKind);
        fKeptCanvas = fCanvases[1];
        filetest::setPascal(fCanvases[1].name, "5x7", 31);
        fs::create_directories(tree() / "Reports");
    }
    void TearDown() override {
        fCanvases[1] = fKeptCanvas;
        PrintingTest::TearDown();
    }
    static std::string date() {
        UInt32 now = 0;
        GetDateTime(&now);
        Str255 text{0};
        DateString(now, abbrevDate, text);
        return CStr255_AC(ConstStr255Param(text)).ToString();
    }
    static std::string line(SInt16 kind, const std::string& canvas, int today, int total) {
        return date() + '\t' + getStringFromPrinterType(kind).ToString() + '\t' + canvas + '\t' +
               std::to_string(today) + '\t' + std::to_string(total) + '\r';
    }
    static std::string report() {
        tPrintQuantityInfo cumulative{};
        tPrintQuantityInfo today{};
        EXPECT_EQ(getPrintCount(&cumulative, false, false), 0);
        EXPECT_EQ(getPrintCount(&today, false, true), 0);
        return PrintCountReportText(cumulative, today, CStr255_AC(date().c_str()));
    }
    static constexpr tPrinterType kKind = 1;
    tNewCanvasSizesVersion14* fCanvases = nullptr;
    tNewCanvasSizesVersion14 fKeptCanvas{};
};

TEST_F(PrintCountReport, ListsEachPrinterAndCanvasWithATotalWithTodaysCountBesideIt) {
    // Kind 1's canvas 2 is named "5x7"; kind 5's canvas 40 and kind 47's canvas 1 have the names of their lists.
    struct Print {
        SInt16 quantity, printerKind, canvas;
    };
    struct Line {
        SInt16 printerKind, canvas;
        int today, total;
    };
    struct Day {
        SInt16 day;
        std::vector<Print> prints;
        std::vector<Line> expected;
    } days[] = {
        // Nothing counted yet: an empty report.
        {1, {}, {}},
        {2, {{3, kKind, 2}}, {{kKind, 2, 3, 3}}},
        // Kind outer, canvas inner; kinds and canvases past the report's range are counted but not listed.
        {3,
         {{1, 5, 40}, {2, kKind, 2}, {4, 47, 1}, {6, 48, 1}, {1, 5, 0}},
         {{kKind, 2, 2, 5}, {5, 40, 1, 1}, {47, 1, 4, 4}}},
        // A day without prints: every canvas with a total is listed with 0 today.
        {4, {}, {{kKind, 2, 0, 5}, {5, 40, 0, 1}, {47, 1, 0, 4}}},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.day);
        clock->setLocalDate(DateTimeRec{2026, 3, d.day, 10, 0, 0, 0});
        for (const Print& p : d.prints)
            addToPrintCount(p.quantity, kCountPrinterOutput, p.printerKind, p.canvas);
        std::string expected;
        for (const Line& l : d.expected)
            expected += line(l.printerKind, getCanvasString(l.printerKind, l.canvas).ToString(), l.today, l.total);
        EXPECT_EQ(report(), expected);
    }
    EXPECT_NE(report().find("\t5x7\t"), std::string::npos);
}

TEST_F(PrintCountReport, TheNamedFileIsWrittenWholeAndReplacesOneOfThatName) {
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 10, 0, 0, 0});
    addToPrintCount(2, kCountPrinterOutput, kKind, 2);
    const fs::path file = tree() / "Reports" / "Counts";
    filetest::writeFile(file, std::string(5000, 'x'));
    ScopedScriptedNavigation navigation;
    // A name with a '/' would leave the folder: the dialog refuses it and takes the next.
    navigation->push(ScriptedNavigation::TypeName("../Counts", tree() / "Reports"));
    navigation->push(ScriptedNavigation::TypeName("Counts", tree() / "Reports"));
    createReport(false);
    ASSERT_EQ(navigation->shown().size(), 1u);
    EXPECT_EQ(navigation->shown()[0].kind, nav::DialogKind::PutFile);
    EXPECT_EQ(navigation->shown()[0].saveNameAtStart, date() + " - Nelv-X");
    EXPECT_EQ(navigation->shown()[0].options.actionButtonLabel, "Save");
    EXPECT_EQ(navigation->shown()[0].refused, 1);
    EXPECT_EQ(filetest::readFile(file), line(kKind, "5x7", 2, 2));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::all);
    FSSpec spec = specIn(tree() / "Reports", "Counts");
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKz"));
    // Only the report is left in the folder (with its sidecar).
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree() / "Reports"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"._Counts", "Counts"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintCountReport, ACancelWritesNothingAndAFailedReadAsksNothing) {
    addToPrintCount(1, kCountPrinterOutput, kKind, 2, 1, 0);
    {
        ScopedScriptedNavigation navigation;
        navigation->push(ScriptedNavigation::Cancel());
        createReport(true);
        ASSERT_EQ(navigation->shown().size(), 1u);
        EXPECT_EQ(navigation->shown()[0].saveNameAtStart, date() + " - Processor");
    }
    EXPECT_TRUE(fs::is_empty(tree() / "Reports"));
    // A damaged cumulative file stops the report before the dialog.
    filetest::writeFile(spool() / "Nelv-X Count", std::string(100, '\x07'));
    ScopedScriptedNavigation navigation;
    navigation->push(ScriptedNavigation::TypeName("Counts", tree() / "Reports"));
    createReport(false);
    EXPECT_TRUE(navigation->shown().empty());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "An unexpected error occured in getPrintCount");
    EXPECT_TRUE(fs::is_empty(tree() / "Reports"));
}

namespace packagetotals {

class PackageTotals : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        InitUFields();
        RegisterClass_TPackageTotalsWindow();
    }
    void TearDown() override {
        fApp.reset();
        PrintingTest::TearDown();
    }
    static std::string shown(TView* window, IDType id) {
        auto* text = dynamic_cast<TStaticText*>(window->FindSubView(id));
        return text != nullptr ? text->GetText().ToString() : "(none)";
    }
    static void click(TWindow* window, const char (&id)[5]) {
        window->DoEvent(mButtonHit, window->FindSubView(ID(id)), nullptr);
    }
    std::unique_ptr<TApplication> fApp;
};

TEST_F(PackageTotals, EachPackageShowsItsSlotOnTheDayAndInTotalAndTheDaysStepNotPastToday) {
    // Package 3 twice on the 4th; once on the 5th with one print of all orders (slot 25). Slot 27 holds what it
    // was given directly.
    clock->setLocalDate(DateTimeRec{2026, 3, 4, 10, 0, 0, 0});
    addToPrintCount(2, kCountPackage, 3, 0);
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 10, 0, 0, 0});
    addToPrintCount(1, kCountPackage, 3, 0);
    addToPrintCount(1, kCountAllOrders, 0, 0);
    tPrintQuantityInfo total{};
    ASSERT_EQ(getPrintCount(&total, false, false), 0);
    total.packageCounts[27] = 9;
    setPrintCount(&total, false, false);

    auto* window =
        dynamic_cast<TPackageTotalsWindow*>(gViewServer->NewTemplateWindow(kPackageTotalsWindowView, nullptr));
    ASSERT_NE(window, nullptr);
    struct Row {
        int package;
        const char* day;
        const char* total;
    };
    auto check = [&](std::vector<Row> rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.package);
            EXPECT_EQ(shown(window, PackageDayID(r.package)), r.day);
            EXPECT_EQ(shown(window, PackageTotalID(r.package)), r.total);
        }
    };
    const UInt32 today = window->GetShownDate();
    check({{3, "1", "3"}, {25, "1", "1"}, {27, "0", "9"}, {30, "0", "0"}, {1, "0", "0"}});
    click(window, "prev");
    EXPECT_EQ(window->GetShownDate(), today - kSecondsPerDay);
    check({{3, "2", "3"}, {25, "0", "1"}});
    click(window, "next");
    click(window, "next");
    EXPECT_EQ(window->GetShownDate(), today);
    check({{3, "1", "3"}});
    EXPECT_EQ(PackageLabelID(1), ID("pck0"));
    EXPECT_EQ(PackageDayID(10), ID("day9"));
    EXPECT_EQ(PackageTotalID(11), ID("to10"));
    EXPECT_EQ(PackageLabelID(30), ID("pc29"));
    window->Close();
}

TEST_F(PackageTotals, TheCountWindowsButtonLabelsEachPackageByNumberAndNameForItsShownDay) {
    fs::create_directories(tree() / "defaults");
    cocoa::SetUserDefaultsFolder(tree() / "defaults");
    cocoa::SetApplicationDomain("com.nelv.tests.packagetotals");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    for (SInt16 n = 1; n <= 2; ++n) {
        tPrintPackage package;
        filetest::setPascal(package.name, n == 1 ? "Family" : "Pets", 31);
        ASSERT_TRUE(writePackage(package, n, true));
    }
    clock->setLocalDate(DateTimeRec{2026, 3, 4, 10, 0, 0, 0});
    addToPrintCount(2, kCountPackage, 2, 0);
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 10, 0, 0, 0});
    RegisterClass_TPrintCountWindow();
    auto* counts =
        dynamic_cast<TPrintCountWindow*>(gViewServer->NewTemplateWindow(kStationPrintCountWindowView, nullptr));
    ASSERT_NE(counts, nullptr);
    counts->DoEvent(mButtonHit, counts->FindSubView(ID("prev")), nullptr);
    bool seen = false;
    gApplication->PostCommand(new TWhileModal(
        [&] {
            auto* totals = dynamic_cast<TPackageTotalsWindow*>(gApplication->GetModalWindow());
            if (totals == nullptr)
                return false;
            seen = true;
            EXPECT_EQ(shown(totals, PackageLabelID(1)), "Pkg 1 [Family]");
            EXPECT_EQ(shown(totals, PackageLabelID(2)), "Pkg 2 [Pets]");
            EXPECT_EQ(shown(totals, PackageLabelID(3)), "");
            // The count window's day, the 4th.
            EXPECT_EQ(totals->GetShownDate(), counts->GetShownDate());
            EXPECT_EQ(shown(totals, PackageDayID(2)), "2");
            totals->Dismiss(ID("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    counts->DoEvent(mButtonHit, counts->FindSubView(ID("pack")), nullptr);
    EXPECT_TRUE(seen);
    counts->Close();
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    cocoa::SetUserDefaultsFolder({});
    cocoa::SetApplicationDomain({});
}

// The count window's hidden reset: 'rset' shows exactly while Command and Control are held without Shift or Option;
// after alert 1063's third button the cumulative files of both programs hold zeros (rows 3, 4 and 6 show 0) while
// the day files and rows 1, 2 and 5 keep today's counts; any other answer changes nothing. A day without files
// shows zeros and reading it makes its files.
TEST_F(PackageTotals, TheHiddenResetFollowsItsKeysAndClearsOnlyTheCumulativeCountsAfterItsAlert) {
    clock->setLocalDate(DateTimeRec{2026, 3, 5, 10, 0, 0, 0});
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 1);
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 0);
    addToPrintCount(5, kCountPrinterOutput, 1, 1, 1, 1);
    addToPrintCount(5, kCountPrinterOutput, 1, 1, 1, 0);
    RegisterClass_TPrintCountWindow();
    auto* counts =
        dynamic_cast<TPrintCountWindow*>(gViewServer->NewTemplateWindow(kStationPrintCountWindowView, nullptr));
    ASSERT_NE(counts, nullptr);
    TView* reset = counts->FindSubView(ID("rset"));
    ASSERT_NE(reset, nullptr);
    struct Keys {
        UInt16 held;
        bool shown;
    } keys[] = {{0, false},
                {cmdKey | controlKey, true},
                {cmdKey | controlKey | shiftKey, false},
                {cmdKey | controlKey | optionKey, false},
                {cmdKey, false},
                {cmdKey | controlKey, true}};
    for (const Keys& k : keys) {
        input::SetModifiers(k.held);
        counts->DoIdle(idleContinue);
        EXPECT_EQ(reset->IsShown(), k.shown) << k.held;
    }
    input::SetModifiers(0);
    const auto cell = [&](int row, int column) { return shown(counts, PrintCountCellID(row, column)); };
    alerts->answer(1);
    click(counts, "rset");
    EXPECT_EQ(cell(3, 2), "2") << "a refused alert resets nothing";
    alerts->answer(kPrintCountResetConfirmItem);
    click(counts, "rset");
    for (int row : {3, 4, 6})
        EXPECT_EQ(cell(row, 1) + cell(row, 2), "00") << row;
    EXPECT_EQ(cell(1, 2), "2");
    EXPECT_EQ(cell(2, 1), "5");
    EXPECT_EQ(cell(5, 1), "5");
    for (bool processor : {false, true}) {
        tPrintQuantityInfo cumulative{};
        ASSERT_EQ(getPrintCount(&cumulative, processor, false), noErr);
        EXPECT_EQ(cumulative.fileOutputCount + cumulative.printerOutputCount, 0u) << processor;
        tPrintQuantityInfo today{};
        ASSERT_EQ(getPrintCount(&today, processor, true), noErr);
        EXPECT_EQ(today.fileOutputCount + today.printerOutputCount, processor ? 5u : 2u) << processor;
    }

    // The 1st of March has no files: zeros, and its files are made holding zeros.
    const std::string first = PrintCountDateText(counts->GetToday() - 4 * kSecondsPerDay).ToString();
    const auto dayFile = [&](bool processor) {
        return spool() / files::MacNameToDiskName(PrintCountFileName(processor, CStr255_AC(first.c_str())).ToString());
    };
    EXPECT_FALSE(fs::exists(dayFile(false)));
    counts->SetNewDate(counts->GetToday() - 4 * kSecondsPerDay);
    for (int column = 1; column <= 7; ++column)
        EXPECT_EQ(cell(9, column), "0") << column;
    // The station's own file gets its record of zeros; the processor's is made but, being the other program's,
    // never written (empty reads as zeros).
    EXPECT_EQ(fs::file_size(dayFile(false)), sizeof(tPrintQuantityInfo));
    EXPECT_TRUE(fs::exists(dayFile(true)));
    counts->Close();
}

} // namespace packagetotals

} // namespace countreport
