/*
 * Keeps the current window presenter and gives the base WindowPresenter its headless behaviour: it
 * draws nothing, has one fixed display and a clipboard in memory, yet still tracks menus and drags
 * from the mouse state. Tracking loops poll the button and call TrackingPause on each pass, which
 * shows what was drawn, lets the presenter feed input and waits a tick. Reading the button state
 * also reaches the presenter, through the feeder that PresenterState installs. The state is
 * created at its first use, and access to the current presenter goes through its lock.
 */
#include "platform/macapp/Presenter.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

#include <algorithm>
#include <mutex>

namespace {

void FeedFromPresenter();

struct PresenterState {
    // The Event Manager's button state follows the display: the presenter feeds its input before it is read.
    PresenterState() { input::SetInputFeeder(&FeedFromPresenter); }
    // Unhooked first, so that input read during shutdown does not reach a presenter state that is
    // gone.
    ~PresenterState() { input::SetInputFeeder(nullptr); }
    std::mutex lock;
    std::shared_ptr<WindowPresenter> headless = std::make_shared<WindowPresenter>();
    // Must stay declared after headless: members are initialised in order, and this one copies it.
    std::shared_ptr<WindowPresenter> current = headless;
};

PresenterState& State() {
    static PresenterState state;
    return state;
}

void FeedFromPresenter() {
    CurrentWindowPresenter()->PumpInput();
}

} // namespace

void WaitForRelease() {
    // The pause pumps input on each pass, which is what lets the release arrive.
    while (WaitMouseUp())
        TrackingPause();
}

void WindowPresenter::WindowChanged(TWindow&) {}
void WindowPresenter::WindowFreed(TWindow&) {}
void WindowPresenter::PresentWindow(TWindow&, const Rect&) {}
void WindowPresenter::PumpInput() {}
bool WindowPresenter::OpenFolder(const std::filesystem::path&) {
    return false;
}

UInt32 WindowPresenter::GetCaretBlinkTicks() {
    return kCaretBlinkTicks;
}

namespace {
// Belongs to the program, not to one presenter, so the text survives a change of presenter.
std::string gOwnClipboard; // UTF-8
}

std::string WindowPresenter::GetClipboardText() {
    // The Mac Roman calls convert and go through the UTF-8 pair, so the clipboard has a single
    // stored form.
    return UTF8ToMacRoman(GetClipboardUnicodeText());
}

void WindowPresenter::SetClipboardText(const std::string& macRoman) {
    SetClipboardUnicodeText(MacRomanToUTF8(macRoman));
}

std::string WindowPresenter::GetClipboardUnicodeText() {
    return gOwnClipboard;
}

void WindowPresenter::SetClipboardUnicodeText(const std::string& utf8) {
    gOwnClipboard = utf8;
}

void WindowPresenter::WaitForEvent(UInt32 ticks) {
    // EventAvail only looks, so the event that ends the wait is still queued for the caller.
    CurrentClock().sleepTicksUntil(ticks, [] { return EventAvail(everyEvent, nullptr) != 0; });
}

std::vector<DisplayInfo> WindowPresenter::GetDisplays() {
    // Rect runs top, left, bottom, right: the display is 1920 wide and 1080 high.
    return {DisplayInfo{Rect{0, 0, 1080, 1920}, true}};
}

// Shows nothing; the item is worked out from where the mouse is once the button has been released.
// Answers 0 for no choice.
SInt16 WindowPresenter::TrackPopUpMenu(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) {
    if (menu == nullptr)
        return 0;
    if (!Button()) {
        // A sticky menu: the choice is the next click.
        UInt32 waited = 0;
        // Limited by a count of pauses, so a menu nobody clicks ends by itself.
        while (!Button() && waited < kStickyMenuTicks) {
            TrackingPause();
            ++waited;
        }
        if (!Button())
            return 0;
    }
    WaitForRelease();
    Point mouse;
    GetMouse(&mouse);
    // popUpItem is the item that lies at topLeft, so the menu starts higher: for item 3, two item
    // heights above it.
    const long top = long(topLeft.v) - long(std::max<SInt16>(popUpItem, 1) - 1) * kPopUpItemHeight;
    const long width = std::max<long>(minWidth, kPopUpMinWidth);
    // Points above the menu must go here, because the division below rounds towards zero and would
    // make item 1 of a point just above the top.
    if (mouse.h < topLeft.h || mouse.h >= topLeft.h + width || mouse.v < top)
        return 0;
    const long item = (long(mouse.v) - top) / kPopUpItemHeight + 1;
    if (item < 1 || item > CountMenuItems(menu))
        return 0;
    const MenuItemInfo& info = menu->items[size_t(item - 1)];
    if (info.separator || !info.enabled || !menu->enabled)
        return 0;
    return SInt16(item);
}

