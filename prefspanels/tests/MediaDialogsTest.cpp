// The media dialogs and the print-to-file item dialog from their view descriptions, opened as the canvas panel opens
// them: each shows its entry in the controls the table below names (typed from the dialogs' description), changes
// it only on OK and leaves it byte for byte on Cancel; the windows that keep one control following another (the
// Mitsubishi 8000's cut patterns, the Mitsubishi 3800, DNP DS80 and DS40 cut-mode menus, the print-to-file
// sub-folder boxes) do so while the dialog is posed.
#include "prefspanels/MediaDialogs.h"
#include "cmake/TestPaths.h"
#include "prefs/MediaTables.h"
#include "prefs/Print2FileSets.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/CanvasMediaDialogs.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TPrintToFileSettingsWindow.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A named namespace: the test files of a folder are compiled together.
namespace mediadialogstest {

namespace fs = std::filesystem;

// How a control's state relates to its stored word: a check box is 0 or 1, a kItem pop-up stores
// its item number, a kCutItem pop-up stores one less than its item, and the orientation cluster
// stores 1 for "land" and 2 for "port".
enum class Shows { kCheck, kItem, kCutItem, kOrientation };
struct Control {
    const char* id;
    Shows shows;
    size_t offset; // of the 16-bit field in the entry
};
// One row per printer kind. Kinds may share a view: 11 and 31 both open 1806, 32 and 36 open 1809,
// 44 and 46 open 1824, where 46 sets a title of its own.
struct DialogRow {
    tPrinterType kind;
    SInt16 view;
    const char* title; // set by the dialog; null: the view's own
    std::vector<Control> controls;
};

// Offsets of a common entry's fields and of the Mitsubishi 8000 entry's.
namespace at {
enum : size_t { kRotate = 0, kMediaType = 2, kCutMode = 4, kOrientation = 6, kFinish = 8, kRibbon = 10 };
enum : size_t { kResize = 12, kPrintMode = 14 };
// These share offsets with the common fields: 4 is kCut here and kCutMode above, 6 is kCutX here
// and kOrientation above. From offset 4 on, a row therefore takes its fields out of one layout
// only.
enum : size_t { kCut = 4, kCutX = 6, kCutL = 8, kCutM = 10, kCutW = 12 };
} // namespace at

const Control kTurn{"turn", Shows::kCheck, at::kRotate};
const Control kType{"type", Shows::kItem, at::kMediaType};
// The word at kCutMode has three presentations: a check box, a pop-up one above the stored value,
// and a pop-up showing the value itself. The dialog's view decides which of the three a row names.
const Control kCutFlag{"cuth", Shows::kCheck, at::kCutMode};
const Control kCutItem{"cut ", Shows::kCutItem, at::kCutMode};
const Control kCutMode{"cutm", Shows::kItem, at::kCutMode};
const Control kPrintModeItem{"prmo", Shows::kItem, at::kPrintMode};

const std::vector<DialogRow>& dialogRows() {
    static const std::vector<DialogRow> rows = {
        {21, 1800, nullptr, {kTurn, kType, kCutFlag}},
        {9, 1805, nullptr, {kTurn, kType, kCutFlag}},
        {42, 1822, nullptr, {kTurn, kType, kCutFlag}},
        {37, 1816, nullptr, {kTurn, kType, kCutItem}},
        {39, 1818, nullptr, {kTurn, kType, kCutItem}},
        {41, 1821, nullptr, {kTurn, kType, kCutItem, {"lami", Shows::kItem, at::kFinish}}},
        {38, 1817, nullptr, {kTurn, kType, kCutItem}},
        {11, 1806, nullptr, {kTurn, kType, kCutFlag}},
        {31, 1806, nullptr, {kTurn, kType, kCutFlag}},
        {43, 1823, nullptr, {kTurn, kType, kCutFlag}},
        {32, 1809, "Mitsubishi 3020 Media", {kTurn, kType, kCutFlag}},
        {36, 1809, "Mitsubishi 3020 Media", {kTurn, kType, kCutFlag}},
        {44, 1824, nullptr, {kTurn, kType, kCutMode}},
        {46, 1824, "DNP DS-80 Media", {kTurn, kType, kCutMode}},
        {45, 1826, nullptr, {kTurn, kType, kCutMode}},
        {47, 1827, nullptr, {kTurn, kType}},
        {15, 1807, nullptr, {kTurn, kType, kPrintModeItem}},
        {40, 1819, nullptr, {kTurn, kType, kPrintModeItem}},
        {16, 1808, nullptr, {kTurn, kType}},
        {24, 1802, nullptr, {kTurn, kType}},
        {29, 1804, "Kodak 8500 Media Options", {kTurn, kType}},
        {33, 1815, "Kodak 9810 Media Options", {kTurn, kType, {"ribb", Shows::kItem, at::kRibbon}, kCutFlag}},
        {30,
         1814,
         nullptr,
         {kTurn,
          kType,
          {"resi", Shows::kItem, at::kResize},
          kCutFlag,
          {"orie", Shows::kOrientation, at::kOrientation},
          {"surf", Shows::kItem, at::kFinish}}},
        {23,
         1801,
         nullptr,
         {kTurn,
          kType,
          {"cuth", Shows::kCheck, at::kCut},
          {"cutX", Shows::kItem, at::kCutX},
          {"cutL", Shows::kItem, at::kCutL},
          {"cutM", Shows::kItem, at::kCutM},
          {"cutW", Shows::kItem, at::kCutW}}},
    };
    return rows;
}

IDType idOf(const char* id) {
    // Packs four characters with the first in the highest byte: "turn" gives 0x7475726E. The cast
    // to UInt8 keeps a character above 0x7F from spreading its sign bit over the others. Four
    // characters are always read, so a shorter id is padded with a space, as in "cut ".
    return IDType(UInt8(id[0])) << 24 | IDType(UInt8(id[1])) << 16 | IDType(UInt8(id[2])) << 8 | IDType(UInt8(id[3]));
}

// The identifier each view description gives its window.
const char* viewIdentifier(SInt16 view) {
    switch (view) {
    case 1800:
        return "md21";
    case 1801:
        return "md23";
    case 1802:
        return "md24";
    case 1804:
        return "md29";
    case 1805:
        return "md09";
    case 1806:
        return "md11";
    case 1807:
        return "md15";
    case 1808:
        return "md16";
    case 1809:
        return "md32";
    case 1814:
        return "md30";
    case 1815:
        return "md33";
    case 1816:
        return "md37";
    case 1817:
        return "md38";
    case 1818:
        return "md39";
    case 1819:
        return "md40";
    case 1821:
        return "md41";
    case 1822:
        return "md42";
    case 1823:
        return "md43";
    case 1824:
        return "md44";
    case 1826:
        return "md45";
    case 1827:
        return "md47";
    default:
        return "????";
    }
}
void setWord(UInt8* entry, size_t offset, SInt16 v) {
    // Copying the bytes needs no alignment of entry + offset and stores the word in the machine's
    // own byte order, as the record's SInt16 fields have it.
    std::memcpy(entry + offset, &v, 2);
}

// Opening a dialog does not return until it is dismissed, so a test first schedules with whenPosed
// what is to happen in the window, then opens it, then looks at the entry.
class MediaDialogs : public FrameworkFixture {
protected:
    MediaDialogs() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterPrefsClasses();
    }
    ~MediaDialogs() override {
        // The tests write straight into the program-wide tables, which outlive the fixture;
        // without this the next test would start from the values the last one stored.
        initializeMediaTablesToFactory();
        initializePrint2FileSetsToFactory();
    }

