// The "Operations Window" panel from its view description: every view shows its field and writes it back the way
// the record holds it (the boxes that show the opposite, the pop-ups whose item is not the value), the views that
// count as changes, the file-name and remove-first pairs, the drag-and-drop mode's pop-up, the colour picker on the
// swatch, and the crop-mark and drag-and-drop dialogs, which store only on OK.
#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CRGBColor_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/ScriptedColorPicker.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TColorControl.h"
#include "prefspanels/TPreviewWindowPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/WidgetClasses.h"

#include <functional>
#include <string>

namespace previewpanel {

namespace fs = std::filesystem;
using namespace panelviews;

constexpr SInt16 kPanelView = 1042;

// The identifier of a four-character text held in a table.
IDType idOf(const char* text) {
    // The first character goes into the top byte, so "lowr" gives 0x6C6F7772. The UInt8 casts keep
    // a character above 0x7F from being sign-extended over the other bytes. The text must hold at
    // least four characters: an empty string would be read past its end, so callers test for one
    // first.
    return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

class PreviewWindowPanel : public paneltest::PanelFixture {
protected:
    PreviewWindowPanel() : PanelFixture("nelv-preview-panel", "com.nelv.tests.previewpanel", {}) {
        // A virtual call made while the base is being constructed does not reach this class's
        // resetRecords, so the record gets its factory values here as well.
        setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs());
    }
    void resetRecords() override { setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs()); }

    TPreviewWindowPrefs* openPanel() { return PanelFixture::openPanel<TPreviewWindowPrefs>(kPanelView); }
    // Needs an open panel, because fPanel is dereferenced. The result may be null, which show and
    // hit check for before using it.
    TView* view(const char* id) { return fPanel->FindSubView(idOf(id)); }
    // A check box's state, a pop-up's item or a number field's value, as the panel shows it.
    long shown(const char* id) {
        // The kind of control decides the reading, and whatever is neither a pop-up nor a check
        // box is read as a number. The -1 and -9999 handed along lie outside the values the tests
        // expect.
        TView* v = view(id);
        if (auto* popup = dynamic_cast<TPopup*>(v))
            return popup->GetCurrentItem();
        if (dynamic_cast<TCheckBox*>(v) != nullptr)
            return CheckValue(fPanel, idOf(id), -1);
        return NumberValue(fPanel, idOf(id), -9999);
    }
    // Sets the control without a DoEvent call of its own; a test that needs the panel to react to
    // the new value calls hit afterwards. A failed ASSERT here leaves this helper, not the test
    // that called it.
    void show(const char* id, long value) {
        TView* v = view(id);
        ASSERT_NE(v, nullptr) << id;
        if (auto* popup = dynamic_cast<TPopup*>(v))
            popup->SetCurrentItem(SInt16(value), true);
        else if (dynamic_cast<TCheckBox*>(v) != nullptr)
            SetCheck(fPanel, idOf(id), SInt16(value));
        else
            SetNumber(fPanel, idOf(id), value);
    }
    // A click as the control reports it.
    void hit(const char* id, EventNumber event) {
        // Reports the event to the panel with the control as its source. The new state has to be
        // set with show beforehand, since the handler reads it from the control.
        TView* control = view(id);
        ASSERT_NE(control, nullptr) << id;
        fPanel->DoEvent(event, control, nullptr);
    }
    // Takes the root so that the same check serves the panel and the crop-mark window. Without a
    // swatch it returns (1, 2, 3), a colour no test expects, so the comparison fails instead of a
    // null pointer being used.
    CRGBColor_AC swatchColor(TView* root) {
        auto* swatch = dynamic_cast<TColorControl*>(root->FindSubView(ID("clor")));
        return swatch != nullptr ? CRGBColor_AC(swatch->GetColor()) : CRGBColor_AC(1, 2, 3);
    }