std::shared_ptr<WindowPresenter> SetWindowPresenter(std::shared_ptr<WindowPresenter> presenter) {
    PresenterState& s = State();
    std::shared_ptr<WindowPresenter> previous;
    {
        std::lock_guard guard(s.lock);
        previous = s.current;
        // Null brings back the headless presenter, so there is always a current one.
        s.current = presenter != nullptr ? std::move(presenter) : s.headless;
    }
    // Another presenter may see other displays.
    RefreshDisplays();
    return previous;
}

std::shared_ptr<WindowPresenter> CurrentWindowPresenter() {
    PresenterState& s = State();
    std::lock_guard guard(s.lock);
    // The caller gets its own reference, which keeps the presenter alive through a call even if
    // another is set meanwhile.
    return s.current;
}

bool CancelKeyWaiting() {
    EventRecord event;
    // Takes key events off the queue up to the first Escape or command-period. Other keys met on
    // the way are dropped; those behind it stay queued.
    while (GetNextEvent(keyDownMask | autoKeyMask, &event)) {
        const char key = char(event.message & charCodeMask);
        if (key == 0x1B || (key == '.' && (event.modifiers & cmdKey) != 0))
            return true;
    }
    return false;
}

namespace {

TWindow* FrameworkWindowAt(Point global) {
    WindowRef ref = nullptr;
    const SInt16 part = FindWindow(global, &ref);
    // Only the content counts as a drop target, not the title bar.
    return part == inContent ? GetWindowObject(ref) : nullptr;
}

} // namespace

OSErr WindowPresenter::TrackDrag(OpaqueDragRef* drag) {
    CHandlerRef_AC<TWindow> over;
    bool cancelled = false;
    auto follow = [&](Point mouse) {
        dragstate::SetMouse(drag, mouse, UInt16(GetCurrentKeyModifiers()));
        TWindow* now = FrameworkWindowAt(mouse);
        // A change of window sends leave to the old one before enter to the new one, so at most
        // one window is being tracked at a time.
        if (now != over.Get()) {
            if (TWindow* left = over.Get())
                TrackDragInWindow(*left, drag, kDragTrackingLeaveWindow);
            over = now;
            if (now != nullptr)
                TrackDragInWindow(*now, drag, kDragTrackingEnterWindow);
        } else if (now != nullptr) {
            TrackDragInWindow(*now, drag, kDragTrackingInWindow);
        }
    };
    // A far corner of the coordinate range, so that the first position read counts as a move.
    Point previous{-32768, -32768};
    while (WaitMouseUp()) {
        TrackingPause();
        if (CancelKeyWaiting()) {
            cancelled = true;
            break;
        }
        Point mouse;
        GetMouse(&mouse);
        if (mouse.h != previous.h || mouse.v != previous.v)
            follow(mouse);
        previous = mouse;
    }
    Point mouse;
    GetMouse(&mouse);
    if (cancelled) {
        if (TWindow* left = over.Get())
            TrackDragInWindow(*left, drag, kDragTrackingLeaveWindow);
        // The release that ends the cancelled drag is no click.
        WaitForRelease();
        return userCanceledErr;
    }
    // The mouse may have moved since the last poll, or the button may have been up before the loop
    // began. This makes the target the window under the final position.
    follow(mouse);
    TWindow* target = over.Get();
    if (target == nullptr)
        return dragNotAcceptedErr;
    // The answer to one last tracking message decides whether the drop is delivered.
    const bool taken = TrackDragInWindow(*target, drag, kDragTrackingInWindow);
    const OSErr result = taken ? ReceiveDragInWindow(*target, drag) : OSErr(dragNotAcceptedErr);
    // Asked of over again after the drop instead of reusing target; if it holds no window by then,
    // no leave is sent.
    if (TWindow* left = over.Get())
        TrackDragInWindow(*left, drag, kDragTrackingLeaveWindow);
    return result;
}

void TrackingPause() {
    // What tracking drew (a pressed button, a dragged outline) reaches the screen now, not at the next update.
    PresentDrawnAreas();
    CurrentWindowPresenter()->PumpInput();
    // One tick per pass keeps the polling loops from taking the whole processor.
    Delay(1, nullptr);
}

long WindowPresenter::TrackPopUpChoice(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth) {
    const SInt16 item = TrackPopUpMenu(menu, topLeft, popUpItem, minWidth);
    if (item == 0 || menu == nullptr)
        return 0;
    // Menu 128, item 2 answers 0x00800002, the same packing as WindowPathSelect uses.
    return (long(menu->menuID) << 16) | UInt16(item);
}

long PopUpMenuSelect(MenuHandle menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
    return CurrentWindowPresenter()->TrackPopUpChoice(menu, Point{top, left}, popUpItem, 0);
}
