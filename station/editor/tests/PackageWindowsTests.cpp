// The print package windows: a package made in the editor with three canvases and their quantities is what the
// store keeps; a new package starts empty even after a cancelled edit left items in the package being edited; the
// editor's limits (ten items, a canvas without its template, the 40 slots of the canvas pop-up, product codes,
// the flash-card defaults); deleting renumbers; the chooser hands back the package chosen.
#include "station/editor/PackageWindows.h"

#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsExport.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/WidgetClasses.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace setupwindowstest;

// Byte 0 of a Pascal string holds its length, so the characters start at byte 1 and no closing
// zero is needed.
std::string Text(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}
std::string Text(const CStr255_AC& text) {
    return std::string(reinterpret_cast<const char*>(text.Ptr() + 1), text.Length());
}

// The fixture every test here starts from: a station in its own temporary folder, with the
// canvases of kind 1 filled in and an open package store that Store adds to. The helpers stand in
// for the operator. They change a control and then send its event to the window, so the window's
// own handlers do the work under test.
class PackageWindows : public FrameworkFixture {
protected:
    PackageWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterEditorClasses();
        // Kind 1's canvases: slots 1 to 12 named and linked to a template file, slot 13 without its file.
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(1);
        // Slots count from 1 and the list from 0, so slot 7 is list[6]. Every slot gets a name and
        // a template name, even those past 13 that are not in use. Slot 13 therefore differs from
        // slot 12 only in its missing file, which is what the refusal case relies on.
        for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
            tNewCanvasSizesVersion14& canvas = list[slot - 1];
            initializeCanvasStruct(&canvas);
            canvas.inUse = slot <= 13 ? 1 : 0;
            SetPascal(canvas.name, "Canvas " + std::to_string(slot));
            SetPascal(canvas.templateFile.name, "Layout " + std::to_string(slot));
            // The stream is a temporary, so the file is written and closed by the end of this
            // statement, before any test looks for it.
            if (slot <= 12)
                std::ofstream(fTemp.path() / "Templates" / ("Layout " + std::to_string(slot))) << "layout";
        }
        // The tests expect kind 1 in the items the editor adds, so this kind has to match the one
        // whose canvases were filled in above.
        setMyPrinterType(1);
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(SpecifyPackageFile());
    }
    // Stores a package of (slot, quantity) items of kind 1.
    static void Store(const std::string& name, std::vector<std::pair<SInt16, SInt16>> items, SInt16 media = 0) {
        tPrintPackage package;
        // Everything not set below stays zero: the price, the product code, the items past the
        // count and the flash-card limits. The case that expects the limits 1 and 5 to appear
        // depends on those zeros.
        std::memset(static_cast<void*>(&package), 0, sizeof package);
        SetPascal(package.name, name);
        package.itemCount = SInt16(items.size());
        // The list has to fit the package's item array, as nothing checks it here; the longest one
        // passed is ten.
        for (size_t i = 0; i < items.size(); ++i)
            package.items[i] = tPackageItem{1, items[i].first, items[i].second, {}};
        package.mediaPackage = media;
        // The package goes in one past the last, so packages are numbered from 1 in the order of
        // the Store calls.
        writePackage(package, SInt16(GetNumberOfPackages() + 1), true);
    }
    // Reads the package back from the store by its number, counted from 1, so a test checks what
    // was written and not what a window still holds.
    static tPrintPackage Stored(SInt16 number) {
        tPrintPackage package;
        EXPECT_TRUE(GetPackage(number, package));
        return package;
    }
    // Runs the step while the window of that identifier is posed.
    static void WhilePosed(IDType id, std::function<void(TWindow&)> step) {
        // Call this before the event that opens the window. That event returns only once the
        // window is dismissed, so a step handed over afterwards would come too late.
        WhenPosed(id, std::move(step), std::chrono::seconds(20));
    }
    // The operator's choice in a pop-up of the window.
    static void Choose(TWindow& window, const char (&id)[5], SInt16 item) {
        auto* popup = Find<TPopup>(&window, id);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_NE(popup, nullptr) << id;
        // The item is set before the hit is reported, so a handler that reads the pop-up finds the
        // new choice.
        popup->SetCurrentItem(item, false);
        window.DoEvent(mPopupHit, popup, nullptr);
    }
    // The event goes straight to the window, with no look at whether the control is dimmed. A test
    // that cares about dimming has to check it separately.
    static void Press(TWindow& window, const char (&id)[5]) {
        auto* button = Find<TView>(&window, id);
        ASSERT_NE(button, nullptr) << id;
        window.DoEvent(mButtonHit, button, nullptr);
    }
    // Adds canvas slot `slot` of the printer shown.
    static void AddCanvas(TWindow& window, SInt16 slot) {
        // The pop-up lists every slot, so the item number is the slot number. The choice comes
        // first because the add button takes the canvas currently chosen.
        Choose(window, "size", slot);
        Press(window, "addi");
    }
    // A missing grid gives -1 and not 0, so a check for an empty package cannot pass just because
    // the grid was not found.
    static SInt16 Rows(TWindow& window) {
        auto* grid = Find<TPackageItemGridView>(&window, "pack");
        return grid != nullptr ? grid->GetNumberOfRows() : SInt16(-1);
    }
    // The quantity of a row changed as a double click does: the quantity window answered with the number.
    void SetQuantity(TWindow& window, SInt16 row, long quantity) {
        auto* grid = Find<TPackageItemGridView>(&window, "pack");
        ASSERT_NE(grid, nullptr);
        // EditQuantity takes no row and works on the selection, so the row, counted from 1, is
        // selected first.
        grid->SelectRows(row, row, false, false, true);
        WhilePosed(ID("qnty"), [quantity](TWindow& asked) {
            Find<TNumberText>(&asked, "numb")->SetValue(quantity, false);
            asked.Dismiss(ID("ok  "));
        });
        // This call poses the quantity window and comes back after the step above has answered it,
        // which is why the step is registered first.
        EXPECT_TRUE(grid->EditQuantity());
    }
    // The window is opened without being posed, so the test drives it directly and deletes it at
    // the end. The cast gives null for a window of another class; callers assert on that before
    // going on.
    TPackageWindow* OpenList() {
        auto* window = dynamic_cast<TPackageWindow*>(gViewServer->NewTemplateWindow(kPackageListWindowView, nullptr));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Dereferences without a check, so the window must be a package list window that is not null.
    // The chooser's list has another identifier, "pcsl".
    static TPackageListView& ListOf(TWindow* window) { return *Find<TPackageListView>(window, "pckl"); }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // station is given its path, and it outlives the station.
    TempFolder fTemp;
    OwnStation fStation{fTemp.path(), "com.nelv.tests.packagewindows"};
};

