// The print-to-file, database, CD-write, CD-burn and barcode-station panels from their view descriptions: what each
// shows and writes back, the choices that change other views at once, the naming dialog and the base-name question
// posed modally, and the folders chosen in them: chosen and cancelled (the window's Cancel, then a restart), the
// folder in use before is in use again, record and alias alike.
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrefValueStore.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TAdvanced2Preferences.h"
#include "prefspanels/TBarcodeAppPreferences.h"
#include "prefspanels/TCDPreferences.h"
#include "prefspanels/TCombineSittingPrefs.h"
#include "prefspanels/TDatabasePreferences.h"
#include "prefspanels/TFlashCardWritePrefs.h"
#include "prefspanels/TPrintCountPrefs.h"
#include "prefspanels/TPrintToFilePrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

constexpr SInt16 kPrintToFileView = 1061;
constexpr SInt16 kCDWriteView = 1072;
constexpr SInt16 kDatabaseView = 1076;
constexpr SInt16 kCDBurnView = 1084;
constexpr SInt16 kBarcodeView = 1088;
constexpr SInt16 kFlashCardView = 1090;
// The combine-sitting panel has no area of the settings list; the tests build it from a description of their own.
constexpr SInt16 kCombineSittingView = 1093;
constexpr SInt16 kPrintCountView = 1073;

