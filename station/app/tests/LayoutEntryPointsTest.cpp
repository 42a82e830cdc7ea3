// The ways into the layout editor: what each chooser's dismisser leads to, the size a new layout is preset to, where
// the open dialog starts, a layout file looked for in the folder of its kind, and the thumbnail passes (only visible
// files of the kind, sub-folders of the chroma-key folder one level deep, the operator's stop and its second
// question).
#include "station/app/LayoutEntryPoints.h"
#include "cmake/TestPaths.h"

#include "foundation/StationFolders.h"
#include "platform/carbon/Menus.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/ScriptedNavigation.h"
#include "platform/testing/TempFolder.h"
#include "station/app/SettingsCommand.h"
#include "station/app/ShellGlobals.h"
#include "station/app/SittingChoices.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "widgets/TFloatText.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Spells a four-character code as text, top byte first, so 0x6F6B2020 reads "ok  ". The fixture
// below writes window identifiers and layout types this way into its records, and the tests
// compare those lists of plain strings with what an entry point should have led to.
std::string Code(IDType id) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((id >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::string NameOf(const FSSpec& spec) {
    // The length is in name[0] and the characters start at name[1]; there is no terminator to rely
    // on.
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// Puts the folder's own ID into parID and leaves the name empty, the form the folder globals take.
// The folder must exist, or the expectation fails and the ID is not to be relied on.
FSSpec FolderRef(const fs::path& folder) {
    FSSpec spec{};
    SInt32 dirID = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &dirID)) << folder;
    spec.parID = dirID;
    return spec;
}

// Replaces everything around the entry points with scripts and records. Windows are dismissed by
// the poser from fAnswers, alerts and open dialogs are answered by their own scripts, and the
// editor's calls write a line instead of opening an editor. A test fills the scripts, calls an
// entry point and compares the records.
class LayoutEntryPoints : public FrameworkFixture {
protected:
    LayoutEntryPoints() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterMacAppClasses();
        for (const char* folder : {"Nodes", "Templates", "CK Templates", "Elsewhere"})
            fs::create_directories(fTemp.path() / folder);
        // The folders must exist before their references can be taken.
        gNodeFSSpec = FolderRef(fTemp.path() / "Nodes");
        gTemplateFSSpec = FolderRef(fTemp.path() / "Templates");
        gTemplateFSSpec2 = FolderRef(fTemp.path() / "CK Templates");
        StationFolderReaders readers;
        // The readers look at the globals when called, not now, so a test that changes a global
        // afterwards also changes what the entry points see.
        readers.templatesFolder = [] { return gTemplateFSSpec; };
        readers.nodesFolder = [] { return gNodeFSSpec; };
        readers.oneUpTemplatesFolder = [] { return gTemplateFSSpec2; };
        // The name of the sub-folder in which a chroma-key template is also looked for; the lookup
        // test creates it.
        readers.oneUpTemplateFolderName = [] { return CStr255_AC("ONE UP"); };
        InstallStationFolderReaders(readers);
        // Stands for the list of sub-folders. Its single item has the name of the folder that the
        // browser test creates.
        fFolderMenu = NewMenu(2142, CStr255_AC("Folders"));
        AppendMenu(fFolderMenu, CStr255_AC("Weddings"));

        LayoutEditorCalls calls;
        // A recorded line reads, for example, "new trpr 360x504 in 1102": type, size and view.
        calls.openNewLayout = [this](unsigned long type, SInt16 view, const NewLayoutSize& size) {
            fEditor.push_back("new " + Code(IDType(type)) + " " + std::to_string(size.width) + "x" +
                              std::to_string(size.height) + " in " + std::to_string(view));
        };
        calls.openLayoutFile = [this](unsigned long type, SInt16 view, const FSSpec& file, TWindow*) {
            // The whole specification is kept as well, since the recorded name can't tell two
            // files of the same name in different folders apart.
            fOpened.push_back(file);
            fEditor.push_back("open " + Code(IDType(type)) + " " + NameOf(file) + " in " + std::to_string(view));
        };
        // Both kinds are recorded in one list, so the order of rendering can be checked across
        // folders.
        calls.createThumbnail4TemplateFile = [this](TFile* file) { Rendered(file); };
        calls.createThumbnail4CKTemplateFile = [this](TFile* file) { Rendered(file); };
        calls.selectedChromaKeyTemplate = [this](TWindow&) {
            // Each call uses up one scripted name. With none left it returns an empty name, the
            // same as a browser without a selection.
            const std::string name = fSelected.empty() ? std::string() : fSelected.front();
            if (!fSelected.empty())
                fSelected.pop_front();
            return CStr255_AC(name.c_str());
        };
        // The calls and the poser are shared by the whole program and their lambdas hold this
        // fixture, so the earlier ones are kept for the destructor to put back.
        fPreviousCalls = SetLayoutEditorCalls(calls);
        fPreviousPoser = SetChoiceWindowPoser([this](TWindow& window) {
            // Recorded before any answer is chosen, so cancelled windows are listed too.
            fPosed.push_back(Code(window.GetIdentifier()));
            // The browser's folder pop-up shows the sub-folders of the chroma-key templates folder.
            if (auto* folders = dynamic_cast<TPopup*>(window.FindSubView(FOUR_CHAR_CODE("fold"))))
                folders->SetPopup(fFolderMenu, 1, false);
            // The preset is read while the size window is still posed, which is why it is known
            // even when the answer is cancel.
            if (window.GetIdentifier() == FOUR_CHAR_CODE("lsiz"))
                fPresets.push_back(Field(window, FOUR_CHAR_CODE("hsiz")) + "x" + Field(window, FOUR_CHAR_CODE("vsiz")));
            // A script that has run out cancels, so a window that is posed again and again still
            // comes to an end.
            if (fAnswers.empty())
                return FOUR_CHAR_CODE("canc");
            const IDType answer = fAnswers.front();
            fAnswers.pop_front();
            return answer;
        });
    }
    ~LayoutEntryPoints() override {
        DisposeMenu(fFolderMenu);
        // The installed lambdas use members of this fixture, so they have to be taken out before
        // those members are destroyed.
        SetChoiceWindowPoser(fPreviousPoser);
        SetLayoutEditorCalls(fPreviousCalls);
        ResetStationFolderReaders();
        // Left empty, so no later test meets a reference into the deleted temporary folder.
        gNodeFSSpec = {};
        gTemplateFSSpec = {};
        gTemplateFSSpec2 = {};
    }

    // Reads a number field as whole text and drops any fraction: 25.4 gives "25". A window without
    // that field gives "?", which shows up in the comparison instead of crashing.
    static std::string Field(TWindow& window, IDType id) {
        auto* field = dynamic_cast<TFloatText*>(window.FindSubView(id));
        if (field == nullptr)
            return "?";
        double value = 0;
        field->GetValue(value);
        return std::to_string(int(value));
    }
    // Takes the place of drawing a thumbnail. When the file is the one named in fStopAt it also
    // marks the progress indicator as cancelled, as if the operator had pressed stop while that
    // file was being worked on.
    void Rendered(TFile* file) {
        fRendered.push_back(file->GetName().ToString());
        if (fStopAt == file->GetName().ToString())
            getTMyProgressIndicator()->SetCancelled();
    }
    // A layout file of that type, with its text, invisible when asked.
    void MakeFile(const fs::path& path, OSType type, bool invisible = false, const std::string& text = "layout") {
        // The file has to exist before its Finder information can be read. The stream is a
        // temporary and is closed by the end of the statement.
        std::ofstream(path, std::ios::binary) << text;
        FSSpec spec = FileSpec(path);
        FInfo info{};
        // The information is read first and written back changed, so the remaining fields keep
        // their values. A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdType = type;
        info.fdCreator = FOUR_CHAR_CODE("HVKz");
        // Sets the Finder's invisible bit and leaves the other flags alone.
        if (invisible)
            info.fdFlags |= 0x4000;
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    static FSSpec FileSpec(const fs::path& path) {
        // Goes through the parent folder's ID, so the parent must exist while the file itself need
        // not.
        const FSSpec folder = FolderRef(path.parent_path());
        FSSpec spec{};
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(path.filename().string().c_str()), &spec);
        return spec;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }

    // Declared before the registry, whose initializer uses its path, and so destroyed after it.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry{fTemp.path() / "registry"};
    ScopedScriptedNavigation fNavigation;
    LayoutEditorCalls fPreviousCalls;
    ChoiceWindowPoser fPreviousPoser;
    // Dismissers still to be given, taken from the front, one for each posed window.
    std::deque<IDType> fAnswers;
    // Names the chroma-key browser will report as selected, one for each time it is asked.
    std::deque<std::string> fSelected;
    // Identifiers of the posed windows, in order.
    std::vector<std::string> fPosed;
    std::vector<std::string> fPresets;
    std::vector<std::string> fEditor;
    std::vector<FSSpec> fOpened;
    std::vector<std::string> fRendered;
    // Name of the file at which the stop is pressed; while empty it matches no file.
    std::string fStopAt;
    MenuHandle fFolderMenu = nullptr;
};

