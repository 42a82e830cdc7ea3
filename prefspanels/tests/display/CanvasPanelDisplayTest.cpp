// The canvas panel on a real X display (Xvfb) through the display presenter, in a small window that holds it as the
// preferences window does, worked with real input from xdotool: a printer chosen from the printer pop-up's menu, a
// canvas name typed (the canvas pop-up follows it), a check box clicked, and another canvas chosen, which puts the
// edits into the printer's canvas list; and the preferences window, whose locked panels (the printer settings
// panels among them) take no click of any of their controls. Screenshots go to the test's output folder for a
// person to look at. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

namespace {

using namespace paneldisplay;

std::string NameOf(const tNewCanvasSizesVersion14& canvas) {
    return std::string(reinterpret_cast<const char*>(canvas.name + 1), canvas.name[0]);
}

// Counts the mouse button and key releases Qt hands to its windows: a click and a key have come through to the
// program once both counts went up.
class ReleasesSeen : public QObject {
public:
    ReleasesSeen() { qApp->installEventFilter(this); }
    ~ReleasesSeen() override { qApp->removeEventFilter(this); }
    ReleasesSeen(const ReleasesSeen&) = delete;
    ReleasesSeen& operator=(const ReleasesSeen&) = delete;

    int fMouse = 0;
    int fKeys = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (receiver->isWindowType()) {
            if (event->type() == QEvent::MouseButtonRelease)
                ++fMouse;
            else if (event->type() == QEvent::KeyRelease)
                ++fKeys;
        }
        return false;
    }
};

class CanvasPanelDisplayTest : public PanelDisplayFixture {
protected:
    // The test window with the panel in its container, open and exposed; null when it was not shown.
    TWindow* ShownPanelWindow() {
        auto* window = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(9600, nullptr));
        if (window == nullptr)
            return nullptr;
        fPanel = dynamic_cast<TCanvasPrefs*>(
            gViewServer->DoCreateViews(nullptr, window->FindSubView(ID("view")), 1045, CLongPoint_AC(1, 18)));
        if (fPanel == nullptr)
            return nullptr;
        window->Open();
        const bool shown = kDriver.ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return displaytest::ShownOnDisplay(widget);
        });
        return shown ? window : nullptr;
    }
    TCanvasPrefs* fPanel = nullptr;
};

TEST_F(CanvasPanelDisplayTest, APrinterChosenANameTypedABoxClickedGoIntoTheCanvasList) {
    TWindow* window = ShownPanelWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* printers = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("prtr")));
    auto* canvases = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("size")));
    auto* name = dynamic_cast<TEditText*>(fPanel->FindSubView(ID("name")));
    auto* mirror = dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID("mirr")));
    ASSERT_TRUE(printers && canvases && name && mirror);
    EXPECT_TRUE(Screenshot("canvas-panel-opened.png"));

    // The printer: the UP-DR150, whose canvases have media settings.
    ASSERT_TRUE(ChooseFromPopup(printers, "Sony UP-DR150", "canvas-panel-printer-menu.png"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fPanel->GetShownKind() == 9; })) << "the printer was not chosen";
    EXPECT_EQ(fPanel->GetShownCanvas(), getThePrinterCanvas(9));
    EXPECT_EQ(name->GetText().ToString(), "Sony UP-DR150 print 1");
    EXPECT_TRUE(fPanel->FindSubView(ID("spec"))->IsShown());

    // The name: the click makes the field the target with its text selected, so the typing replaces it, and the
    // canvas pop-up follows.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsTarget(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("Studio 8x10", 60)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetText().ToString() == "Studio 8x10"; }))
        << "the field holds \"" << name->GetText().ToString() << "\"";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return ItemText(canvases, 1) == "Studio 8x10"; }))
        << "the pop-up did not follow";

    // The mirror check box.
    ASSERT_FALSE(mirror->IsOn());
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(mirror))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return mirror->IsOn(); })) << "the check box did not change";
    EXPECT_TRUE(Screenshot("canvas-panel-edited.png"));
    EXPECT_EQ(NameOf(getThePrinterCanvas(9)[0]), "Sony UP-DR150 print 1") << "not yet in the list";

    // Another canvas: the edits go into the list of the UP-DR150.
    ASSERT_TRUE(ChooseFromPopup(canvases, "Sony UP-DR150 print 2", "canvas-panel-canvas-menu.png"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return canvases->GetCurrentItem() == 2; })) << "the canvas was not chosen";
    const tNewCanvasSizesVersion14* list = getThePrinterCanvas(9);
    EXPECT_EQ(NameOf(list[0]), "Studio 8x10");
    EXPECT_EQ(list[0].mirror, 1);
    EXPECT_EQ(NameOf(list[1]), "Sony UP-DR150 print 2");
    EXPECT_EQ(list[1].mirror, 0);
    EXPECT_FALSE(mirror->IsOn());
    EXPECT_EQ(NameOf(getThePrinterCanvas(1)[0]), "Sony UP-D8800 print 1") << "the first printer's list is untouched";
    EXPECT_TRUE(Screenshot("canvas-panel-second-canvas.png"));

    window->Close();
}

