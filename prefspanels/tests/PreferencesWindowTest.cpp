// The preferences window: the list of areas and the panel shown for the selected row, the availability rules and
// the dimming of unavailable panels, the locks (also of positions the password record has no flags for), the
// change check behind Revert, the rebuild command, and the small controls of the panels (the arrows and their
// repeat, the name field's forbidden characters, the printer pop-up that waits for a good name, the picture to
// confirm).
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "prefs/CanvasCodec.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsFiles.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TAdvanced2Preferences.h"
#include "prefspanels/TColorSyncPreferences.h"
#include "prefspanels/TCombineSittingPrefs.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TOutputPreferences.h"
#include "prefspanels/TPreferencesWindow.h"
#include "prefspanels/TPrintCountPrefs.h"
#include "prefspanels/TResizePreferences.h"
#include "widgets/FieldFormatting.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/TempFolder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(NELV_TEST_DATA_DIR) / "prefswindow";

// Positions of the fixture's list (its string list 4000).
enum : SInt16 {
    kInputRow = 1,
    kCanvasRow = 2,
    kOutputFilesRow = 3,
    kColorSyncRow = 4,
    kUnknownRow = 5,
    kStartSittingRow = 6,
    kLastRow = 51,
};

class PreferencesWindow : public FrameworkFixture {
protected:
    explicit PreferencesWindow(bool fixtureList = true) : FrameworkFixture(kFixture) {
        std::vector<fs::path> folders;
        if (fixtureList)
            folders.push_back(kFixture);
        folders.push_back(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X");
        folders.push_back(fs::path(NELV_SOURCE_DIR) / "resources/common");
        SetResourcesFolders(folders);
        RegisterPrefsClasses();
        ClearPreferenceLocks();
        gLastSelectedPreference = 1;
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
        setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
        fHooksBefore = SetPreferencesWindowHooks(hooks());
        SetPreviewWindowOpenQuery([this] { return fPreviewOpen; });
    }
    ~PreferencesWindow() override {
        closeWindow();
        SetPreferencesWindowHooks(fHooksBefore);
        SetPreviewWindowOpenQuery(nullptr);
        ClearPreferenceLocks();
        gLastSelectedPreference = 1;
    }

    PreferencesWindowHooks hooks() {
        PreferencesWindowHooks h;
        h.startWindowShown = [this] { return fStartShown; };
        h.askOperatorPassword = [this] {
            ++fPasswordAsked;
            return fPasswordGranted;
        };
        return h;
    }

    TPreferencesWindow* openWindow() {
        fWindow = OpenWindow<TPreferencesWindow>(kPreferencesWindowView);
        return fWindow;
    }
    // What the settings command does when the window closes: the panel first, then the window.
    void closeWindow() {
        if (fWindow == nullptr)
            return;
        fWindow->GetList()->DestroyShownPanel();
        fWindow->Close();
        fWindow = nullptr;
    }
    TPreferencesListView* list() { return fWindow->GetList(); }
    TView* panel() { return list()->GetShownPanel(); }
    TView* windowView(const char (&id)[5]) { return fWindow->FindSubView(ID(id)); }
    TView* panelView(const char (&id)[5]) { return panel()->FindSubView(ID(id)); }
    static bool usable(const TView* view) { return view->IsViewEnabled() && !view->IsDimmed(); }
    std::string title() { return dynamic_cast<TStaticText*>(windowView("text"))->GetText().ToString(); }
    SInt16 lockPicture() { return dynamic_cast<TPicture*>(windowView("lock"))->GetPictID(); }
    Point rowPoint(SInt16 row) {
        return GlobalOf(list(), 10, (row - 1) * list()->GetRowHeight(1) + list()->GetRowHeight(1) / 2);
    }
    void clickRow(SInt16 row) {
        fInput.click(rowPoint(row));
        Serve(6);
    }
    void clickView(TView* view) {
        fInput.click(CenterOf(view));
        Serve();
    }

    TPreferencesWindow* fWindow = nullptr;
    PreferencesWindowHooks fHooksBefore;
    bool fPreviewOpen = false;
    bool fStartShown = true;
    bool fPasswordGranted = true;
    int fPasswordAsked = 0;
};

TEST_F(PreferencesWindow, TheFirstOpeningSelectsRowOneAndShowsItsArea) {
    gCanvasChanged[1] = gCanvasChanged[47] = 1;
    openWindow();
    EXPECT_EQ(list()->GetNumberOfItems(), kLastRow);
    EXPECT_EQ(list()->FirstSelectedItem(), kInputRow);
    EXPECT_EQ(list()->CountSelectedCells(), 1);
    EXPECT_EQ(title(), "Input");
    EXPECT_EQ(panel()->GetIdentifier(), ID("dtel"));
    EXPECT_NE(panelView("cnam"), nullptr);
    EXPECT_EQ(lockPicture(), kUnlockedPicture);
    EXPECT_FALSE(usable(windowView("rvrt")));
    EXPECT_TRUE(usable(windowView("fact")));
    EXPECT_EQ(gCanvasChanged[1], 0);
    EXPECT_EQ(gCanvasChanged[47], 0);
}

TEST_F(PreferencesWindow, ItemsAreTiedToAreasByTheirTextsNotByTheirPositions) {
    openWindow();
    struct Case {
        const char* text;
        SInt16 area;
    };
    for (const Case& c :
         {Case{"Input", 1}, Case{"Output Files", 8}, Case{"ColorSync", 17}, Case{"Setup Printing\xC9", 10},
          Case{"EndOfList", 51}, Case{"No Such Area", 0}, Case{"input", 0}, Case{"", 0}})
        EXPECT_EQ(list()->GetPrefFromItemText(CStr255_AC(c.text)), c.area) << c.text;
    EXPECT_EQ(list()->GetPositionInList(CStr255_AC("Output Files")), kOutputFilesRow);
    EXPECT_EQ(list()->GetPositionInList(CStr255_AC("Setup Printing\xC9")), kLastRow);
    EXPECT_EQ(list()->GetPositionInList(CStr255_AC("General Options")), list()->FindItem("General Options"));
    EXPECT_EQ(list()->GetPositionInList(CStr255_AC("No such text")), 0);
}

TEST_F(PreferencesWindow, AClickOnAnotherRowShowsItsAreaAndTheSameRowAgainBuildsNothing) {
    openWindow();
    clickRow(kOutputFilesRow);
    EXPECT_EQ(gLastSelectedPreference, kOutputFilesRow);
    EXPECT_EQ(list()->FirstSelectedItem(), kOutputFilesRow);
    EXPECT_EQ(title(), "Output Files");
    TView* shown = panel();
    ASSERT_NE(dynamic_cast<TOutputPreferences*>(shown), nullptr);

    // The same row again, later (a single click), and a double click on it: the same panel.
    fClock.clock().advance(100);
    clickRow(kOutputFilesRow);
    EXPECT_EQ(panel(), shown);
    fClock.clock().advance(100);
    fInput.click(rowPoint(kOutputFilesRow));
    fInput.click(rowPoint(kOutputFilesRow));
    Serve(10);
    EXPECT_EQ(panel(), shown);
    EXPECT_EQ(list()->FirstSelectedItem(), kOutputFilesRow);

    // A quick second click just across the border on the next row counts as a double click, and still shows that
    // row's area, so that the title, the lock and the panel all name the selected row.
    fClock.clock().advance(100);
    const SInt16 height = list()->GetRowHeight(1);
    fInput.click(GlobalOf(list(), 10, kColorSyncRow * height - height - 2));
    fInput.click(GlobalOf(list(), 10, kColorSyncRow * height - height + 1));
    Serve(10);
    EXPECT_EQ(gLastSelectedPreference, kColorSyncRow);
    EXPECT_NE(dynamic_cast<TColorSyncPreferences*>(panel()), nullptr);
    EXPECT_EQ(title(), "ColorSync");
}

TEST_F(PreferencesWindow, RevertIsAvailableOnlyWhileAnEditMakesThePanelDifferAndSwitchingKeepsTheEdit) {
    gLastSelectedPreference = kOutputFilesRow;
    openWindow();
    auto* crop = dynamic_cast<TCheckBox*>(panelView("crop"));
    ASSERT_NE(crop, nullptr);
    const bool before = crop->IsOn();
    EXPECT_FALSE(usable(windowView("rvrt")));

    clickView(crop);
    EXPECT_NE(crop->IsOn(), before);
    EXPECT_TRUE(usable(windowView("rvrt")));
    clickView(crop); // back as it was: nothing differs any more
    EXPECT_FALSE(usable(windowView("rvrt")));
    clickView(crop);
    EXPECT_TRUE(usable(windowView("rvrt")));
    clickView(windowView("rvrt"));
    EXPECT_EQ(crop->IsOn(), before);
    EXPECT_FALSE(usable(windowView("rvrt")));

    // An edit, another area, and back: the edit was written back and is the new snapshot.
    clickView(crop);
    clickRow(kColorSyncRow);
    EXPECT_EQ(getMyOutputPrefs()->crop != 0, !before);
    clickRow(kOutputFilesRow);
    EXPECT_EQ(dynamic_cast<TCheckBox*>(panelView("crop"))->IsOn(), !before);
    EXPECT_FALSE(usable(windowView("rvrt")));
}

TEST_F(PreferencesWindow, FactorySettingsResetTheRecordAndOnlyRevertBringsTheViewsBack) {
    gLastSelectedPreference = kOutputFilesRow;
    getMyOutputPrefs()->cropWidth = 999;
    openWindow();
    clickView(windowView("fact"));
    tOutputPrefStruct factory{};
    setMyOutputPrefToFactoryDefaults(&factory);
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, factory.cropWidth);
    EXPECT_TRUE(usable(windowView("rvrt")));
    clickView(windowView("rvrt"));
    EXPECT_EQ(dynamic_cast<TNumberText*>(panelView("hsiz"))->GetValue(), 999);
}

