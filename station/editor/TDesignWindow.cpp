/*
 * Runs the layout editor's window and the scroller around its page. Two opening functions build
 * the window from a view description and give its layout view a size, a type and perhaps a file.
 * Closing asks the view to save, then shows the return window while gReloadingTemplate is set, and
 * that window's Show places the new node or rereads the template. In the scroller a change of
 * frame sets a new scroll limit and lays out the bars, while a dragged bar calls ScrollTo, which
 * writes the position back to both bars.
 */
#include "station/editor/TDesignWindow.h"

#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TTemplateView.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>

MA_DEFINE_CLASS(TDesignWindow)
MA_DEFINE_CLASS(TInfoScroller)

namespace {

bool gReloadingTemplate = false;

void SetReloadingTemplate(bool on) {
    gReloadingTemplate = on;
    GetEditorShellCalls().setReloadTemplate(on);
}

constexpr IDType kLayoutViewID = FOUR_CHAR_CODE("layo");
constexpr SInt16 kEditorMenuID = 10;
constexpr SInt16 kArrangeMenuID = 13;
constexpr SInt16 kLoadingProgressView = 9003;
constexpr unsigned long kTemplateLayout = FOUR_CHAR_CODE("tmpl");

struct ToolBalloon {
    IDType view;
    SInt16 index;
};
constexpr ToolBalloon kToolBalloons[] = {
    {FOUR_CHAR_CODE("zoom"), 1},  {FOUR_CHAR_CODE("mous"), 2},  {FOUR_CHAR_CODE("text"), 3},
    {FOUR_CHAR_CODE("imag"), 5},  {FOUR_CHAR_CODE("stmp"), 6},  {FOUR_CHAR_CODE("edtx"), 7},
    {FOUR_CHAR_CODE("node"), 8},  {FOUR_CHAR_CODE("fovl"), 9},  {FOUR_CHAR_CODE("bkco"), 10},
    {FOUR_CHAR_CODE("grou"), 11}, {FOUR_CHAR_CODE("dtbs"), 12}, {FOUR_CHAR_CODE("attr"), 13},
};

// The tool icons' colour icons; the other tools' icons come with the window's description.
struct ToolIcon {
    IDType view;
    SInt16 iconID;
};
constexpr ToolIcon kToolIcons[] = {
    {FOUR_CHAR_CODE("mous"), 1000}, {FOUR_CHAR_CODE("zoom"), 1001}, {FOUR_CHAR_CODE("stmp"), 1002},
    {FOUR_CHAR_CODE("imag"), 1003}, {FOUR_CHAR_CODE("text"), 1004}, {FOUR_CHAR_CODE("fovl"), 1005},
    {FOUR_CHAR_CODE("node"), 1006}, {FOUR_CHAR_CODE("edtx"), 1007}, {FOUR_CHAR_CODE("bkco"), 1008},
};

// Answers null both when the view server throws and when the description yields some other class
// of window; that window is deleted here, since the caller does not get to see it.
TDesignWindow* NewDesignWindow(SInt16 editorView) {
    try {
        TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(editorView, nullptr) : nullptr;
        if (auto* design = dynamic_cast<TDesignWindow*>(window))
            return design;
        delete window;
    } catch (const CException_AC&) {
    }
    return nullptr;
}

} // namespace

bool IsReloadingTemplate() {
    return gReloadingTemplate;
}

TDesignWindow::~TDesignWindow() {
    InvalidateHandles();
    // A window freed without its Close (the application ending with it open) still takes the editor's menus with
    // it when it is the last editor.
    bool otherEditor = false;
    if (gApplication != nullptr)
        for (TWindow* window : gApplication->GetWindows())
            otherEditor = otherEditor || (window != this && window->GetIdentifier() == kTemplateEditorID);
    if (!otherEditor) {
        DisposeMenu(GetMenuHandle(kEditorMenuID));
        DisposeMenu(GetMenuHandle(kArrangeMenuID));
        DisposeMenu(GetMenuHandle(kPredefinedLabelsMenu));
    }
}