TEST_F(PackageWindows, ANewPackageOfThreeCanvasesAndTheirQuantitiesIsStoredAsTheEditorShowsIt) {
    Store("Existing", {{1, 1}});
    TPackageWindow* window = OpenList();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ListOf(window).GetNumberOfItems(), 1);
    EXPECT_TRUE(Find<TView>(window, "edpc")->IsDimmed()) << "Edit waits for a selected package";
    WhilePosed(ID("pked"), [this](TWindow& editor) {
        EXPECT_EQ(Text(Find<TEditText>(&editor, "name")->GetText()), "Package 2");
        EXPECT_EQ(Find<TPopup>(&editor, "size")->CountItems(), 40) << "every slot, in use or not";
        AddCanvas(editor, 2);
        AddCanvas(editor, 5);
        AddCanvas(editor, 7);
        // Rows 2 and 3 hold slots 5 and 7. Row 1 is left alone, so slot 2 shows the quantity an
        // added canvas starts with, which is 1.
        SetQuantity(editor, 2, 3);
        SetQuantity(editor, 3, 2);
        Find<TEditText>(&editor, "name")->SetText(CStr255_AC("Family"), false);
        Find<TEditText>(&editor, "upcc")->SetText(CStr255_AC("01234567890123"), false);
        Find<TFloatText>(&editor, "pric")->SetValue(24.5, false);
        auto* grid = Find<TPackageItemGridView>(&editor, "pack");
        CStr255_AC text;
        // GridCell takes the column first: column 2 of row 3 is the canvas name, and column 3 of
        // row 2 is the quantity.
        grid->GetText(GridCell(2, 3), text);
        EXPECT_EQ(Text(text), "Canvas 7");
        grid->GetText(GridCell(3, 2), text);
        EXPECT_EQ(Text(text), "3");
        editor.Dismiss(ID("ok  "));
    });
    window->DoEvent(mButtonHit, Find<TView>(window, "nwpc"), nullptr);
    EXPECT_EQ(ListOf(window).GetNumberOfItems(), 2);

    ASSERT_EQ(GetNumberOfPackages(), 2);
    const tPrintPackage stored = Stored(2);
    EXPECT_EQ(Text(stored.name), "Family");
    ASSERT_EQ(stored.itemCount, 3);
    // Each row is kind, slot and quantity.
    const SInt16 expected[3][3] = {{1, 2, 1}, {1, 5, 3}, {1, 7, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.items[i].kind, expected[i][0]) << i;
        EXPECT_EQ(stored.items[i].slot, expected[i][1]) << i;
        EXPECT_EQ(stored.items[i].quantity, expected[i][2]) << i;
    }
    EXPECT_FLOAT_EQ(stored.price, 24.5f);
    EXPECT_EQ(Text(stored.upc), "01234567890123") << "a code of 14 characters is kept whole";
    // The quantities are added up, not the rows: 1 + 3 + 2 = 6.
    EXPECT_EQ(getNumberOfItemsInPackage(2), 6);
    EXPECT_EQ(Text(Stored(1).name), "Existing");
    delete window;
}