TEST_F(PreferencesWindow, ALockTakesThePasswordDisablesThePanelAndHoldsAtTheNextOpening) {
    gLastSelectedPreference = kOutputFilesRow;
    openWindow();
    clickView(windowView("lock"));
    EXPECT_EQ(fPasswordAsked, 1);
    EXPECT_EQ(lockPicture(), kLockedPicture);
    EXPECT_TRUE(IsPreferenceLocked(kOutputFilesRow));
    EXPECT_EQ(gPasswordStruct.locks[kOutputFilesRow], 1);
    EXPECT_FALSE(usable(panelView("crop")));
    EXPECT_FALSE(usable(windowView("fact")));
    EXPECT_FALSE(usable(windowView("rvrt")));

    // OK and open again on the same row: disabled, with the locked picture.
    closeWindow();
    openWindow();
    EXPECT_EQ(list()->FirstSelectedItem(), kOutputFilesRow);
    EXPECT_EQ(lockPicture(), kLockedPicture);
    EXPECT_FALSE(usable(panelView("crop")));
    EXPECT_FALSE(usable(windowView("fact")));

    // Another row is not locked; back on the locked one it is.
    clickRow(kColorSyncRow);
    EXPECT_EQ(lockPicture(), kUnlockedPicture);
    EXPECT_TRUE(usable(windowView("fact")));
    clickRow(kOutputFilesRow);
    EXPECT_EQ(lockPicture(), kLockedPicture);
    EXPECT_FALSE(usable(panelView("crop")));

    // A refused password changes nothing; the panel is built again and stays disabled.
    fPasswordGranted = false;
    CHandlerRef_AC<TView> before(panel());
    clickView(windowView("lock"));
    EXPECT_EQ(fPasswordAsked, 2);
    EXPECT_TRUE(IsPreferenceLocked(kOutputFilesRow));
    EXPECT_EQ(lockPicture(), kLockedPicture);
    EXPECT_FALSE(before) << "the panel was not built again";
    EXPECT_FALSE(usable(panelView("crop")));

    // Granted: open again, and the rebuilt panel is enabled.
    fPasswordGranted = true;
    clickView(windowView("lock"));
    EXPECT_FALSE(IsPreferenceLocked(kOutputFilesRow));
    EXPECT_EQ(lockPicture(), kUnlockedPicture);
    EXPECT_TRUE(usable(panelView("crop")));
    EXPECT_TRUE(usable(windowView("fact")));
}