TLayoutView* TDesignWindow::GetLayoutView() {
    return dynamic_cast<TLayoutView*>(FindSubView(kLayoutViewID));
}

void TDesignWindow::AddABehavior(IDType viewID, SInt16 stringList, SInt16 index) {
    TView* view = FindSubView(viewID);
    if (view == nullptr)
        return;
    Str255 text;
    text[0] = 0;
    GetIndString(text, stringList, index);
    view->SetHelpText(CStr255_AC(ConstStr255Param(text)));
}

// Clears the return window and the new file name, so a caller sets them after this has run, as
// OpenLayoutFileEditor does with the return window.
void TDesignWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    GetEditorShellCalls().showUtilitiesWindow(false);
    fNewFileName = CStr255_AC();
    for (const ToolBalloon& balloon : kToolBalloons)
        AddABehavior(balloon.view, kToolBalloonStrings, balloon.index);
    for (const ToolIcon& icon : kToolIcons)
        if (auto* button = dynamic_cast<TIconRadio*>(FindSubView(icon.view)))
            button->SetIconID(icon.iconID, false);
    fReturnWindow = CHandlerRef_AC<TWindow>();
    Rect screen{};
    if (GetMaxIntersectedDevice(screen) != nullptr) {
        const long top = screen.top + 20 + kTitleBarHeight;
        // Leaves 240 pixels free at the right: a screen 1024 wide starting at 0 gives a frame from
        // 1 to 784. The frame is at least 100 high even when the screen's bottom lies above top +
        // 100.
        SetFrame(CLongRect_AC(screen.left + 1, top, screen.right - 240, std::max<long>(screen.bottom, top + 100)),
                 false);
    }
}

void TDesignWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TLayoutView* view = GetLayoutView();
    auto* popup = dynamic_cast<TPopup*>(source);
    if (eventNumber == mPopupHit && popup != nullptr && view != nullptr) {
        const SInt16 item = popup->GetCurrentItem();
        switch (popup->GetIdentifier()) {
        case FOUR_CHAR_CODE("pocl"):
            if (item == 3)
                view->DoMenuCommand(cLayoutShowCoordinates);
            else if (item == 4)
                view->ShowLayoutInfo();
            else if (item == 5 && view->GetObjectListWindow() != nullptr) {
                TWindow* list = view->GetObjectListWindow();
                if (!list->IsOpen())
                    list->Open();
                list->Show(true, true);
            }
            break;
        case FOUR_CHAR_CODE("unit"):
        case FOUR_CHAR_CODE("unip"):
            // The three unit commands are consecutive from cLayoutUnitPixels: item 1 adds 0, item
            // 3 adds 2. The range check keeps other items from becoming unrelated commands.
            if (item >= 1 && item <= 3)
                view->DoMenuCommand(CommandNumber(cLayoutUnitPixels + item - 1));
            break;
        default:
            break;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TDesignWindow::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber == cLayoutCloseActiveWindow) {
        CloseByUser();
        return;
    }
    TWindow::DoMenuCommand(commandNumber);
}

void TDesignWindow::Show(bool state, bool redraw) {
    TWindow::Show(state, redraw);
    TLayoutView* view = GetLayoutView();
    if (view == nullptr)
        return;
    for (TWindow* floating : {view->GetCoordinatesWindow(), view->GetLayoutSizeWindow(),
                              view->GetObjectSettingsWindow(), view->GetObjectListWindow()})
        if (floating != nullptr && floating->IsOpen())
            floating->Show(state, redraw);
    // True only while another editor closes, between its two SetReloadingTemplate calls, and only
    // for templates. A non-empty name means that editor made an automatic node, which is placed
    // now; an empty one has the template read again, unless the layout is new and has no file to
    // read.
    if (state && gReloadingTemplate && view->GetLayoutType() == kTemplateLayout) {
        if (fNewFileName.Length() > 0) {
            if (auto* templateView = dynamic_cast<TTemplateView*>(view))
                templateView->PlaceAutoNode(fNewFileName);
        } else if (!view->IsNewFile()) {
            // ReadLayoutFile adds to the objects already there, so the old ones must go first or
            // the template would hold both sets.
            view->FreeAllObjects();
            view->ReadLayoutFile(view->GetFileSpec());
            // Adding the objects that were read marks the layout as changed, though nothing was
            // edited.
            view->SetChanged(false);
            view->ForceRedraw();
        }
    }
    // Runs on hiding as well as on showing; objects off the page are moved in, or deleted when
    // they are too large for it.
    view->ValidateLayoutObjectCoordinates();
}