// Cancelling an edit leaves the store as it was, and the items it added do not turn up in the next new package.
TEST_F(PackageWindows, ANewPackageStartsEmptyAfterACancelledEditAddedItems) {
    Store("Portraits", {{1, 4}, {3, 2}});
    TPackageWindow* window = OpenList();
    ASSERT_NE(window, nullptr);
    ListOf(window).SelectItem(1, false, false, true);
    WhilePosed(ID("pked"), [](TWindow& editor) {
        EXPECT_EQ(Rows(editor), 2);
        // These two become items 3 and 4 of the package being edited, the places looked at again
        // in the next new package.
        AddCanvas(editor, 9);
        AddCanvas(editor, 10);
        EXPECT_EQ(Rows(editor), 4);
        editor.Dismiss(ID("canc"));
    });
    window->DoEvent(mButtonHit, Find<TView>(window, "edpc"), nullptr);
    EXPECT_EQ(Stored(1).itemCount, 2) << "a cancelled edit writes nothing";

    WhilePosed(ID("pked"), [](TWindow& editor) {
        EXPECT_EQ(Rows(editor), 0);
        editor.Dismiss(ID("ok  "));
    });
    window->DoEvent(mButtonHit, Find<TView>(window, "nwpc"), nullptr);
    ASSERT_EQ(GetNumberOfPackages(), 2);
    const tPrintPackage fresh = Stored(2);
    EXPECT_EQ(Text(fresh.name), "Package 2");
    EXPECT_EQ(fresh.itemCount, 0);
    // Both places lie past the count of 0, so the count alone would not show leftovers there.
    // Canvases 9 and 10 stood in them before the cancel.
    EXPECT_EQ(fresh.items[2].slot, 0) << "nothing of the cancelled edit's items";
    EXPECT_EQ(fresh.items[3].slot, 0);

    // A cancelled new package adds nothing.
    WhilePosed(ID("pked"), [](TWindow& editor) {
        AddCanvas(editor, 1);
        editor.Dismiss(ID("canc"));
    });
    window->DoEvent(mButtonHit, Find<TView>(window, "nwpc"), nullptr);
    EXPECT_EQ(GetNumberOfPackages(), 2);
    EXPECT_EQ(ListOf(window).GetNumberOfItems(), 2);
    delete window;
}

