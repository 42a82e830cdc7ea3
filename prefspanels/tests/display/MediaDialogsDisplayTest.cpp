// The media dialogs and the print-to-file item dialog on a real X display (Xvfb), worked with xdotool while they are
// posed modally: the Mitsubishi 8000's cut pattern follows the media type chosen from the pop-up's menu and undims
// with its check box, the print-to-file sub-folder boxes follow each other, OK stores the entry. Every dialog's
// view is also shot as it looks. Screenshots go to the test's output folder. Skips where Xvfb or xdotool is
// missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefs/MediaTables.h"
#include "prefs/Print2FileSets.h"
#include "prefspanels/MediaDialogs.h"
#include "prefspanels/TPrintToFileSettingsWindow.h"

namespace mediadialogsdisplay {

using namespace paneldisplay;

class MediaDialogsDisplayTest : public PanelDisplayFixture {
protected:
    void TearDown() override {
        if (gSkipReason.empty()) {
            initializeMediaTablesToFactory();
            initializePrint2FileSetsToFactory();
        }
        PanelDisplayFixture::TearDown();
    }
    // The operator's steps on the next modal window, run from a timer while the dialog's own modal loop serves the
    // events: each step waits until its condition holds (and the display had a moment since the step before), then
    // acts, typically by starting xdotool without waiting for it. The last step dismisses the window; a step that
    // never comes to hold fails the test and cancels the dialog.
    struct Step {
        const char* what;
        std::function<bool(TWindow*)> ready;
        std::function<void(TWindow*)> act;
    };
    void WhenShown(std::vector<Step> steps) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(50);
        auto next = std::make_shared<size_t>(0);
        auto since = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(timer, &QTimer::timeout, [this, timer, steps, next, since, start] {
            TWindow* w = fApp->GetFrontWindow();
            const bool posed = w != nullptr && w->IsModal();
            if (std::chrono::steady_clock::now() - start > displaytest::kWait) {
                ADD_FAILURE() << "the step \"" << (*next < steps.size() ? steps[*next].what : "?")
                              << "\" never came to hold";
                if (QWidget* open = QApplication::activePopupWidget())
                    open->close();
                if (posed)
                    w->Dismiss(ID("cncl"));
                timer->stop();
                timer->deleteLater();
                return;
            }
            if (!posed || *next >= steps.size() || std::chrono::steady_clock::now() - *since < 300ms)
                return;
            if (*next == 0 && !displaytest::ShownOnDisplay(fPresenter->GetWidget(*w)))
                return;
            const Step& step = steps[*next];
            if (!step.ready(w))
                return;
            ++fSteps;
            step.act(w);
            *since = std::chrono::steady_clock::now();
            if (++*next == steps.size()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }
    static bool Always(TWindow*) { return true; }
    void Click(QPoint p) { fClickers.push_back(displaytest::SpawnXdotool(ClickAt(p))); }
    void ReapClickers() {
        for (pid_t pid : fClickers)
            if (pid > 0)
                waitpid(pid, nullptr, 0);
        fClickers.clear();
    }
    QPoint BoxOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(7, extent.GetHeight() / 2)).ToPoint());
    }
    void ClickBox(TWindow* window, const char (&id)[5]) {
        if (TView* box = window->FindSubView(ID(id)))
            Click(BoxOnScreen(box));
    }
    void ClickButton(TWindow* window, const char (&id)[5]) {
        if (TView* button = window->FindSubView(ID(id)))
            Click(CenterOnScreen(button));
    }
    static bool Shot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }
    static bool On(TWindow* window, const char (&id)[5]) {
        auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(ID(id)));
        return box != nullptr && box->IsOn();
    }

    int fSteps = 0;
    std::vector<pid_t> fClickers;
};