// A cancelled menu still counts as a handled click and answers true; other errors answer false, so
// the caller can go on with the event.
bool TDesignWindow::HandlePathSelect(TToolboxEvent* event) {
    if (event == nullptr || !IsWindowPathSelectClick(GetMacWindow(), &event->GetEventRecord()))
        return false;
    SInt32 result = 0;
    const OSStatus status = WindowPathSelect(GetMacWindow(), nullptr, &result);
    if (status != noErr && status != userCanceledErr)
        return false;
    // The low 16 bits hold the chosen item: 0x00010003 is item 3. Item 1 is the file itself, which
    // needs no change to the file manager.
    if (status == noErr && result > 0 && (result & 0xFFFF) != 1)
        GetEditorShellCalls().bringFinderToFront();
    return true;
}

void TDesignWindow::Close() {
    TLayoutView* view = GetLayoutView();
    const bool autoNode = view != nullptr && view->IsAutoNode();
    // A local copy, because TWindow::Close below may free this window, and the steps after it
    // still have to know which window is returned to.
    const CHandlerRef_AC<TWindow> returnRef = fReturnWindow;
    const SInt16 result = view != nullptr ? view->SaveChanges(true, false) : SInt16(kSaveNothingToSave);
    // Passes the outcome to an editor it returns to: the file's name after an automatic node, else
    // an empty name. That window's Show below reads it, so it has to be set before then.
    if (auto* returnWindow = dynamic_cast<TDesignWindow*>(returnRef.Get()))
        returnWindow->SetNewFileName(
            autoNode && view != nullptr ? CStr255_AC(ConstStr255Param(view->GetFileSpec().name)) : CStr255_AC());
    // Failure leaves by an exception, and noErr keeps it silent; neither the hiding nor the
    // freeing below takes place.
    if (result == kSaveCancelled)
        Failure(noErr, 0, "the operator kept the layout editor open");
    // The window leaves the screen first and is freed only after its return window was shown: a preview window
    // reloads the edited template only while this editor is still among the windows.
    Show(false, true);
    TWindow* returnWindow = returnRef.Get();
    // Set just around the return window's Show, which tests the flag. A closing without a save or
    // an automatic node leaves it false, and the template is not reread.
    SetReloadingTemplate(result == kSaveSaved || autoNode);
    if (returnWindow != nullptr)
        returnWindow->Show(true, true);
    SetReloadingTemplate(false);
    TWindow::Close(); // the window may be gone from here on
    if (returnWindow == nullptr || returnWindow->GetIdentifier() != kTemplateEditorID) {
        // The next editor reads them from their resources again.
        DisposeMenu(GetMenuHandle(kEditorMenuID));
        DisposeMenu(GetMenuHandle(kArrangeMenuID));
        DisposeMenu(GetMenuHandle(kPredefinedLabelsMenu));
    }
    if (TWindow* backdrop = FindWindowWithIdentifier(FOUR_CHAR_CODE("bak2"))) {
        backdrop->SetFreeOnClosing(true);
        backdrop->Close();
    }
    // An editor opened without a return window is the last of its chain, so the utilities window
    // hidden in DoPostCreate comes back.
    if (!returnRef.WasSet())
        GetEditorShellCalls().showUtilitiesWindow(true);
}