// What the editor refuses and what it keeps, one edit each.
TEST_F(PackageWindows, TheEditorKeepsItsLimits) {
    // One row of the table: items and media make up package 1, edit acts on its open editor, check
    // receives the package as stored after closing, and messages is the number of alerts the edit
    // should raise.
    struct Case {
        const char* what;
        std::vector<std::pair<SInt16, SInt16>> items;
        SInt16 media;
        std::function<void(TWindow&)> edit;
        std::function<void(const tPrintPackage&)> check;
        size_t messages;
    };
    std::vector<std::pair<SInt16, SInt16>> ten;
    for (SInt16 slot = 1; slot <= 10; ++slot)
        ten.push_back({slot, 1});
    const Case cases[] = {
        {"an eleventh item is refused", ten, 0, [](TWindow& editor) { AddCanvas(editor, 11); },
         [](const tPrintPackage& p) {
             EXPECT_EQ(p.itemCount, 10);
             EXPECT_EQ(p.items[9].slot, 10);
         },
         1},
        {"removing the last of ten keeps item 10 beyond the count", ten, 0,
         [](TWindow& editor) {
             // Row 3 holds slot 3. Removing it moves slots 4 to 10 down one place, so items[2]
             // becomes 4 and items[8] becomes 10. The last place is not cleared and still holds
             // 10, now past the count of 9.
             Find<TPackageItemGridView>(&editor, "pack")->SelectRows(3, 3, false, false, true);
             Press(editor, "deli");
             EXPECT_TRUE(Find<TView>(&editor, "deli")->IsDimmed());
         },
         [](const tPrintPackage& p) {
             EXPECT_EQ(p.itemCount, 9);
             EXPECT_EQ(p.items[2].slot, 4);
             EXPECT_EQ(p.items[8].slot, 10);
             EXPECT_EQ(p.items[9].slot, 10);
         },
         0},
        {"a canvas without its template file is refused",
         {{1, 1}},
         0,
         [](TWindow& editor) { AddCanvas(editor, 13); },
         [](const tPrintPackage& p) { EXPECT_EQ(p.itemCount, 1); },
         1},
        {"item 7 of the canvas pop-up is slot 7",
         {},
         0,
         [](TWindow& editor) { AddCanvas(editor, 7); },
         [](const tPrintPackage& p) {
             ASSERT_EQ(p.itemCount, 1);
             EXPECT_EQ(p.items[0].slot, 7);
         },
         0},
        {"a flash-card package without its limits shows 1 and 5",
         {{1, 1}},
         1,
         [](TWindow& editor) {
             EXPECT_EQ(Find<TNumberText>(&editor, "min ")->GetValue(), 1);
             EXPECT_EQ(Find<TNumberText>(&editor, "max ")->GetValue(), 5);
         },
         [](const tPrintPackage& p) {
             EXPECT_EQ(p.mediaPackage, 1);
             EXPECT_EQ(p.mediaMinimum, 1);
             EXPECT_EQ(p.mediaMaximum, 5);
         },
         0},
        {"a product code of 20 characters keeps its first 14",
         {{1, 1}},
         0,
         [](TWindow& editor) {
             // The field's own limit is raised so that all 20 characters get in. The cut to 14
             // then has to come from saving the package.
             Find<TEditText>(&editor, "upcc")->SetMaxChars(255);
             Find<TEditText>(&editor, "upcc")->SetText(CStr255_AC("ABCDEFGHIJKLMNOPQRST"), false);
         },
         [](const tPrintPackage& p) {
             EXPECT_EQ(p.upc[0], 14);
             EXPECT_EQ(Text(p.upc), "ABCDEFGHIJKLMN");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case edits and reads package 1, and Store numbers from the current count, so the
        // previous case's package must be gone first. The store is opened again below, before
        // anything is written to it.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        std::filesystem::remove_all(fTemp.path() / "defaults");
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // The count of alerts is compared for each case, so those of the case before must not
        // carry over.
        fAlerts->clear();
        ASSERT_TRUE(SpecifyPackageFile());
        Store("Case", c.items, c.media);
        // The editor is made directly and not posed, so the edit runs here in line and no Dismiss
        // ends it.
        auto* editor =
            dynamic_cast<TPackageEditWindow*>(gViewServer->NewTemplateWindow(kPackageEditWindowView, nullptr));
        ASSERT_NE(editor, nullptr);
        editor->SetPackageNumber(1, false);
        c.edit(*editor);
        // Saving has to be switched on before Close, since the check reads the store straight
        // afterwards. Close also frees the window, so the editor must not be used or deleted after
        // it.
        editor->SetSave(true);
        editor->SetFreeOnClosing(true);
        editor->Close();
        c.check(Stored(1));
        EXPECT_EQ(fAlerts->count(), c.messages);
    }
}

// Each package holds the slot of its own original number, so after the deletion slot 3 in package
// 2 shows that the contents moved along with the name.
TEST_F(PackageWindows, DeletingAPackageRenumbersTheOnesAfterIt) {
    Store("One", {{1, 1}});
    Store("Two", {{2, 1}});
    Store("Three", {{3, 1}});
    TPackageWindow* window = OpenList();
    ASSERT_NE(window, nullptr);
    auto& list = ListOf(window);
    list.SelectItem(2, false, false, true);
    // The alert comes up inside DoEvent, so its answer is set beforehand.
    fAlerts->answer(1);
    window->DoEvent(mButtonHit, Find<TView>(window, "dlpc"), nullptr);
    EXPECT_EQ(GetNumberOfPackages(), 3) << "answer 1 keeps it";
    fAlerts->answer(2);
    // Nothing is selected again before this second press: the refused deletion left package 2
    // selected.
    window->DoEvent(mButtonHit, Find<TView>(window, "dlpc"), nullptr);
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{kDeletePackageAlert, kDeletePackageAlert}));
    ASSERT_EQ(GetNumberOfPackages(), 2);
    EXPECT_EQ(list.GetNumberOfItems(), 2);
    CStr255_AC name;
    list.GetItemText(2, name);
    EXPECT_EQ(Text(name), "Three");
    EXPECT_EQ(Stored(2).items[0].slot, 3);
    // The deletion leaves no package selected, so the buttons that need one are dimmed again.
    EXPECT_TRUE(Find<TView>(window, "edpc")->IsDimmed());
    EXPECT_TRUE(Find<TView>(window, "dlpc")->IsDimmed());
    delete window;
}