    // While the next modal window is posed: the action on it, then a press of its button `dismisser`, as the
    // operator's click reaches the window.
    void whenPosed(std::function<void(TWindow*)> action, const char (&dismisser)[5]) {
        const IDType id = ID(dismisser);
        // The clock runs this five ticks on, while the opening call is waiting in the modal
        // window. The action is copied into the closure, but what the action captured by reference
        // must live until the dialog closes, as the locals of the opening test do.
        fClock->schedule(TickCount() + 5, [this, action, id] {
            TWindow* window = fApp->GetFrontWindow();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->IsModal());
            ++fPosed;
            action(window);
            auto* button = dynamic_cast<TButton*>(window->FindSubView(id));
            ASSERT_NE(button, nullptr);
            // Goes through the button rather than dismissing the window directly, so the path from
            // a click to the stored entry is tested too.
            button->DoChoice(mButtonHit, nullptr);
        });
    }

    template <class T> static T* find(TWindow* w, const char* id) { return dynamic_cast<T*>(w->FindSubView(idOf(id))); }
    static void choose(TWindow* w, const char* id, SInt16 item) {
        auto* popup = find<TPopup>(w, id);
        ASSERT_NE(popup, nullptr) << id;
        // Setting the item changes the pop-up; DoChoice then reports it as an operator's choice,
        // and the window can move, dim or refill the controls that depend on it.
        popup->SetCurrentItem(item, true);
        popup->DoChoice(mPopupHit, nullptr);
    }
    static void click(TWindow* w, const char* id) {
        auto* box = find<TCheckBox>(w, id);
        ASSERT_NE(box, nullptr) << id;
        box->SetState(!box->IsOn(), true);
        box->DoChoice(mCheckBoxHit, nullptr);
    }
    static void chooseRadio(TWindow* w, const char* cluster, const char* radio) {
        auto* c = find<TCluster>(w, cluster);
        ASSERT_NE(c, nullptr) << cluster;
        c->SetCurrentChoice(idOf(radio), true);
    }
    // A missing box reads as off, and a missing pop-up below as item -1, which is not an item
    // number.
    static bool on(TWindow* w, const char* id) {
        auto* box = find<TCheckBox>(w, id);
        return box != nullptr && box->IsOn();
    }
    static SInt16 item(TWindow* w, const char* id) {
        auto* popup = find<TPopup>(w, id);
        return popup != nullptr ? popup->GetCurrentItem() : SInt16(-1);
    }
    static std::string title(TWindow* w) {
        CStr255_AC t;
        w->GetTitle(t);
        return t.ToString();
    }

    int fPosed = 0;
};