namespace {

constexpr IDType kVerticalBarID = FOUR_CHAR_CODE("vscr");
constexpr IDType kHorizontalBarID = FOUR_CHAR_CODE("hscr");

// A scroll bar of the editor's scroller: the page follows the thumb while it is dragged.
class TInfoScrollBar : public TScrollBar {
public:
    TInfoScrollBar(TInfoScroller& scroller, bool vertical) : fScroller(&scroller), fVertical(vertical) {}
    void DoControlAction(SInt16 part) override {
        TScrollBar::DoControlAction(part);
        if (TInfoScroller* scroller = fScroller.Get()) {
            // Starts from the present translation so that the other axis keeps its place.
            CLongPoint_AC position = scroller->GetTranslation();
            (fVertical ? position.v : position.h) = GetValue();
            scroller->ScrollTo(position, true);
        }
    }

private:
    CHandlerRef_AC<TInfoScroller> fScroller;
    bool fVertical;
};

} // namespace

// The bars are sub-views of the scroller's super view, since they lie outside the scroller's own
// frame. Later calls find them again by identifier, so each is made once.
void TInfoScroller::AdjustScrollBars(bool redraw) {
    TView* holder = GetSuperView();
    if (holder == nullptr)
        return;
    const CLongPoint_AC at = GetLocation(), size = GetSize();
    const CLongPoint_AC limit = GetScrollLimit(), position = GetTranslation();
    struct Bar {
        IDType id;
        bool vertical;
        CLongRect_AC frame;
    };
    // Rectangles run left, top, right, bottom. A scroller at (0, 40) of 600 by 400 gets a vertical
    // bar at 600, 40, 616, 440 and a horizontal one at 120, 440, 600, 456.
    const Bar bars[] = {
        {kVerticalBarID, true, CLongRect_AC(at.h + size.h, at.v, at.h + size.h + kScrollBarWidth, at.v + size.v)},
        {kHorizontalBarID, false,
         CLongRect_AC(at.h + kInfoWidth, at.v + size.v, at.h + size.h, at.v + size.v + kScrollBarWidth)},
    };
    for (const Bar& bar : bars) {
        auto* scrollBar = dynamic_cast<TScrollBar*>(holder->FindSubView(bar.id));
        if (scrollBar == nullptr) {
            scrollBar = new TInfoScrollBar(*this, bar.vertical);
            scrollBar->SetIdentifier(bar.id);
            holder->AddSubView(scrollBar);
        }
        scrollBar->SetFrame(bar.frame, redraw);
        const long visible = bar.vertical ? size.v : size.h;
        // The larger step leaves one bar width of the old view in sight: 400 visible gives 384. It
        // does not fall below the small step.
        scrollBar->SetSteps(kScrollBarWidth, std::max<long>(kScrollBarWidth, visible - kScrollBarWidth));
        scrollBar->SetMinimum(0, redraw);
        scrollBar->SetMaximum(bar.vertical ? limit.v : limit.h, redraw);
        scrollBar->SetValue(bar.vertical ? position.v : position.h, redraw);
    }
    // The corner the horizontal bar leaves belongs to the window's information view.
    if (TView* info = holder->FindSubView(FOUR_CHAR_CODE("info")); info != nullptr && info != this)
        info->Locate(CLongPoint_AC(at.h, at.v + size.v), redraw);
}

// Reads the translation back instead of using the requested position, so the bars show where the
// base class really stopped. Both the bars and AdjustScrollLimit call this.
void TInfoScroller::ScrollTo(const CLongPoint_AC& position, bool redraw) {
    TScroller::ScrollTo(position, redraw);
    if (TView* holder = GetSuperView()) {
        const CLongPoint_AC now = GetTranslation();
        if (auto* bar = dynamic_cast<TScrollBar*>(holder->FindSubView(kVerticalBarID)))
            bar->SetValue(now.v, redraw);
        if (auto* bar = dynamic_cast<TScrollBar*>(holder->FindSubView(kHorizontalBarID)))
            bar->SetValue(now.h, redraw);
    }
}