// The first byte is the length and the text follows it, so the length is given to the constructor
// instead of looking for a closing zero.
std::string textOf(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The reverse of textOf. The length byte is written first and then used as the count for the copy,
// so the text must be at most 255 characters and fit the record's field.
void putText(UInt8* field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Tests change views, send the panel the event an operator's action would cause, and compare three
// places: the views, the record in memory and the store. Closing a panel writes its views to the
// record; SavePreferences reaches the store.
class OutputPanels : public paneltest::PanelFixture {
protected:
    OutputPanels() : PanelFixture("nelv-output-panels", "com.nelv.tests.outputpanels", {"Out A", "Out B"}) {}
    // Every record back as a fresh store gives it, for the tests that follow.
    void resetRecords() override {
        // The order matters: the defaults object is reset first and its files go next, so that the
        // read finds an empty store and gives the records their fresh values.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fs::remove_all(tree() / "defaults");
        ReadPreferences();
    }

    TView* view(const char (&id)[5]) { return fPanel->FindSubView(ID(id)); }
    std::string shown(const char (&id)[5]) {
        if (auto* t = dynamic_cast<TStaticText*>(view(id)))
            return t->GetText().ToString();
        if (auto* e = dynamic_cast<TEditText*>(view(id)))
            return e->GetText().ToString();
        return "<missing>";
    }
    // Sets the text and sends no event; the tests look for it in the record once the panel is
    // closed.
    void type(const char (&id)[5], const char* text) {
        auto* field = dynamic_cast<TEditText*>(view(id));
        ASSERT_NE(field, nullptr) << id;
        field->SetText(CStr255_AC(text), true);
    }
    // The new item is set before the event is sent, so the panel finds it in the pop-up when it
    // handles the hit.
    void choose(const char (&id)[5], SInt16 item) {
        auto* popup = dynamic_cast<TPopup*>(view(id));
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(item, true);
        fPanel->DoEvent(mPopupHit, popup, nullptr);
    }
    // Sets the state asked for rather than toggling, then reports it to the panel, which may act
    // on it before closing, as the database switch does.
    void click(const char (&id)[5], bool on) {
        auto* box = dynamic_cast<TCheckBox*>(view(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetState(on, true);
        fPanel->DoEvent(mCheckBoxHit, box, nullptr);
    }
    // For a button that poses a dialog this returns only after the dialog is dismissed, so the
    // answer must be arranged before the call.
    void press(const char (&id)[5]) { fPanel->DoEvent(mButtonHit, view(id), nullptr); }
    std::optional<SInt32> storedAlias(SInt16 aliasID) { return storedAliasFolder(aliasID); }
};

// Choose, Cancel, restart: the folder in use before is in use again. The table runs the same story on each
// panel's folder.
TEST_F(OutputPanels, AFolderChosenAndCancelledChangesNothingStored) {
    struct FolderRow {
        const char* name;
        SInt16 view;
        const char* button;
        const char* folderText;
        SInt16 aliasID;
        SInt16 prompt;
        // A function and not a copy, so that a check after ReadPreferences or a save looks at the
        // record as it is then.
        std::function<const tFolderFSSpec&()> folder;
    };
    // The CD-burn and flash panels have two folders each, numbered 1 and 2 in the ids of their
    // buttons and texts; the two rows of a panel differ in those ids, the alias and the record
    // field.
    const std::vector<FolderRow> rows = {
        {"print to file", kPrintToFileView, "chng", "fldr", kPrintToFileFolderAliasID, kPrintToFileFolderPrompt,
         []() -> const tFolderFSSpec& { return getMyPrintToFilePrefs()->folder; }},
        {"customer CD", kCDBurnView, "chg1", "fol1", kCustomerCDFolderAliasID, kStoredFolderPrompt,
         []() -> const tFolderFSSpec& { return getMyCDBurnPrefs()->customerCDFolder; }},
        {"CD burn", kCDBurnView, "chg2", "fol2", kCDBurnFolderAliasID, kStoredFolderPrompt,
         []() -> const tFolderFSSpec& { return getMyCDBurnPrefs()->cdBurnFolder; }},
        {"flash customer", kFlashCardView, "chg1", "fol1", kFlashCustomerFolderAliasID, kStoredFolderPrompt,
         []() -> const tFolderFSSpec& { return getMyFlashCardWritePrefs()->customerFolder; }},
        {"flash write", kFlashCardView, "chg2", "fol2", kFlashWriteFolderAliasID, kStoredFolderPrompt,
         []() -> const tFolderFSSpec& { return getMyFlashCardWritePrefs()->flashWriteFolder; }},
    };
    const FSSpec a = prefstest::FolderSpec(tree() / "Out A");
    const FSSpec b = prefstest::FolderSpec(tree() / "Out B");
    for (const FolderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // ID wants an array of five characters and the row has a pointer, so the four letters and
        // the closing zero are copied into an array first.
        auto buttonID = [&] {
            char id[5];
            std::memcpy(id, row.button, 5);
            return ID(reinterpret_cast<const char(&)[5]>(id));
        };
        auto textID = [&] {
            char id[5];
            std::memcpy(id, row.folderText, 5);
            return ID(reinterpret_cast<const char(&)[5]>(id));
        };
        auto shownFolder = [&] { return dynamic_cast<TStaticText*>(fPanel->FindSubView(textID()))->GetText(); };
        openPanel<TView>(row.view);
        // The rows run in one test without a reset between them, so this holds because no two of
        // them use the same folder or alias.
        EXPECT_EQ(shownFolder().ToString(), "No directory selected");
        fNextFolder = a;
        fPanel->DoEvent(mButtonHit, fPanel->FindSubView(buttonID()), nullptr);
        EXPECT_EQ(fPrompts.back(), row.prompt);
        EXPECT_EQ(shownFolder().ToString(), "Out A");
        EXPECT_EQ(folderOf(row.folder()), +a.parID);
        // The choice has reached the record at once, without the panel closing, but it gets to the
        // store only with the save below.
        EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(row.aliasID)).has_value()) << "stored before the OK";
        closePanel();
        // The panel opened again before the window's OK still shows the folder chosen.
        openPanel<TView>(row.view);
        EXPECT_EQ(shownFolder().ToString(), "Out A");
        closePanel();
        SavePreferences();
        EXPECT_EQ(storedAlias(row.aliasID), +a.parID);

        openPanel<TView>(row.view);
        EXPECT_EQ(shownFolder().ToString(), "Out A");
        fNextFolder = b;
        fPanel->DoEvent(mButtonHit, fPanel->FindSubView(buttonID()), nullptr);
        EXPECT_EQ(shownFolder().ToString(), "Out B");
        closePanel();
        ReadPreferences(); // the window's Cancel
        EXPECT_EQ(storedAlias(row.aliasID), +a.parID);
        ReadPreferences(); // a restart
        // Saving after the restart shows that no trace of Out B is left to be written.
        SavePreferences();
        EXPECT_EQ(storedAlias(row.aliasID), +a.parID);
        openPanel<TView>(row.view);
        EXPECT_EQ(shownFolder().ToString(), "Out A");
        EXPECT_EQ(folderOf(row.folder()), +a.parID);

        // A cancelled dialog changes nothing either.
        fNextFolder.reset();
        fPanel->DoEvent(mButtonHit, fPanel->FindSubView(buttonID()), nullptr);
        // A held alias belongs to a choice not yet saved; a cancelled dialog must not leave one
        // behind.
        EXPECT_FALSE(HeldFolderAlias(row.aliasID).has_value());
        EXPECT_EQ(shownFolder().ToString(), "Out A");
        closePanel();
    }
}

// Factory Settings of a panel with stored folders removes their stored aliases with the window's OK: start-up finds
// a folder through its alias first, so an alias left behind would bring the old folder back after a restart.
TEST_F(OutputPanels, FactorySettingsOfTheFolderPanelsRemoveTheirStoredAliasesWithTheOK) {
    struct FactoryRow {
        const char* name;
        SInt16 view;
        std::vector<std::pair<IDType, SInt16>> folders; // the button that chooses it, its alias id
    };
    const FactoryRow rows[] = {
        {"sitting folders", 1044, {{ID("daim"), kMainImagesFolderAliasID}, {ID("spim"), kSpecialImagesFolderAliasID}}},
        {"print to file", kPrintToFileView, {{ID("chng"), kPrintToFileFolderAliasID}}},
        {"log file", 1083, {{ID("chng"), kLogFolderAliasID}}},
        {"master server", kAdvanced2PanelView, {{ID("chg1"), kMasterServerFolderAliasID}}},
    };
    const FSSpec a = prefstest::FolderSpec(tree() / "Out A");
    for (const FactoryRow& row : rows) {
        SCOPED_TRACE(row.name);
        openPanel<TView>(row.view);
        for (const auto& [button, aliasID] : row.folders) {
            fNextFolder = a;
            ASSERT_NE(fPanel->FindSubView(button), nullptr);
            fPanel->DoEvent(mButtonHit, fPanel->FindSubView(button), nullptr);
        }
        closePanel();
        SavePreferences();
        // Makes sure there is something to remove: without a stored alias the check at the end
        // would pass by itself.
        for (const auto& [button, aliasID] : row.folders)
            ASSERT_EQ(storedAlias(aliasID), +a.parID) << aliasID;

        // The cast to the common base lets one loop drive the four panels; null means the view is
        // not a preferences panel.
        auto* panel = dynamic_cast<TPreferencesView*>(openPanel<TView>(row.view));
        ASSERT_NE(panel, nullptr);
        panel->SetFactorySettings();
        closePanel();
        SavePreferences(); // the window's OK
        ReadPreferences(); // a restart
        for (const auto& [button, aliasID] : row.folders)
            EXPECT_FALSE(storedAlias(aliasID).has_value()) << aliasID;
    }
}

TEST_F(OutputPanels, PrintToFileRevertGivesUpAFolderChosenSinceTheOpening) {
    auto* panel = openPanel<TPrintToFilePrefs>(kPrintToFileView);
    EXPECT_FALSE(panel->IsChanged());
    fNextFolder = prefstest::FolderSpec(tree() / "Out A");
    press("chng");
    EXPECT_TRUE(panel->IsChanged());
    // Revert undoes the record and drops the held alias as well. If the alias stayed, a later OK
    // could store a folder the panel no longer shows.
    panel->Revert();
    EXPECT_EQ(shown("fldr"), "No directory selected");
    EXPECT_EQ(+getMyPrintToFilePrefs()->folder.parID, kUnsetFolderValue);
    EXPECT_FALSE(HeldFolderAlias(kPrintToFileFolderAliasID).has_value());
    EXPECT_FALSE(panel->IsChanged());
}

TEST_F(OutputPanels, PrintToFileShowsAndWritesBackItsViews) {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    struct RotationRow {
        SInt16 stored;
        SInt16 item;
    };
    // The stored value and the item run in opposite directions: 2 opens as item 1 and 1 as item 2.
    // The third row shows that another value, 7, opens as item 2 too.
    for (const RotationRow& row : {RotationRow{2, 1}, RotationRow{1, 2}, RotationRow{7, 2}}) {
        r.rotateDirection = row.stored;
        openPanel<TPrintToFilePrefs>(kPrintToFileView);
        EXPECT_EQ(dynamic_cast<TPopup*>(view("rota"))->GetCurrentItem(), row.item) << row.stored;
        closePanel();
    }
    auto* panel = openPanel<TPrintToFilePrefs>(kPrintToFileView);
    EXPECT_TRUE(view("view")->IsShown()); // naming mode 1 shows the base name
    struct FormatRow {
        SInt16 item;
        const char* extension;
    };
    // Choosing a format replaces the extension at once. The order counts: the last row leaves
    // format 2 and ".tif" behind, which are the values expected in the record after closing.
    for (const FormatRow& row : {FormatRow{8, ".PSD"}, FormatRow{9, ".PNG"}, FormatRow{2, ".tif"}}) {
        choose("frmt", row.item);
        EXPECT_EQ(shown("exte"), row.extension);
    }
    choose("nmtp", 3);
    EXPECT_FALSE(view("view")->IsShown());
    EXPECT_TRUE(panel->IsChanged());
    // Typed after naming mode 3 has hidden the base-name view; the panel still writes the name
    // back.
    type("bsnm", "Class");
    panelviews::SetChoice(fPanel, ID("clus"), ID("port"));
    choose("rota", 2);
    closePanel();
    EXPECT_EQ(r.fileFormat, 2);
    EXPECT_EQ(textOf(r.extension), ".tif");
    EXPECT_EQ(r.namingMode, 3);
    EXPECT_EQ(textOf(r.baseName), "Class");
    EXPECT_EQ(r.wantedOrientation, 2);
    EXPECT_EQ(r.rotateDirection, 1);

    openPanel<TPrintToFilePrefs>(kPrintToFileView)->SetFactorySettings();
    EXPECT_TRUE(view("view")->IsShown());
    closePanel();
    EXPECT_EQ(r.namingMode, 1);
    EXPECT_EQ(textOf(r.extension), ".jpg");
}

TEST_F(OutputPanels, TheBaseNameIsAskedForOnlyWhenModeOneAsksForIt) {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    struct PromptRow {
        SInt16 mode;
        SInt16 prompt;
        const char* dismisser; // null: no window
        bool answer;
        const char* baseName;
    };
    // Of these rows, only mode 1 with the prompt on brings a window. The last two type the same
    // name: Cancel leaves "Print" and answers false, OK stores "Smith Family" and answers true.
    for (const PromptRow& row : std::vector<PromptRow>{
             {2, 1, nullptr, true, "Print"},
             {5, 1, nullptr, true, "Print"},
             {1, 0, nullptr, true, "Print"},
             {1, 1, "cncl", false, "Print"},
             {1, 1, "ok  ", true, "Smith Family"},
         }) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.prompt));
        // Back to factory values on each turn, since the row before has set its own mode and may
        // have stored another name.
        setMyPrintToFilePrefToFactoryDefaults(&r);
        r.namingMode = row.mode;
        r.promptForName = row.prompt;
        bool asked = false;
        if (row.dismisser != nullptr) {
            const std::string dismisser = row.dismisser;
            // Scheduled ahead because promptForBaseName does not return while its window is open;
            // asked is written from there and read once the call is back.
            fClock->schedule(TickCount() + 5, [this, &asked, dismisser] {
                auto* window = fApp->GetFrontWindow();
                ASSERT_NE(window, nullptr);
                asked = true;
                EXPECT_EQ(dynamic_cast<TEditText*>(window->FindSubView(ID("text")))->GetText().ToString(), "Print");
                dynamic_cast<TEditText*>(window->FindSubView(ID("text")))->SetText(CStr255_AC("Smith Family"), true);
                window->Dismiss(dismisser == "ok  " ? ID("ok  ") : ID("cncl"));
            });
        }
        // With no question to ask the answer is true; in these rows false comes from the
        // operator's Cancel alone.
        EXPECT_EQ(promptForBaseName(), row.answer);
        EXPECT_EQ(asked, row.dismisser != nullptr);
        EXPECT_EQ(textOf(r.baseName), row.baseName);
    }
}

