// The chroma-key template browser and its categories window: which files of a category are its templates and how
// the lists show them (strip and vertical lists, the name rectangle, the last category, the main templates folder
// with its progress and without rendering), that a template without a preview gets one once, the double click's
// type check, and the categories window's new category, move and delete, none of which loses a template: a failed
// move or deletion is reported and keeps the entry, a name taken in the destination gets a free name, and a typed
// category name makes exactly one folder or none.
#include "station/editor/ChromaKeyTemplates.h"

#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/ShellCalls.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/TempFolder.h"
#include "prefspanels/PreferenceAreas.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/tests/ChromaKeyTemplateSupport.h"
#include "station/editor/tests/RecordingProgress.h"
#include "station/input/ThumbnailResources.h"
#include "station/layout/LayoutClasses.h"
#include "widgets/FieldFormatting.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cktemplatestests {

namespace fs = std::filesystem;
using namespace cktemplatetest;

constexpr OSType kCK = FOUR_CHAR_CODE("tmp2");
constexpr OSType kTemplate = FOUR_CHAR_CODE("tmpl");
constexpr RGBColor kRed{0xDDDD, 0x2222, 0x2222};

std::string Plain(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string TextOf(TGridView& list, SInt16 column, SInt16 row) {
    CStr255_AC text;
    dynamic_cast<TBaseImportList&>(list).GetText(GridCell(column, row), text);
    return text.ToString();
}

using editortest::RecordingProgress;

class ChromaKeyTemplates : public FrameworkFixture {
protected:
    ChromaKeyTemplates() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        InitUFields();
        RegisterLayoutClasses();
        RegisterEditorClasses();
        gLastCategory[0] = 0;
        // Moving a file serves the events once between its steps.
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        InstallShellCalls(shell);
    }
    ~ChromaKeyTemplates() override {
        files::SetFaultHook(nullptr);
        for (TWindow* window : std::vector<TWindow*>(fApp->GetWindows()))
            window->Close();
    }

    // The messages shown since the last call.
    std::vector<std::string> Messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        fAlerts->clear();
        return shown;
    }
    // Every change under the folder fails as on a locked disk.
    void MakeReadOnly(const fs::path& folder) {
        files::SetFaultHook([folder](files::Operation operation, const fs::path& path) -> OSErr {
            const bool inside = path.string().rfind(folder.string(), 0) == 0;
            const bool change = operation == files::Operation::Create || operation == files::Operation::Delete ||
                                operation == files::Operation::Write || operation == files::Operation::Rename ||
                                operation == files::Operation::SetInfo;
            return inside && change ? OSErr(wPrErr) : OSErr(noErr);
        });
    }
    // Answers the next posings of the modal window, one answer each: its 'name' field set and that dismisser.
    using NameAnswer = std::pair<std::string, IDType>;
    void AnswerNameDialog(std::vector<NameAnswer> answers) {
        if (answers.empty())
            return;
        fApp->PostCommand(new TWhileModal(
            [this, answers] {
                TWindow* posed = fApp->GetModalWindow();
                if (posed == nullptr)
                    return false;
                if (auto* field = dynamic_cast<TEditText*>(posed->FindSubView(ID("name"))))
                    field->SetText(CStr255_AC(answers.front().first.c_str()), false);
                posed->Dismiss(answers.front().second);
                // The next answer runs on a later pass, when the window is posed again.
                AnswerNameDialog(std::vector<NameAnswer>(answers.begin() + 1, answers.end()));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    }
    // The categories window with those categories in its panes, and no message shown yet.
    struct CategoriesWindow {
        TChromakeyFolderWindow* window = nullptr;
        TChromakeyFolderContentsView* source = nullptr;
        TChromakeyFolderContentsView* destination = nullptr;
    };
    CategoriesWindow OpenCategories(const std::string& source, const std::string& destination) {
        CategoriesWindow opened;
        opened.window = OpenWindow<TChromakeyFolderWindow>(kCKCategoriesWindowView);
        if (opened.window == nullptr)
            return opened;
        opened.source = dynamic_cast<TChromakeyFolderContentsView*>(opened.window->FindSubView(ID("layo")));
        opened.destination = dynamic_cast<TChromakeyFolderContentsView*>(opened.window->FindSubView(ID("lay0")));
        ChooseItem(*opened.window, ID("fold"), source);
        ChooseItem(*opened.window, ID("fld2"), destination);
        Messages();
        return opened;
    }
    static void Press(TWindow& window, IDType button) {
        TView* control = window.FindSubView(button);
        ASSERT_NE(control, nullptr);
        window.DoEvent(button == ID("ckte") || button == ID("temp") ? mRadioHit : mButtonHit, control, nullptr);
    }

    TempFolder fTemp;
    OwnTemplateFolders fFolders{fTemp.path(), "com.nelv.tests.cktemplates"};
};

TEST_F(ChromaKeyTemplates, ACategoryListsItsVisibleTemplatesOnlyAndIsFoundWhateverTheCaseOfItsName) {
    const fs::path fall = fFolders.Category("Fall");
    WriteTyped(fall, "Beach", kCK);
    WriteTyped(fall, ".Hidden", kCK);
    WriteTyped(fall, "Plain Template", kTemplate);
    fs::create_directories(fall / "Sub");
    // The menu lists the category upper-cased, and the disk is case-sensitive.
    for (const char* category : {"FALL", "Fall"}) {
        SCOPED_TRACE(category);
        const std::vector<FSSpec> templates = getCKTemplatesForCategory(CStr255_AC(category));
        ASSERT_EQ(templates.size(), 1u);
        EXPECT_EQ(Plain(templates[0].name), "BEACH");
        FInfo info{};
        EXPECT_EQ(FSpGetFInfo(&templates[0], &info), noErr);
        EXPECT_EQ(info.fdType, kCK);
    }
    EXPECT_TRUE(getCKTemplatesForCategory(CStr255_AC("No Such Category")).empty());
    EXPECT_TRUE(getCKTemplatesForCategory(CStr255_AC(kDefaultChromaKeyFolderName)).empty());

    // The strip shows the long name under the thumbnail, the vertical lists the upper-cased one beside it.
    TCKFolderList strip;
    strip.SetCategory(CStr255_AC("FALL"));
    EXPECT_EQ(strip.GetNumberOfColumns(), 1);
    EXPECT_EQ(TextOf(strip, 1, 2), "Beach");
    TChromakeyFolderContentsView2 list;
    list.SetCategory(CStr255_AC("FALL"));
    ASSERT_EQ(list.GetNumberOfRows(), 1);
    EXPECT_EQ(TextOf(list, 2, 1), "BEACH");
    EXPECT_EQ(TextOf(list, 1, 1), "");
}

TEST_F(ChromaKeyTemplates, TheListsShapesAndTheLastCategoryTheyLeave) {
    const std::string longName = "A Category Of More Than Thirty-One Letters";
    for (const char* name : {"One", "Two", "Three"})
        WriteTyped(fFolders.Category("Fall"), name, kCK);
    WriteTyped(fFolders.Category(longName.substr(0, 31)), "Only", kCK);
    struct Case {
        const char* list;
        TGridView* view;
        SInt16 columns, rows;
        std::vector<SInt16> columnWidths, rowHeights;
        bool recordsCategory;
    };
    TCKFolderList strip;
    TChromakeyFolderContentsView contents;
    TChromakeyFolderContentsView3 destination;
    TVerticalCKFolderList vertical;
    const Case cases[] = {
        {"strip", &strip, 3, 2, {70, 70, 70}, {70, 12}, true},
        {"contents", &contents, 2, 3, {70, 280}, {70, 70, 70}, true},
        {"destination", &destination, 2, 3, {70, 280}, {70, 70, 70}, false},
        {"vertical", &vertical, 2, 3, {70, 135}, {70, 70, 70}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::memcpy(gLastCategory, "\x04KEPT", 5);
        dynamic_cast<TOverlayListView*>(c.view)->SetCategory(CStr255_AC("FALL"));
        ASSERT_EQ(c.view->GetNumberOfColumns(), c.columns);
        ASSERT_EQ(c.view->GetNumberOfRows(), c.rows);
        for (SInt16 i = 1; i <= c.columns; ++i)
            EXPECT_EQ(c.view->GetColWidth(i), c.columnWidths[size_t(i) - 1]) << i;
        for (SInt16 i = 1; i <= c.rows; ++i)
            EXPECT_EQ(c.view->GetRowHeight(i), c.rowHeights[size_t(i) - 1]) << i;
        EXPECT_EQ(Plain(gLastCategory), c.recordsCategory ? "FALL" : "KEPT");
        // Loading again rebuilds the grid rather than adding to it.
        dynamic_cast<TOverlayListView*>(c.view)->SetCategory(CStr255_AC("FALL"));
        EXPECT_EQ(c.view->GetNumberOfColumns(), c.columns);
        EXPECT_EQ(c.view->GetNumberOfRows(), c.rows);
    }
    // The strip has one balloon per template, over its thumbnail; another category's replace them.
    EXPECT_EQ(strip.CountBalloons(), 3u);
    for (SInt16 column = 1; column <= 3; ++column)
        EXPECT_EQ(strip.GetCellHelpText(GridCell(column, 1)).ToString(), TextOf(strip, column, 2)) << column;
    EXPECT_EQ(strip.GetCellHelpText(GridCell(1, 2)).ToString(), "");
    strip.SetCategory(CStr255_AC(longName.c_str()));
    EXPECT_EQ(strip.CountBalloons(), 1u);
    EXPECT_EQ(strip.GetCellHelpText(GridCell(1, 1)).ToString(), "Only");
    EXPECT_EQ(strip.GetCellHelpText(GridCell(2, 1)).ToString(), "");
    EXPECT_EQ(contents.CountBalloons(), 0u);
    // A strip that outlives the application object leaves the balloons it freed to it.
    {
        auto late = std::make_unique<TCKFolderList>();
        late->SetCategory(CStr255_AC("FALL"));
        EXPECT_EQ(late->CountBalloons(), 3u);
        for (TBehavior* behaviour : std::vector<TBehavior*>(fApp->GetBehaviors()))
            if (dynamic_cast<THGridViewBalloonBehavior*>(behaviour) != nullptr) {
                fApp->RemoveBehavior(behaviour);
                delete behaviour;
            }
    }
    // A long category is kept cut to 31 letters; its folder was made so.
    contents.SetCategory(CStr255_AC(longName.c_str()));
    EXPECT_EQ(Plain(gLastCategory), longName.substr(0, 31));
    EXPECT_EQ(contents.CountTemplates(), 1);
}

TEST_F(ChromaKeyTemplates, ANameWiderThanTheNameColumnGetsTwoLines) {
    const Rect cell{100, 70, 170, 350};
    const struct {
        SInt16 width;
        Rect expected;
    } cases[] = {
        {280, {SInt16(100 + 25), 70, SInt16(170 - 25), 349}},
        {281, {SInt16(100 + 25 - 10), 70, SInt16(170 - 25 + 10), 349}},
    };
    for (const auto& c : cases) {
        const Rect r = TChromakeyFolderContentsView::NameRect(cell, 20, 70, c.width);
        EXPECT_EQ(r.top, c.expected.top) << c.width;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.width;
        EXPECT_EQ(r.left, c.expected.left) << c.width;
        EXPECT_EQ(r.right, c.expected.right) << c.width;
    }
    // An odd difference is halved toward zero.
    EXPECT_EQ(TChromakeyFolderContentsView::NameRect(cell, 19, 70, 10).top, 100 + 25);
}

TEST_F(ChromaKeyTemplates, TheMainTemplatesFolderIsListedUnderProgressAndNeverRendered) {
    WriteTemplate(fFolders.Templates(), "Keyed", kRed, kCK);
    WriteTemplate(fFolders.Templates(), "Plain", kRed, kTemplate);
    WriteTemplate(fFolders.Category(kDefaultChromaKeyFolderName), "Fresh", kRed);
    RecordingProgress progress;
    TMyProgressIndicator* saved = gProgressIndicator;
    gProgressIndicator = &progress;
    TChromakeyFolderContentsView2 list;
    list.SetCategory(CStr255_AC(kUseTemplateFolder));
    gProgressIndicator = saved;
    ASSERT_EQ(list.CountTemplates(), 1);
    EXPECT_EQ(Plain(list.TemplateAt(1).name), "KEYED");
    ASSERT_EQ(progress.fStarts.size(), 1u);
    EXPECT_EQ(progress.fStarts[0].max, 2);
    EXPECT_EQ(progress.fStarts[0].window, 9003);
    EXPECT_EQ(progress.fStarts[0].title, "Getting Template Files\xC9");
    EXPECT_EQ(progress.fStops, 1);
    // No preview is made while the main folder is listed ...
    EXPECT_EQ(list.GetPictureHandle(GridCell(1, 1)), nullptr);
    EXPECT_EQ(GetThumbnailResourceFromFile(list.TemplateAt(1), false), nullptr);
    // ... while a category's template gets one once, stored in its file, so that it is only read later.
    list.SetCategory(CStr255_AC(kDefaultChromaKeyFolderName));
    ASSERT_EQ(list.CountTemplates(), 1);
    EXPECT_EQ(GetThumbnailResourceFromFile(list.TemplateAt(1), false), nullptr);
    PicHandle made = list.GetPictureHandle(GridCell(1, 1));
    ASSERT_NE(made, nullptr);
    KillPicture(made);
    PicHandle stored = GetThumbnailResourceFromFile(list.TemplateAt(1), false);
    ASSERT_NE(stored, nullptr);
    Rect bounds{};
    QDGetPictureBounds(stored, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 160);
    EXPECT_EQ(bounds.bottom - bounds.top, 128);
    KillPicture(stored);
}

TEST_F(ChromaKeyTemplates, ADoubleClickInTheStripChecksTheTemplatesTypeFirst) {
    const fs::path fall = fFolders.Category("Fall");
    WriteTemplate(fall, "Beach", kRed);
    auto* palette = OpenWindow<TCKFolderWindow>(kCKTemplatePaletteView);
    ASSERT_NE(palette, nullptr);
    auto* strip = dynamic_cast<TCKFolderList*>(palette->FindSubView(ID("smpc")));
    ASSERT_NE(strip, nullptr);
    ChooseItem(*palette, ID("fold"), "FALL");
    ASSERT_EQ(strip->GetNumberOfColumns(), 1);
    getMyNewOneUpPrefs()->closeAfterTemplateChoice = 1;
    const struct {
        OSType type;
        bool opened;
    } cases[] = {{FOUR_CHAR_CODE("TEXT"), false}, {kTemplate, true}, {kCK, true}};
    for (const auto& c : cases) {
        SetType(fall, "Beach", c.type);
        Messages();
        DoubleClick(*strip, 1, 1);
        Serve();
        EXPECT_EQ(Messages(), c.opened ? std::vector<std::string>{}
                                       : std::vector<std::string>{"This is not a valid Chromakey Template!"});
        // Opening closes the palette when the option says so.
        EXPECT_EQ(palette->IsShown(), !c.opened);
        if (c.opened)
            break;
    }
}

TEST_F(ChromaKeyTemplates, ThePalettesButtonsDimApplyOpenTheSettingsAndClose) {
    WriteTyped(fFolders.Category(kDefaultChromaKeyFolderName), "Beach", kCK);
    auto* palette = OpenWindow<TCKFolderWindow>(kCKTemplatePaletteView);
    ASSERT_NE(palette, nullptr);
    // The palette opens on the default category.
    auto* strip = dynamic_cast<TCKFolderList*>(palette->FindSubView(ID("smpc")));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetNumberOfColumns(), 1);
    Press(*palette, ID("appl"));
    EXPECT_TRUE(palette->FindSubView(ID("appl"))->IsDimmed());
    gLastSelectedPreference = 1;
    Press(*palette, ID("setp"));
    EXPECT_EQ(gLastSelectedPreference, getItemNumberFromConstant(31));
    Press(*palette, ID("done"));
    Serve();
    EXPECT_FALSE(palette->IsShown());
}

TEST_F(ChromaKeyTemplates, TheTemplateListPaletteOpensOnTheDefaultCategoryAndADoubleClickChooses) {
    WriteTemplate(fFolders.Category(kDefaultChromaKeyFolderName), "Beach", kRed);
    for (const SInt16 closeAfterChoice : {0, 1}) {
        SCOPED_TRACE(closeAfterChoice);
        getMyNewOneUpPrefs()->closeAfterTemplateChoice = closeAfterChoice;
        auto* palette = OpenWindow<TChromakeyFolderWindow>(kCKTemplateListPaletteView);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetIdentifier(), ID("cktw"));
        auto* list = dynamic_cast<TVerticalCKFolderList*>(palette->FindSubView(ID("layo")));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->CountTemplates(), 1);
        EXPECT_EQ(list->GetColWidth(2), 135);
        DoubleClick(*list, 2, 1);
        Serve();
        EXPECT_TRUE(list->IsRowSelected(1));
        EXPECT_EQ(palette->IsShown(), closeAfterChoice == 0);
        palette->SetFreeOnClosing(true);
        palette->Close();
    }
}