TEST_F(MediaDialogsDisplayTest, TheMitsubishi8000CutPatternFollowsTheMediaType) {
    tMitsubishiMediaPref& e = getMyMitsubishiPrefs()->entries[4];
    setMyMitsubishiMediaPrefToFactoryDefaults(&e);
    e.mediaType = 3;
    e.cut = 0;
    e.cutW = 2;
    auto view = [](TWindow* w, const char(&id)[5]) { return w->FindSubView(ID(id)); };
    auto menuItem = [](const std::string& text) -> QAction* {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible())
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text().toStdString() == text)
                return action;
        return nullptr;
    };
    std::vector<Step> steps = {
        {"opened", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("mitsubishi-8000-media-opened.png"));
             EXPECT_EQ(view(w, "cutL")->GetLocation().h, 17);
             EXPECT_EQ(view(w, "cutX")->GetLocation().h, 300);
             EXPECT_TRUE(view(w, "cutL")->IsDimmed());
             ClickBox(w, "cuth");
         }},
        {"the cut patterns undimmed", [&](TWindow* w) { return !view(w, "cutL")->IsDimmed(); },
         [&](TWindow* w) { Click(CenterOnScreen(view(w, "type"))); }},
        {"the media menu open", [&](TWindow*) { return menuItem("Media 5") != nullptr; },
         [&](TWindow*) {
             EXPECT_TRUE(Shot("mitsubishi-8000-media-menu.png"));
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             QAction* action = menuItem("Media 5");
             Click(menu->mapToGlobal(menu->actionGeometry(action).center()));
         }},
        {"the cut pattern of media type 5 in place", [&](TWindow* w) { return view(w, "cutW")->GetLocation().h == 17; },
         [&](TWindow* w) {
             EXPECT_EQ(view(w, "cutL")->GetLocation().h, 300);
             EXPECT_TRUE(Shot("mitsubishi-8000-media-type-5.png"));
             ClickButton(w, "ok  ");
         }},
    };
    WhenShown(steps);
    goToMitsubishiPrefSettingsWindow(&e);
    ReapClickers();
    EXPECT_EQ(fSteps, 4);
    EXPECT_EQ(e.mediaType, 5);
    EXPECT_EQ(e.cut, 1);
    EXPECT_EQ(e.cutW, 2);
}

TEST_F(MediaDialogsDisplayTest, ThePrintToFileBoxesFollowEachOther) {
    tPrint2FileItem& item = getMyPrint2FileSetPref(26)->entries[3];
    setMyPrintToFileItemPrefToFactoryDefaults(&item, 26);
    std::vector<Step> steps = {
        {"opened", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("print-to-file-item-opened.png"));
             ClickBox(w, "cust");
         }},
        {"the custom name with its sub-folders", [](TWindow* w) { return On(w, "sasu") && On(w, "cust"); },
         [&](TWindow* w) { ClickBox(w, "cst2"); }},
        {"the second name instead of the first", [](TWindow* w) { return On(w, "cst2") && !On(w, "cust"); },
         [&](TWindow* w) {
             EXPECT_TRUE(w->FindSubView(ID("cus1"))->IsDimmed());
             ClickBox(w, "sasu");
         }},
        {"a moment for the sub-folder box", Always,
         [&](TWindow* w) {
             EXPECT_TRUE(On(w, "sasu")) << "the sub-folders went off while a name needs them";
             EXPECT_TRUE(Shot("print-to-file-item-second-name.png"));
             ClickButton(w, "ok  ");
         }},
    };
    WhenShown(steps);
    goToPrint2FileItemPrefSettingsWindow(&item);
    ReapClickers();
    EXPECT_EQ(fSteps, 4);
    EXPECT_EQ(item.targetSet, 2);
    EXPECT_EQ(item.useSubfolders, 1);
    EXPECT_EQ(item.customSubfolder, 0);
    EXPECT_EQ(item.customSubfolder2, 1);
}

// Every dialog's view as it looks, with the entry a kind's factory values give it.
TEST_F(MediaDialogsDisplayTest, TheDialogsAsTheyLook) {
    const SInt16 views[] = {1800, 1801, 1802, 1803, 1804, 1805, 1806, 1807, 1808, 1809, 1814,
                            1815, 1816, 1817, 1818, 1819, 1821, 1822, 1823, 1824, 1826, 1827};
    for (SInt16 id : views) {
        SCOPED_TRACE(id);
        TWindow* window = gViewServer->NewTemplateWindow(id, nullptr);
        ASSERT_NE(window, nullptr);
        window->Open();
        ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
        const std::string file = "media-dialog-" + std::to_string(id) + ".png";
        EXPECT_TRUE(ScreenshotOf(*window, file.c_str()));
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

} // namespace mediadialogsdisplay