TEST_F(PreferencesWindow, WithoutTheStationsPasswordPromptNoLockChanges) {
    SetPreferencesWindowHooks({});
    const RecordedEmptyHookReads reads;
    gLastSelectedPreference = kOutputFilesRow;
    openWindow();
    clickView(windowView("lock"));
    EXPECT_FALSE(IsPreferenceLocked(kOutputFilesRow));
    EXPECT_EQ(lockPicture(), kUnlockedPicture);
    const std::vector<std::string> reported = reads.slots();
    EXPECT_NE(std::find(reported.begin(), reported.end(), "PreferencesWindowHooks.askOperatorPassword"),
              reported.end());
}

TEST_F(PreferencesWindow, PositionsBeyondThePasswordRecordsFlagsLockWithoutWritingPastThem) {
    const tPasswordStruct before = gPasswordStruct;
    gLastSelectedPreference = kLastRow;
    openWindow();
    EXPECT_EQ(list()->FirstSelectedItem(), kLastRow);
    clickView(windowView("lock"));
    EXPECT_TRUE(IsPreferenceLocked(kLastRow));
    EXPECT_EQ(lockPicture(), kLockedPicture);
    EXPECT_EQ(std::memcmp(&gPasswordStruct, &before, sizeof before), 0);
    EXPECT_FALSE(usable(windowView("fact")));
    closeWindow();
    openWindow();
    EXPECT_EQ(lockPicture(), kLockedPicture);

    // Every position of the list keeps its own lock; outside it nothing is locked or written.
    ClearPreferenceLocks();
    const SInt16 last = kPreferenceAreaCount - 1;
    for (SInt16 position : {SInt16(-1), SInt16(0), SInt16(29), SInt16(30), last, kPreferenceAreaCount, SInt16(32767)})
        SetPreferenceLocked(position, true);
    for (SInt16 position = 0; position < kPreferenceAreaCount; ++position)
        EXPECT_EQ(IsPreferenceLocked(position), position == 0 || position == 29 || position == 30 || position == last)
            << position;
    EXPECT_FALSE(IsPreferenceLocked(-1));
    EXPECT_FALSE(IsPreferenceLocked(kPreferenceAreaCount));
    EXPECT_EQ(gPasswordStruct.flag, before.flag);
    EXPECT_EQ(std::memcmp(gPasswordStruct.password, before.password, sizeof before.password), 0);
    EXPECT_TRUE(AnyPreferenceLocked());
    ClearPreferenceLocks();
    EXPECT_FALSE(AnyPreferenceLocked());
}

