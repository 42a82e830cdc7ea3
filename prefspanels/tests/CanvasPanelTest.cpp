// The canvas panel from its view description in a test window: which printer and slot it shows first, the canvas
// pop-up's texts, edits going into the canvas list when the operator switches canvas or printer or closes the
// panel, the tone check boxes, the pop-up following the typed name, linking a template, Factory Settings from the
// bundle's file or the built-in lists, the controls it switches, and the per-canvas media dialog of each kind.
#include "cmake/TestPaths.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/CanvasMediaDialogs.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TCanvasPrefs.h"

#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

// The name of a canvas starting with a hyphen is shown as this text. 0xA5 is the bullet in Mac
// Roman, and the escape ends at the space because a space is not a hex digit; a digit or a letter
// a to f right after it would be read as part of the escape.
const std::string kSeparator = "\xA5 ---  Line Separator  --- \xA5";
// Shown in the file field when the canvas has no template name or when no template of that name
// lies in the folder its link points to.
const std::string kNoLink = "< Please Link A Template Definition >";

std::string text(const CStr255_AC& s) {
    return s.ToString();
}

// Packs four characters into an identifier with the first in the top byte, so "name" gives
// 0x6E616D65. The casts through UInt8 keep a character above 0x7F from being sign-extended over
// its neighbours. It takes a plain pointer so that loops over lists of identifiers can use it;
// each string must hold four characters, padded with spaces as in "use ".
IDType code(const char* id) {
    return IDType(UInt8(id[0])) << 24 | IDType(UInt8(id[1])) << 16 | IDType(UInt8(id[2])) << 8 | IDType(UInt8(id[3]));
}

// Printer menu 1008 lists every kind with canvases in kind order; kind 14 has none.
SInt16 printerItemOf(tPrinterType kind) {
    // Kinds 1 to 13 are their own item and later ones move up by one: 24 gives item 23 and 47
    // gives item 46. Kind 14 would give 13, the item of another kind, so it must not be passed
    // here.
    return kind < 14 ? kind : SInt16(kind - 1);
}

// Fixture for one panel in one real window. Canvases, printer flags and the current kind are
// globals that outlive a test, so the constructor puts them in a known state each time, and tests
// that loop over cases restore what they change themselves.
class CanvasPanel : public FrameworkFixture, protected TempFileTree {
protected:
    CanvasPanel() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        makeTree("nelv-canvas-panel");
        fs::create_directories(tree() / "defaults");
        fs::create_directories(tree() / "Resources");
        fs::create_directories(tree() / "Templates");
        fs::create_directories(tree() / "Elsewhere");
        writeFile(tree() / "Templates" / "1-8 x10 [Prt] template", "layout");
        writeFile(tree() / "Templates" / "My Template", "layout");
        writeFile(tree() / "Elsewhere" / "Stray Template", "layout");
        // The tree's own Resources folder heads the list; this is where the factory settings tests
        // put their file, while the project's folders supply the views and menus.
        SetResourcesFolders({tree() / "Resources", fs::path(NELV_TEST_DATA_DIR),
                             fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // Folder and domain are set before the standard defaults are reset, so the defaults used
        // from here on belong to the temporary tree and not to the person running the tests.
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.canvaspanel");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        // The reader captures this fixture, so it must not stay installed after the fixture is
        // gone; the destructor resets it.
        readers.templatesFolder = [this] { return prefstest::FolderSpec(tree() / "Templates"); };
        InstallStationFolderReaders(readers);
        // An open preview window keeps the panel from storing its canvas on closing, so the
        // ordinary case for these tests is that none is open.
        SetPreviewWindowOpenQuery([] { return false; });
        RegisterPrefsClasses();
        // Gives every slot a predictable name, such as "Kodak 6800 print 7" for slot 7 of kind 24,
        // which the tests compare against.
        for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
            initializePrinterCanvases(kind);
        // memset fills bytes, so each flag reads as 1 only while a flag is one byte wide.
        std::memset(gUsePrinter, 1, sizeof gUsePrinter);
        std::memset(gCanvasChanged, 0, sizeof gCanvasChanged);
        setMyPrinterType(1);
        SetCurrentCanvas(getThePrinterCanvas(1));
        fWindow = OpenWindow<TWindow>(9600);
    }
    // The panel goes first because closing it still writes into the canvases and asks the preview
    // query. The defaults are reset before their folder is cleared, and the tree is removed last,
    // once nothing installed points into it.
    ~CanvasPanel() override {
        closePanel();
        if (fWindow != nullptr)
            fWindow->Close();
        SetPreviewWindowOpenQuery(nullptr);
        ResetShellDialogs();
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removeTree();
    }

    // Builds the panel inside the window's "view" subview. The panel has a "view" of its own, the
    // group for marked pictures, so the two are told apart by whether the search starts at fWindow
    // or fPanel. The pointer is overwritten here, so an earlier panel has to be closed first. A
    // failed cast returns null, which callers assert on before they go on.
    TCanvasPrefs* openPanel() {
        fPanel = dynamic_cast<TCanvasPrefs*>(
            gViewServer->DoCreateViews(nullptr, fWindow->FindSubView(ID("view")), 1045, CLongPoint_AC(1, 18)));
        EXPECT_NE(fPanel, nullptr);
        return fPanel;
    }
    // What the preferences window does when the panel goes.
    void closePanel() {
        // Lets a test close the panel itself and the destructor call this again without harm.
        if (fPanel == nullptr)
            return;
        // Taking the panel out of its parent before deleting it leaves the window no pointer to a
        // dead view. Closing is also a commit: edits still in the fields reach the canvas here.
        // Pointers obtained from view() must not be used afterwards.
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
    }
    // The array reference accepts only literals of exactly four characters, checked at compile
    // time. The result is null when the panel has no such view or the view is of another class.
    template <class T> T* view(const char (&id)[5]) { return dynamic_cast<T*>(fPanel->FindSubView(ID(id))); }
    // A choice in a pop-up, reported as the pop-up reports it.
    void choose(const char (&id)[5], SInt16 item) {
        auto* popup = view<TPopup>(id);
        // An ASSERT in a helper leaves only the helper; the test itself carries on with its next
        // line.
        ASSERT_NE(popup, nullptr);
        // The item is set before the report, since a real pop-up already shows the new choice when
        // it reports it. Choosing the item already shown is reported as well, which some tests
        // use.
        popup->SetCurrentItem(item, true);
        popup->DoChoice(mPopupHit, nullptr);
    }
    void click(const char (&id)[5]) {
        auto* box = view<TCheckBox>(id);
        ASSERT_NE(box, nullptr);
        // Toggles, so the outcome depends on the state before: a box that starts off is on after
        // one click and off again after two.
        box->SetState(!box->IsOn(), true);
        box->DoChoice(mCheckBoxHit, nullptr);
    }
    void press(const char (&id)[5]) {
        auto* button = view<TButton>(id);
        ASSERT_NE(button, nullptr);
        button->DoChoice(mButtonHit, nullptr);
    }
    // The operator's typing: the field's text changes and the field reports it.
    void type(const std::string& name) {
        auto* field = view<TEditText>("name");
        // Replaces the whole text and reports once, where an operator would cause a report for
        // each key.
        field->SetText(CStr255_AC(name), true);
        field->DoChoice(mEditTextHit, nullptr);
    }
    std::string itemText(const char (&id)[5], SInt16 item) {
        CStr255_AC t;
        view<TPopup>(id)->GetItemText(item, t);
        return text(t);
    }
    std::string shownItem(const char (&id)[5]) { return itemText(id, view<TPopup>(id)->GetCurrentItem()); }
    std::string fileText() { return text(view<TStaticText>("file")->GetText()); }
    // Every alert posed since the list was last cleared, in order; a test that wants only the
    // later ones calls fAlerts->clear() first.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& r : fAlerts->requests())
            texts.push_back(r.message);
        return texts;
    }
    // Slots count from 1 as the pop-up's items do, while the canvas array counts from 0, so slot
    // 40 is element 39. The media and print-to-file tables differ: they are indexed by the slot
    // number itself. The reference is to the live record, not a copy.
    static tNewCanvasSizesVersion14& slot(tPrinterType kind, int n) { return getThePrinterCanvas(kind)[n - 1]; }
    static std::string canvasName(const tNewCanvasSizesVersion14& c) { return pascal(c.name); }