TEST_F(OutputPanels, TheDatabaseSwitchDimsTheDatabaseViewsAtOnceAndKeepsOtherEdits) {
    tDatabasePrefs& r = *getMyDatabasePrefs();
    // The canvas array counts from 0 and the pop-up from 1: entry 1 is item 2 and entry 2 is item
    // 3, which is also the number kept in yearbookCanvas.
    putText(getThePrinterCanvas(17)[1].name, "-");
    putText(getThePrinterCanvas(17)[2].name, "Yearbook 8x10");
    r.yearbookCanvas = 3;
    auto* panel = openPanel<TDatabasePreferences>(kDatabaseView);
    auto* canvas = dynamic_cast<TPopup*>(view("size"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->CountItems(), 40);
    CStr255_AC item;
    canvas->GetItemText(2, item);
    EXPECT_EQ(item.ToString(), "\xA5 ---  Line Separator  --- \xA5");
    canvas->GetItemText(3, item);
    EXPECT_EQ(item.ToString(), "Yearbook 8x10");
    EXPECT_EQ(canvas->GetCurrentItem(), 3);
    EXPECT_TRUE(view("clus")->IsDimmed());
    EXPECT_FALSE(view("view")->IsShown());
    EXPECT_FALSE(panel->IsChanged());

    // Typed before the switch is flipped: the switch writes useDatabase at once, and refreshing
    // the views from the record at that moment would lose this text.
    type("txt2", "[[");
    click("usdb", true);
    EXPECT_EQ(r.useDatabase, 1);
    EXPECT_FALSE(view("clus")->IsDimmed());
    EXPECT_EQ(shown("txt2"), "[[") << "the switch threw away an edit";
    panelviews::SetChoice(fPanel, ID("fvue"), ID("spec"));
    // The radio hit is sent by hand after the choice is set, and the view must be shown as soon as
    // the panel has handled it.
    fPanel->DoEvent(mRadioHit, view("spec"), nullptr);
    EXPECT_TRUE(view("view")->IsShown());
    choose("dlmt", 2);
    choose("fld4", 20);
    // Switching off writes 0 at once as well, while the separator and field choices made just
    // before must survive to the closing.
    click("usdb", false);
    EXPECT_EQ(r.useDatabase, 0);
    EXPECT_TRUE(view("clus")->IsDimmed());
    closePanel();
    // Item 2 of the separator pop-up is stored as 44 and not as its number. The field pop-up
    // stores the item itself, "fld4" in nameField[3] because the array counts from 0.
    EXPECT_EQ(r.fieldSeparator, 44);
    EXPECT_EQ(r.nameByFields, 1);
    EXPECT_EQ(r.nameField[3], 20);
    EXPECT_EQ(textOf(r.namePart[1]), "[[");

    // Factory Settings takes the code's values; the label menu holds "Leave Empty" and the 20 labels.
    openPanel<TDatabasePreferences>(kDatabaseView)->SetFactorySettings();
    EXPECT_EQ(CountMenuItems(GetMenuHandle(kDatabaseLabelMenu)), 21);
    closePanel();
    EXPECT_EQ(r.fieldSeparator, 9);
    EXPECT_EQ(r.nameByFields, 0);
    EXPECT_EQ(textOf(r.namePart[1]), " (");
}

TEST_F(OutputPanels, TheCDNamingDialogEditsTheEntryOfTheChosenCanvas) {
    tCDWritePrefs& r = *getMyCDWritePrefs();
    putText(getThePrinterCanvas(22)[6].name, "Wallet");
    putText(getThePrinterCanvas(22)[7].name, "-");
    // An empty name, unlike "-", gives an item without text at its own place: entry 8 is item 9.
    getThePrinterCanvas(22)[8].name[0] = 0;
    auto* panel = openPanel<TCDWritePreferences>(kCDWriteView);
    EXPECT_EQ(shown("text"), "Untitled CD");
    auto* canvas = dynamic_cast<TPopup*>(view("size"));
    CStr255_AC item;
    canvas->GetItemText(7, item);
    EXPECT_EQ(item.ToString(), "Wallet");
    canvas->GetItemText(8, item);
    EXPECT_EQ(item.ToString(), "\xA5 ---  Line Separator  --- \xA5");
    canvas->GetItemText(9, item);
    EXPECT_EQ(item.ToString(), "");

    struct DialogRow {
        SInt16 slot;
        const char* dismisser;
        SInt16 wantFormat;
        const char* wantExtension;
    };
    for (const DialogRow& row : {DialogRow{7, "ok  ", 1, ".???"}, DialogRow{9, "cncl", 3, ".jpg"}}) {
        SCOPED_TRACE(row.slot);
        // The chosen canvas decides which entry the dialog edits, so it comes before the button:
        // item 7 leads to entries[7], with no shift by one here.
        choose("size", row.slot);
        const std::string dismisser = row.dismisser;
        bool posed = false;
        fClock->schedule(TickCount() + 5, [this, &posed, dismisser] {
            auto* window = dynamic_cast<TCDWritePrefWindow*>(fApp->GetFrontWindow());
            ASSERT_NE(window, nullptr);
            posed = true;
            EXPECT_TRUE(window->FindSubView(ID("vw02"))->IsShown());
            EXPECT_FALSE(window->FindSubView(ID("view"))->IsShown()); // mode 3 has no base name
            auto* format = dynamic_cast<TPopup*>(window->FindSubView(ID("frmt")));
            format->SetCurrentItem(1, true);
            // The item was set from code, so the window is told by hand; on this event it hides
            // "vw02" and fills in the extension.
            window->DoEvent(mPopupHit, format, nullptr);
            EXPECT_FALSE(window->FindSubView(ID("vw02"))->IsShown()) << "a copied file has nothing to turn";
            EXPECT_EQ(dynamic_cast<TEditText*>(window->FindSubView(ID("exte")))->GetText().ToString(), ".???");
            window->Dismiss(dismisser == "ok  " ? ID("ok  ") : ID("cncl"));
        });
        press("nams");
        // The press comes back after the dismissal. The flag shows that the window was there;
        // without it, the cancelled slot 9 would look right even if no dialog had opened.
        EXPECT_TRUE(posed);
        EXPECT_EQ(r.entries[row.slot].fileFormat, row.wantFormat);
        EXPECT_EQ(textOf(r.entries[row.slot].extension), row.wantExtension);
    }
    // Typed twice: Revert must throw the first away, and the second, written by the closing, shows
    // that the panel still accepts edits.
    type("text", "Smith / June");
    panel->Revert();
    EXPECT_EQ(shown("text"), "Untitled CD");
    type("text", "Smith / June");
    closePanel();
    EXPECT_EQ(textOf(r.cdName), "Smith / June");
    openPanel<TCDWritePreferences>(kCDWriteView)->SetFactorySettings();
    closePanel();
    // Entry 7 had format 1 from the confirmed dialog, so Factory Settings resets the naming
    // entries too and not just the CD's name.
    EXPECT_EQ(r.entries[7].fileFormat, 3);
    EXPECT_EQ(textOf(r.cdName), "Untitled CD");
}

TEST_F(OutputPanels, ACDBurnFolderWhoseDiskIsGoneShowsTheNameInItsAlias) {
    fs::create_directories(tree() / "Gone");
    tCDBurnPrefs& r = *getMyCDBurnPrefs();
    auto* panel = openPanel<TCDBurnPrefs>(kCDBurnView);
    fNextFolder = prefstest::FolderSpec(tree() / "Gone");
    press("chg2");
    EXPECT_EQ(shown("fol2"), "Gone");
    // Neither Revert nor Factory Settings gives up the CD-burn folder, unlike the folder of the
    // print-to-file panel.
    panel->Revert();
    panel->SetFactorySettings();
    EXPECT_EQ(shown("fol2"), "Gone");
    closePanel();
    SavePreferences();
    // Removed after the save, so the store keeps an alias whose target no longer exists; the name
    // can then come from the alias alone.
    fs::remove_all(tree() / "Gone");
    ReadPreferences();
    openPanel<TCDBurnPrefs>(kCDBurnView);
    EXPECT_EQ(shown("fol1"), "No directory selected");
    EXPECT_EQ(shown("fol2"), "Gone");
    EXPECT_EQ(r.cdBurnFolder.aliasID, kCDBurnFolderAliasID);
}

// Factory Settings unsets both flash folders, and with the window's OK their stored aliases go too: after a restart
// the folders stay unset. Cancelled, the folders come back.
TEST_F(OutputPanels, FlashFolderFactorySettingsRemoveTheStoredAliasesWithTheOK) {
    const FSSpec a = prefstest::FolderSpec(tree() / "Out A");
    auto* panel = openPanel<TFlashCardWritePrefs>(kFlashCardView);
    fNextFolder = a;
    press("chg1");
    press("chg2");
    closePanel();
    SavePreferences();
    ASSERT_EQ(storedAlias(kFlashCustomerFolderAliasID), +a.parID);
    ASSERT_EQ(storedAlias(kFlashWriteFolderAliasID), +a.parID);

    struct FactoryRow {
        const char* name;
        bool ok;
        const char* shownAfter; // the customer folder at the next opening
    };
    // The cancelled row has to come first: it needs the stored aliases, and the saved row removes
    // them.
    for (const FactoryRow& row :
         {FactoryRow{"cancelled", false, "Out A"}, FactoryRow{"saved", true, "No directory selected"}}) {
        SCOPED_TRACE(row.name);
        panel = openPanel<TFlashCardWritePrefs>(kFlashCardView);
        EXPECT_EQ(shown("fol1"), "Out A");
        panel->SetFactorySettings();
        // The record is unset as soon as Factory Settings is taken, before the panel closes; the
        // stored alias stays until the OK, which is what lets the cancelled row find its folder
        // again.
        EXPECT_EQ(+getMyFlashCardWritePrefs()->customerFolder.parID, kUnsetFolderValue);
        closePanel();
        // Opened again before the window closes, the panel shows what the OK would keep.
        openPanel<TFlashCardWritePrefs>(kFlashCardView);
        EXPECT_EQ(shown("fol1"), "No directory selected");
        closePanel();
        if (row.ok)
            SavePreferences();
        ReadPreferences(); // the window's Cancel, or the restart after the OK
        // The second read must give the same result as the first, for a folder that is back as for
        // one that is gone.
        ReadPreferences();
        openPanel<TFlashCardWritePrefs>(kFlashCardView);
        EXPECT_EQ(shown("fol1"), row.shownAfter);
        EXPECT_EQ(shown("fol2"), row.shownAfter);
        closePanel();
    }
    EXPECT_FALSE(storedAlias(kFlashCustomerFolderAliasID).has_value());
    EXPECT_FALSE(storedAlias(kFlashWriteFolderAliasID).has_value());
}

TEST_F(OutputPanels, TheBarcodePanelFollowsTheSecondPackageSwitchAndWritesItsViewsBack) {
    tBarcodeAppPrefs& r = *getMyBarcodeAppPrefs();
    // This option and the two below start at 1 so that the 0 found after closing is known to have
    // been written by the panel.
    r.optionDem0 = 1;
    r.optionDem5 = 1;
    r.lookForPictures = 1;
    // Factory Settings turns this box on, so 0 at the opening lets Revert be told apart from it.
    r.threeBarcodes = 0;
    auto* panel = openPanel<TBarcodeAppPreferences>(kBarcodeView);
    EXPECT_TRUE(view("prom")->IsDimmed());
    EXPECT_TRUE(view("befq")->IsDimmed());
    click("prs2", true);
    EXPECT_FALSE(view("prom")->IsDimmed());
    EXPECT_FALSE(view("befq")->IsDimmed());
    click("prs2", false);
    EXPECT_TRUE(view("prom")->IsDimmed());

    auto* delay = dynamic_cast<TFloatText*>(view("val1"));
    ASSERT_NE(delay, nullptr);
    struct DelayRow {
        const char* typed;
        long error;
    };
    // The range ends below 1000: 999.99 passes, while 1000 gives error 3 at the upper end and -1
    // gives error 2 at the lower.
    for (const DelayRow& row : {DelayRow{"1000", 3}, DelayRow{"999.99", 0}, DelayRow{"-1", 2}}) {
        delay->SetText(CStr255_AC(row.typed), false);
        EXPECT_EQ(delay->GetValidationError(), row.error) << row.typed;
    }

    // Revert after Factory Settings shows the values of the opening.
    panel->SetFactorySettings();
    EXPECT_TRUE(dynamic_cast<TCheckBox*>(view("thre"))->IsOn());
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(dynamic_cast<TCheckBox*>(view("thre"))->IsOn());
    EXPECT_FALSE(panel->IsChanged());
    type("lcnm", "North Hall");
    delay->SetText(CStr255_AC("2.5"), false);
    delay->GetValidationError();
    // Changed in the record while the panel is open: closing must leave it alone, where the three
    // options set at the top are written as 0.
    r.optionDses = 1;
    closePanel();
    EXPECT_EQ(textOf(r.locationName), "North Hall");
    EXPECT_FLOAT_EQ(r.firstGrabDelay, 2.5f);
    // The panel has no views for these: the ones read only here write 0, 'dses' keeps its value.
    EXPECT_EQ(r.optionDem0, 0);
    EXPECT_EQ(r.optionDem5, 0);
    EXPECT_EQ(r.lookForPictures, 0);
    EXPECT_EQ(r.optionDses, 1);
}

// The print-count panel shows both switches, writes them back, reverts to the opening values and resets both to off.
TEST_F(OutputPanels, ThePrintCountPanelShowsAndWritesItsTwoSwitches) {
    tPrintCountPrefs& r = *getMyPrintCountPrefs();
    r.fields[0] = 1;
    r.fields[1] = 0;
    // A marker in the reserved bytes, to show that neither closing nor Factory Settings clears
    // them.
    r.reserved[7] = 0x42;
    auto* panel = openPanel<TPrintCountPrefs>(kPrintCountView);
    auto on = [this](const char(&id)[5]) { return dynamic_cast<TCheckBox*>(view(id))->IsOn(); };
    EXPECT_TRUE(on("strt"));
    EXPECT_FALSE(on("quit"));
    EXPECT_FALSE(panel->IsChanged());
    click("quit", true);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(on("quit"));
    click("quit", true);
    click("strt", false);
    closePanel();
    // "strt" is kept in fields[0] and "quit" in fields[1]; both were turned round from the opening
    // values 1 and 0.
    EXPECT_EQ(r.fields[0], 0);
    EXPECT_EQ(r.fields[1], 1);
    openPanel<TPrintCountPrefs>(kPrintCountView)->SetFactorySettings();
    EXPECT_FALSE(on("strt"));
    EXPECT_FALSE(on("quit"));
    closePanel();
    EXPECT_EQ(r.fields[1], 0);
    EXPECT_EQ(r.reserved[7], 0x42) << "the bytes without meaning are kept";
    // A null record is refused with false rather than written to.
    EXPECT_FALSE(setMyPrintCountPrefToFactoryDefaults(nullptr));
    // Cleared by hand, the marker byte included, because the record is shared with the tests that
    // follow.
    r = {};
}

// The set pop-ups name the input and start-sitting sets as they are named when the panel is made, so a renamed set
// shows the next time; the panel writes the switch and both sets back.
TEST_F(OutputPanels, TheCombineSittingPopupsNameTheSetsAndThePanelWritesItsChoicesBack) {
    // Copies taken before the names are overwritten; the last lines of the test put them back, as
    // these sets are shared with the rest of the program.
    const tInputPrefs input3 = *getNewInputPrefs(3);
    const tStartSittingPrefStruct sitting10 = *getNewStartSittingPrefs(10);
    putText(getNewInputPrefs(3)->inputSetName, "Studio Lights");
    putText(getNewStartSittingPrefs(10)->sittingSetName, "School Day");
    tCombineSittingPrefs& r = *getMyCombineSittingPrefs();
    auto* panel = openPanel<TCombineSittingPrefs>(kCombineSittingView);
    auto itemOf = [this](const char(&id)[5], SInt16 item) {
        CStr255_AC text;
        dynamic_cast<TPopup*>(view(id))->GetItemText(item, text);
        return text.ToString();
    };
    // The item number is the set number here, with no shift as in the canvas pop-ups: item 3 names
    // set 3.
    EXPECT_EQ(itemOf("inpt", 3), "Studio Lights");
    EXPECT_EQ(itemOf("sitt", 10), "School Day");
    EXPECT_EQ(itemOf("inpt", 10), textOf(getNewInputPrefs(10)->inputSetName));
    choose("inpt", 3);
    choose("sitt", 10);
    click("prom", true);
    panel->Revert();
    EXPECT_EQ(dynamic_cast<TPopup*>(view("inpt"))->GetCurrentItem(), 1);
    choose("inpt", 3);
    choose("sitt", 10);
    click("prom", true);
    closePanel();
    EXPECT_EQ(r.askForSettingsPair, 1);
    EXPECT_EQ(r.inputSet, 3);
    EXPECT_EQ(r.sittingSet, 10);

    putText(getNewInputPrefs(3)->inputSetName, "Renamed");
    openPanel<TCombineSittingPrefs>(kCombineSittingView)->SetFactorySettings();
    EXPECT_EQ(itemOf("inpt", 3), "Renamed");
    closePanel();
    EXPECT_EQ(r.askForSettingsPair, 0);
    EXPECT_EQ(r.inputSet, 1);
    // A restart gives the record its factory values: it has no stored value.
    r.inputSet = 4;
    ReadPreferences();
    EXPECT_EQ(r.inputSet, 1);
    *getNewInputPrefs(3) = input3;
    *getNewStartSittingPrefs(10) = sitting10;
}

} // namespace