TEST_F(PreferencesWindow, TheCanvasAreaIsDimmedWhileAPreviewWindowIsOpen) {
    fPreviewOpen = true;
    gLastSelectedPreference = kCanvasRow;
    openWindow();
    EXPECT_EQ(title(), "Output Canvases");
    for (TView* view : {panelView("name"), panelView("prtr"), panelView("mirr"), panelView("dsh1"), panelView("dsh2"),
                        windowView("fact")})
        EXPECT_FALSE(usable(view)) << view->GetIdentifier();

    fPreviewOpen = false;
    clickRow(kInputRow);
    clickRow(kCanvasRow);
    for (TView* view : {panelView("name"), panelView("prtr"), panelView("mirr"), panelView("dsh1"), windowView("fact")})
        EXPECT_TRUE(usable(view)) << view->GetIdentifier();
}

TEST_F(PreferencesWindow, TheStartWindowsAreasAreDimmedWhileItIsHidden) {
    fStartShown = false;
    openWindow();
    EXPECT_EQ(title(), "Input");
    for (IDType id : {ID("type"), ID("cnam"), ID("atlo")})
        EXPECT_TRUE(panel()->FindSubView(id)->IsDimmed()) << id;
    EXPECT_FALSE(usable(windowView("fact")));
    clickRow(kStartSittingRow);
    for (IDType id : {ID("cls1"), ID("cls2"), ID("cls3"), ID("vlnm")})
        EXPECT_FALSE(usable(panel()->FindSubView(id))) << id;
    // Areas above 3 stay available.
    clickRow(kOutputFilesRow);
    EXPECT_TRUE(usable(windowView("fact")));
    EXPECT_TRUE(usable(panelView("crop")));

    fStartShown = true;
    clickRow(kInputRow);
    EXPECT_TRUE(usable(panelView("cnam")));
    EXPECT_TRUE(usable(panelView("atlo")));
    EXPECT_FALSE(panelView("type")->IsDimmed());
    EXPECT_TRUE(usable(windowView("fact")));
}