    TWindow* fWindow = nullptr;
    TCanvasPrefs* fPanel = nullptr;
};

TEST_F(CanvasPanel, TheViewDescriptionBuildsThePanelWithEveryViewItUses) {
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_EQ(fPanel->GetIdentifier(), ID("dtel"));
    for (const char* id : {"prtr", "size", "name", "use ", "usep", "mirr", "colr", "dpi ", "prnt", "view", "minm",
                           "page", "rpea", "cpia", "otph", "link", "file", "spec"})
        EXPECT_NE(fPanel->FindSubView(code(id)), nullptr) << id;
    // Every printer item names a kind that has canvases.
    auto* printers = view<TPopup>("prtr");
    // Kinds 1 to 47 without kind 14 make 46 items.
    ASSERT_EQ(printers->CountItems(), 46);
    for (SInt16 item = 1; item <= printers->CountItems(); ++item) {
        const tPrinterType kind = GetPrinterTypeFromMenu(kPrinterMenuID, item);
        EXPECT_NE(getThePrinterCanvas(kind), nullptr) << itemText("prtr", item);
        // Checks the helper against the menu in both directions: item 14 names kind 15, and kind
        // 15 gives item 14 back.
        EXPECT_EQ(printerItemOf(kind), item);
    }
}

// Which printer and slot the panel opens on.
TEST_F(CanvasPanel, PostCreateShowsTheCurrentKindAndCanvasOrAPlaceInsideTheList) {
    struct Case {
        const char* what;
        tPrinterType kind;
        std::optional<int> currentSlot; // in the list of `currentKind`
        tPrinterType currentKind;
        const char* currentName; // given to the current canvas when set
        tPrinterType shownKind;
        SInt16 shownSlot;
        tPrinterType kindAfter;
    };
    // Kinds out of range are also rewritten to 1 as the current kind, while 14 stays the current
    // kind although the panel shows kind 1. The slot is found by name: with slots 3 and 7 both
    // called "Twice" and slot 7 current, slot 3 is shown. A name the shown kind does not have
    // falls back to slot 1.
    const Case cases[] = {
        {"kind 0 becomes 1", 0, 1, 1, nullptr, 1, 1, 1},
        {"above 47 becomes 1", 48, 1, 1, nullptr, 1, 1, 1},
        {"a negative kind is no kind", -3, 1, 1, nullptr, 1, 1, 1},
        {"kind 14 has no canvases: the first printer", 14, 1, 1, nullptr, 1, 1, 14},
        {"the current kind and canvas", 24, 5, 24, nullptr, 24, 5, 24},
        {"the first slot of that name", 24, 7, 24, "Twice", 24, 3, 24},
        {"a separator is its own slot", 24, 9, 24, "-", 24, 9, 24},
        {"a canvas of another kind named like none", 24, 4, 1, "Nowhere", 24, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases rename slots of these two kinds, so both lists are rebuilt to keep one case's
        // names out of the next.
        for (tPrinterType kind : {1, 24})
            initializePrinterCanvases(kind);
        setPascal(slot(24, 3).name, "Twice", 31);
        setMyPrinterType(c.kind);
        tNewCanvasSizesVersion14& current = slot(c.currentKind, *c.currentSlot);
        // The rename comes before the panel opens, because opening is when the name is looked up.
        if (c.currentName != nullptr)
            setPascal(current.name, c.currentName, 31);
        SetCurrentCanvas(&current);

        ASSERT_NE(openPanel(), nullptr);
        EXPECT_EQ(getMyPrinterType(), c.kindAfter);
        EXPECT_EQ(view<TPopup>("prtr")->GetCurrentItem(), printerItemOf(c.shownKind));
        EXPECT_EQ(fPanel->GetShownKind(), c.shownKind);
        EXPECT_EQ(view<TPopup>("size")->GetCurrentItem(), c.shownSlot);
        EXPECT_EQ(fPanel->GetShownCanvas(), &slot(c.shownKind, c.shownSlot));
        EXPECT_EQ(text(view<TEditText>("name")->GetText()), canvasName(slot(c.shownKind, c.shownSlot)));
        // Needed within the loop, as the next openPanel would otherwise overwrite the pointer to a
        // panel still in the window.
        closePanel();
    }
}

TEST_F(CanvasPanel, PostCreateLinksTheShownCanvasToTheTemplatesFolderAndShowsWhetherItsTemplateIsThere) {
    const FSSpec templates = prefstest::FolderSpec(tree() / "Templates");
    struct Case {
        const char* templateName;
        std::string shown;
    };
    const Case cases[] = {
        {"1-8 x10 [Prt] template", "1-8 x10 [Prt] template"}, {"Missing template", kNoLink}, {"", kNoLink}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        tNewCanvasSizesVersion14& shown = slot(1, 1);
        shown.templateFile = FSSpec{};
        // A volume and folder that differ from the templates folder, so that the test can see the
        // panel replace both. The file name is left as it was, even when no such template exists;
        // only the text shown changes.
        shown.templateFile.vRefNum = -7;
        shown.templateFile.parID = 12345;
        setName(shown.templateFile, c.templateName);
        ASSERT_NE(openPanel(), nullptr);
        EXPECT_EQ(shown.templateFile.vRefNum, templates.vRefNum);
        EXPECT_EQ(SInt32(shown.templateFile.parID), SInt32(templates.parID)); // packed fields, read as values
        EXPECT_EQ(nameOf(shown.templateFile), c.templateName);
        EXPECT_EQ(fileText(), c.shown);
        closePanel();
    }
}

TEST_F(CanvasPanel, TheCanvasPopupListsAllFortySlotsWithSeparatorsAndEmptyNames) {
    // The first character decides: "-" and "-x" become separators, "x-" stays a name.
    setPascal(slot(24, 2).name, "-", 31);
    setPascal(slot(24, 3).name, "-x", 31);
    setPascal(slot(24, 4).name, "", 31);
    // In the Menu Manager's item strings a semicolon starts a new item and a parenthesis disables
    // one. If the name were appended that way, the list would no longer have one item per slot,
    // and item numbers would stop matching slots.
    setPascal(slot(24, 5).name, "A;B(C", 31);
    setPascal(slot(24, 6).name, "x-", 31);
    slot(24, 7).inUse = 0;
    setMyPrinterType(24);
    ASSERT_NE(openPanel(), nullptr);
    auto* canvases = view<TPopup>("size");
    ASSERT_EQ(canvases->CountItems(), 40);
    EXPECT_EQ(itemText("size", 1), "Kodak 6800 print 1");
    EXPECT_EQ(itemText("size", 2), kSeparator);
    EXPECT_EQ(itemText("size", 3), kSeparator);
    EXPECT_EQ(itemText("size", 4), "");
    EXPECT_EQ(itemText("size", 5), "A;B(C"); // literally
    EXPECT_EQ(itemText("size", 6), "x-");
    EXPECT_EQ(itemText("size", 7), "Kodak 6800 print 7"); // disabled canvases are listed too
    EXPECT_EQ(itemText("size", 40), "Kodak 6800 print 40");
    // The fixture cleared this flag, so showing the panel marks the kind as changed even without
    // an edit.
    EXPECT_EQ(gCanvasChanged[24], 1);

    // Rebuilding keeps the item shown.
    canvases->SetCurrentItem(12, false);
    // Takes the printer's menu item, not its kind: for kind 24 that is 23.
    fPanel->SetupCanvasMenu(printerItemOf(24));
    EXPECT_EQ(canvases->GetCurrentItem(), 12);
    // An item that names no kind leaves the pop-up as it was.
    setPascal(slot(1, 1).name, "Other kind", 31);
    // Slot 1 of kind 1 was renamed just before, so a wrong fallback to kind 1 would show up as
    // "Other kind" in the first item.
    fPanel->SetupCanvasMenu(0);
    EXPECT_EQ(itemText("size", 1), "Kodak 6800 print 1");
    EXPECT_EQ(fPanel->GetShownKind(), 24);
}

TEST_F(CanvasPanel, ShowingAndClosingLeavesACanvasAsItWas) {
    tNewCanvasSizesVersion14& c = slot(29, 1);
    setPascal(c.name, "Proof sheet", 31);
    c.inUse = 1;
    c.mirror = 1;
    c.color = 0;
    c.resolution = 314;
    c.printMode = kPrintMarked;
    c.minimumMarked = 6;
    // The pop-up's item is the page plus one, so 24 has to come back as item 25 and be stored as
    // 24 again on closing.
    c.page = 24; // beyond the page pop-up's own items
    c.repeat = 1;
    c.tone = kToneSepia;
    // Already linked to the templates folder, which the panel writes into the canvas it shows first.
    const FSSpec templates = prefstest::FolderSpec(tree() / "Templates");
    c.templateFile.vRefNum = templates.vRefNum;
    c.templateFile.parID = templates.parID;
    // Taken after the link is set, since the panel writes volume and folder on opening. The
    // comparison at the end is by bytes, so a change to any field counts, including those that
    // have no control on the panel.
    const tNewCanvasSizesVersion14 before = c;
    setMyPrinterType(29);
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_EQ(view<TPopup>("page")->GetCurrentItem(), 25);
    EXPECT_TRUE(view<TView>("view")->IsShown());
    // Repeat belongs to another print mode and is hidden here, yet its value of 1 must survive the
    // commit on closing.
    EXPECT_FALSE(view<TView>("rpea")->IsShown());
    EXPECT_EQ(view<TNumberText>("minm")->GetValue(), 6);
    // The box reads the opposite way to the field: it is on for a color of 0.
    EXPECT_TRUE(view<TCheckBox>("colr")->IsOn());
    EXPECT_TRUE(view<TCheckBox>("cpia")->IsOn());
    EXPECT_FALSE(view<TCheckBox>("otph")->IsOn());
    closePanel();
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
}

TEST_F(CanvasPanel, SwitchingThePrinterCommitsTheOldCanvasThenShowsSlotOneOfTheNewKind) {
    setMyPrinterType(1);
    ASSERT_NE(openPanel(), nullptr);
    choose("size", 3);
    EXPECT_EQ(fPanel->GetShownCanvas(), &slot(1, 3));
    type("Studio portrait");
    click("mirr");
    // Both boxes start off for this slot, so one click each turns them on; "usep" below starts on
    // and is turned off.
    click("use ");
    click("usep"); // kind 1 no longer offered
    view<TNumberText>("dpi ")->SetValue(200, true);

    // Everything typed and clicked so far is only in the controls. The commit has to come before
    // the shown kind changes, or the edits would land in slot 1 of kind 24.
    choose("prtr", printerItemOf(24));
    EXPECT_EQ(canvasName(slot(1, 3)), "Studio portrait");
    EXPECT_EQ(slot(1, 3).mirror, 1);
    EXPECT_EQ(slot(1, 3).inUse, 1);
    EXPECT_EQ(slot(1, 3).resolution, 200);
    EXPECT_EQ(gUsePrinter[1], 0);
    EXPECT_EQ(gUsePrinter[24], 1);
    EXPECT_EQ(fPanel->GetShownKind(), 24);
    EXPECT_EQ(fPanel->GetShownCanvas(), &slot(24, 1));
    EXPECT_EQ(view<TPopup>("size")->GetCurrentItem(), 1);
    EXPECT_EQ(text(view<TEditText>("name")->GetText()), "Kodak 6800 print 1");
    EXPECT_TRUE(view<TCheckBox>("usep")->IsOn());
    EXPECT_EQ(slot(24, 1).mirror, 0); // the new kind's canvas took nothing of the old one
    EXPECT_EQ(canvasName(slot(24, 1)), "Kodak 6800 print 1");

    // Choosing the printer shown again does nothing: the field's edit stays in the field only.
    type("Not yet");
    choose("prtr", printerItemOf(24));
    EXPECT_EQ(canvasName(slot(24, 1)), "Kodak 6800 print 1");
    EXPECT_EQ(text(view<TEditText>("name")->GetText()), "Not yet");
    // Another slot commits it.
    choose("size", 2);
    EXPECT_EQ(canvasName(slot(24, 1)), "Not yet");
    EXPECT_EQ(itemText("size", 1), "Not yet");
}

TEST_F(CanvasPanel, ToneFollowsTheCheckBoxesAndOldTimeColourWinsOverSepia) {
    struct Case {
        bool sepia, oldTime;
        SInt16 tone;
    };
    // Normal is 1, sepia 99 and old-time colour 98; with both boxes on the result is 98.
    const Case cases[] = {{false, false, 1}, {true, false, 99}, {false, true, 98}, {true, true, 98}};
    ASSERT_NE(openPanel(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sepia << c.oldTime);
        // Set again for each case, so that a tone left by the case before cannot pass for a
        // result.
        slot(1, 1).tone = 20; // a factory picture count: normal tone
        view<TCheckBox>("cpia")->SetState(c.sepia, true);
        view<TCheckBox>("otph")->SetState(c.oldTime, true);
        // Copies the controls into the shown canvas directly. The boxes were set without a report,
        // so the tone comes from their state at this moment.
        fPanel->GetSettings();
        EXPECT_EQ(slot(1, 1).tone, c.tone);
    }
}

TEST_F(CanvasPanel, ThePrintModeShowsTheMarkedGroupAndRepeatAndKeepsEachCanvasItsOwnMinimum) {
    slot(1, 1).printMode = kPrintSelected;
    slot(1, 1).minimumMarked = 1;
    slot(1, 2).printMode = kPrintMarked;
    slot(1, 2).minimumMarked = 7;
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_FALSE(view<TView>("view")->IsShown());
    EXPECT_FALSE(view<TView>("rpea")->IsShown());
    // Puts 7 into the minimum field. Back on slot 1 the group is hidden, and when the mode turns
    // to marked the field must take slot 1's own value of 1; a leftover 7 would be stored in the
    // wrong canvas.
    choose("size", 2);
    EXPECT_TRUE(view<TView>("view")->IsShown());
    EXPECT_EQ(view<TNumberText>("minm")->GetValue(), 7);
    choose("size", 1);
    choose("prnt", kPrintMarked);
    EXPECT_TRUE(view<TView>("view")->IsShown());
    // The mode reaches the canvas as soon as it is chosen, without another slot being picked or
    // the panel closed.
    EXPECT_EQ(slot(1, 1).printMode, kPrintMarked);
    EXPECT_EQ(slot(1, 1).minimumMarked, 1) << "not the minimum of the canvas shown before";
    choose("prnt", kPrintAll);
    EXPECT_FALSE(view<TView>("view")->IsShown());
    // The marked group shows only for marked printing and repeat only for printing all; with
    // selected pictures, as at the start, both are hidden.
    EXPECT_TRUE(view<TView>("rpea")->IsShown());
    EXPECT_EQ(slot(1, 1).printMode, kPrintAll);
}

TEST_F(CanvasPanel, TheCanvasPopupFollowsTheTypingAndEvent26RecordsAndBeeps) {
    ASSERT_NE(openPanel(), nullptr);
    choose("size", 4);
    type("Wallets");
    EXPECT_EQ(itemText("size", 4), "Wallets");
    EXPECT_EQ(canvasName(slot(1, 4)), "Sony UP-D8800 print 4") << "the canvas takes the name when it is committed";

    input::ResetBeepCount();
    auto* field = view<TEditText>("name");
    // Changes the field without the typing report, then sends event 26, which remembers the text.
    // The next typing report finds the same text and leaves the item alone, so the item still
    // reads "Wallets" while the field reads "Wallets 2". "Wallets 3" differs from the remembered
    // text and goes through.
    field->SetText(CStr255_AC("Wallets 2"), false);
    field->DoChoice(kCanvasNameRecordEvent, nullptr);
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_EQ(itemText("size", 4), "Wallets") << "event 26 only records";
    field->DoChoice(mEditTextHit, nullptr);
    EXPECT_EQ(itemText("size", 4), "Wallets") << "the text recorded by event 26 is not typed again";
    type("Wallets 3");
    EXPECT_EQ(itemText("size", 4), "Wallets 3");

    // A name longer than the record's 31 characters: the item shows it, the canvas keeps the first 31.
    const std::string forty = "0123456789012345678901234567890123456789";
    type(forty);
    EXPECT_EQ(itemText("size", 4), forty);
    // The commit cuts the name to 31 characters and also rewrites the item, so list and record
    // agree again.
    choose("size", 5);
    EXPECT_EQ(canvasName(slot(1, 4)), forty.substr(0, 31));
    EXPECT_EQ(itemText("size", 4), forty.substr(0, 31));
    // An emptied name is an empty name and an empty item.
    type("");
    choose("size", 6);
    EXPECT_EQ(canvasName(slot(1, 5)), "");
    EXPECT_EQ(itemText("size", 5), "");
}

// The template chooser: a file chosen in the templates folder links the canvas; one that is not there is refused
// with a message; a cancel changes nothing.
TEST_F(CanvasPanel, LinkingATemplate) {
    struct Request {
        // A copy of the file spec as it was passed in, taken before the answer overwrites it; it
        // shows in which folder the chooser would start.
        FSSpec start;
        OSType type;
        SInt16 prompt;
    };
    std::vector<Request> requests;
    // Empty stands for a cancel. The dialog below holds it by reference, so assigning a new value
    // changes what the next press of the button gets.
    std::optional<FSSpec> answer;
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType type, SInt16 prompt) -> OSErr {
        requests.push_back({*file, type, prompt});
        if (!answer)
            return userCanceledErr;
        *file = *answer;
        return noErr;
    };
    InstallShellDialogs(dialogs);
    const FSSpec templates = prefstest::FolderSpec(tree() / "Templates");
    setMyPrinterType(24);
    ASSERT_NE(openPanel(), nullptr);
    choose("size", 2);

    // Cancelled.
    press("link");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].start.vRefNum, templates.vRefNum);
    EXPECT_EQ(SInt32(requests[0].start.parID), SInt32(templates.parID));
    EXPECT_EQ(requests[0].type, FOUR_CHAR_CODE("tmpl"));
    EXPECT_EQ(requests[0].prompt, kChooseTemplatePrompt);
    EXPECT_EQ(nameOf(slot(24, 2).templateFile), "");
    EXPECT_EQ(fileText(), kNoLink);
    EXPECT_TRUE(messages().empty());

    // A file that is not in the templates folder.
    answer = specIn(tree() / "Elsewhere", "Stray Template");
    // A refused file still leaves its name in the link, the name field and the pop-up item; what
    // it does not do is enable the canvas. The file field shows the name until the next refresh
    // looks in the templates folder and finds nothing there.
    press("link");
    EXPECT_EQ(nameOf(slot(24, 2).templateFile), "Stray Template");
    EXPECT_EQ(text(view<TEditText>("name")->GetText()), "Stray Template");
    EXPECT_TRUE(view<TEditText>("name")->IsTarget());
    EXPECT_EQ(itemText("size", 2), "Stray Template");
    EXPECT_FALSE(view<TCheckBox>("use ")->IsOn()) << "the canvas stays disabled";
    EXPECT_EQ(messages(), std::vector<std::string>{"Not a valid File"});
    EXPECT_EQ(fileText(), "Stray Template");
    // Event 16 and a pop-up choice show the link as it stands: the template is not where the canvas looks for it.
    fPanel->DoEvent(kCanvasFileRefreshEvent, fPanel, nullptr);
    EXPECT_EQ(fileText(), kNoLink);
    // A marker text that proves the choice redraws the field, even though slot 2 is the slot
    // already shown.
    view<TStaticText>("file")->SetText(CStr255_AC("stale"), false);
    choose("size", 2);
    EXPECT_EQ(fileText(), kNoLink);

    // A template of the templates folder.
    fAlerts->clear();
    answer = specIn(tree() / "Templates", "My Template");
    press("link");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(view<TCheckBox>("use ")->IsOn());
    EXPECT_EQ(fileText(), "My Template");
    // Ticking "use " has only changed the box so far; leaving the slot stores name and flag in the
    // canvas.
    choose("size", 3);
    EXPECT_EQ(canvasName(slot(24, 2)), "My Template");
    EXPECT_EQ(nameOf(slot(24, 2).templateFile), "My Template");
    EXPECT_EQ(slot(24, 2).inUse, 1);
    choose("size", 2);
    EXPECT_EQ(fileText(), "My Template");
}