TEST_F(ChromaKeyTemplates, ANewCategoryIsOneFolderOfAFreeNameThatCanBeAFolder) {
    std::ofstream(fTemp.path() / "CK Templates" / "Loose File") << "x";
    auto* window = OpenWindow<TChromakeyFolderWindow>(kCKCategoriesWindowView);
    ASSERT_NE(window, nullptr);
    auto* popup = dynamic_cast<TPopup*>(window->FindSubView(ID("fold")));
    auto* pane = dynamic_cast<TChromakeyFolderContentsView*>(window->FindSubView(ID("layo")));
    ASSERT_TRUE(popup != nullptr && pane != nullptr);
    const SInt16 before = popup->CountItems();
    struct Case {
        const char* typed;
        std::vector<std::string> messages;
        const char* folder; // the folder made, or none
    } cases[] = {
        {"Sports", {}, "Sports"},
        {"Sports", {"Category already exists!"}, nullptr},
        {"Loose File", {"Category already exists!"}, nullptr},
        {"..", {"This name cannot be a category!"}, nullptr},
        {"", {"This name cannot be a category!"}, nullptr},
        {"a/b", {}, "a:b"},
        // A long name makes its folder of the first 31 letters, which a second long name of them would take.
        {"A Category Of More Than Thirty-One Letters", {}, "A Category Of More Than Thirty-"},
        {"A Category Of More Than Thirty-Two Letters", {"Category already exists!"}, nullptr},
    };
    SInt16 items = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Messages();
        std::vector<NameAnswer> answers = {{c.typed, ID("ok  ")}};
        if (c.folder == nullptr)
            answers.push_back({"", ID("canc")});
        AnswerNameDialog(answers);
        window->NewCategory();
        EXPECT_EQ(Messages(), c.messages);
        if (c.folder == nullptr) {
            EXPECT_EQ(popup->CountItems(), items);
            continue;
        }
        ++items;
        EXPECT_TRUE(fs::is_directory(fTemp.path() / "CK Templates" / c.folder));
        // The item is the name as typed, at the end, selected, and its empty category is shown.
        ASSERT_EQ(popup->CountItems(), items);
        CStr255_AC last;
        popup->GetItemText(items, last);
        EXPECT_EQ(last.ToString(), c.typed);
        EXPECT_EQ(popup->GetCurrentItem(), items);
        EXPECT_EQ(pane->CountTemplates(), 0);
    }
    // Nothing but the three folders was made beside the default category and the loose file.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fTemp.path() / "CK Templates"))
        ++entries;
    EXPECT_EQ(entries, 5u);
}

