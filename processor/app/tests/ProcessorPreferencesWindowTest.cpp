// The processor's preferences window without a display: its seven areas, the panel shown again at the next
// opening, an area without its panel, and the processed-jobs panel, whose chosen folder is dropped by Cancel and
// kept by OK (also across a restart), as is its check box.
#include "processor/app/ProcessorPreferencesWindow.h"
#include "cmake/TestPaths.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/StoredFolderChoice.h"
#include "prefspanels/TPreferencesWindow.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/app/ProcessorOutputPanels.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/app/ProcessorPrintToFilePanels.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/output/OutputSettings.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProcessorPreferencesWindow : public FrameworkFixture {
protected:
    ProcessorPreferencesWindow() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor") {}
    void SetUp() override {
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.processorprefswindow");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        RegisterFrameworkClasses();
        RegisterProcessorAppClasses();
        RegisterPrefsClasses();
        RegisterProcessorClasses();
        InstallFolderChooser([this](SInt16& volume, SInt32& directoryID, bool, SInt16) {
            if (!fNextFolder)
                return false;
            return files::FolderID(*fNextFolder, &volume, &directoryID);
        });
        processor::gLastSelectedPreference = 1;
        processor::ReadPreferences();
    }
    void TearDown() override {
        InstallFolderChooser(nullptr);
        DropHeldFolderAliases();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    TProcessorPreferencesListView* Open() {
        fWindow = OpenWindow<TPreferencesWindow>(kProcessorPreferencesWindowView);
        return fWindow != nullptr ? dynamic_cast<TProcessorPreferencesListView*>(fWindow->FindSubView(ID("cate")))
                                  : nullptr;
    }
    // The window's end as the preferences command has it: the shown panel freed with its do-save flag, then the
    // settings saved (OK) or read again with the stored folders (Cancel).
    void Close(bool ok) {
        auto* list = dynamic_cast<TProcessorPreferencesListView*>(fWindow->FindSubView(ID("cate")));
        processor::SetDoSave(list->GetShownPanel(), ok);
        list->DestroyShownPanel();
        fWindow->SetFreeOnClosing(true);
        fWindow->Close();
        fWindow = nullptr;
        if (ok) {
            processor::SavePreferences();
        } else {
            processor::ReadPreferences();
            processor::ResolveStoredFolders();
        }
    }
    static void Restart() {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        processor::ReadPreferences();
        processor::ResolveStoredFolders();
    }
    std::string Title() const {
        auto* title = dynamic_cast<TStaticText*>(fWindow->FindSubView(ID("text")));
        CStr255_AC text;
        if (title != nullptr)
            title->GetText(text);
        return text.ToString();
    }
    static fs::path ProcessedJobsFolder() {
        const tFolderFSSpec& folder = getMyProcessedJobsPrefs()->folder;
        const FSSpec spec = FileReferenceOf(folder);
        std::optional<fs::path> parent = files::FolderPath(spec.vRefNum, spec.parID);
        return parent ? *parent / std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]) : fs::path();
    }
    void Press(TView* panel, const char (&id)[5]) {
        TView* button = panel->FindSubView(ID(id));
        ASSERT_NE(button, nullptr) << id;
        panel->DoEvent(mButtonHit, button, nullptr);
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    std::optional<fs::path> fNextFolder;
    TPreferencesWindow* fWindow = nullptr;
};

