// The graphics, sepia-tone, chroma-key and preview-images panels from their view descriptions: the overlay category
// shown and stored by item text (the first item when nothing matches), the sepia panel's Apply and its factory
// values, the chroma-key panel's folder pop-up, zoom kind and template choices, and the preview-images panel's
// explanation texts.
#include "cmake/TestPaths.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/AllPreferences.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TGraphicsPrefs.h"
#include "prefspanels/TOneUpPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the panels a station of their own: a temporary tree holds the overlay and chroma-key
// folders and the user defaults, and the folder readers and hooks point into it. Preferences are
// read from that store before the window opens. The destructor undoes all of it, since the
// readers, the hooks and the preference records outlive a test.
class GraphicsOneUpPanels : public paneltest::PanelWindowFixture, protected TempFileTree {
protected:
    GraphicsOneUpPanels() {
        // Comes first because all the paths below are taken from tree().
        makeTree("nelv-graphics-panels");
        for (const char* f : {"defaults", "Templates", "Overlays/Borders", "Overlays/Frames", "CK/Beach", "CK/Studio"})
            fs::create_directories(tree() / f);
        std::ofstream(tree() / "CK/Studio/Blue Wall") << "x";
        // A plain file among the category folders, which the overlay menu must not offer.
        std::ofstream(tree() / "Overlays/loose file") << "x";
        // The folder and domain are set before the shared defaults are reset, so the preferences
        // are read from and written to the test's store, not the user's.
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.graphicspanels");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return prefstest::FolderSpec(tree()); };
        readers.templatesFolder = [this] { return prefstest::FolderSpec(tree() / "Templates"); };
        readers.oneUpTemplatesFolder = [this] { return prefstest::FolderSpec(tree() / "CK"); };
        // Reads the name from the live record at each call, so the template folder follows
        // whatever category the record holds at that moment.
        readers.oneUpTemplateFolderName = [] {
            return CStr255_AC(ConstStr255Param(getMyNewOneUpPrefs()->ckFolderName));
        };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; });
        // The first hook gives the overlay folder; the second stands for applying the sepia tone
        // and only counts its calls.
        SetGraphicsPanelHooks({[this] { return prefstest::FolderSpec(tree() / "Overlays"); }, [this] { ++fApplied; }});
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        // Needs the defaults folder set above. It fills the records before any panel is opened to
        // show them.
        ReadPreferences();
        openWindow();
    }
    // After the panel and its window are gone.
    ~GraphicsOneUpPanels() override {
        ResetShellDialogs();
        SetGraphicsPanelHooks({});
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        // The records are shared by the whole program, so they go back to factory values for
        // whichever test runs next.
        setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs());
        setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
        setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs());
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        // Last, once the readers and the defaults no longer point into the tree.
        removeTree();
    }

    TPopup* popupOf(const char (&id)[5]) { return dynamic_cast<TPopup*>(fPanel->FindSubView(ID(id))); }
    // The text of the current item, which is what the overlay and chroma-key panels store. A
    // missing pop-up gives a text no menu here offers, so the comparison fails instead of the test
    // crashing.
    std::string currentText(const char (&id)[5]) {
        TPopup* popup = popupOf(id);
        if (popup == nullptr)
            return "<missing>";
        CStr255_AC text;
        popup->GetItemText(popup->GetCurrentItem(), text);
        return text.ToString();
    }
    void press(const char (&id)[5]) {
        TView* control = fPanel->FindSubView(ID(id));
        ASSERT_NE(control, nullptr) << id;
        fPanel->DoEvent(mButtonHit, control, nullptr);
    }
    // A slider's or a number field's value.
    long valueOf(const char (&id)[5]) {
        // Sliders are controls and answer directly; a number field is not, and falls through to
        // NumberValue, with -9999 as a fallback far from the values used here.
        if (auto* control = dynamic_cast<TCtlMgr*>(fPanel->FindSubView(ID(id))))
            return control->GetValue();
        return panelviews::NumberValue(fPanel, ID(id), -9999);
    }
    // Changes the value without sending a hit, so anything that reacts to a moved slider needs an
    // event from the test. The check at the start makes a missing view a failure.
    void setValue(const char (&id)[5], long value) {
        ASSERT_TRUE(panelviews::Has(fPanel, ID(id))) << id;
        if (auto* control = dynamic_cast<TCtlMgr*>(fPanel->FindSubView(ID(id))))
            control->SetValue(value, true);
        else
            panelviews::SetNumber(fPanel, ID(id), value);
    }

    int fApplied = 0;
};