// Adds a factory file to the fixture, written into the tree's Resources folder and so removed
// together with the tree.
class CanvasFactorySettings : public CanvasPanel {
protected:
    void factoryFile(const cocoa::PlistDictionary& keys) {
        // The kinds' keys sit one level down, inside the settings dictionary, as the panel expects
        // to find them.
        cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(keys)}};
        ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(tree() / "Resources" / kFactoryDefaultsFileName));
    }
};

TEST_F(CanvasFactorySettings, TheBundlesFileComesFirstThenTheBuiltInList) {
    // The factory file's kind 24: slot 1 "From the bundle", media entry 1 marked.
    setPascal(slot(24, 1).name, "From the bundle", 31);
    // Media entries are indexed by slot, so this is the entry of slot 1.
    getMyMediaPrefsForKind(24)->entries[1].mediaType = 6;
    myWriteOutputCanvasesForPrinter(24, false);
    myWriteMediaPrefs(false);
    // The values go through the program's own writers and are read back, so the factory file has
    // the very format the panel reads. They are copied before the cases change the canvases.
    const cocoa::PlistValue canvases = *ReadFromMyUserDefaults(OutputCanvasesKey(24));
    const cocoa::PlistValue media = *ReadFromMyUserDefaults(MediaPrefsKey(24));

    struct Case {
        const char* what;
        std::optional<cocoa::PlistDictionary> file;
        std::string slot1;
        SInt16 mediaType;
    };
    // The last row stores kind 24's canvases under kind 29's key; kind 24 must then be treated as
    // absent and get its built-in list.
    const Case cases[] = {
        {"the bundle's canvases and media",
         cocoa::PlistDictionary{{OutputCanvasesKey(24), canvases}, {MediaPrefsKey(24), media}}, "From the bundle", 6},
        // The built-in reset gives the Kodak 6800's media table its factory values too (media type 2).
        {"no factory file: the built-in list", std::nullopt, "[6800] 1-4x6", 2},
        {"a factory file without the kind: the built-in list",
         cocoa::PlistDictionary{{OutputCanvasesKey(29), canvases}}, "[6800] 1-4x6", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the file of the case before; removing a file that does not exist is not an
        // error.
        fs::remove(tree() / "Resources" / kFactoryDefaultsFileName);
        if (c.file)
            factoryFile(*c.file);
        initializePrinterCanvases(24);
        // Name, media type 1 and flag 0 differ from every expected result, so a value that was not
        // reset cannot pass.
        setPascal(slot(24, 1).name, "Operator's own", 31);
        getMyMediaPrefsForKind(24)->entries[1].mediaType = 1;
        gUsePrinter[24] = 0;
        setMyPrinterType(24);
        ASSERT_NE(openPanel(), nullptr);
        choose("size", 1);
        type("Typed but not kept");

        fPanel->SetFactorySettings();
        EXPECT_EQ(canvasName(slot(24, 1)), c.slot1);
        EXPECT_EQ(getMyMediaPrefsForKind(24)->entries[1].mediaType, c.mediaType);
        EXPECT_EQ(gUsePrinter[24], 1);
        EXPECT_TRUE(view<TCheckBox>("usep")->IsOn());
        EXPECT_EQ(itemText("size", 1), c.slot1);
        EXPECT_EQ(text(view<TEditText>("name")->GetText()), c.slot1);
        closePanel();
        // Closing commits the fields. Had the reset not refreshed them too, "Typed but not kept"
        // would be written over the factory name here.
        EXPECT_EQ(canvasName(slot(24, 1)), c.slot1);
    }
}

// The built-in reset also resets the kind's media table or print-to-file set; the Mitsubishi 9550 gets the 9000's
// entries (media type 1 throughout), a kind without factory media values keeps its table.
TEST_F(CanvasFactorySettings, TheBuiltInResetRestoresTheKindsMediaTable) {
    struct Case {
        tPrinterType kind;
        SInt16 entry9Field;   // targetSet for a set, else mediaType, of entry 9 after the reset
        SInt16 entry40Rotate; // rotate of entry 40 (none for a set)
    };
    // Kind 37 is the one without factory media values: its entries keep the fill pattern, 0x5A5A
    // in a 16-bit field. For kind 27, a print-to-file set, the last column is not used.
    const Case cases[] = {{9, 2, 0}, {31, 1, 0}, {32, 1, 1}, {41, 1, 1}, {27, 3, 0}, {37, 0x5A5A, 0x5A5A}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kinds 25 to 28 keep a print-to-file set and the others here a media table, and the two
        // differ in size, so pointer and size must be chosen by the same condition.
        void* table = c.kind >= 25 && c.kind <= 28 ? static_cast<void*>(getMyPrint2FileSetPref(c.kind))
                                                   : static_cast<void*>(getMyMediaPrefsForKind(c.kind));
        const size_t size = c.kind >= 25 && c.kind <= 28 ? sizeof(tPrint2FileSetPref) : sizeof(tDefaultMediaTypePref);
        std::memset(table, 0x5A, size);
        setMyPrinterType(c.kind);
        ASSERT_NE(openPanel(), nullptr);
        fPanel->SetFactorySettings();
        closePanel();
        if (c.kind >= 25 && c.kind <= 28) {
            EXPECT_EQ(getMyPrint2FileSetPref(c.kind)->entries[9].targetSet, c.entry9Field);
            EXPECT_EQ(getMyPrint2FileSetPref(c.kind)->entries[9].keepAlpha, 0);
        } else {
            EXPECT_EQ(getMyMediaPrefsForKind(c.kind)->entries[9].mediaType, c.entry9Field);
            EXPECT_EQ(getMyMediaPrefsForKind(c.kind)->entries[40].rotate, c.entry40Rotate);
        }
    }
    // The table is global and would carry the fill pattern into later tests.
    std::memset(getMyMediaPrefsForKind(37), 0, sizeof(tDefaultMediaTypePref));
}

TEST_F(CanvasPanel, ViewsEnableSwitchesTheEditingControlsOnly) {
    ASSERT_NE(openPanel(), nullptr);
    const std::vector<const char*> switched = {"name", "use ", "usep", "mirr", "colr", "dpi ",
                                               "prnt", "page", "rpea", "minm", "link", "cpia"};
    const std::vector<const char*> leftAlone = {"otph", "spec", "prtr", "size"};
    // Off first, since the panel opens enabled; this way both directions are a real change.
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        fPanel->ViewsEnable(enable);
        for (const char* id : switched) {
            TView* v = fPanel->FindSubView(code(id));
            EXPECT_EQ(v->IsViewEnabled(), enable) << id;
            EXPECT_EQ(v->IsDimmed(), !enable) << id;
        }
        for (const char* id : leftAlone) {
            TView* v = fPanel->FindSubView(code(id));
            EXPECT_TRUE(v->IsViewEnabled()) << id;
            EXPECT_FALSE(v->IsDimmed()) << id;
        }
        // This button belongs to the window, not the panel, so it is looked up there, yet the
        // panel switches it along with its own controls.
        EXPECT_EQ(fWindow->FindSubView(ID("fact"))->IsViewEnabled(), enable);
    }
}