void TInfoScroller::AdjustScrollLimit() {
    TView* view = FindSubView(kLayoutViewID);
    if (view == nullptr || view == this)
        return;
    const CLongPoint_AC content = view->GetSize(), visible = GetSize();
    // The limit is the part of the page that does not fit: 800 wide in a 600 wide scroller gives
    // 200, and a page that fits gives 0.
    SetScrollLimit(CLongPoint_AC(std::max<long>(0, content.h - visible.h), std::max<long>(0, content.v - visible.v)));
    // Scrolls to the present position again, so that a range that has shrunk takes effect on it.
    ScrollTo(GetTranslation(), true);
    AdjustScrollBars(true);
}

void TInfoScroller::SubViewChangedFrame(TView* subView, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame,
                                        bool invalidate) {
    TScroller::SubViewChangedFrame(subView, oldFrame, newFrame, invalidate);
    AdjustScrollLimit();
}

void TInfoScroller::SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) {
    TScroller::SuperViewChangedFrame(oldFrame, newFrame, invalidate);
    // The scroller fills the window below its bar of pop-ups, less the scroll bars.
    const CLongPoint_AC location = GetLocation();
    Resize(CLongPoint_AC(std::max<long>(0, newFrame.GetWidth() - location.h - kScrollBarWidth),
                         std::max<long>(0, newFrame.GetHeight() - location.v - kScrollBarWidth)),
           invalidate);
    AdjustScrollLimit();
}

void TInfoScroller::Draw(const CLongRect_AC& area) {
    const RGBColor grey{0xD000, 0xD000, 0xD000}, black{0, 0, 0};
    const CRect_AC rect = ViewToQD(area);
    RGBForeColor(&grey);
    PaintRect(&rect);
    RGBForeColor(&black);
}

void TInfoScroller::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (auto* view = dynamic_cast<TLayoutView*>(FindSubView(kLayoutViewID)))
        view->SelectAll(false);
    TScroller::DoMouseCommand(theMouse, event, hysteresis);
}

TDesignWindow* OpenNewLayoutEditor(unsigned long layoutType, SInt16 editorView, long width, long height,
                                   SInt16 resolution) {
    TDesignWindow* window = NewDesignWindow(editorView);
    if (window == nullptr)
        return nullptr;
    if (TLayoutView* view = window->GetLayoutView()) {
        // The size goes in before SetLayoutInfo, which shows it in the layout size window.
        view->SetViewSize(CLongPoint_AC(width, height));
        view->SetLayoutInfo(true, FSSpec{}, layoutType, resolution);
    }
    window->Open();
    if (TLayoutView* view = window->GetLayoutView())
        view->SetTarget();
    return window;
}

TDesignWindow* OpenLayoutFileEditor(unsigned long layoutType, SInt16 editorView, const FSSpec& file,
                                    TWindow* returnWindow) {
    TDesignWindow* window = NewDesignWindow(editorView);
    if (window == nullptr)
        return nullptr;
    window->SetWindowToShowOnReturn(returnWindow);
    TMyProgressIndicator* progress = getTMyProgressIndicator();
    if (progress != nullptr) {
        // 0xC9 is the ellipsis in the Mac Roman character set.
        progress->Start(1, kLoadingProgressView, CStr255_AC("Loading Layout File\xC9"), 0);
        progress->SetText1(CStr255_AC(ConstStr255Param(file.name)));
    }
    window->Open();
    TLayoutView* view = window->GetLayoutView();
    if (view != nullptr) {
        // Must precede the reading, which takes the layout type and resolution from the view. The
        // page size is not yet the file's, so the size window is filled again below.
        view->SetLayoutInfo(false, file, layoutType, view->GetResolution());
        view->ReadLayoutFile(file);
        // ReadLayoutFile stores the file's page size but leaves this call to its caller.
        view->RealSizeChanged();
    }
    if (progress != nullptr)
        progress->Stop();
    if (view != nullptr) {
        view->ShowLayoutInfo();
        view->SetTarget();
        if (gApplication != nullptr) {
            gApplication->PostCommand(new TPostViewMenuCommand(view, cLayoutFitZoom, 0));
            gApplication->PostCommand(new TPostViewMenuCommand(view, cLayoutReactivate, 0));
        }
    }
    return window;
}