// Each row gives a chooser and its answers, then the windows, editor calls, open dialogs and
// alerts that must follow. The sizes come from the presets at 72 points to the inch: 5 x 7 inches
// gives 360x504, and 10 x 8 gives 720x576. An unknown dismisser is treated as 'open' by the node
// chooser but leads nowhere from the chroma-key one.
TEST_F(LayoutEntryPoints, EachChoosersDismisserLeadsToItsStep) {
    struct Case {
        const char* what;
        void (*chooser)();
        std::vector<IDType> answers; // the chooser's dismisser, then the answers of the windows that follow
        std::vector<std::string> posed;
        std::vector<std::string> editor;
        // Only the number of dialogs shown is compared. With no file scripted they are cancelled,
        // so the editor list stays empty in these rows.
        size_t openDialogs;
        std::vector<SInt16> alerts;
    } cases[] = {
        {"node: cancel", GoToNodeWindow, {FOUR_CHAR_CODE("canc")}, {"nodw"}, {}, 0, {}},
        {"node: new",
         GoToNodeWindow,
         {FOUR_CHAR_CODE("crnw"), FOUR_CHAR_CODE("ok  ")},
         {"nodw", "lsiz"},
         {"new trpr 360x504 in 1102"},
         0,
         {}},
        {"node: new, size cancelled",
         GoToNodeWindow,
         {FOUR_CHAR_CODE("crnw"), FOUR_CHAR_CODE("canc")},
         {"nodw", "lsiz"},
         {},
         0,
         {}},
        {"node: open", GoToNodeWindow, {FOUR_CHAR_CODE("opex")}, {"nodw"}, {}, 1, {}},
        {"node: any other", GoToNodeWindow, {FOUR_CHAR_CODE("xxxx")}, {"nodw"}, {}, 1, {}},
        {"template: new",
         GoToTemplateWindow,
         {FOUR_CHAR_CODE("crnw"), FOUR_CHAR_CODE("ok  ")},
         {"tmpw", "lsiz"},
         {"new tmpl 720x576 in 1112"},
         0,
         {}},
        {"template: new ck",
         GoToTemplateWindow,
         {FOUR_CHAR_CODE("crtm"), FOUR_CHAR_CODE("ok  ")},
         {"tmpw", "lsiz"},
         {"new tmp2 720x576 in 1112"},
         0,
         {}},
        {"template: thumbnails", GoToTemplateWindow, {FOUR_CHAR_CODE("crtn")}, {"tmpw"}, {}, 0, {1038}},
        {"template: open", GoToTemplateWindow, {FOUR_CHAR_CODE("opex")}, {"tmpw"}, {}, 1, {}},
        {"template: open ck",
         GoToTemplateWindow,
         {FOUR_CHAR_CODE("optm"), FOUR_CHAR_CODE("canc")},
         {"tmpw", "ckbr"},
         {},
         0,
         {}},
        {"template: cancel", GoToTemplateWindow, {FOUR_CHAR_CODE("canc")}, {"tmpw"}, {}, 0, {}},
        {"ck: utilities", GoToChromaKeyTemplateWindow, {FOUR_CHAR_CODE("ckut")}, {"cktw", "ckut"}, {}, 0, {}},
        {"ck: new",
         GoToChromaKeyTemplateWindow,
         {FOUR_CHAR_CODE("crnw"), FOUR_CHAR_CODE("ok  ")},
         {"cktw", "lsiz"},
         {"new tmp2 720x576 in 1112"},
         0,
         {}},
        {"ck: thumbnails", GoToChromaKeyTemplateWindow, {FOUR_CHAR_CODE("crtn")}, {"cktw"}, {}, 0, {1038}},
        {"ck: open",
         GoToChromaKeyTemplateWindow,
         {FOUR_CHAR_CODE("opex"), FOUR_CHAR_CODE("canc")},
         {"cktw", "ckbr"},
         {},
         0,
         {}},
        {"ck: any other", GoToChromaKeyTemplateWindow, {FOUR_CHAR_CODE("zzzz")}, {"cktw"}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the script outright, so answers left over from one row can't slip into the
        // next.
        fAnswers.assign(c.answers.begin(), c.answers.end());
        fPosed.clear();
        fEditor.clear();
        fAlerts->clear();
        // Declines the question before a thumbnail pass, so those rows show alert 1038 and render
        // nothing.
        fAlerts->answer(2);
        // The list of dialogs is not cleared between rows, so each row counts from where the
        // previous one ended.
        const size_t dialogsBefore = fNavigation->shown().size();
        c.chooser();
        EXPECT_EQ(fPosed, c.posed);
        EXPECT_EQ(fEditor, c.editor);
        EXPECT_EQ(fNavigation->shown().size() - dialogsBefore, c.openDialogs);
        EXPECT_EQ(fAlerts->alertIDs(), c.alerts);
    }
}

// No answers are scripted, so each size window is cancelled at once; the poser has noted its
// preset by then.
TEST_F(LayoutEntryPoints, ANewNodeIsPresetFiveBySevenTheOtherKindsTenByEight) {
    for (unsigned long type : {kNodeLayoutType, kTemplateLayoutType, kChromaKeyLayoutType})
        CreateNewLayout(type);
    EXPECT_EQ(fPresets, (std::vector<std::string>{"5x7", "10x8", "10x8"}));
    EXPECT_TRUE(fEditor.empty()) << "the size dialog was cancelled";
}

// The size window's units: the size typed in the unit each side's pop-up shows reaches the editor in points.
TEST_F(LayoutEntryPoints, ANewLayoutsSizeIsTakenInTheUnitsChosen) {
    // Takes the place of the fixture's poser for this one window, because the size has to be typed
    // before it is dismissed.
    const ChoiceWindowPoser fixtures = SetChoiceWindowPoser([](TWindow& window) {
        auto* widthUnit = dynamic_cast<TPopup*>(window.FindSubView(FOUR_CHAR_CODE("poph")));
        auto* heightUnit = dynamic_cast<TPopup*>(window.FindSubView(FOUR_CHAR_CODE("popv")));
        auto* width = dynamic_cast<TFloatText*>(window.FindSubView(FOUR_CHAR_CODE("hsiz")));
        auto* height = dynamic_cast<TFloatText*>(window.FindSubView(FOUR_CHAR_CODE("vsiz")));
        if (widthUnit == nullptr || heightUnit == nullptr || width == nullptr || height == nullptr)
            return FOUR_CHAR_CODE("canc");
        widthUnit->SetCurrentItem(3, false); // centimetres: the preset 10 inches show as 25.4
        // The hit is sent by hand so that the window reacts to the new unit. It must come before
        // the size is set, because changing the unit rewrites the number shown.
        window.DoEvent(mPopupHit, widthUnit, nullptr);
        // 20.32 cm is 8 inches, and 8 x 72 gives the expected 576 points.
        width->SetValue(20.32, false);
        heightUnit->SetCurrentItem(1, false); // pixels
        window.DoEvent(mPopupHit, heightUnit, nullptr);
        // Pixels pass through unchanged, so 500 stays 500 although the width was given in another
        // unit.
        height->SetValue(500, false);
        return FOUR_CHAR_CODE("ok  ");
    });
    CreateNewLayout(kTemplateLayoutType);
    // Gives the fixture its own poser back once the window has been answered.
    SetChoiceWindowPoser(fixtures);
    EXPECT_EQ(fEditor, std::vector<std::string>{"new tmpl 576x500 in 1112"});
}

TEST_F(LayoutEntryPoints, TheOpenDialogStartsInTheFolderOfTheKindAndOpensTheChosenFile) {
    MakeFile(fTemp.path() / "Templates" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    MakeFile(fTemp.path() / "Nodes" / "Oval", FOUR_CHAR_CODE("trpr"));
    // One scripted choice serves one dialog, so it is pushed just before the call that shows it.
    fNavigation->push(ScriptedNavigation::Choose(fTemp.path() / "Templates" / "Wedding"));
    EditExistingLayout(kTemplateLayoutType);
    fNavigation->push(ScriptedNavigation::Choose(fTemp.path() / "Nodes" / "Oval"));
    EditExistingLayout(kNodeLayoutType);
    EditExistingLayout(kNodeLayoutType); // cancelled
    // The cancelled dialog was shown as well and counts here, though it adds nothing to the
    // editor's list below.
    ASSERT_EQ(fNavigation->shown().size(), 3u);
    EXPECT_EQ(fNavigation->shown()[0].location, fTemp.path() / "Templates");
    EXPECT_EQ(fNavigation->shown()[1].location, fTemp.path() / "Nodes");
    EXPECT_EQ(fEditor, (std::vector<std::string>{"open tmpl Wedding in 1112", "open trpr Oval in 1102"}));
}

// Files of the same name are placed in different folders so that the path opened shows where the
// search went. Templates are taken only from their own folder, while a chroma-key template is used
// where it was chosen and otherwise looked for in the one-up folder.
TEST_F(LayoutEntryPoints, ALayoutFileIsLookedForInTheFolderOfItsKind) {
    MakeFile(fTemp.path() / "Templates" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    // A namesake of the file in Templates: choosing this one must still open the one in the folder
    // of its kind.
    MakeFile(fTemp.path() / "Elsewhere" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    MakeFile(fTemp.path() / "Elsewhere" / "Portrait", FOUR_CHAR_CODE("tmpl"));
    MakeFile(fTemp.path() / "Nodes" / "Oval", FOUR_CHAR_CODE("trpr"));
    MakeFile(fTemp.path() / "Elsewhere" / "Green", FOUR_CHAR_CODE("tmp2"));
    fs::create_directories(fTemp.path() / "CK Templates" / "ONE UP");
    // Present only here. The row that asks for "Blue" in Elsewhere names a file that was never
    // made, which forces the search on to this folder.
    MakeFile(fTemp.path() / "CK Templates" / "ONE UP" / "Blue", FOUR_CHAR_CODE("tmp2"));
    const fs::path elsewhere = fTemp.path() / "Elsewhere";
    struct Case {
        const char* what;
        unsigned long type;
        fs::path chosen;
        fs::path opened; // empty: missing
    } cases[] = {
        {"a template in its folder", kTemplateLayoutType, fTemp.path() / "Templates" / "Wedding",
         fTemp.path() / "Templates" / "Wedding"},
        {"a template chosen elsewhere, its namesake in the folder", kTemplateLayoutType, elsewhere / "Wedding",
         fTemp.path() / "Templates" / "Wedding"},
        {"a template chosen elsewhere without a namesake", kTemplateLayoutType, elsewhere / "Portrait", {}},
        {"a node", kNodeLayoutType, fTemp.path() / "Nodes" / "Oval", fTemp.path() / "Nodes" / "Oval"},
        {"a chroma-key template where it is", kChromaKeyLayoutType, elsewhere / "Green", elsewhere / "Green"},
        {"a chroma-key template in the one-up folder", kChromaKeyLayoutType, elsewhere / "Blue",
         fTemp.path() / "CK Templates" / "ONE UP" / "Blue"},
        {"another kind", FOUR_CHAR_CODE("TEXT"), fTemp.path() / "Templates" / "Wedding", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fOpened.clear();
        fAlerts->clear();
        FSSpec chosen{};
        const FSSpec folder = FolderRef(c.chosen.parent_path());
        // Made from the folder and the name alone, so it can also name a file that does not exist.
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(c.chosen.filename().string().c_str()), &chosen);
        if (c.opened.empty()) {
            try {
                gotoTemplateEditor(c.type, chosen, nullptr);
                // Reached only if nothing was thrown. A missing layout has to break off the whole
                // command, not just return.
                ADD_FAILURE() << "the command went on";
            } catch (const CException_AC& failure) {
                EXPECT_FALSE(failure.IsShown());
            }
            EXPECT_TRUE(fOpened.empty());
            // Exactly one message, so the operator is told once.
            EXPECT_EQ(Messages(), std::vector<std::string>{
                                      "The canvas's layout template could not be found in the templates folder."});
        } else {
            gotoTemplateEditor(c.type, chosen, nullptr);
            ASSERT_EQ(fOpened.size(), 1u);
            // The full path is compared, because the file name would be the same for both copies
            // of "Wedding".
            EXPECT_EQ(files::SpecPath(fOpened[0]), c.opened);
            EXPECT_TRUE(Messages().empty());
        }
    }
}

// Answers and selections run side by side: an empty selection brings the message, "Missing" brings
// the browser back without one, and "Blue" is opened. That makes three poses but only one alert.
TEST_F(LayoutEntryPoints, TheChromaKeyBrowserAsksForASelectionAndOpensAnExistingFile) {
    // Has the name of the folder pop-up's only item, so this is the folder the browser searches.
    fs::create_directories(fTemp.path() / "CK Templates" / "Weddings");
    MakeFile(fTemp.path() / "CK Templates" / "Weddings" / "Blue", FOUR_CHAR_CODE("tmp2"));
    // No selection is asked for again with a message; a name not in the chosen folder silently.
    fAnswers = {FOUR_CHAR_CODE("ok  "), FOUR_CHAR_CODE("ok  "), FOUR_CHAR_CODE("ok  ")};
    fSelected = {"", "Missing", "Blue"};
    EditExistingLayout(kChromaKeyLayoutType);
    EXPECT_EQ(fPosed, (std::vector<std::string>{"ckbr", "ckbr", "ckbr"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please select a CK template to open!"});
    EXPECT_EQ(fEditor, std::vector<std::string>{"open tmp2 Blue in 1112"});
    ASSERT_EQ(fOpened.size(), 1u);
    EXPECT_EQ(files::SpecPath(fOpened[0]), fTemp.path() / "CK Templates" / "Weddings" / "Blue");

    // Cancel ends the browser without opening anything.
    fEditor.clear();
    // The three earlier answers are used up, so this is the only one waiting.
    fAnswers = {FOUR_CHAR_CODE("canc")};
    EditExistingLayout(kChromaKeyLayoutType);
    EXPECT_TRUE(fEditor.empty());
}

// The leading letters make the expected order plain. Of the five entries only the visible 'tmpl'
// files directly in the folder may be rendered: B is invisible, C has another type, and the file
// inside D shows that this pass does not enter sub-folders.
TEST_F(LayoutEntryPoints, TheTemplatePassRendersOnlyVisibleTemplatesAndLeavesOtherFilesAsTheyWere) {
    const fs::path templates = fTemp.path() / "Templates";
    MakeFile(templates / "A Wedding", FOUR_CHAR_CODE("tmpl"));
    MakeFile(templates / "B Hidden", FOUR_CHAR_CODE("tmpl"), true);
    MakeFile(templates / "C Notes", FOUR_CHAR_CODE("TEXT"), false, "notes");
    fs::create_directories(templates / "D Folder");
    MakeFile(templates / "D Folder" / "Inner", FOUR_CHAR_CODE("tmpl"));
    MakeFile(templates / "E Portrait", FOUR_CHAR_CODE("tmpl"));

    // 2 declines the opening question; 1, used further down, agrees to it.
    fAlerts->answer(2);
    createThumbNailsForAllTemplateFiles();
    EXPECT_TRUE(fRendered.empty()) << "the operator did not agree";

    const auto listing = [&] {
        std::vector<std::string> names;
        // Goes into the sub-folders as well, so a stray file left at any depth would show. The
        // result is sorted because directory iteration promises no order.
        for (const auto& entry : fs::recursive_directory_iterator(templates))
            names.push_back(entry.path().lexically_relative(templates).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    fAlerts->answer(1);
    createThumbNailsForAllTemplateFiles();
    EXPECT_EQ(fRendered, (std::vector<std::string>{"A Wedding", "E Portrait"}));
    EXPECT_EQ(listing(), before) << "opening the files leaves nothing beside them";
    std::ifstream notes(templates / "C Notes");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "notes");

    // An unreadable folder ends the pass before any progress.
    fRendered.clear();
    // An ID that stands for no folder here. The reader hands out the global as it is now, so the
    // pass meets the bad reference without further setup.
    gTemplateFSSpec.parID = 999999;
    // Agrees to the pass, so the empty list below comes from the folder and not from a refusal.
    fAlerts->answer(1);
    createThumbNailsForAllTemplateFiles();
    EXPECT_TRUE(fRendered.empty());
}

// The stop is raised while "A" is being rendered, and alert 1039 then asks whether it was meant.
// Going on must also clear the stop, or the question would come again after "B"; the list of
// exactly two alerts proves that it does not.
TEST_F(LayoutEntryPoints, TheOperatorsStopIsConfirmedOrTakenBack) {
    const fs::path templates = fTemp.path() / "Templates";
    for (const char* name : {"A", "B", "C"})
        MakeFile(templates / name, FOUR_CHAR_CODE("tmpl"));
    fStopAt = "A";
    fAlerts->answer({1, 2}); // agree, then go on
    createThumbNailsForAllTemplateFiles();
    EXPECT_EQ(fRendered, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1038, 1039}));

    fRendered.clear();
    fAlerts->clear();
    fAlerts->answer({1, 1}); // agree, then stop
    createThumbNailsForAllTemplateFiles();
    // "A" was already finished when the stop was noticed, so it stays in the list; nothing after
    // it is rendered.
    EXPECT_EQ(fRendered, std::vector<std::string>{"A"});
}

// The tree has a sub-folder, a folder inside that, and files of the wrong type or hidden, so each
// rule of the walk has an entry that would betray it.
TEST_F(LayoutEntryPoints, TheChromaKeyPassWalksSubFoldersOneLevelAndAStopThereIsAskedAgainAbove) {
    const fs::path ck = fTemp.path() / "CK Templates";
    fs::create_directories(ck / "A Folder" / "Deeper");
    MakeFile(ck / "A Folder" / "X1", FOUR_CHAR_CODE("tmp2"));
    MakeFile(ck / "A Folder" / "X2", FOUR_CHAR_CODE("tmp2"));
    MakeFile(ck / "A Folder" / "X3", FOUR_CHAR_CODE("tmp2"), true);
    // Two levels down, so it must never be rendered.
    MakeFile(ck / "A Folder" / "Deeper" / "Y", FOUR_CHAR_CODE("tmp2"));
    MakeFile(ck / "B Green", FOUR_CHAR_CODE("tmp2"));
    // Visible but of the ordinary template type, which this pass leaves out.
    MakeFile(ck / "C Template", FOUR_CHAR_CODE("tmpl"));
    MakeFile(ck / "D Hidden", FOUR_CHAR_CODE("tmp2"), true);

    fAlerts->answer(1);
    createThumbNailsForAllCKTemplateFiles();
    // The sub-folder is walked at its own place in the order, so its files come before "B Green".
    EXPECT_EQ(fRendered, (std::vector<std::string>{"X1", "X2", "B Green"}));

    // Stopped in the sub-folder: its walk ends, and the top folder asks again, where the operator goes on.
    fRendered.clear();
    fAlerts->clear();
    fStopAt = "X1";
    // In order: agree to the pass, confirm the stop inside the sub-folder, then take it back when
    // the top folder asks. So X2 is skipped but "B Green" is still rendered.
    fAlerts->answer({1, 1, 2});
    createThumbNailsForAllCKTemplateFiles();
    EXPECT_EQ(fRendered, (std::vector<std::string>{"X1", "B Green"}));
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1038, 1039, 1039}));
}

} // namespace

namespace {

// With the layout editor's pictures installed (as the station installs them), the passes write them: the
// template's thumbnail, the chroma-key templates' previews with the custom-icon flag, in the sub-folders too.
TEST_F(LayoutEntryPoints, ThePassesWriteTheLayoutEditorsPictures) {
    // Installing an empty set is the way to get the fixture's set back. It is then reinstalled
    // with only the two thumbnail calls exchanged, so the recording calls stay in place.
    LayoutEditorCalls calls = SetLayoutEditorCalls({});
    calls.createThumbnail4TemplateFile = createThumbnail4TemplateFile;
    calls.createThumbnail4CKTemplateFile = createThumbnail4CKTemplateFile;
    SetLayoutEditorCalls(calls);
    // The real drawing code has to read these files, so each one holds a proper layout, not the
    // short text that MakeFile writes by default: one page of 10 x 8 inches, or 720 x 576 points,
    // filled with blue.
    const auto writeLayout = [this](const fs::path& path, OSType type) {
        CList_AC objects;
        TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(720), LayoutFixed(576)));
        back->fColor = RGBColor{0, 0, 0xFFFF};
        objects.InsertLast(back);
        tLayoutPage page;
        page.pageWidth = 720;
        page.pageHeight = 576;
        page.widthInches = 10;
        page.heightInches = 8;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        // The list is written out by now; this frees the background object made above.
        DeleteLayoutObjectList(&objects);
        MakeFile(path, type, false, std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()));
    };
    const fs::path ck = fTemp.path() / "CK Templates";
    fs::create_directories(ck / "Weddings");
    writeLayout(fTemp.path() / "Templates" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    writeLayout(ck / "Green", FOUR_CHAR_CODE("tmp2"));
    writeLayout(ck / "Weddings" / "Blue", FOUR_CHAR_CODE("tmp2"));
    fAlerts->answer(1);
    createThumbNailsForAllTemplateFiles();
    // The second pass asks its own question, so it needs an answer of its own.
    fAlerts->answer(1);
    createThumbNailsForAllCKTemplateFiles();

    // The two kinds keep their pictures differently, and each row also says which one must be
    // absent.
    struct Case {
        fs::path file;
        bool thumbnail, preview;
    } cases[] = {{fTemp.path() / "Templates" / "Wedding", true, false},
                 {ck / "Green", false, true},
                 {ck / "Weddings" / "Blue", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const FSSpec spec = FileSpec(c.file);
        // Opening the fork makes it the current resource file, which the lookups below depend on;
        // -1 means it could not be opened.
        const SInt16 fork = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_NE(fork, -1);
        // Get1Resource searches only the current file, so a picture of the same number in the
        // station's own resources can't satisfy the check.
        EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("PICT"), 1000) != nullptr, c.thumbnail);
        EXPECT_EQ(Get1Resource(kPreviewNoteType, kPreviewNoteID) != nullptr, c.preview);
        CloseResFile(fork);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        // The flag must go together with the preview: set for the chroma-key templates, clear for
        // the ordinary one.
        EXPECT_EQ((info.fdFlags & kHasCustomIcon) != 0, c.preview);
    }
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1038, 1038})) << "no message on the way";
}