TEST_F(ChromaKeyTemplates, MovingATemplateNeverLosesOne) {
    const std::string fallen = "Fall";
    for (const char* name : {"Beach", "Dune"})
        WriteTyped(fFolders.Category(fallen), name, kCK);
    WriteTyped(fFolders.Category("Winter"), "Beach", kCK);
    WriteTyped(fFolders.Category("Winter"), "Snow", kCK);
    const auto [window, source, destination] = OpenCategories("FALL", "FALL");
    ASSERT_TRUE(window != nullptr && source != nullptr && destination != nullptr);

    // Nothing selected, then the same category on both sides.
    window->MoveCKTemplate();
    source->SelectCell(GridCell(1, 1), false, false, true);
    window->MoveCKTemplate();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Nothing Selected!", "Source Folder is the same as destination folder!"}));
    EXPECT_EQ(Names(*source), (std::vector<std::string>{"BEACH", "DUNE"}));

    // Into a category that has a template of that name: the moved one comes under a free name beside it.
    ChooseItem(*window, ID("fld2"), "WINTER");
    source->SelectCell(GridCell(1, 1), false, false, true);
    window->MoveCKTemplate();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(Names(*source), std::vector<std::string>{"DUNE"});
    EXPECT_EQ(destination->CountTemplates(), 3);
    EXPECT_FALSE(fs::exists(fFolders.Category(fallen) / "Beach"));
    size_t winter = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fFolders.Category("Winter")))
        winter += entry.path().filename().string().rfind("._", 0) == 0 ? 0 : 1;
    EXPECT_EQ(winter, 3u);

    // Out of a category that cannot be changed: reported, and the template stays where it is and in the pane.
    MakeReadOnly(fFolders.Category(fallen));
    source->SelectCell(GridCell(1, 1), false, false, true);
    window->MoveCKTemplate();
    files::SetFaultHook(nullptr);
    const std::vector<std::string> shown = Messages();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(Names(*source), std::vector<std::string>{"DUNE"});
    EXPECT_TRUE(fs::exists(fFolders.Category(fallen) / "Dune"));
}