TEST_F(ProcessorPreferencesWindow, SevenAreasAndThePanelShownLastAtTheNextOpening) {
    TProcessorPreferencesListView* list = Open();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumberOfItems(), 7);
    const char* names[] = {"General Settings", "Print To File", "Nelv-Print Center", "Print To File Sets",
                           "Print To CD Pref", "Output Files",  "For Web Upload"};
    for (SInt16 row = 1; row <= 7; ++row) {
        CStr255_AC text;
        list->GetItemText(row, text);
        EXPECT_EQ(text.ToString(), names[row - 1]);
        EXPECT_EQ(processor::PanelIndexOfName(text), row);
    }
    EXPECT_EQ(processor::PanelIndexOfName(CStr255_AC("Input")), 0);
    EXPECT_EQ(Title(), "General Settings");
    EXPECT_EQ(list->GetShownPanel()->GetIdentifier(), ID("dtel"));
    EXPECT_NE(dynamic_cast<TPreferencesView*>(list->GetShownPanel()), nullptr);
    EXPECT_TRUE(list->IsItemSelected(1));

    // A name that is none of the seven has no panel: an empty container.
    list->PrepareView(0);
    EXPECT_EQ(list->GetShownPanel(), nullptr);
    list->PrepareView(6);
    EXPECT_NE(dynamic_cast<TOutputFilePrefs*>(list->GetShownPanel()), nullptr);
    EXPECT_EQ(Title(), "Output Files");
    list->PrepareView(7);
    EXPECT_NE(dynamic_cast<TWebUploadPrefs*>(list->GetShownPanel()), nullptr);
    EXPECT_EQ(Title(), "For Web Upload");
    list->PrepareView(3);
    EXPECT_NE(dynamic_cast<TProcessedJobsPrefs*>(list->GetShownPanel()), nullptr);
    Close(false);
    list = Open();
    EXPECT_EQ(Title(), "Nelv-Print Center");
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_NE(dynamic_cast<TProcessedJobsPrefs*>(list->GetShownPanel()), nullptr);
    Close(false);
}

TEST_F(ProcessorPreferencesWindow, AChosenProcessedJobsFolderIsDroppedByCancelAndKeptByOK) {
    const fs::path a = fTemp.path() / "Jobs A";
    const fs::path b = fTemp.path() / "Jobs B";
    fs::create_directories(a);
    fs::create_directories(b);
    // Folder A chosen and saved before.
    processor::gLastSelectedPreference = 3;
    fNextFolder = a;
    Press(Open()->GetShownPanel(), "chng");
    Close(true);
    Restart();
    ASSERT_EQ(ProcessedJobsFolder(), a);

    // B chosen, then Cancel: A is in use, also after a restart.
    fNextFolder = b;
    TView* panel = Open()->GetShownPanel();
    Press(panel, "chng");
    EXPECT_EQ(ProcessedJobsFolder(), b);
    auto* folderText = dynamic_cast<TStaticText*>(panel->FindSubView(ID("fldr")));
    ASSERT_NE(folderText, nullptr);
    CStr255_AC shown;
    folderText->GetText(shown);
    EXPECT_EQ(shown.ToString(), "Jobs B");
    Close(false);
    EXPECT_EQ(ProcessedJobsFolder(), a);
    Restart();
    EXPECT_EQ(ProcessedJobsFolder(), a);

    // The operator cancels the chooser: nothing changes.
    fNextFolder.reset();
    Press(Open()->GetShownPanel(), "chng");
    EXPECT_EQ(ProcessedJobsFolder(), a);
    Close(false);

    // B chosen, then OK: B is in use after a restart.
    fNextFolder = b;
    Press(Open()->GetShownPanel(), "chng");
    Close(true);
    Restart();
    EXPECT_EQ(ProcessedJobsFolder(), b);
}

TEST_F(ProcessorPreferencesWindow, TheDefaultFlagIsWrittenBackOnlyByOK) {
    processor::gLastSelectedPreference = 3;
    const struct {
        const char* what;
        bool switchPanel;
        bool ok;
        SInt16 flag;
    } cases[] = {
        {"Cancel", false, false, 1},
        {"another panel shown, then OK", true, true, 1},
        {"OK", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMyProcessedJobsPrefToFactoryDefaults(getMyProcessedJobsPrefs());
        processor::gLastSelectedPreference = 3;
        TProcessorPreferencesListView* list = Open();
        auto* check = dynamic_cast<TCheckBox*>(list->GetShownPanel()->FindSubView(ID("defa")));
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->IsOn());
        check->SetState(false, false);
        EXPECT_TRUE(dynamic_cast<TPreferencesView*>(list->GetShownPanel())->IsChanged());
        if (c.switchPanel)
            list->PrepareView(4);
        // Close without the re-read, which would put the factory value back.
        processor::SetDoSave(list->GetShownPanel(), c.ok);
        list->DestroyShownPanel();
        fWindow->SetFreeOnClosing(true);
        fWindow->Close();
        fWindow = nullptr;
        EXPECT_EQ(getMyProcessedJobsPrefs()->folder.optionFlag1, c.flag);
    }
}