// No answers are scripted, so each chooser is cancelled as soon as it is posed; the recorded
// identifiers alone show which button or item led where.
TEST_F(LayoutEntryPoints, TheUtilitiesWindowAndTheStartWindowsPopUpOpenTheChoosers) {
    TWindow* utilities = OpenWindow<TWindow>(kUtilitiesWindowView);
    ASSERT_NE(utilities, nullptr);
    for (IDType button : {FOUR_CHAR_CODE("node"), FOUR_CHAR_CODE("tmpl"), FOUR_CHAR_CODE("chtp")}) {
        TView* view = utilities->FindSubView(button);
        ASSERT_NE(view, nullptr) << Code(button);
        utilities->DoEvent(mButtonHit, view, nullptr);
    }
    EXPECT_EQ(fPosed, (std::vector<std::string>{"nodw", "tmpw", "cktw"}));
    utilities->Close();

    // Emptied so that the start window's choosers are not mixed with those of the utilities
    // window.
    fPosed.clear();
    TWindow* start = OpenWindow<TWindow>(kStartWindowView);
    ASSERT_NE(start, nullptr);
    auto* utilitiesPopUp = dynamic_cast<TPopup*>(start->FindSubView(FOUR_CHAR_CODE("pop3")));
    ASSERT_NE(utilitiesPopUp, nullptr);
    // Items 3 and 4 open the node and template choosers. Item 7 poses no window, which is why the
    // list below has only two entries.
    for (SInt16 item : {3, 4, 7}) {
        utilitiesPopUp->SetCurrentItem(item, false);
        start->DoEvent(mPopupHit, utilitiesPopUp, nullptr);
    }
    EXPECT_EQ(fPosed, (std::vector<std::string>{"nodw", "tmpw"}));
    start->Close();
}

} // namespace