TEST_F(GraphicsOneUpPanels, TheOverlayCategoryIsShownAndStoredByItsText) {
    struct CategoryCase {
        const char* stored;
        const char* shown; // and stored again when the panel closes
    };
    const CategoryCase cases[] = {
        {"", "Don't Use Any Graphic"},          // the factory value
        {"FRAMES", "FRAMES"},                   // the folders are offered upper-cased
        {"frames", "FRAMES"},                   // compared as the system compares texts
        {"Gone Away", "Don't Use Any Graphic"}, // no match: the current item stays
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.stored);
        tSelectOverlayfolderPrefStruct* r = getMySelectOverlayfolderPrefs();
        // Undoes the category stored by the previous round's close, so each case starts from its
        // own text.
        setMySelectOverlayfolderPrefToFactoryDefaults(r);
        ctopStrcpy(r->categoryName, c.stored);
        openPanel<TSelectOverlayfolderPrefs>(1068);
        ASSERT_NE(popupOf("ovfo"), nullptr);
        EXPECT_EQ(popupOf("ovfo")->CountItems(), 3); // the first item and the two folders, no file
        EXPECT_EQ(currentText("ovfo"), c.shown);
        closePanel();
        // Closing stores the shown item's text, not the old one: "frames" becomes "FRAMES", and
        // both the empty name and "Gone Away" become the first item's text.
        EXPECT_EQ(FieldText(r->categoryName, 31).ToString(), c.shown);
        EXPECT_EQ(r->spoolerWarning, 1);
    }
}

TEST_F(GraphicsOneUpPanels, OnlyTheTwoGraphicsSwitchesCountAsChanges) {
    auto* panel = openPanel<TSelectOverlayfolderPrefs>(1068);
    EXPECT_FALSE(panel->IsChanged());
    // Item 1 is the entry for no graphic, so 2 is the first folder, BORDERS.
    popupOf("ovfo")->SetCurrentItem(2, true);
    EXPECT_FALSE(panel->IsChanged());
    panelviews::SetCheck(panel, ID("opst"), 1);
    EXPECT_TRUE(panel->IsChanged());
    // Takes back the switch but not the category: the menu stays on BORDERS, and the close below
    // stores it.
    panel->Revert();
    EXPECT_FALSE(panel->IsChanged());
    panelviews::SetCheck(panel, ID("prom"), 1);
    closePanel();
    // 'prom' is stored as firstSwitch, while 'opst', set and then reverted, leaves
    // openOverlayWindow at 0.
    EXPECT_EQ(getMySelectOverlayfolderPrefs()->firstSwitch, 1);
    EXPECT_EQ(getMySelectOverlayfolderPrefs()->openOverlayWindow, 0);
    EXPECT_EQ(FieldText(getMySelectOverlayfolderPrefs()->categoryName, 31).ToString(), "BORDERS");
}