// The output-file panel's slider is kept whenever its panel is freed (a later OK stores it, Cancel reads the settings
// again); the web-upload panel's edits only when the window is closed with OK while it is shown.
TEST_F(ProcessorPreferencesWindow, TheOutputQualityOutlivesItsPanelAndTheWebUploadEditsWaitForOK) {
    TProcessorPreferencesListView* list = Open();
    ASSERT_NE(list, nullptr);
    list->PrepareView(6);
    TView* panel = list->GetShownPanel();
    auto* slider = dynamic_cast<TCtlMgr*>(panel->FindSubView(ID("scqu")));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(slider->GetMinimum(), 10);
    EXPECT_EQ(slider->GetMaximum(), 100);
    slider->SetValue(80, false);
    panel->DoEvent(mControlHit, slider, nullptr);
    EXPECT_EQ(panelviews::NumberValue(panel, ID("qual"), 0), 80);

    list->PrepareView(7);
    panel = list->GetShownPanel();
    panelviews::SetPopupItem(panel, ID("frmt"), 9);
    panel->DoEvent(mControlHit, panel->FindSubView(ID("frmt")), nullptr);
    EXPECT_EQ(panelviews::TextValue(panel, ID("exte")).ToString(), getExtensionFromFileType(9).ToString());
    list->PrepareView(6); // the web-upload edit is dropped with its panel
    Close(true);
    Restart();
    EXPECT_EQ(processor::getMyOutputFilePrefs()->jpegQuality, 80);
    EXPECT_EQ(processor::getMyWebUploadPrefs()->fileFormat, 10);

    list = Open();
    slider = dynamic_cast<TCtlMgr*>(list->GetShownPanel()->FindSubView(ID("scqu")));
    slider->SetValue(30, false);
    list->GetShownPanel()->DoEvent(mControlHit, slider, nullptr);
    Close(false);
    EXPECT_EQ(processor::getMyOutputFilePrefs()->jpegQuality, 80);
}

TEST_F(ProcessorPreferencesWindow, AChosenWebUploadFolderIsStoredByOKOnlyAndFoundAgainAfterARestart) {
    fs::create_directories(fTemp.path() / "Uploads");
    fNextFolder = fTemp.path() / "Uploads";
    processor::gLastSelectedPreference = 7;
    TProcessorPreferencesListView* list = Open();
    ASSERT_NE(list, nullptr);
    TView* panel = list->GetShownPanel();
    EXPECT_EQ(panelviews::TextValue(panel, ID("fldr")).ToString(), "No directory selected");
    Press(panel, "chng");
    EXPECT_EQ(panelviews::TextValue(panel, ID("fldr")).ToString(), "Uploads");
    Close(false);
    EXPECT_FALSE(ReadFromMyUserDefaults("AliasHandle 4516"));
    EXPECT_FALSE(processor::ResolveWebUploadFolder(*processor::getMyWebUploadPrefs()));

    list = Open();
    panel = list->GetShownPanel();
    Press(panel, "chng");
    panelviews::SetText(panel, ID("bsnm"), CStr255_AC(std::string(70, 'b').c_str()));
    panelviews::SetCheck(panel, ID("sapc"), 1);
    Close(true);
    EXPECT_TRUE(ReadFromMyUserDefaults("AliasHandle 4516"));
    fs::rename(fTemp.path() / "Uploads", fTemp.path() / "Uploads Moved");
    Restart();
    const tSpecialPrintToFilePref& record = *processor::getMyWebUploadPrefs();
    EXPECT_EQ(record.outputName[0], 63);
    EXPECT_EQ(record.reserved554, 1);
    std::optional<FSSpec> folder = processor::ResolveWebUploadFolder(record);
    ASSERT_TRUE(folder);
    EXPECT_EQ(files::FolderPath(folder->vRefNum, folder->parID), fTemp.path() / "Uploads Moved");
}

} // namespace