namespace {

// The station's application object in place of the framework's, with its start window open and active.
class LayoutsFromTheFinder : public LayoutEntryPoints {
protected:
    LayoutsFromTheFinder() {
        // Destroys the framework's application first. Assigning the new one directly would build
        // it while the old one still existed.
        fApp.reset();
        fApp = std::make_unique<TNelv2000Application>();
        fStart = OpenWindow<TWindow>(kStartWindowView);
        SetStartWindow(fStart);
        if (fStart != nullptr)
            fStart->Select();
    }
    ~LayoutsFromTheFinder() override {
        // Taken out before the window is closed, so the station is not left with a reference to a
        // closed window.
        SetStartWindow(nullptr);
        if (fStart != nullptr)
            fStart->Close();
    }
    void OpenFromFinder(const fs::path& item) {
        FSSpec spec = FileSpec(item);
        CList_AC files;
        files.InsertLast(&spec);
        // The cast holds because the constructor put this class into fApp.
        static_cast<TNelv2000Application*>(fApp.get())->OpenOld(0, &files);
    }

    TWindow* fStart = nullptr;
};

TEST_F(LayoutsFromTheFinder, ALayoutFileOpensInTheEditorWithTheStartWindowHidden) {
    ASSERT_NE(fStart, nullptr);
    // The rest depends on the start window being in front, as it is when a file is opened from the
    // Finder.
    ASSERT_EQ(fApp->GetActiveWindow(false), fStart);
    MakeFile(fTemp.path() / "Templates" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    MakeFile(fTemp.path() / "Nodes" / "Oval", FOUR_CHAR_CODE("trpr"));
    MakeFile(fTemp.path() / "Elsewhere" / "Green", FOUR_CHAR_CODE("tmp2"));
    MakeFile(fTemp.path() / "Elsewhere" / "Portrait", FOUR_CHAR_CODE("tmpl"));

    OpenFromFinder(fTemp.path() / "Templates" / "Wedding");
    EXPECT_EQ(fEditor, std::vector<std::string>{"open tmpl Wedding in 1112"});
    EXPECT_FALSE(fStart->IsShown());

    // The open before this one hid the window, so each further open first needs it shown and in
    // front again.
    fStart->Show(true, true);
    fStart->Select();
    fEditor.clear();
    OpenFromFinder(fTemp.path() / "Nodes" / "Oval");
    EXPECT_EQ(fEditor, std::vector<std::string>{"open trpr Oval in 1102"});

    // A chroma-key template is not among the kinds opened from the Finder.
    fStart->Show(true, true);
    fStart->Select();
    fEditor.clear();
    OpenFromFinder(fTemp.path() / "Elsewhere" / "Green");
    // Nothing reached the editor, so the start window must not have been left hidden either.
    EXPECT_TRUE(fEditor.empty());
    EXPECT_TRUE(fStart->IsShown());

    // A template that is not in the templates folder: the message, and the start window shown again.
    EXPECT_THROW(OpenFromFinder(fTemp.path() / "Elsewhere" / "Portrait"), CException_AC);
    EXPECT_TRUE(fEditor.empty());
    EXPECT_TRUE(fStart->IsShown());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The canvas's layout template could not be found in the templates folder."});
}

TEST_F(LayoutsFromTheFinder, WithoutTheEditorTheStartWindowComesBack) {
    ASSERT_NE(fStart, nullptr);
    // With an empty set nobody takes over from the start window, and leaving it hidden would leave
    // the operator without a window. The fixture's destructor puts the earlier calls back.
    SetLayoutEditorCalls({});
    MakeFile(fTemp.path() / "Templates" / "Wedding", FOUR_CHAR_CODE("tmpl"));
    OpenFromFinder(fTemp.path() / "Templates" / "Wedding");
    EXPECT_TRUE(fStart->IsShown());
}

} // namespace