TEST_F(ChromaKeyTemplates, DeletingATemplateLeavesBothPanesPointingAtTheRightFiles) {
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"})
        WriteTyped(fFolders.Category("Fall"), name, kCK);
    const auto [window, source, destination] = OpenCategories("FALL", "FALL");
    ASSERT_TRUE(window != nullptr && source != nullptr && destination != nullptr);
    Press(*window, ID("dele"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nothing Selected!"});

    // Cancelled, then confirmed.
    source->SelectCell(GridCell(1, 3), false, false, true);
    fAlerts->answer({2, 1});
    Press(*window, ID("dele"));
    EXPECT_EQ(source->CountTemplates(), 5);
    Press(*window, ID("dele"));
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{kDeleteCKTemplateAlert, kDeleteCKTemplateAlert}));
    const std::vector<std::string> left = {"A1", "A2", "A4", "A5"};
    EXPECT_EQ(Names(*source), left);
    EXPECT_EQ(Names(*destination), left);
    EXPECT_EQ(source->GetNumberOfRows(), 4);
    EXPECT_EQ(destination->GetNumberOfRows(), 4);
    EXPECT_FALSE(fs::exists(fFolders.Category("Fall") / "A3"));
    for (SInt16 row = 1; row <= 4; ++row)
        EXPECT_TRUE(IsExistingFile(source->TemplateAt(row))) << row;

    // A template that cannot be deleted is reported and stays listed.
    MakeReadOnly(fFolders.Category("Fall"));
    Messages();
    source->SelectCell(GridCell(1, 1), false, false, true);
    fAlerts->answer(1);
    Press(*window, ID("dele"));
    files::SetFaultHook(nullptr);
    EXPECT_GE(Messages().size(), 2u) << "the alert and the failure";
    EXPECT_EQ(Names(*source), left);
    EXPECT_TRUE(fs::exists(fFolders.Category("Fall") / "A1"));
}