    // Belongs to the fixture, so each test scripts its own answers and sees its own list of
    // requests. An answer has to be set before the click that opens the picker.
    ScopedScriptedColorPicker fPicker;
};

using Field = SInt16 tPreviewPrefStruct::*;

// Each row is a round trip: fill the record, open the panel, compare the view, change it, close
// the panel and compare the whole record. The change is made without an event, so it is closing
// the panel that must read the views back.
TEST_F(PreviewWindowPanel, EachViewShowsItsFieldAndWritesItBack) {
    struct ViewCase {
        const char* id;
        Field field;
        SInt16 stored;    // in the record when the panel opens
        long shownValue;  // what the view then shows
        long changedTo;   // what the operator sets
        SInt16 storedOut; // in the record when the panel closes
    };
    // In each row the new value differs from the one shown and the stored result from the initial
    // one, so a view that is not written back fails. With 'days', 8 shows as item 7, and choosing
    // item 10 stores 11. The 'hiex' row works on a hidden box, because the factory record shows no
    // file names; it must be written back all the same.
    const ViewCase cases[] = {
        {"lowr", &tPreviewPrefStruct::highResPrintPreview, 0, 0, 1, 1},
        {"hrzi", &tPreviewPrefStruct::zoomFullResolution, 1, 1, 0, 0},
        {"kios", &tPreviewPrefStruct::kioskWindow, 1, 1, 0, 0},
        {"pwwi", &tPreviewPrefStruct::palettesOverPreview, 0, 0, 1, 1},
        {"warn", &tPreviewPrefStruct::confirmPackagePrint, 1, 1, 0, 0},
        {"wabd", &tPreviewPrefStruct::keepImagesAtEnd, 1, 0, 1, 0}, // the opposite of the field
        {"load", &tPreviewPrefStruct::noAutoPreview, 0, 1, 0, 1},
        {"gteo", &tPreviewPrefStruct::stayOnThumbnailPage, 1, 0, 1, 0},
        {"mode", &tPreviewPrefStruct::defaultPreviewMode, 5, 5, 2, 2},
        {"ptmd", &tPreviewPrefStruct::packageModeAtOpen, 2, 2, 1, 1},
        {"popU", &tPreviewPrefStruct::printToolbarKind, 4, 4, 1, 1},
        {"thsi", &tPreviewPrefStruct::thumbnailSize, 3, 3, 1, 1},
        {"staf", &tPreviewPrefStruct::startSittingAction, 2, 2, 4, 4},
        {"memo", &tPreviewPrefStruct::memoOption, 7, 2, 1, 0}, // any non-zero value shows item 2
        {"memo", &tPreviewPrefStruct::memoOption, 0, 1, 2, 1},
        {"goto", &tPreviewPrefStruct::startAtLastImage, 1, 2, 1, 0},
        {"sone", &tPreviewPrefStruct::zoomAfterSelect, 0, 0, 1, 1},
        {"matc", &tPreviewPrefStruct::matchOrientation, 1, 1, 0, 0},
        {"desi", &tPreviewPrefStruct::purgeOldSittingFolders, 0, 0, 1, 1},
        {"shfl", &tPreviewPrefStruct::showFileNames, 1, 1, 0, 0},
        {"hiex", &tPreviewPrefStruct::hideFileExtension, 1, 1, 0, 0},
        {"rmfl", &tPreviewPrefStruct::removeImagesFirst, 0, 0, 1, 1},
        {"rota", &tPreviewPrefStruct::rotateDirection, 1, 2, 1, 2}, // item 1 is direction 2
        {"crwh", &tPreviewPrefStruct::printCropAnchor, 3, 3, 2, 2},
        {"days", &tPreviewPrefStruct::daysToDeleteSittingFolders, 8, 7, 10, 11}, // item + 1
        {"prim", &tPreviewPrefStruct::previewImagesAction, 4, 4, 2, 2},
        {"prdp", &tPreviewPrefStruct::printPreviewDpi, 150, 150, 299, 299},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.id);
        tPreviewPrefStruct* r = getMyPreviewPrefs();
        // The previous row left its own changed field behind, so every row starts again from the
        // factory values.
        setMyPreviewPrefToFactoryDefaults(r);
        r->*c.field = c.stored;
        // What the dialogs own is never written by the panel.
        r->cropMarkKind = 4;
        r->cropAnchor = 3;
        r->dropViewFollowsList = 1;
        r->cropMarkColor[1] = 0x8000;
        // Copied after all the values above are in place, then altered in the one field under
        // test. The byte comparison at the end therefore also fails if opening or closing disturbs
        // a field of another view or dialog.
        tPreviewPrefStruct expected = *r;
        expected.*c.field = c.storedOut;
        openPanel();
        EXPECT_EQ(shown(c.id), c.shownValue);
        show(c.id, c.changedTo);
        closePanel();
        EXPECT_EQ(std::memcmp(r, &expected, sizeof expected), 0);
        // The byte comparison reports just that something differs; this one prints the field's
        // actual and expected values.
        EXPECT_EQ(r->*c.field, c.storedOut);
    }
}