TEST_F(PreferencesWindow, ColourMatchingIsPresentSoItsAreaIsAvailableAndKeepsItsSwitch) {
    getMyColorSyncPrefs()->useColorSync = 1;
    gLastSelectedPreference = kColorSyncRow;
    openWindow();
    EXPECT_TRUE(list()->checkIfOptionAvailable(17));
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 1);
    EXPECT_TRUE(usable(windowView("fact")));
    EXPECT_TRUE(list()->checkIfOptionAvailable(4));
}

TEST_F(PreferencesWindow, AnItemNamingNoAreaAndAPositionBeyondTheListShowArea0) {
    openWindow();
    clickRow(kUnknownRow);
    EXPECT_EQ(title(), "StartOfList");
    EXPECT_NE(panelView("note"), nullptr);
    closeWindow();

    gLastSelectedPreference = 200;
    openWindow();
    EXPECT_EQ(title(), "StartOfList");
    EXPECT_NE(panel(), nullptr);
    EXPECT_EQ(list()->CountSelectedCells(), 0);
}

TEST_F(PreferencesWindow, TheRebuildCommandTakesANewSnapshotAndKeepsTheRowSelected) {
    gLastSelectedPreference = kOutputFilesRow;
    openWindow();
    auto* crop = dynamic_cast<TCheckBox*>(panelView("crop"));
    const bool before = crop->IsOn();
    clickView(crop);
    EXPECT_TRUE(usable(windowView("rvrt")));
    CHandlerRef_AC<TView> old(panel());
    fWindow->DoMenuCommand(cRebuildPreferencePanel);
    EXPECT_FALSE(old) << "the panel was not built again";
    EXPECT_EQ(dynamic_cast<TCheckBox*>(panelView("crop"))->IsOn(), !before);
    EXPECT_FALSE(usable(windowView("rvrt")));
    EXPECT_EQ(list()->FirstSelectedItem(), kOutputFilesRow);
    EXPECT_EQ(list()->CountSelectedCells(), 1);
}

// More rows than the list's place holds: the list scrolls under its scroller and never reaches the lock below it.
TEST_F(PreferencesWindow, TheListScrollsSoThatEveryRowCanBeReachedAndStaysAboveTheLock) {
    gLastSelectedPreference = kLastRow;
    openWindow();
    TScroller* scroller = list()->GetScroller(true);
    auto* bar = dynamic_cast<TScrollBar*>(windowView("lbar"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(bar, nullptr);
    const long rows = long(kLastRow) * list()->GetRowHeight(1);
    EXPECT_EQ(list()->GetSize().v, rows);
    const long limit = rows - scroller->GetSize().v;
    EXPECT_EQ(scroller->GetScrollLimit().v, limit);
    EXPECT_EQ(bar->GetMaximum(), limit);
    // The window opens on the last row, scrolled so that it shows; the bar says where the list is.
    EXPECT_EQ(scroller->GetTranslation().v, limit);
    EXPECT_EQ(bar->GetValue(), limit);
    CLongRect_AC shown, lock;
    scroller->GetFrame(shown);
    windowView("lock")->GetFrame(lock);
    EXPECT_LE(shown.bottom, lock.top);

    // Back to the top through the bar; a click at the scroller's top then selects the first row.
    bar->SetValue(0, true);
    fWindow->DoEvent(mControlHit, bar, nullptr);
    EXPECT_EQ(scroller->GetTranslation().v, 0);
    clickRow(kInputRow);
    EXPECT_EQ(list()->FirstSelectedItem(), kInputRow);
    // To the bottom again: the last row is clicked where it shows now.
    bar->SetValue(limit, true);
    fWindow->DoEvent(mControlHit, bar, nullptr);
    EXPECT_EQ(scroller->GetTranslation().v, limit);
    clickRow(kLastRow);
    EXPECT_EQ(list()->FirstSelectedItem(), kLastRow);
    EXPECT_EQ(gLastSelectedPreference, kLastRow);
}

TEST_F(PreferencesWindow, TheBundlesFactoryValueIsTakenUnderTheKeyOfTheShownArea) {
    TempFolder bundle;
    const SInt16 held = getMyOutputPrefs()->cropWidth;
    getMyOutputPrefs()->cropWidth = 321;
    const cocoa::PlistData value = MakePrefValue(150, [](CStream_AC& s) { TOutputPrefObject().WriteTo(s); });
    getMyOutputPrefs()->cropWidth = held;
    cocoa::PlistDictionary keys{{"outputFilesPref", cocoa::PlistValue(value)}};
    cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(keys)}};
    ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(bundle.path() / kFactoryDefaultsFileName));
    SetResourcesFolders({bundle.path(), kFixture, fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                         fs::path(NELV_SOURCE_DIR) / "resources/common"});
    const PrefReader reader = [](CStream_AC& s) { TOutputPrefObject().ReadFrom(s); };

    gLastSelectedPreference = kOutputFilesRow;
    openWindow();
    auto* shown = dynamic_cast<TPreferencesView*>(panel());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->CopyFromDefaultPrefFile(reader));
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, 321);

    // Area 0's key has no value in the file; neither has the ColorSync key.
    clickRow(kUnknownRow);
    EXPECT_FALSE(dynamic_cast<TPreferencesView*>(panel())->CopyFromDefaultPrefFile(reader));
    clickRow(kColorSyncRow);
    EXPECT_FALSE(dynamic_cast<TPreferencesView*>(panel())->CopyFromDefaultPrefFile(reader));
}