TEST_F(GraphicsOneUpPanels, TheSepiaPanelAppliesAtOnceAndShowsTheFactoryTone) {
    auto* panel = openPanel<TSepiatonePrefs>(1075);
    EXPECT_EQ(valueOf("red "), 43);
    EXPECT_EQ(valueOf("gree"), -9);
    EXPECT_EQ(valueOf("blue"), -31);
    EXPECT_FALSE(panel->IsChanged());
    setValue("red ", 60);
    setValue("dark", 5);
    EXPECT_FALSE(panel->IsChanged()); // Revert stays disabled for this panel
    // Apply acts while the panel is open: it calls the hook once and puts the new red into the
    // record, but the dark value waits for the close.
    press("appl");
    EXPECT_EQ(fApplied, 1);
    EXPECT_EQ(getMySepiatonePrefs()->tone.red, 60);
    EXPECT_EQ(getMySepiatonePrefs()->tone.dark, 0); // only the three colours are applied
    // A moved slider shows its value beside it.
    setValue("blue", -50);
    panel->DoEvent(mControlHit, panel->FindSubView(ID("blue")), nullptr);
    // Each colour slider has a value field with the same id, 'valu', so the search starts from the
    // slider's own parent; from the panel it could find another slider's field.
    EXPECT_EQ(
        dynamic_cast<TNumberText*>(panel->FindSubView(ID("blue"))->GetSuperView()->FindSubView(ID("valu")))->GetValue(),
        -50);
    // Cancel re-reads the record from the store: the tone before Apply comes back.
    closePanel();
    EXPECT_EQ(getMySepiatonePrefs()->tone.dark, 5);
    // Neither Apply nor the close saved to the store, so reading it again replaces the applied red
    // of 60 with 43.
    ReadPreferences();
    EXPECT_EQ(getMySepiatonePrefs()->tone.red, 43);

    panel = openPanel<TSepiatonePrefs>(1075);
    // Red and gamma are moved off their factory values first, so the checks show that
    // SetFactorySettings set them and did not just find them so.
    setValue("red ", 0);
    setValue("gamm", 9);
    panel->SetFactorySettings();
    EXPECT_EQ(valueOf("red "), 43);
    EXPECT_EQ(valueOf("gree"), -9);
    EXPECT_EQ(valueOf("blue"), -31);
    EXPECT_EQ(valueOf("dark"), 0);
    EXPECT_EQ(valueOf("ligh"), 0);
    EXPECT_EQ(valueOf("gamm"), 0);
}

TEST_F(GraphicsOneUpPanels, TheChromaKeyPanelShowsAndWritesBackItsViews) {
    tNewOneUpPrefStruct* r = getMyNewOneUpPrefs();
    setMyNewOneUpPrefToFactoryDefaults(r);
    // The folder on disk is "Studio"; the menu offers it upper-cased, and this text selects it.
    ctopStrcpy(r->ckFolderName, "STUDIO");
    r->ckZoomKind = 2;
    // The record counts directions from 0 and the menu from 1, so 1 is shown as item 2 and comes
    // back as 1 at the close.
    r->rotateDirection = 1;
    auto* panel = openPanel<TNewOneUpPrefs>(1071);
    // Two folders and two items: unlike the overlay menu, this one has no leading entry for no
    // choice.
    EXPECT_EQ(popupOf("ovfo")->CountItems(), 2);
    EXPECT_EQ(currentText("ovfo"), "STUDIO");
    EXPECT_EQ(popupOf("rota")->GetCurrentItem(), 2);
    EXPECT_TRUE(fPanel->FindSubView(ID("view"))->IsShown());
    EXPECT_FALSE(fPanel->FindSubView(ID("nwca"))->IsViewEnabled());
    EXPECT_EQ(valueOf("dpi "), 72);
    // Only 'matc' and 'resi' count as changes.
    panelviews::SetCheck(panel, ID("clck"), 1);
    EXPECT_FALSE(panel->IsChanged());
    panelviews::SetCheck(panel, ID("matc"), 1);
    EXPECT_TRUE(panel->IsChanged());
    // A zoom kind without the keyed preview's rebuild hides the resolution group.
    panelviews::SetChoice(panel, ID("whzo"), ID("zoo4"));
    // The group is hidden in answer to the radio's hit, so setting the choice needs this event
    // after it.
    panel->DoEvent(mRadioHit, panel->FindSubView(ID("zoo4")), nullptr);
    EXPECT_FALSE(fPanel->FindSubView(ID("view"))->IsShown());
    popupOf("ovfo")->SetCurrentItem(1, true);
    closePanel();
    // The record counts zoom kinds from 0: 'zoo4' is stored as 3, as the starting kind 2 belongs
    // to the third button.
    EXPECT_EQ(r->ckZoomKind, 3);
    EXPECT_EQ(r->matchOrientation, 1);
    EXPECT_EQ(r->rotateDirection, 1);
    EXPECT_EQ(r->closeAfterTemplateChoice, 1);
    EXPECT_EQ(FieldText(r->ckFolderName, 63).ToString(), "BEACH");
}