// A view with counts set to false is still stored on closing, as the rows of the test above show;
// it merely does not make IsChanged true. For the counted rows changedTo must differ from what the
// factory record shows, or no change would exist to detect.
TEST_F(PreviewWindowPanel, OnlyTheWindowsOwnViewsCountAsChanges) {
    struct ChangeCase {
        const char* id;
        long changedTo;
        bool counts;
    };
    const ChangeCase cases[] = {
        {"matc", 0, true},  {"mode", 2, true},  {"lowr", 0, true},   {"wabd", 0, true},  {"gteo", 0, true},
        {"sone", 1, true},  {"memo", 1, true},  {"days", 2, false},  {"desi", 1, false}, {"shfl", 1, false},
        {"prim", 3, false}, {"crwh", 2, false}, {"prdp", 72, false}, {"rota", 2, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto* panel = openPanel();
        EXPECT_FALSE(panel->IsChanged());
        show(c.id, c.changedTo);
        EXPECT_EQ(panel->IsChanged(), c.counts);
        panel->Revert();
        // For a counted row this proves that Revert put the view back, since IsChanged was true
        // just before.
        EXPECT_FALSE(panel->IsChanged());
        closePanel();
    }
}

TEST_F(PreviewWindowPanel, FileNamesAndRemoveFirstGovernTheirCompanions) {
    tPreviewPrefStruct* r = getMyPreviewPrefs();
    // Both fields start at 1 so that 'prom' opens enabled and checked, which lets the later steps
    // show it being cleared and dimmed.
    r->removeImagesFirst = 1;
    r->promptBeforeRemove = 1;
    openPanel();
    EXPECT_FALSE(view("hiex")->IsShown()); // no file names shown: no extension choice
    EXPECT_TRUE(view("prom")->IsViewEnabled());
    show("shfl", 1);
    // The visibility of 'hiex' follows the event, not the bare change of state, hence a hit after
    // each show.
    hit("shfl", mCheckBoxHit);
    EXPECT_TRUE(view("hiex")->IsShown());
    show("rmfl", 0);
    hit("rmfl", mCheckBoxHit);
    EXPECT_EQ(shown("prom"), 0);
    EXPECT_FALSE(view("prom")->IsViewEnabled());
    show("rmfl", 1);
    hit("rmfl", mCheckBoxHit);
    EXPECT_TRUE(view("prom")->IsViewEnabled());
    EXPECT_EQ(shown("prom"), 0); // turning it on again does not bring the question back
    show("rmfl", 0);
    hit("rmfl", mCheckBoxHit);
    closePanel();
    // Both fields were 1 when the panel opened; the zeros come from the views as they stood at
    // closing.
    EXPECT_EQ(r->promptBeforeRemove, 0);
    EXPECT_EQ(r->removeImagesFirst, 0);
    EXPECT_EQ(r->showFileNames, 1);
}

TEST_F(PreviewWindowPanel, TheDragAndDropModeOffersNoPackageMode) {
    getMyPreviewPrefs()->packageModeAtOpen = 2;
    openPanel();
    MenuHandle menu = dynamic_cast<TPopup*>(view("ptmd"))->GetMenu();
    ASSERT_NE(menu, nullptr);
    // The pop-up must use the very handle that GetMenuHandle returns, so that enabling or
    // disabling an item through either one is seen by both.
    EXPECT_EQ(menu, GetMenuHandle(kPackageModeMenu));
    show("mode", kDragAndDropMode);
    hit("mode", mPopupHit);
    // The record opened the pop-up at item 2. Choosing the drag-and-drop mode has to move it to
    // item 1 as well as disable item 2, or a disabled choice would stay selected and be stored.
    EXPECT_EQ(shown("ptmd"), 1);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
    show("mode", 4);
    hit("mode", mPopupHit);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
    // Leaving the mode makes item 2 available again but does not restore the earlier selection.
    EXPECT_EQ(shown("ptmd"), 1);
}

TEST_F(PreviewWindowPanel, TheSwatchTakesTheColourPickedOnOkOnly) {
    tPreviewPrefStruct* r = getMyPreviewPrefs();
    r->cropMarkColor[0] = 0x1111;
    openPanel();
    EXPECT_EQ(swatchColor(fPanel), CRGBColor_AC(0x1111, 0, 0));
    fPicker->cancel();
    hit("clor", mControlHit);
    EXPECT_EQ(r->cropMarkColor[0], 0x1111);
    fPicker->answer(CRGBColor_AC(0xFFFF, 0x8080, 0));
    hit("clor", mControlHit);
    // A cancelled picker counts as a request too, which makes two. This is an ASSERT because the
    // lines below index both entries.
    ASSERT_EQ(fPicker->requests().size(), 2u);
    EXPECT_EQ(fPicker->requests()[0].prompt, "Pick color");
    // The second picker still starts from 0x1111, which shows that the cancelled one left the
    // colour alone.
    EXPECT_EQ(CRGBColor_AC(fPicker->requests()[1].initial), CRGBColor_AC(0x1111, 0, 0));
    // The panel's own swatch stores the colour as soon as the picker is confirmed; the panel is
    // still open here. In the crop-mark window the colour waits for that window's OK.
    EXPECT_EQ(r->cropMarkColor[0], 0xFFFF);
    EXPECT_EQ(r->cropMarkColor[1], 0x8080);
    EXPECT_EQ(r->cropMarkColor[2], 0);
    EXPECT_EQ(swatchColor(fPanel), CRGBColor_AC(0xFFFF, 0x8080, 0));
    // Without a presenter of its own the picker is cancelled: nothing changes.
    SetColorPickerPresenter(nullptr);
    hit("clor", mControlHit);
    EXPECT_EQ(r->cropMarkColor[0], 0xFFFF);
}

TEST_F(PreviewWindowPanel, TheSwatchPaintsItsExtentInItsColour) {
    openPanel();
    auto* swatch = dynamic_cast<TColorControl*>(view("clor"));
    ASSERT_NE(swatch, nullptr);
    swatch->SetColor(CRGBColor_AC(0xFFFF, 0, 0));
    fWindow->DrawContents();
    // The pixel is read in window coordinates, so the swatch's local point (5, 5) is converted
    // first. It has to lie inside the swatch.
    const Point middle = swatch->LocalToWindow(CLongPoint_AC(5, 5)).ToPoint();
    // Alpha, red, green, blue in memory order.
    const auto* argb = reinterpret_cast<const UInt8*>(&qdtest::PixelAt(fWindow->GetOffscreen(), middle.h, middle.v));
    // Pure red must read FF, 00, 00 in bytes 1 to 3; byte 0, the alpha, is not checked.
    EXPECT_EQ(argb[1], 0xFF);
    EXPECT_EQ(argb[2], 0);
    EXPECT_EQ(argb[3], 0);
}

TEST_F(PreviewWindowPanel, TheCropMarkWindowStoresItsChoicesOnOk) {
    struct CropCase {
        SInt16 kind;           // in the record when the window opens
        const char* selected;  // the radio it shows, or "" for none
        const char* chosen;    // the radio turned on before OK, or "" for none
        IDType dismisser;      // OK or Cancel
        SInt16 storedKind;     // in the record afterwards
        bool ratioShownAtOpen; // 'clu2' with the ratio fields
    };
    // The rows tie the radios to stored kinds: 'off ' is 1, '8x10' is 2, '5x7 ' is 4 and 'othr' is
    // 6. Kinds 3 and 5 select no radio: 3 survives OK when nothing is chosen, while 5 becomes 4
    // once '5x7 ' is turned on. The last row makes a choice and cancels, so 2 stays.
    const CropCase cases[] = {
        {1, "off ", "8x10", ID("ok  "), 2, false}, {2, "8x10", "othr", ID("ok  "), 6, false},
        {4, "5x7 ", "", ID("ok  "), 4, false},     {6, "othr", "off ", ID("ok  "), 1, true},
        {3, "", "", ID("ok  "), 3, false}, // 10x8 has no radio of its own: it stays
        {5, "", "5x7 ", ID("ok  "), 4, false},     {2, "8x10", "5x7 ", ID("canc"), 2, false},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.chosen);
        tPreviewPrefStruct* r = getMyPreviewPrefs();
        setMyPreviewPrefToFactoryDefaults(r);
        r->cropMarkKind = c.kind;
        r->customCropWidth = 4.0;
        r->customCropHeight = 6.0;
        r->cropAnchor = 2;
        r->cropMarkColor[2] = 0x4000;
        const bool ok = c.dismisser == ID("ok  ");
        auto* panel = openPanel();
        fPicker->answer(CRGBColor_AC(0, 0xFFFF, 0));
        // Must be set up before the 'setc' click further down, because the window is posed and
        // dismissed within that click. The checks and edits in the callback run while it is up.
        whenPosed(
            [&](TWindow* w) {
                EXPECT_NE(dynamic_cast<TCroppingMarkWindow*>(w), nullptr);
                EXPECT_EQ(ChoiceOf(w, ID("prim")), *c.selected != 0 ? idOf(c.selected) : kNoIdentifier);
                EXPECT_EQ(w->FindSubView(ID("clu2"))->IsShown(), c.ratioShownAtOpen);
                EXPECT_EQ(swatchColor(w), CRGBColor_AC(0, 0, 0x4000));
                // In this window 'crwh' stands for cropAnchor, whereas the panel's own view of the
                // same identifier edits printCropAnchor.
                EXPECT_EQ(PopupItem(w, ID("crwh"), 0), 2);
                double width = 0;
                dynamic_cast<TFloatText*>(w->FindSubView(ID("rat1")))->GetValue(width);
                EXPECT_EQ(width, 4.0);
                if (*c.chosen != 0) {
                    const IDType radio = idOf(c.chosen);
                    SetChoice(w, ID("prim"), radio);
                    // Turning the radio on is not enough: the window shows or hides 'clu2' in
                    // answer to this event.
                    w->DoEvent(mRadioHit, w->FindSubView(radio), nullptr);
                    EXPECT_EQ(w->FindSubView(ID("clu2"))->IsShown(), radio == ID("othr"));
                }
                dynamic_cast<TFloatText*>(w->FindSubView(ID("rat2")))->SetValue(20000, false); // held at 9999.9
                SetPopupItem(w, ID("crwh"), 3);
                w->DoEvent(mControlHit, w->FindSubView(ID("clor")), nullptr);
                EXPECT_EQ(swatchColor(w), CRGBColor_AC(0, 0xFFFF, 0));
            },
            c.dismisser);
        panel->DoEvent(mButtonHit, view("setc"), nullptr);
        EXPECT_EQ(r->cropMarkKind, c.storedKind);
        EXPECT_EQ(double(r->customCropWidth), 4.0);
        // The height is stored on OK whichever radio is on, even while the ratio fields are
        // hidden: the first row picks '8x10' and still ends at 9999.9. Cancel leaves 6.0.
        EXPECT_EQ(double(r->customCropHeight), ok ? 9999.9 : 6.0);
        EXPECT_EQ(r->cropAnchor, ok ? 3 : 2);
        EXPECT_EQ(r->cropMarkColor[1], ok ? 0xFFFF : 0);
        // After OK the panel's swatch must take the new colour at once, without being reopened;
        // after Cancel it keeps the blue it opened with.
        EXPECT_EQ(swatchColor(fPanel), ok ? CRGBColor_AC(0, 0xFFFF, 0) : CRGBColor_AC(0, 0, 0x4000));
        closePanel();
        EXPECT_EQ(r->cropMarkKind, c.storedKind); // the panel leaves the crop marks alone
    }
}