namespace {

std::string Pascal(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The sets' panel edits one set at a time: a switch of 'path' first stores the views into the set shown until
// then, the panel's end stores them into the set then shown, and the base-name group follows the naming mode.
TEST_F(ProcessorPreferencesWindow, ThePrintToFileSetsPanelStoresEachSetBeforeAnotherIsShown) {
    setAllPrintToFileSetPrefsToFactoryDefault();
    processor::gLastSelectedPreference = 4;
    TProcessorPreferencesListView* list = Open();
    auto* panel = dynamic_cast<processor::TPrintToFileSetPrefs*>(list->GetShownPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Title(), "Print To File Sets");
    EXPECT_EQ(panel->GetShownSet(), 1);
    const auto pick = [&](IDType id, SInt16 item) {
        panelviews::SetPopupItem(panel, id, item);
        panel->DoEvent(mPopupHit, panel->FindSubView(id), nullptr);
    };
    pick(ID("path"), 2);
    ASSERT_EQ(panel->GetShownSet(), 2);
    // Set 2: PNG (its extension comes with it), portrait, the web-upload copy, a base name of its own.
    pick(ID("frmt"), 9);
    EXPECT_EQ(panelviews::TextValue(panel, ID("exte")).ToString(), getExtensionFromFileType(9).ToString());
    panelviews::SetText(panel, ID("bsnm"), CStr255_AC("Portraits"));
    panelviews::SetChoice(panel, ID("clus"), ID("port"));
    panelviews::SetCheck(panel, ID("cjpg"), 1);
    panelviews::SetPopupItem(panel, ID("rota"), 2);
    // Naming mode 3 disables the base-name group; mode 1 enables it again.
    pick(ID("nmtp"), 3);
    EXPECT_FALSE(panel->FindSubView(ID("bsnm"))->IsViewEnabled());
    pick(ID("nmtp"), 1);
    EXPECT_TRUE(panel->FindSubView(ID("bsnm"))->IsViewEnabled());

    pick(ID("path"), 4);
    EXPECT_EQ(panel->GetShownSet(), 4);
    const tSpecialPrintToFilePref& two = *getMyPrintToFileSetPrefs(2);
    EXPECT_EQ(two.fileFormat, 9);
    EXPECT_EQ(Pascal(two.outputName), "Portraits");
    EXPECT_EQ(Pascal(two.extension), getExtensionFromFileType(9).ToString());
    EXPECT_EQ(two.wantedOrientation, 2);
    EXPECT_EQ(two.rotateDirection, 1);
    EXPECT_EQ(two.reserved684, 1);
    EXPECT_EQ(two.method, 1);
    // Set 4 shows its own (factory) values.
    EXPECT_EQ(panelviews::TextValue(panel, ID("bsnm")).ToString(), "Print");
    EXPECT_EQ(panelviews::ChoiceOf(panel, ID("clus")), ID("land"));

    // Set 4 edited; the panel's end stores it, even when another panel is then shown; OK saves the lot.
    panelviews::SetText(panel, ID("bsnm"), CStr255_AC("Yearbook"));
    panelviews::SetCheck(panel, ID("sapc"), 1);
    list->PrepareView(6);
    EXPECT_EQ(Pascal(getMyPrintToFileSetPrefs(4)->outputName), "Yearbook");
    EXPECT_EQ(getMyPrintToFileSetPrefs(4)->reserved554, 1);
    EXPECT_EQ(Pascal(getMyPrintToFileSetPrefs(1)->outputName), "Print");
    Close(true);
    Restart();
    EXPECT_EQ(Pascal(getMyPrintToFileSetPrefs(2)->outputName), "Portraits");
    EXPECT_EQ(Pascal(getMyPrintToFileSetPrefs(4)->outputName), "Yearbook");

    // Cancel reads the settings again: an edit of set 3 is gone.
    processor::gLastSelectedPreference = 4;
    list = Open();
    panel = dynamic_cast<processor::TPrintToFileSetPrefs*>(list->GetShownPanel());
    ASSERT_NE(panel, nullptr);
    pick(ID("path"), 3);
    panelviews::SetText(panel, ID("bsnm"), CStr255_AC("Dropped"));
    Close(false);
    EXPECT_EQ(Pascal(getMyPrintToFileSetPrefs(3)->outputName), "Print");
}

// A folder chosen for a set is the set's at once but its alias waits for OK: Cancel, then a restart, finds the
// folder in use before.
TEST_F(ProcessorPreferencesWindow, ASetsChosenFolderIsDroppedByCancelAndKeptByOK) {
    setAllPrintToFileSetPrefsToFactoryDefault();
    const fs::path a = fTemp.path() / "Set Output A";
    const fs::path b = fTemp.path() / "Set Output B";
    fs::create_directories(a);
    fs::create_directories(b);
    const auto folderOfSet = [](SInt16 set) {
        const FSSpec spec = FileReferenceOf(getMyPrintToFileSetPrefs(set)->folder);
        std::optional<fs::path> parent = files::FolderPath(spec.vRefNum, spec.parID);
        return parent ? *parent / Pascal(spec.name) : fs::path();
    };
    const auto chooseForSet = [&](SInt16 set, const fs::path& folder) {
        processor::gLastSelectedPreference = 4;
        TView* panel = Open()->GetShownPanel();
        panelviews::SetPopupItem(panel, ID("path"), set);
        panel->DoEvent(mPopupHit, panel->FindSubView(ID("path")), nullptr);
        fNextFolder = folder;
        Press(panel, "chng");
        return panel;
    };
    TView* panel = chooseForSet(3, a);
    EXPECT_EQ(folderOfSet(3), a);
    EXPECT_EQ(panelviews::TextValue(panel, ID("fldr")).ToString(), "Set Output A");
    Close(true);
    Restart();
    ASSERT_EQ(folderOfSet(3), a);
    EXPECT_EQ(getMyPrintToFileSetPrefs(3)->folder.aliasID, 4513);

    chooseForSet(3, b);
    EXPECT_EQ(folderOfSet(3), b);
    Close(false);
    EXPECT_EQ(folderOfSet(3), a);
    Restart();
    EXPECT_EQ(folderOfSet(3), a);
    // Other sets keep theirs.
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->folder.vRefNum, -9999);
}

// The processor's print-to-file panel: its folder and its two check boxes, stored back when the panel goes.
TEST_F(ProcessorPreferencesWindow, ThePrintToFilePanelHoldsTheFolderAndItsTwoFlagsOnly) {
    setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
    processor::gLastSelectedPreference = 2;
    TProcessorPreferencesListView* list = Open();
    auto* panel = dynamic_cast<processor::TPrintToFilePrefs*>(list->GetShownPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Title(), "Print To File");
    for (IDType absent : {ID("frmt"), ID("nmtp"), ID("bsnm"), ID("clus"), ID("rota")})
        EXPECT_EQ(panel->FindSubView(absent), nullptr) << std::hex << absent;
    const SInt16 useDefault = getMyPrintToFilePrefs()->folder.optionFlag1;
    EXPECT_EQ(panelviews::CheckValue(panel, ID("defa"), -1), useDefault);
    EXPECT_FALSE(panel->IsChanged());
    panelviews::SetCheck(panel, ID("sapc"), 1);
    panelviews::SetCheck(panel, ID("defa"), useDefault ? 0 : 1);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(panel->IsChanged());
    panelviews::SetCheck(panel, ID("sapc"), 1);

    const fs::path folder = fTemp.path() / "Files Out";
    fs::create_directories(folder);
    fNextFolder = folder;
    Press(panel, "chng");
    EXPECT_EQ(panelviews::TextValue(panel, ID("fldr")).ToString(), "Files Out");
    panelviews::SetCheck(panel, ID("defa"), useDefault ? 0 : 1);
    Close(true);
    EXPECT_EQ(processor::CopyThroughWorkingFolderFlag(*getMyPrintToFilePrefs()), 1);
    EXPECT_EQ(getMyPrintToFilePrefs()->folder.optionFlag2, 0);
    EXPECT_EQ(getMyPrintToFilePrefs()->folder.optionFlag1, useDefault ? 0 : 1);
    // The record has no stored form of its own: each start gives it its factory values, and only its folder comes
    // back, through its alias.
    Restart();
    EXPECT_EQ(processor::CopyThroughWorkingFolderFlag(*getMyPrintToFilePrefs()), 0);
    EXPECT_EQ(getMyPrintToFilePrefs()->folder.optionFlag1, useDefault);
    const FSSpec spec = FileReferenceOf(getMyPrintToFilePrefs()->folder);
    EXPECT_EQ(Pascal(spec.name), "Files Out");
}

} // namespace