class ShippedPreferencesWindow : public PreferencesWindow {
protected:
    ShippedPreferencesWindow() : PreferencesWindow(false) {
        // The number fields of the customer-order and barcode panels, as the station's start-up sets them up.
        InitUFields();
        // The shell found no templates folder in this test (the canvas panel asks for it).
        StationFolderReaders folders;
        folders.templatesFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
    }
    ~ShippedPreferencesWindow() override { ResetStationFolderReaders(); }
};

TEST_F(ShippedPreferencesWindow, TheListNamesItsAreasAndOneWithoutItsPanelShowsArea0WithNothingToReset) {
    openWindow();
    ASSERT_GE(list()->GetNumberOfItems(), 3);
    for (SInt16 row = 1; row <= list()->GetNumberOfItems(); ++row) {
        CStr255_AC text;
        list()->GetItemText(row, text);
        EXPECT_NE(list()->GetPrefFromItemText(text), 0) << text.ToString();
    }
    const SInt16 canvasRow = list()->FindItem("Output Canvases");
    ASSERT_NE(canvasRow, 0);
    clickRow(canvasRow);
    EXPECT_EQ(title(), "Output Canvases");
    ASSERT_NE(panel(), nullptr);
    if (panelView("note") != nullptr) { // the canvas panel is not in this build
        EXPECT_FALSE(usable(windowView("fact")));
    }
    clickRow(list()->FindItem("Output Files"));
    EXPECT_NE(dynamic_cast<TOutputPreferences*>(panel()), nullptr);
    clickRow(list()->FindItem("ColorSync"));
    EXPECT_NE(dynamic_cast<TColorSyncPreferences*>(panel()), nullptr);
}

// Every row of the shipped list shows a panel of its own area's description, never area 0's stand-in.
TEST_F(ShippedPreferencesWindow, EveryRowOfTheListOpensItsOwnPanel) {
    // The chroma-key panel looks for its templates.
    StationFolderReaders folders;
    folders.templatesFolder = [] { return FSSpec{}; };
    folders.oneUpTemplatesFolder = [] { return FSSpec{}; };
    folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK Templates"); };
    InstallStationFolderReaders(folders);
    openWindow();
    const SInt16 rows = SInt16(list()->GetNumberOfItems());
    for (SInt16 row = 1; row <= rows; ++row) {
        CStr255_AC text;
        list()->GetItemText(row, text);
        SCOPED_TRACE(text.ToString());
        const SInt16 area = list()->GetPrefFromItemText(text);
        ASSERT_NE(area, 0);
        EXPECT_TRUE(GetResourcePlist(TViewServer::kViewDescriptionType, PreferencePanelView(area)).has_value());
        // The window opens on the row last selected, scrolled to it.
        closeWindow();
        gLastSelectedPreference = row;
        openWindow();
        EXPECT_EQ(title(), text.ToString());
        ASSERT_NE(panel(), nullptr);
        EXPECT_NE(std::string(panel()->GetClassName()), "TPreferencesView") << "the area-0 stand-in is shown";
    }
}