TEST_F(PreviewWindowPanel, TheDragAndDropDialogStoresOnOkOnly) {
    // The record is reset in each round, so the OK round does not depend on what the Cancel round
    // left.
    for (IDType dismisser : {ID("canc"), ID("ok  ")}) {
        tPreviewPrefStruct* r = getMyPreviewPrefs();
        setMyPreviewPrefToFactoryDefaults(r);
        r->fillEmptyFramesFirst = 1;
        auto* panel = openPanel();
        whenPosed(
            [](TWindow* w) {
                EXPECT_EQ(CheckValue(w, ID("enps"), -1), 0);
                EXPECT_EQ(CheckValue(w, ID("femb"), -1), 1);
                // All three boxes are set to the opposite of their stored values, so each field
                // ends differently after OK than after Cancel.
                SetCheck(w, ID("enps"), 1);
                SetCheck(w, ID("femb"), 0);
                SetCheck(w, ID("clte"), 1);
            },
            dismisser);
        panel->DoEvent(mButtonHit, view("drdr"), nullptr);
        const bool ok = dismisser == ID("ok  ");
        EXPECT_EQ(r->dropViewFollowsList, ok ? 1 : 0);
        EXPECT_EQ(r->fillEmptyFramesFirst, ok ? 0 : 1);
        EXPECT_EQ(r->clearTemplateAfterPrint, ok ? 1 : 0);
        closePanel();
    }
}

TEST_F(PreviewWindowPanel, FactorySettingsAndTheLock) {
    tPreviewPrefStruct* r = getMyPreviewPrefs();
    // Mode 6 and thumbnail size 1 both differ from the factory values 1 and 2, so the checks below
    // prove that the open views are refreshed.
    r->defaultPreviewMode = 6;
    r->thumbnailSize = 1;
    auto* panel = openPanel();
    panel->SetFactorySettings();
    EXPECT_EQ(shown("mode"), 1);
    EXPECT_EQ(shown("thsi"), 2);
    EXPECT_EQ(shown("prdp"), 300);
    // The lock has to cover the swatch and the 'setc' and 'drdr' buttons as well, since these lead
    // to the picker and the two dialogs, which store settings of their own.
    panel->ViewsEnable(false);
    for (const char* id : {"lowr", "mode", "clor", "setc", "drdr", "crwh", "gteo"})
        EXPECT_FALSE(view(id)->IsViewEnabled()) << id;
    panel->ViewsEnable(true);
    EXPECT_TRUE(view("setc")->IsViewEnabled());
}

} // namespace previewpanel