// Every dialog of the table: its view, its title, each control showing its field; Cancel after changing every
// control leaves the entry byte for byte, OK stores every control in its field and nothing else.
TEST_F(MediaDialogs, EachDialogShowsItsEntryAndStoresItOnOkOnly) {
    constexpr SInt16 kSlot = 5;
    for (const DialogRow& row : dialogRows()) {
        SCOPED_TRACE(row.kind);
        const CanvasMediaEntry entry = GetCanvasMediaEntry(row.kind, kSlot);
        ASSERT_NE(entry.data, nullptr);
        auto* bytes = static_cast<UInt8*>(entry.data);
        // Fills the entry with bytes that differ from their neighbours, 0x40, 0x41 and so on, so a
        // write outside the named fields shows in the comparison.
        for (size_t i = 0; i < entry.size; ++i)
            bytes[i] = UInt8(0x40 + i);
        // Every control's field on: the check boxes 1, the pop-ups item 2, the cut item 1 (item 2), landscape.
        for (const Control& c : row.controls)
            setWord(bytes, c.offset, c.shows == Shows::kCutItem || c.shows == Shows::kCheck ? 1 : 2);
        // The loop gave the orientation word 2 like a pop-up's; landscape is 1. Kind 30 is the one
        // row with that cluster, and the offset holds another field in the Mitsubishi 8000's
        // entry, so the correction is made for it alone.
        if (row.kind == 30)
            setWord(bytes, at::kOrientation, 1);
        const std::vector<UInt8> before(bytes, bytes + entry.size);

        // Used for both posings. The second can expect the same opening values because Cancel has
        // left the entry as it was, which the comparison in between checks.
        auto inspectAndChange = [&row](TWindow* w) {
            EXPECT_EQ(w->GetIdentifier(), idOf(viewIdentifier(row.view))) << "view " << row.view;
            if (row.title != nullptr) {
                EXPECT_EQ(title(w), row.title);
            }
            // Everything shown first: a new media type gives the cut-mode pop-up a new menu.
            for (const Control& c : row.controls) {
                SCOPED_TRACE(c.id);
                ASSERT_NE(w->FindSubView(idOf(c.id)), nullptr);
                switch (c.shows) {
                case Shows::kCheck:
                    EXPECT_TRUE(on(w, c.id));
                    break;
                case Shows::kItem:
                case Shows::kCutItem:
                    EXPECT_EQ(item(w, c.id), 2);
                    break;
                case Shows::kOrientation:
                    EXPECT_EQ(find<TCluster>(w, c.id)->GetCurrentChoice(), ID("land"));
                    break;
                }
            }
            // Turns each control to its other value. The media type comes before the cut mode in
            // the rows, so a refilled menu is in place when its item is chosen.
            for (const Control& c : row.controls) {
                switch (c.shows) {
                case Shows::kCheck:
                    click(w, c.id);
                    break;
                case Shows::kItem:
                case Shows::kCutItem:
                    choose(w, c.id, 1);
                    break;
                case Shows::kOrientation:
                    chooseRadio(w, c.id, "port");
                    break;
                }
            }
        };
        whenPosed(inspectAndChange, "cncl");
        ASSERT_TRUE(OpenCanvasMediaDialog(row.kind, kSlot));
        EXPECT_EQ(std::vector<UInt8>(bytes, bytes + entry.size), before);

        whenPosed(inspectAndChange, "ok  ");
        ASSERT_TRUE(OpenCanvasMediaDialog(row.kind, kSlot));
        // Starts from the old bytes and replaces the named words only. For kind 37 that is turn 1
        // to 0, type 2 to 1, and the cut word 1 to 0, as item 2 gave way to item 1.
        std::vector<UInt8> want = before;
        for (const Control& c : row.controls)
            setWord(want.data(), c.offset,
                    c.shows == Shows::kOrientation ? 2
                    : c.shows == Shows::kItem      ? 1
                                                   : 0); // a box off, the cut item 1 stored as 0
        EXPECT_EQ(std::vector<UInt8>(bytes, bytes + entry.size), want);
    }
    // Two posings a row, one cancelled and one confirmed: 48 for the 24 rows. A dialog that
    // returned without a window would leave the count short.
    EXPECT_EQ(fPosed, int(2 * dialogRows().size()));
}

