// The "Operations Window" panel in the preferences window on a real X display (Xvfb) through the display
// presenter, worked with real input from xdotool: the window opens on the panel's row with the list scrolled to it
// above the lock; the scroll bar takes the list to its top and back, and the last rows are clicked where they show;
// the crop-mark swatch opens Qt's colour dialog, where a colour is typed and taken with OK; the crop-mark window is
// posed and cancelled with a click. Screenshots go to the test's output folder for a person to look at. Skips where
// Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TScroller.h"
#include "platform/qt/QtColorPicker.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefspanels/TColorControl.h"
#include "prefspanels/TPreviewWindowPrefs.h"
#include "widgets/FieldFormatting.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace paneldisplay;

class PreviewWindowPanelDisplayTest : public PanelDisplayFixture {
protected:
    void SetUp() override {
        PanelDisplayFixture::SetUp();
        if (IsSkipped())
            return;
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
        // The crop-mark window's ratio fields.
        InitUFields();
        fPickerBefore = SetColorPickerPresenter(std::make_shared<QtColorPickerPresenter>());
    }
    void TearDown() override {
        if (!IsSkipped())
            SetColorPickerPresenter(fPickerBefore);
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
        PanelDisplayFixture::TearDown();
    }
    // The list row of the panel, as the window's list shows it.
    static SInt16 PanelRow() { return getItemNumberFromConstant(2); }
    // Runs `clicks`; meanwhile, once `ready` answers a widget, `act` is done once on it (inside whatever loop Qt
    // runs then: a modal dialog's own, or the framework's modal window's). True when `act` ran.
    bool WhileShown(const std::function<QWidget*()>& ready, const std::function<void(QWidget*)>& act,
                    const std::function<void()>& clicks) {
        bool acted = false;
        int shownRounds = 0;
        QTimer timer;
        timer.setInterval(50);
        const auto start = std::chrono::steady_clock::now();
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A dialog that the input did not close is closed here, so that the test fails instead of hanging.
            if (std::chrono::steady_clock::now() - start > 30s) {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    Screenshot("stuck.png", false);
                    modal->close();
                }
            }
            if (acted)
                return;
            // Shown for a few rounds first, so that the loop it runs in has drawn it.
            QWidget* widget = ready();
            shownRounds = widget != nullptr && displaytest::ShownOnDisplay(widget) ? shownRounds + 1 : 0;
            if (shownRounds >= 6) {
                acted = true;
                act(widget);
            }
        });
        timer.start();
        clicks();
        kDriver.ServeUntil([&] { return acted; });
        timer.stop();
        return acted;
    }

    std::shared_ptr<ColorPickerPresenter> fPickerBefore;
};

TEST_F(PreviewWindowPanelDisplayTest, TheListScrollsToEveryRowAboveTheLock) {
    ASSERT_GT(PanelRow(), 1) << "the panel has no row";
    TPreferencesWindow* window = ShownPreferencesWindow(PanelRow());
    ASSERT_NE(window, nullptr) << "the window was not shown";
    ASSERT_NE(dynamic_cast<TPreviewWindowPrefs*>(window->GetList()->GetShownPanel()), nullptr);
    TPreferencesListView* list = window->GetList();
    const SInt16 last = SInt16(list->GetNumberOfItems());
    const SInt16 rowHeight = list->GetRowHeight(1);
    auto rowOnScreen = [&](SInt16 row) {
        return fPresenter->ToQt(
            list->LocalToGlobal(CLongPoint_AC(40, long(row - 1) * rowHeight + rowHeight / 2)).ToPoint());
    };
    TScroller* scroller = list->GetScroller(true);
    auto* bar = dynamic_cast<TScrollBar*>(window->FindSubView(ID("lbar")));
    ASSERT_TRUE(scroller && bar);
    const long limit = scroller->GetScrollLimit().v;
    EXPECT_GT(limit, 0) << "the rows fit: nothing to scroll";
    // The panel's row is scrolled into view.
    const long top = long(PanelRow() - 1) * rowHeight - scroller->GetTranslation().v;
    EXPECT_TRUE(top >= 0 && top + rowHeight <= scroller->GetSize().v) << "the panel's row is not in view";
    EXPECT_TRUE(Screenshot("operations-window.png"));

    // A click on the bar's track above the thumb pages up, one below pages down.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(fPresenter->ToQt(bar->LocalToGlobal(CLongPoint_AC(8, 20)).ToPoint()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return scroller->GetTranslation().v == 0; })) << "the list did not scroll";
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_TRUE(Screenshot("settings-list-top.png"));
    // A page down at a time, below the thumb where it now is, until the list's end shows.
    for (int page = 0; page < 6 && scroller->GetTranslation().v < limit; ++page) {
        const long before = scroller->GetTranslation().v;
        const CLongRect_AC thumb = bar->GetThumbRect();
        const long below = (thumb.bottom + bar->GetSize().v - 16) / 2;
        ASSERT_TRUE(
            kDriver.RunXdotool(ClickAt(fPresenter->ToQt(bar->LocalToGlobal(CLongPoint_AC(8, below)).ToPoint()))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return scroller->GetTranslation().v > before; }))
            << "the list did not page down";
    }
    EXPECT_EQ(scroller->GetTranslation().v, limit) << "the list did not scroll back";

    // The row before the last, then the last row, clicked where they show.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(rowOnScreen(last - 1))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return list->FirstSelectedItem() == last - 1; }));
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(rowOnScreen(last))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return list->FirstSelectedItem() == last; }));
    EXPECT_NE(list->GetShownPanel(), nullptr);
    EXPECT_TRUE(Screenshot("settings-list-last-row.png"));
    EXPECT_EQ(fAlerts->fShown, 0) << "an alert came up";
    list->DestroyShownPanel();
    window->Close();
}