TEST_F(PackageWindows, TheChooserShowsThePackageSelectedAndHandsItBack) {
    Store("One", {{1, 1}});
    Store("Two", {{2, 1}, {4, 2}, {6, 3}});
    WhilePosed(ID("pkch"), [](TWindow& chooser) {
        auto* list = Find<TPackageListView>(&chooser, "pcsl");
        auto* grid = Find<TPackageItemGridView>(&chooser, "pack");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(list->FirstSelectedItem(), 1);
        EXPECT_EQ(grid->GetNumberOfRows(), 1);
        // Selecting another package refills the grid at once: from the single item of "One" to the
        // three of "Two".
        list->SelectItem(2, false, true, true);
        EXPECT_EQ(grid->GetNumberOfRows(), 3);
        chooser.Dismiss(ID("prnt"));
    });
    // Goes in as the package to select first and comes back as the one chosen. The function's
    // result is the identifier the chooser was dismissed with.
    SInt16 package = 1;
    EXPECT_EQ(ChoosePackageFromList(package), ID("prnt"));
    EXPECT_EQ(package, 2);
}

// The store sets no limit: a new package after a hundred is number 101, and the packages export carries it.
TEST_F(PackageWindows, APackageBeyondTheHundredthIsStoredAndExported) {
    for (int n = 1; n <= 100; ++n)
        Store("P" + std::to_string(n), {});
    TPackageWindow* window = OpenList();
    ASSERT_NE(window, nullptr);
    WhilePosed(ID("pked"), [](TWindow& editor) {
        AddCanvas(editor, 3);
        editor.Dismiss(ID("ok  "));
    });
    window->DoEvent(mButtonHit, Find<TView>(window, "nwpc"), nullptr);
    ASSERT_EQ(GetNumberOfPackages(), 101);
    EXPECT_EQ(Text(Stored(101).name), "Package 101");
    EXPECT_EQ(ListOf(window).GetNumberOfItems(), 101);
    const std::optional<cocoa::PlistDictionary> exported = CopyPackagePreferencesToDictionary();
    ASSERT_TRUE(exported.has_value());
    // The packages are found by being a dictionary inside the export, not by their key. The
    // pointer refers into exported, which has to stay alive while it is used.
    const cocoa::PlistValue* packages = nullptr;
    for (const auto& [key, value] : *exported)
        if (value.isDictionary())
            packages = &value;
    ASSERT_NE(packages, nullptr);
    EXPECT_EQ(packages->dictionary().count(PackageKey(101)), 1u);
    delete window;
}

} // namespace