TEST_F(MediaDialogs, TheUPCX1CutPopUpIsOneAboveTheStoredValue) {
    tMediaTypePref& e = getMyUPCX1Prefs()->entries[3];
    // Stored 0 must open as item 1, and the item 3 chosen in the window must come back as 2.
    e.cutMode = 0;
    whenPosed(
        [](TWindow* w) {
            EXPECT_EQ(item(w, "cut "), 1);
            choose(w, "cut ", 3);
        },
        "ok  ");
    goToUPCX1PrefSettingsWindow(&e);
    EXPECT_EQ(e.cutMode, 2);
}

TEST_F(MediaDialogs, TheMitsubishi8000ShowsTheCutPatternOfItsMediaType) {
    tMitsubishiMediaPref& e = getMyMitsubishiPrefs()->entries[2];
    setMyMitsubishiMediaPrefToFactoryDefaults(&e);
    e.mediaType = 3;
    e.cut = 0;
    e.cutX = 2;
    e.cutL = 3;
    e.cutM = 1;
    e.cutW = 2;
    const tMitsubishiMediaPref before = e;
    auto at = [](TWindow* w, const char* id) {
        const CLongPoint_AC p = w->FindSubView(idOf(id))->GetLocation();
        return std::make_pair(p.h, p.v);
    };
    // A pattern pop-up is hidden by moving it: one stands at 17,61 and the others wait at 300,300.
    const std::pair<long, long> shown{17, 61}, hidden{300, 300};
    whenPosed(
        [&](TWindow* w) {
            EXPECT_NE(dynamic_cast<TMitsuMediaWindow*>(w), nullptr);
            EXPECT_EQ(at(w, "cutL"), shown);
            for (const char* id : {"cutX", "cutM", "cutW"})
                EXPECT_EQ(at(w, id), hidden) << id;
            // The stored cut is 0, so the four are dimmed whatever their place. Dimming follows
            // the box and the place follows the media type, independently of each other.
            for (const char* id : {"cutX", "cutL", "cutM", "cutW"})
                EXPECT_TRUE(w->FindSubView(idOf(id))->IsDimmed()) << id;
            // The cut box undims them without moving them.
            click(w, "cuth");
            for (const char* id : {"cutX", "cutL", "cutM", "cutW"})
                EXPECT_FALSE(w->FindSubView(idOf(id))->IsDimmed()) << id;
            EXPECT_EQ(at(w, "cutL"), shown);
            choose(w, "type", 5);
            EXPECT_EQ(at(w, "cutW"), shown);
            EXPECT_EQ(at(w, "cutL"), hidden);
            // Media type 1 hides all four; an item above 5 would change nothing.
            choose(w, "type", 1);
            for (const char* id : {"cutX", "cutL", "cutM", "cutW"})
                EXPECT_EQ(at(w, id), hidden) << id;
        },
        "ok  ");
    goToMitsubishiPrefSettingsWindow(&e);
    EXPECT_EQ(e.mediaType, 1);
    EXPECT_EQ(e.cut, 1);
    // No pattern was chosen in the window, so the stored ones survive although their pop-ups ended
    // up hidden.
    EXPECT_EQ(e.cutX, before.cutX);
    EXPECT_EQ(e.cutL, before.cutL);
    EXPECT_EQ(e.cutM, before.cutM);
    EXPECT_EQ(e.cutW, before.cutW);
}