TEST_F(PreviewWindowPanelDisplayTest, TheSwatchTakesAColourTypedIntoTheColourDialog) {
    TPreferencesWindow* window = ShownPreferencesWindow(PanelRow());
    ASSERT_NE(window, nullptr) << "the window was not shown";
    TView* panel = window->GetList()->GetShownPanel();
    ASSERT_NE(panel, nullptr);
    auto* swatch = dynamic_cast<TColorControl*>(panel->FindSubView(ID("clor")));
    ASSERT_NE(swatch, nullptr);
    pid_t typist = -1;
    std::string title;
    const bool shown =
        WhileShown([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); },
                   [&](QWidget* dialog) {
                       title = dialog->windowTitle().toStdString();
                       Screenshot("colour-picker.png", false);
                       // The dialog's HTML field is the one that shows the colour as "#rrggbb".
                       for (auto* field : dialog->findChildren<QLineEdit*>())
                           if (field->text().startsWith('#')) {
                               auto* buttons = dialog->findChild<QDialogButtonBox*>();
                               QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
                               if (ok == nullptr)
                                   break;
                               // The text typed into the field (xdotool's typing takes every word after it, so it runs
                               // alone), then Tab to leave the field, which sets the colour, and OK.
                               std::vector<std::string> args = ClickAt(field->mapToGlobal(field->rect().center()));
                               for (const std::vector<std::string>& more :
                                    {displaytest::KeyArgs("ctrl+a"), displaytest::TypeArgs("#ff0000", 30)})
                                   args.insert(args.end(), more.begin(), more.end());
                               waitpid(displaytest::SpawnXdotool(args), nullptr, 0);
                               args = displaytest::KeyArgs("Tab");
                               const std::vector<std::string> click = ClickAt(ok->mapToGlobal(ok->rect().center()));
                               args.insert(args.end(), click.begin(), click.end());
                               typist = displaytest::SpawnXdotool(args);
                               break;
                           }
                   },
                   [&] { ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(swatch)))); });
    ASSERT_TRUE(shown) << "the colour dialog did not come up";
    EXPECT_EQ(title, "Pick color");
    ASSERT_GT(typist, 0) << "no field for the colour";
    EXPECT_TRUE(kDriver.ServeUntil([] { return getMyPreviewPrefs()->cropMarkColor[0] == 0xFFFF; }))
        << "the colour was not taken";
    waitpid(typist, nullptr, 0);
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkColor[1], 0);
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkColor[2], 0);
    EXPECT_EQ(swatch->GetColor().red, 0xFFFF);
    EXPECT_TRUE(Screenshot("operations-window-red-swatch.png"));

    // The crop-mark window, shown and cancelled: nothing changes.
    getMyPreviewPrefs()->cropMarkKind = 6;
    TView* setCropping = panel->FindSubView(ID("setc"));
    ASSERT_NE(setCropping, nullptr);
    TWindow* cropWindow = nullptr;
    const bool posed = WhileShown(
        [&]() -> QWidget* {
            cropWindow = dynamic_cast<TCroppingMarkWindow*>(fApp->GetFrontWindow());
            return cropWindow != nullptr ? fPresenter->GetWidget(*cropWindow) : nullptr;
        },
        [&](QWidget*) {
            if (TView* cancel = cropWindow->FindSubView(ID("canc")))
                waitpid(displaytest::SpawnXdotool(ClickAt(CenterOnScreen(cancel))), nullptr, 0);
        },
        [&] { ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(setCropping)))); });
    ASSERT_TRUE(posed) << "the crop-mark window was not shown";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fApp->GetFrontWindow() == window; }));
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkKind, 6);
    EXPECT_EQ(getMyPreviewPrefs()->cropMarkColor[0], 0xFFFF);
    window->GetList()->DestroyShownPanel();
    window->Close();
}

} // namespace