TEST_F(ChromaKeyTemplates, TheTemplatesFolderChoiceHidesTheCategoryControls) {
    WriteTyped(fFolders.Templates(), "Main", kCK);
    WriteTyped(fFolders.Category("Fall"), "Beach", kCK);
    auto* window = OpenWindow<TChromakeyFolderWindow>(kCKCategoriesWindowView);
    ASSERT_NE(window, nullptr);
    auto* source = dynamic_cast<TChromakeyFolderContentsView*>(window->FindSubView(ID("layo")));
    ASSERT_NE(source, nullptr);
    ChooseItem(*window, ID("fold"), "FALL");
    Press(*window, ID("temp"));
    EXPECT_FALSE(window->FindSubView(ID("newc"))->IsShown());
    EXPECT_FALSE(window->FindSubView(ID("sovw"))->IsShown());
    EXPECT_EQ(Names(*source), std::vector<std::string>{"MAIN"});
    Press(*window, ID("ckte"));
    EXPECT_TRUE(window->FindSubView(ID("newc"))->IsShown());
    EXPECT_TRUE(window->FindSubView(ID("sovw"))->IsShown());
    EXPECT_EQ(Names(*source), std::vector<std::string>{"BEACH"});
}

TEST_F(ChromaKeyTemplates, TheSelectionWindowStandsBelowTheThumbnailWindowDownToTheScreensBottom) {
    auto* window = OpenWindow<TChromakeyTemplateSelectWindow>(kCKTemplateSelectView);
    ASSERT_NE(window, nullptr);
    Rect screen{};
    ASSERT_NE(window->GetMaxIntersectedDevice(screen), nullptr);
    CLongRect_AC frame;
    window->GetFrame(frame);
    EXPECT_EQ(frame.left, screen.left);
    EXPECT_EQ(frame.bottom, screen.bottom - 1);
    EXPECT_GE(frame.top, 32);
    EXPECT_EQ(frame.GetWidth(), 380);
    EventRecord record{};
    TToolboxEvent press(record);
    EXPECT_TRUE(window->HandlePathSelect(&press));
    // The default category is shown, and nothing is selected yet.
    EXPECT_EQ(SelectedCKTemplateOf(*window).ToString(), "");
}

} // namespace cktemplatestests