TEST_F(CanvasPanel, WhileThePreviewWindowIsOpenClosingKeepsTheCanvasButStoresThePrinterFlag) {
    for (bool previewOpen : {true, false}) {
        SCOPED_TRACE(previewOpen);
        // Captures by value, as the query stays installed after this pass of the loop has ended.
        SetPreviewWindowOpenQuery([previewOpen] { return previewOpen; });
        initializePrinterCanvases(1);
        gUsePrinter[1] = 1;
        ASSERT_NE(openPanel(), nullptr);
        type("Edited");
        click("usep");
        closePanel();
        EXPECT_EQ(canvasName(slot(1, 1)), previewOpen ? "Sony UP-D8800 print 1" : "Edited");
        EXPECT_EQ(gUsePrinter[1], 0);
    }
}

// The per-canvas settings: kind, record, dialog; the entry is the slot's own, the tables being indexed by slot.
TEST(CanvasMediaDialogs, EveryKindWithPerCanvasSettingsReachesItsRecordAndDialog) {
    struct Row {
        tPrinterType kind;
        const char* dialog;
    };
    const Row rows[] = {
        {4, "goToSaveFilePrefSettingsWindow"},         {9, "goToUPDR150PrefSettingsWindow"},
        {11, "goToMitsubishi9000MediaSettingsWindow"}, {15, "goToCHCS1245MediaPrefSettingsWindow"},
        {16, "goToCHCS9045MediaPrefSettingsWindow"},   {21, "goToUPDR1000PrefSettingsWindow"},
        {22, "goToSaveFilePrefSettingsWindow"},        {23, "goToMitsubishiPrefSettingsWindow"},
        {24, "goToKodak6800MediaPrefSettingsWindow"},  {25, "goToPrint2FileItemPrefSettingsWindow"},
        {26, "goToPrint2FileItemPrefSettingsWindow"},  {27, "goToPrint2FileItemPrefSettingsWindow"},
        {28, "goToPrint2FileItemPrefSettingsWindow"},  {29, "goToKodak8500MediaPrefSettingsWindow"},
        {30, "goToNoritsuMediaPrefSettingsWindow"},    {31, "goToMitsubishi9000MediaSettingsWindow"},
        {32, "goToMitsubishi3020MediaSettingsWindow"}, {33, "goToKodak9810MediaPrefSettingsWindow"},
        {36, "goToMitsubishi3020MediaSettingsWindow"}, {37, "goToUPCX1PrefSettingsWindow"},
        {38, "goToOlmecOP800MediaPrefSettingsWindow"}, {39, "goToUPCR10LPrefSettingsWindow"},
        {40, "goToCHCS2145MediaPrefSettingsWindow"},   {41, "goToSonyUPGR700PrefSettingsWindow"},
        {42, "goToUPDR200PrefSettingsWindow"},         {43, "goToMitsubishi9800MediaSettingsWindow"},
        {44, "goToMitsubishi3800MediaSettingsWindow"}, {45, "goToDNPDS40MediaSettingsWindow"},
        {46, "goToDNPDS80MediaSettingsWindow"},        {47, "goToMitsubishiCPD70DWMediaSettingsWindow"},
    };
    // The entry of slot 7, from the record layouts: file-naming entries of 330 bytes (after the CD record's
    // 32-byte name), media entries of 134 bytes, Mitsubishi 8000 entries of 148, print-to-file items of 130.
    auto expected = [](tPrinterType kind) -> std::pair<const void*, size_t> {
        if (kind == 4)
            return {getMyFloppyWritePrefs()->bytes + 7 * 330, 330};
        if (kind == 22)
            return {reinterpret_cast<UInt8*>(getMyCDWritePrefs()) + 32 + 7 * 330, 330};
        if (kind == 23)
            return {reinterpret_cast<UInt8*>(getMyMitsubishiPrefs()) + 7 * 148, 148};
        if (kind >= 25 && kind <= 28)
            return {reinterpret_cast<UInt8*>(getMyPrint2FileSetPref(kind)) + 7 * 130, 130};
        return {reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(kind)) + 7 * 134, 134};
    };
    std::vector<tPrinterType> withDialog;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        withDialog.push_back(row.kind);
        const CanvasMediaDialog* dialog = FindCanvasMediaDialog(row.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->dialog, row.dialog);
        const CanvasMediaEntry entry = GetCanvasMediaEntry(row.kind, 7);
        EXPECT_EQ(entry.data, expected(row.kind).first);
        EXPECT_EQ(entry.size, expected(row.kind).second);
        // The tables end at entry 40, so 41 is the first number past them.
        EXPECT_EQ(GetCanvasMediaEntry(row.kind, 41).data, nullptr);
        EXPECT_EQ(GetCanvasMediaEntry(row.kind, -1).data, nullptr);
    }
    // The rows double as the full list: a kind given a dialog must also get a row, or this loop
    // fails. It runs one past each end of the valid kinds.
    for (tPrinterType kind = -1; kind <= 48; ++kind)
        if (std::find(withDialog.begin(), withDialog.end(), kind) == withDialog.end()) {
            EXPECT_FALSE(HasCanvasMediaDialog(kind)) << kind;
            EXPECT_FALSE(OpenCanvasMediaDialog(kind, 1)) << kind;
        }
    // Nothing opens for slot 0 or 41 of any kind.
    for (tPrinterType kind : {4, 9, 22, 23, 27}) {
        EXPECT_FALSE(OpenCanvasMediaDialog(kind, 0)) << kind;
        EXPECT_FALSE(OpenCanvasMediaDialog(kind, 41)) << kind;
    }
}