// The cut-mode menus follow the media type: the DS40 menu 2048 + type, the 3800 and DS80 menus 1083 and 1084.
TEST_F(MediaDialogs, TheCutModeMenuFollowsTheMediaType) {
    tMediaTypePref& ds40 = getMyDNPDS40MediaPrefs()->entries[1];
    ds40.mediaType = 2;
    ds40.cutMode = 3;
    whenPosed(
        [](TWindow* w) {
            EXPECT_NE(dynamic_cast<TDNPDS40MediaSettingsWindow*>(w), nullptr);
            // 2048 + 2, and the stored item 3 is still shown: on opening, the choice of menu must
            // not put the item back to 1.
            EXPECT_EQ(find<TPopup>(w, "cutm")->GetMenuID(), 2050);
            EXPECT_EQ(item(w, "cutm"), 3);
            choose(w, "type", 1);
            // A new type, by contrast, brings menu 2048 + 1 and starts it at item 1, so OK stores
            // 1 over the old 3.
            EXPECT_EQ(find<TPopup>(w, "cutm")->GetMenuID(), 2049);
            EXPECT_EQ(item(w, "cutm"), 1);
        },
        "ok  ");
    goToDNPDS40MediaSettingsWindow(&ds40);
    EXPECT_EQ(ds40.mediaType, 1);
    EXPECT_EQ(ds40.cutMode, 1);

    struct Case {
        tPrinterType kind;
        SInt16 storedType;
        SInt16 menuOnOpening;
        SInt16 chosenType;
        SInt16 menuAfter;
        const char* title;
    };
    // No sum like the DS40's: type 2 takes menu 1083 and type 1 takes 1084. Both directions are
    // run for the 3800 and one for the DS80, which shares its window class.
    const Case cases[] = {
        {44, 2, 1083, 1, 1084, "Mitsubishi 3800 Media"},
        {44, 1, 1084, 2, 1083, "Mitsubishi 3800 Media"},
        {46, 2, 1083, 1, 1084, "DNP DS-80 Media"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        tDefaultMediaTypePref* table = getMyMediaPrefsForKind(c.kind);
        table->entries[6].mediaType = c.storedType;
        table->entries[6].cutMode = 2;
        // Filled in while the window is posed. After the dialog has closed only the entry's
        // address is compared; the window itself is not used again.
        TMitsubishi3800MediaSettingsWindow* seen = nullptr;
        tMediaTypePref* edited = nullptr;
        whenPosed(
            [&](TWindow* w) {
                seen = dynamic_cast<TMitsubishi3800MediaSettingsWindow*>(w);
                ASSERT_NE(seen, nullptr);
                edited = seen->GetMediaPtr();
                EXPECT_EQ(title(w), c.title);
                EXPECT_EQ(find<TPopup>(w, "cutm")->GetMenuID(), c.menuOnOpening);
                EXPECT_EQ(item(w, "cutm"), 2);
                choose(w, "type", c.chosenType);
                EXPECT_EQ(find<TPopup>(w, "cutm")->GetMenuID(), c.menuAfter);
                EXPECT_EQ(item(w, "cutm"), 1);
            },
            "ok  ");
        ASSERT_TRUE(OpenCanvasMediaDialog(c.kind, 6));
        // The DS80 edits its own table's entry, not the 3800's.
        EXPECT_EQ(edited, &table->entries[6]);
        EXPECT_EQ(table->entries[6].mediaType, c.chosenType);
        EXPECT_EQ(table->entries[6].cutMode, 1);
    }
}

TEST_F(MediaDialogs, ANoritsuOrientationOtherThanOneOpensAsPortrait) {
    tMediaTypePref& e = getMyNoritsuMediaPrefs()->entries[8];
    // 5 is neither of the cluster's two values; it opens as "port", and OK then replaces it with
    // 2, so an odd value does not survive a confirmed dialog.
    e.orientation = 5;
    whenPosed([](TWindow* w) { EXPECT_EQ(find<TCluster>(w, "orie")->GetCurrentChoice(), ID("port")); }, "ok  ");
    goToNoritsuMediaPrefSettingsWindow(&e);
    EXPECT_EQ(e.orientation, 2);
}

// A stored 0 in a pop-up field (a table without factory values) is handed over; OK stores the pop-up's item.
TEST_F(MediaDialogs, AStoredZeroIsHandedToThePopUp) {
    tMediaTypePref& e = getMyUPDR200Prefs()->entries[4];
    // Zero is no item of a pop-up, whose items count from 1. It must pass through as it is rather
    // than become item 1, so OK leaves mediaType at 0.
    std::memset(&e, 0, sizeof e);
    whenPosed([](TWindow* w) { EXPECT_EQ(item(w, "type"), 0); }, "ok  ");
    goToUPDR200PrefSettingsWindow(&e);
    EXPECT_EQ(e.mediaType, 0);
}

class PrintToFileDialog : public MediaDialogs {};

TEST_F(PrintToFileDialog, ShowsTheItemAndStoresItOnOkOnly) {
    tPrint2FileItem& item27 = getMyPrint2FileSetPref(27)->entries[40];
    setMyPrintToFileItemPrefToFactoryDefaults(&item27, 27);
    // A marker in a byte the dialog has no control for: the check at the end shows that OK keeps
    // it.
    item27.reserved[3] = 0x77;
    const tPrint2FileItem before = item27;
    auto change = [](TWindow* w) {
        EXPECT_NE(dynamic_cast<TPrintToFileSettingsWindow*>(w), nullptr);
        EXPECT_EQ(item(w, "type"), 3);
        for (const char* id : {"alph", "sasu", "cust", "cst2"})
            EXPECT_FALSE(on(w, id)) << id;
        EXPECT_TRUE(w->FindSubView(ID("cus1"))->IsDimmed());
        choose(w, "type", 1);
        click(w, "alph");
        // Turning the custom name on brings the sub-folder box with it, which is why useSubfolders
        // is 1 in the end though "sasu" was not clicked.
        click(w, "cust");
    };
    whenPosed(change, "cncl");
    ASSERT_TRUE(OpenCanvasMediaDialog(27, 40));
    EXPECT_EQ(std::memcmp(&item27, &before, sizeof before), 0);
    whenPosed(change, "ok  ");
    ASSERT_TRUE(OpenCanvasMediaDialog(27, 40));
    EXPECT_EQ(item27.targetSet, 1);
    EXPECT_EQ(item27.keepAlpha, 1);
    EXPECT_EQ(item27.useSubfolders, 1);
    EXPECT_EQ(item27.customSubfolder, 1);
    EXPECT_EQ(item27.customSubfolder2, 0);
    EXPECT_EQ(item27.reserved[3], 0x77);
}

TEST_F(PrintToFileDialog, TheSubFolderBoxesStayConsistent) {
    tPrint2FileItem item{};
    item.targetSet = 2;
    item.customSubfolder = 1; // stored without the sub-folders
    whenPosed(
        [](TWindow* w) {
            // The record has useSubfolders 0, but a custom name needs the sub-folders, so the box
            // is on at the opening.
            EXPECT_TRUE(on(w, "sasu"));
            EXPECT_FALSE(w->FindSubView(ID("cus1"))->IsDimmed());
            // The two namings exclude each other: cst2 takes cust off, and cus1 is dimmed with it,
            // as it follows cust only.
            click(w, "cst2");
            EXPECT_FALSE(on(w, "cust"));
            EXPECT_TRUE(on(w, "sasu"));
            EXPECT_TRUE(w->FindSubView(ID("cus1"))->IsDimmed());
            click(w, "sasu"); // undone at once
            EXPECT_TRUE(on(w, "sasu"));
            click(w, "cust");
            EXPECT_FALSE(on(w, "cst2"));
            EXPECT_FALSE(w->FindSubView(ID("cus1"))->IsDimmed());
            // Both namings are off now while the sub-folder box stays on; it has merely become
            // free to change.
            click(w, "cust");
            EXPECT_TRUE(w->FindSubView(ID("cus1"))->IsDimmed());
            click(w, "sasu"); // neither naming on: the box may go off
            EXPECT_FALSE(on(w, "sasu"));
            click(w, "sasu");
        },
        "ok  ");
    goToPrint2FileItemPrefSettingsWindow(&item);
    EXPECT_EQ(item.useSubfolders, 1);
    EXPECT_EQ(item.customSubfolder, 0);
    EXPECT_EQ(item.customSubfolder2, 0);

    // Confirmed untouched, an item with a custom name and no sub-folders stores the sub-folders.
    tPrint2FileItem stored{};
    stored.targetSet = 1;
    stored.customSubfolder = 1;
    // The action does nothing, so the step from useSubfolders 0 to 1 must come from the opening
    // and the OK alone.
    whenPosed([](TWindow*) {}, "ok  ");
    goToPrint2FileItemPrefSettingsWindow(&stored);
    EXPECT_EQ(stored.useSubfolders, 1);
    EXPECT_EQ(stored.customSubfolder, 1);
}

} // namespace mediadialogstest