// What a person can see change of a control: its text, value or check mark.
std::string StateOf(const TView* view) {
    if (auto* box = dynamic_cast<const TCheckBox*>(view))
        return box->IsOn() ? "on" : "off";
    if (auto* control = dynamic_cast<const TCtlMgr*>(view))
        return std::to_string(control->GetValue());
    if (auto* text = dynamic_cast<const TStaticText*>(view))
        return text->GetText().ToString();
    return {};
}

std::string IdText(const TView* view) {
    const UInt32 id = view->GetIdentifier();
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

void CollectControls(TView* view, std::vector<TView*>& out) {
    for (TView* sub : view->GetSubViews()) {
        if (!sub->IsShown())
            continue;
        if (dynamic_cast<TControl*>(sub) != nullptr)
            out.push_back(sub);
        CollectControls(sub, out);
    }
}

// The bytes of the records the printer settings panels show first (and of the 86xx options), to see that none
// changed.
std::string PrinterRecordBytes() {
    std::string bytes;
    auto add = [&bytes](const void* record, size_t size) { bytes.append(static_cast<const char*>(record), size); };
    add(getMyChooserPrefs(), sizeof(tChooserPreferences));
    add(&gCurUpd8800ColorAdjSettings, sizeof gCurUpd8800ColorAdjSettings);
    add(getMyKodakPrinterPrefs(), sizeof(KodakSettings));
    add(getMyKodak86xxPrinterPrefs(), sizeof(myUpdColorAdjustInfo2));
    add(getMyFujiPrinterPrefs(12), sizeof(myFujiColorAdjustInfo));
    add(getMyShinko1245PrinterPrefs(), sizeof(tShinkoPrinterSettings));
    add(getMyMitsubishiPrinterPrefs(1), sizeof(tMitsubishiSettings));
    return bytes;
}

TEST_F(CanvasPanelDisplayTest, ALockedPanelTakesNoClickOfAnyOfItsControls) {
    // The rows of the station's list; the canvas panel leaves its printer and canvas pop-ups to browse with and its
    // old-time box live, as its ViewsEnable does; the printer settings panels their printer pop-up; the preview-images
    // panel its two buttons that switch the window to another panel.
    struct Case {
        SInt16 row;
        const char* name;
        std::vector<IDType> browsing;
    };
    const std::vector<Case> cases = {
        {1, "canvases", {ID("prtr"), ID("size"), ID("otph")}},
        {2, "output-files", {}},
        {3, "colorsync", {}},
        {4, "input", {}},
        {5, "start-sitting", {}},
        {6, "sitting-folders", {}},
        {7, "sony", {ID("prtr")}},
        {8, "kodak", {ID("prtr")}},
        {9, "fuji", {ID("prtr")}},
        {10, "system-print", {}},
        {11, "shinko", {ID("prtr")}},
        {12, "mitsubishi", {ID("prtr")}},
        {13, "preview-images", {ID("buta"), ID("butb")}},
        {14, "graphics", {}},
        {15, "chromakey", {}},
        {16, "sepia", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPreferencesWindow* window = ShownPreferencesWindow(c.row);
        ASSERT_NE(window, nullptr) << "the window was not shown";
        ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(window->FindSubView(ID("lock"))))));
        ASSERT_TRUE(kDriver.ServeUntil([&] { return IsPreferenceLocked(c.row); })) << "the lock did not close";
        TView* panel = window->GetList()->GetShownPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ScreenshotOf(*window, (std::string("locked-") + c.name + ".png").c_str()));

        std::vector<TView*> controls;
        CollectControls(panel, controls);
        std::vector<std::string> before;
        for (TView* control : controls)
            before.push_back(StateOf(control));
        const tOutputPrefStruct output = *getMyOutputPrefs();
        const tColorSyncPrefs colorSync = *getMyColorSyncPrefs();
        const tInputPrefs input = *getMyInputPrefs();
        const tStartSittingPrefStruct startSitting = *getMyStartSittingPrefs();
        const tSittingDirectoryStruct sittingFolders = *getMySittingDirectoryPrefs();
        const tPreviewImagePrefStruct previewImages = *getMyPreviewImagePrefs();
        const tSelectOverlayfolderPrefStruct graphics = *getMySelectOverlayfolderPrefs();
        const tNewOneUpPrefStruct chromaKey = *getMyNewOneUpPrefs();
        const tSepiatonePrefs sepia = *getMySepiatonePrefs();
        const std::string printers = PrinterRecordBytes();
        const int alertsBefore = fAlerts->fShown;
        int menusOpened = 0;
        const ReleasesSeen seen;
        CloseMenusWhileClicking(
            [&] {
                for (TView* control : controls) {
                    if (std::find(c.browsing.begin(), c.browsing.end(), control->GetIdentifier()) != c.browsing.end())
                        continue;
                    CLongRect_AC visible;
                    control->GetVisibleExtent(visible);
                    if (visible.IsEmpty())
                        continue;
                    // Typing too: a field must not take it either. A plain click of xdotool sleeps its delay
                    // after the one click; here the wait is for the click and the key to have reached the
                    // program, and then for what they may have set off.
                    const int mouse = seen.fMouse;
                    const int keys = seen.fKeys;
                    std::vector<std::string> input =
                        displaytest::MoveTo(CenterOnScreen(control), {"click", "--delay", "0", "1"});
                    for (const std::string& arg : displaytest::TypeArgs("7", 20))
                        input.push_back(arg);
                    ASSERT_TRUE(kDriver.RunXdotool(input));
                    ASSERT_TRUE(kDriver.ServeUntil([&] { return seen.fMouse > mouse && seen.fKeys > keys; }))
                        << "the click or the key did not reach the program";
                    kDriver.ServeUntil([] { return false; }, 50ms);
                }
            },
            menusOpened);
        ASSERT_EQ(window->GetList()->GetShownPanel(), panel) << "the panel was built again";
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(StateOf(controls[i]), before[i]) << "control '" << IdText(controls[i]) << "' changed";
        EXPECT_EQ(fAlerts->fShown, alertsBefore) << "a click brought up an alert or a chooser";
        EXPECT_EQ(menusOpened, 0) << "a click opened a menu";
        EXPECT_EQ(std::memcmp(&output, getMyOutputPrefs(), sizeof output), 0);
        EXPECT_EQ(std::memcmp(&colorSync, getMyColorSyncPrefs(), sizeof colorSync), 0);
        EXPECT_EQ(std::memcmp(&input, getMyInputPrefs(), sizeof input), 0);
        EXPECT_EQ(std::memcmp(&startSitting, getMyStartSittingPrefs(), sizeof startSitting), 0);
        EXPECT_EQ(std::memcmp(&sittingFolders, getMySittingDirectoryPrefs(), sizeof sittingFolders), 0);
        EXPECT_EQ(std::memcmp(&previewImages, getMyPreviewImagePrefs(), sizeof previewImages), 0);
        EXPECT_EQ(std::memcmp(&graphics, getMySelectOverlayfolderPrefs(), sizeof graphics), 0);
        EXPECT_EQ(std::memcmp(&chromaKey, getMyNewOneUpPrefs(), sizeof chromaKey), 0);
        EXPECT_EQ(std::memcmp(&sepia, getMySepiatonePrefs(), sizeof sepia), 0);
        EXPECT_TRUE(ScreenshotOf(*window, (std::string("locked-") + c.name + "-clicked.png").c_str()));
        window->GetList()->DestroyShownPanel(); // the panel's views go into its records
        EXPECT_TRUE(PrinterRecordBytes() == printers) << "a printer settings record changed";
        window->Close();
    }
}

} // namespace