TEST_F(CanvasPanel, TheMediaButtonOpensTheShownKindsDialogForTheShownSlot) {
    // The dialogs are modal: each is answered while it is posed (its window's identifier recorded, the page turn, the
    // destination or the forced orientation changed, then OK).
    std::vector<IDType> posed;
    auto answer = [&](const char* box, const char* popup) {
        // The press that follows does not return until the modal dialog is dismissed, so the
        // answer has to be scheduled beforehand, to run 5 ticks later while the dialog is up. The
        // two names are captured by value because they are parameters of a call that will have
        // returned by then.
        fClock->schedule(TickCount() + 5, [&, box, popup] {
            TWindow* dialog = fApp->GetFrontWindow();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->IsModal());
            posed.push_back(dialog->GetIdentifier());
            // A null name searches for identifier 0, and the cast gives null for a view that is
            // missing or of another class, so that step is skipped. The same holds for the pop-up
            // below.
            if (auto* b = dynamic_cast<TCheckBox*>(dialog->FindSubView(box != nullptr ? code(box) : 0)))
                b->SetState(true, false);
            if (auto* p = dynamic_cast<TPopup*>(dialog->FindSubView(popup != nullptr ? code(popup) : 0)))
                p->SetCurrentItem(4, false);
            dialog->Dismiss(ID("ok  "));
        });
    };
    // Cleared so that the 1 found at the end can only come from the dialog.
    getMyMediaPrefsForKind(9)->entries[7].rotate = 0;
    setMyPrinterType(1);
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_FALSE(view<TView>("spec")->IsShown());
    choose("prtr", printerItemOf(9));
    EXPECT_TRUE(view<TView>("spec")->IsShown());
    choose("size", 7);
    answer("turn", nullptr);
    press("spec");
    choose("prtr", printerItemOf(27));
    // The last slot, whose entry is number 40 in a table indexed by slot.
    choose("size", 40);
    answer(nullptr, "type");
    press("spec");
    // Slot 3's file-naming entry of the flash-card record (41 entries of 330 bytes, the flag at 68).
    UInt8* flash3 = getMyFloppyWritePrefs()->bytes + 3 * 330 + 68;
    std::memset(flash3, 0, 2);
    choose("prtr", printerItemOf(4));
    choose("size", 3);
    answer("foor", nullptr);
    press("spec");
    // Kind 34 has no dialog, so the button disappears again, and the list of posed dialogs stays
    // at three.
    choose("prtr", printerItemOf(34));
    EXPECT_FALSE(view<TView>("spec")->IsShown());
    EXPECT_EQ(posed, (std::vector<IDType>{ID("md09"), ID("p2fw"), ID("cdwp")}));
    EXPECT_EQ(getMyMediaPrefsForKind(9)->entries[7].rotate, 1);
    EXPECT_EQ(getMyPrint2FileSetPref(27)->entries[40].targetSet, 4);
    SInt16 forced = 0;
    // Copied out by bytes, since a 16-bit value at an offset in a byte array need not be aligned.
    std::memcpy(&forced, flash3, 2);
    EXPECT_EQ(forced, 1);
}

} // namespace