TEST_F(GraphicsOneUpPanels, AChromaKeyTemplateIsTakenOnlyWhenItExists) {
    tNewOneUpPrefStruct* r = getMyNewOneUpPrefs();
    ctopStrcpy(r->ckFolderName, "STUDIO");
    FSSpec offered{};
    bool exists = true;
    ShellDialogs dialogs;
    // Plays the file dialog and returns noErr both times, with a real file or a name not on disk.
    // The panel cannot rely on the result code and has to check that the file exists.
    dialogs.chooseFile = [&](FSSpec* file, OSType type, SInt16 prompt) -> OSErr {
        EXPECT_EQ(type, FOUR_CHAR_CODE("tmp2"));
        EXPECT_EQ(prompt, kChooseKeyTemplatePrompt);
        // Copied before the spec is overwritten: on entry it holds the folder the panel wants the
        // dialog to open in.
        offered = *file;
        // The names are Pascal strings with lengths 9 and 7. The length is a separate literal
        // because a hex escape takes all hex digits that follow, and the B of "Blue Wall" is one.
        FSMakeFSSpec(file->vRefNum, file->parID,
                     reinterpret_cast<ConstStr255Param>(exists ? "\x09"
                                                                 "Blue Wall"
                                                               : "\x07"
                                                                 "Nothing"),
                     file);
        return noErr;
    };
    InstallShellDialogs(dialogs);
    openPanel<TNewOneUpPrefs>(1071);
    press("link");
    // The dialog opens in the chosen category's folder.
    EXPECT_EQ(+offered.parID, +prefstest::FolderSpec(tree() / "CK/Studio").parID);
    // The name is in the record while the panel is still open, so a choice does not wait for the
    // close.
    EXPECT_EQ(FieldText(r->ckTemplateName, 31).ToString(), "Blue Wall");
    exists = false;
    press("link");
    // The refused file leaves the earlier template in place instead of clearing it.
    EXPECT_EQ(FieldText(r->ckTemplateName, 31).ToString(), "Blue Wall");
}

TEST_F(GraphicsOneUpPanels, ThePreviewImagesPanelShowsOneExplanation) {
    getMyPreviewImagePrefs()->previewImagesChoice = 2;
    auto* panel = openPanel<TPreviewImagePrefs>(1067);
    // Finds the explanation in view by its position, a top edge above 400, not by its shown state.
    // Gives 0 when none is there; if several were, the highest number would win.
    auto shownText = [this] {
        int shown = 0;
        // Adding n to the id changes its last character, the low byte: 'txt0' plus 2 is 'txt2'.
        for (int n = 1; n <= 4; ++n)
            if (fPanel->FindSubView(ID("txt0") + IDType(n))->GetLocation().v < 400)
                shown = n;
        return shown;
    };
    EXPECT_EQ(shownText(), 2);
    popupOf("pich")->SetCurrentItem(4, true);
    panel->DoEvent(mPopupHit, popupOf("pich"), nullptr);
    EXPECT_EQ(shownText(), 4);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_EQ(shownText(), 2);
    EXPECT_FALSE(panel->IsChanged());
    // The menu has more items than the four texts checked above, and the item number itself is
    // stored, so 6 has to survive the close.
    popupOf("pich")->SetCurrentItem(6, true);
    closePanel();
    EXPECT_EQ(getMyPreviewImagePrefs()->previewImagesChoice, 6);
}