// The print-count, second advanced, combine-sitting, general, customer-order, resizing, prompt, editable-text and
// advanced areas are listed and show their own panels.
TEST_F(ShippedPreferencesWindow, TheAreasListedLastShowTheirOwnPanels) {
    openWindow();
    struct Case {
        const char* name;
        SInt16 area;
        std::function<bool(TView*)> isItsPanel;
    } cases[] = {
        {"Print Count Prefs", 33, [](TView* v) { return dynamic_cast<TPrintCountPrefs*>(v) != nullptr; }},
        {"Advanced Prefs 2", kAdvanced2PrefsArea,
         [](TView* v) { return dynamic_cast<TAdvanced2Preferences*>(v) != nullptr; }},
        {"Combine Sitting Prefs", kCombineSittingPrefsArea,
         [](TView* v) { return dynamic_cast<TCombineSittingPrefs*>(v) != nullptr; }},
        {"General Options", 15, [](TView* v) { return dynamic_cast<TGeneralPreferences*>(v) != nullptr; }},
        {"Customer Order Prefs", 34, [](TView* v) { return dynamic_cast<TCustomerOrderPrefs*>(v) != nullptr; }},
        {"Resizing", 7, [](TView* v) { return dynamic_cast<TResizePreferences*>(v) != nullptr; }},
        {"  Prompt For Images", 23, [](TView* v) { return dynamic_cast<TSelectImagePrefs*>(v) != nullptr; }},
        {"  Editable Text", 6, [](TView* v) { return dynamic_cast<TPredefinedTextPrefs*>(v) != nullptr; }},
        {"Advanced Prefs", kAdvancedPrefsArea,
         [](TView* v) { return dynamic_cast<TAdvancedPreferences*>(v) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetPreferenceAreaFromName(CStr255_AC(c.name)), c.area);
        const SInt16 row = list()->FindItem(c.name);
        ASSERT_NE(row, 0) << "not in the list";
        EXPECT_EQ(getItemNumberFromConstant(c.area), row);
        // The window opens on the row last selected, scrolled to it.
        closeWindow();
        gLastSelectedPreference = row;
        openWindow();
        EXPECT_EQ(title(), c.name);
        EXPECT_TRUE(c.isItsPanel(panel()));
    }
}

// The small controls

class PreferenceWidgets : public FrameworkFixture {
protected:
    PreferenceWidgets() : FrameworkFixture(kFixture) {
        SetResourcesFolders(
            {kFixture, fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterPrefsClasses();
        fWindow = OpenWindow<TRecordingWindow>(9610);
        fArrows = Find<TArrowsControl>(fWindow, "arro");
    }
    ~PreferenceWidgets() override {
        if (fWindow != nullptr)
            fWindow->Close();
    }
    size_t count(EventNumber n) {
        size_t c = 0;
        for (EventNumber e : fWindow->EventsFrom(ID("arro")))
            c += e == n ? 1 : 0;
        return c;
    }

    TRecordingWindow* fWindow = nullptr;
    TArrowsControl* fArrows = nullptr;
};

TEST_F(PreferenceWidgets, TheArrowsReportTheirHalfAtThePressAndRepeatEveryFiveTicksWhileHeld) {
    ASSERT_NE(fArrows, nullptr);
    // The halves: up to half the height is the upper arrow.
    EXPECT_EQ(fArrows->ArrowAt(CLongPoint_AC(5, 0)), mUpArrowHit);
    EXPECT_EQ(fArrows->ArrowAt(CLongPoint_AC(5, 15)), mUpArrowHit);
    EXPECT_EQ(fArrows->ArrowAt(CLongPoint_AC(5, 16)), mDownArrowHit);
    EXPECT_EQ(fArrows->ArrowAt(CLongPoint_AC(5, 29)), mDownArrowHit);

    // A short click: one report, nothing at the release.
    fInput.click(GlobalOf(fArrows, 8, 5));
    Serve();
    EXPECT_EQ(fWindow->EventsFrom(ID("arro")), std::vector<EventNumber>{mUpArrowHit});

    // Held 22 ticks in the lower half: the press, then one more every 5 ticks.
    fWindow->fEvents.clear();
    fInput.hold(GlobalOf(fArrows, 8, 25), 22);
    Serve();
    EXPECT_EQ(count(mDownArrowHit), 1u + 22u / TArrowsControl::kRepeatTicks);
    EXPECT_EQ(count(mUpArrowHit), 0u);

    // Pressed in the upper half and moved to the lower one: the repeats follow the mouse; outside, none.
    fWindow->fEvents.clear();
    const Point up = GlobalOf(fArrows, 8, 5);
    fInput.mouseDown(up);
    fInput.mouseMoveAfter(11, GlobalOf(fArrows, 8, 25));
    fInput.mouseMoveAfter(22, GlobalOf(fArrows, 100, 25));
    fInput.mouseUpAfter(40, GlobalOf(fArrows, 100, 25));
    Serve();
    const std::vector<EventNumber> events = fWindow->EventsFrom(ID("arro"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), mUpArrowHit);
    EXPECT_EQ(count(mUpArrowHit), 3u);   // the press, ticks 5 and 10
    EXPECT_EQ(count(mDownArrowHit), 2u); // ticks 15 and 20; from 22 on the mouse is outside
}

TEST_F(PreferenceWidgets, TheNameFieldRefusesParenthesesAndTheSlash) {
    TPopupEditText field;
    struct Case {
        const char* text;
        long error;
    };
    for (const Case& c : {Case{"4x6 Portrait", kValidValue}, Case{"", kValidValue}, Case{"[a] {b} <c>", kValidValue},
                          Case{"4x6 (2)", kInvalidEntry}, Case{"(", kInvalidEntry}, Case{"a)", kInvalidEntry},
                          Case{"8/10", kInvalidEntry}, Case{"a\\b", kValidValue}}) {
        field.SetText(CStr255_AC(c.text), false);
        EXPECT_EQ(field.GetValidationError(), c.error) << c.text;
    }
    EXPECT_EQ(field.GetMaxChars(), 255);
}

TEST_F(PreferenceWidgets, ThePrinterPopupDoesNotOpenWhileTheNameBesideItIsBad) {
    fWindow->Close();
    fWindow = nullptr;
    PreferencesWindowHooks before = SetPreferencesWindowHooks({});
    gLastSelectedPreference = 1;
    auto* window = OpenWindow<TWindow>(9610);
    // The canvas panel of the fixture, alone in a window.
    TView* panel = gViewServer->DoCreateViews(nullptr, window, 1045, CLongPoint_AC(0, 0));
    auto* name = Find<TPopupEditText>(panel, "name");
    auto* printer = Find<TPrinterPopup>(panel, "prtr");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(printer, nullptr);
    name->SetText(CStr255_AC("8/10"), false);
    CLongPoint_AC inside(5, 5);
    printer->DoMouseCommand(inside, nullptr, CPoint_AC());
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{300});
    EXPECT_EQ(printer->GetCurrentItem(), 1);
    EXPECT_TRUE(name->IsTarget());

    // A good name: the pop-up opens (and, with the button up and no click, chooses nothing).
    name->SetText(CStr255_AC("8x10"), false);
    fAlerts->clear();
    printer->DoMouseCommand(inside, nullptr, CPoint_AC());
    EXPECT_TRUE(fAlerts->alertIDs().empty());
    window->Close();
    SetPreferencesWindowHooks(before);
}

TEST_F(PreferenceWidgets, TheConfirmViewFitsThePictureIntoItselfKeepingItsProportions) {
    auto* view = Find<TConfirmSaveView>(fWindow, "conf");
    ASSERT_NE(view, nullptr);
    constexpr UInt32 kRed = 0xFFFF0000;
    qdtest::World picture(100, 50);
    picture.fill(kRed);
    view->SetOffscreen(picture);
    fWindow->ForceRedraw();
    fWindow->UpdateWindow();
    // The view is 60 by 60 at (100, 20): the picture becomes 60 by 30, centred from row 35 to row 64.
    auto isRed = [this](int h, int v) {
        return (qdtest::PixelAt(fWindow->GetOffscreen(), h, v) & 0xFFFFFF) == 0xFF0000;
    };
    EXPECT_TRUE(isRed(130, 35));
    EXPECT_TRUE(isRed(101, 50));
    EXPECT_TRUE(isRed(158, 64));
    EXPECT_FALSE(isRed(130, 33));
    EXPECT_FALSE(isRed(130, 66));
    EXPECT_FALSE(isRed(99, 50));
    // The view does not own the picture: the caller frees it once the view has another (or none).
    view->SetOffscreen(nullptr);
}

} // namespace