// The freeze-frame and prompt buttons go to their own areas' list positions: with a list that holds them, to
// those rows; with the shipped list, which holds the prompt's area (row 36) but not the freeze-frame one, the
// freeze-frame button goes nowhere (not to the panel that happens to stand at row 24, nor to an empty one).
TEST_F(GraphicsOneUpPanels, ThePreviewImagesButtonsGoToTheirOwnAreas) {
    const fs::path lists = tree() / "lists";
    fs::create_directories(lists / "STR#");
    // Rows count from 1, so the prompt's area is at 2 and the freeze-frame one at 3. The prompt's
    // entry is indented by two spaces and must still be found.
    std::ofstream(lists / "STR#" / "4000.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
           "<string>Input</string><string>  Prompt For Images</string><string>Freeze Frame Startup Prefs</string>"
           "</array></plist>\n";
    struct Case {
        const char* what;
        bool ownList;
        IDType button;
        SInt16 position; // where the window goes; 0: it stays
    } cases[] = {
        {"freeze frame, listed", true, ID("buta"), 3},
        {"prompt, listed", true, ID("butb"), 2},
        {"freeze frame, shipped list", false, ID("buta"), 0},
        {"prompt, shipped list", false, ID("butb"), 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test's own folder is put ahead of the usual ones, so its list is used in place of
        // the shipped one.
        if (c.ownList)
            SetResourcesFolders({lists, fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                                 fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // Row 9 is none of the targets 2, 3 and 36, so staying put can be told from a move.
        gLastSelectedPreference = 9;
        auto* panel = openPanel<TPreviewImagePrefs>(1067);
        ASSERT_NE(panel->FindSubView(c.button), nullptr);
        panel->DoEvent(mButtonHit, panel->FindSubView(c.button), nullptr);
        EXPECT_EQ(gLastSelectedPreference, c.position == 0 ? 9 : c.position);
        closePanel();
        // Back to the usual folders after each round, or the shipped-list cases would still read
        // the test's list.
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    // The selection is a global that no fixture code here resets, so a later test would start from
    // this one's last row.
    gLastSelectedPreference = 1;
}

// Builds an id at run time from text held by pointer, as in the lists below. The first character
// goes in the top byte: "red " gives 0x72656420. The text needs four characters, and going through
// UInt8 keeps one above 127 from spreading its sign into the other bytes.
IDType lockIdOf(const char* text) {
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

// A locked panel (the window disables it through ViewsEnable) leaves no control that changes a setting enabled.
TEST_F(GraphicsOneUpPanels, ALockedPanelDisablesEveryControlThatChangesASetting) {
    struct LockCase {
        SInt16 view;
        std::vector<const char*> controls;
    };
    const LockCase cases[] = {
        {1068, {"ovfo", "prom", "opst"}},
        {1075, {"red ", "gree", "blue", "dark", "ligh", "gamm", "appl"}},
        {1071,
         {"matc", "rota", "resi", "link", "ovfo", "zoo1", "zoo2", "zoo3", "zoo4", "dpi ", "psel", "atlo", "clck",
          "arck", "rdon", "nwca"}},
        {1067, {"pich"}},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.view);
        // The four views have different panel classes, so the common base is asked for;
        // ViewsEnable is all the test needs from it.
        auto* panel = openPanel<TPreferencesView>(c.view);
        ASSERT_NE(panel, nullptr);
        panel->ViewsEnable(false);
        // The number beside a colour slider must be locked along with it. Panels without these
        // sliders skip the check.
        for (const char* id : {"red ", "gree", "blue"}) {
            if (TView* slider = panel->FindSubView(lockIdOf(id))) {
                EXPECT_FALSE(slider->GetSuperView()->FindSubView(ID("valu"))->IsViewEnabled()) << id;
            }
        }
        for (const char* id : c.controls) {
            TView* control = panel->FindSubView(lockIdOf(id));
            ASSERT_NE(control, nullptr) << id;
            EXPECT_FALSE(control->IsViewEnabled()) << id;
        }
        panel->ViewsEnable(true);
        // Unlocking brings back all the listed controls except 'nwca', which stays disabled on an
        // unlocked panel too. The id is made a string so that its text is compared, not its
        // pointer.
        for (const char* id : c.controls)
            EXPECT_EQ(panel->FindSubView(lockIdOf(id))->IsViewEnabled(), std::string(id) != "nwca") << id;
        closePanel();
    }
}

} // namespace
