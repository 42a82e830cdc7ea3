/*
 * Keeps a cached list of the displays the presenter reports and hands out handles into it. The
 * list is filled on first use, and a refresh reads it again, moves windows left without a display
 * and then runs the registered handlers. One mutex guards the list and the handler table, and it
 * is released before windows move or handlers run, so these may call back in. Records are never
 * freed on a refresh, only set aside, which keeps old handles readable.
 */
#include "platform/macapp/Displays.h"

#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

#include <algorithm>
#include <map>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// A GDHandle is the address of master, which points at device in the same record. A record must
// therefore stay where it was created, which is why the lists hold it through unique_ptr.
struct DisplayRecord {
    GDevice device{};
    GDevice* master = &device;
};

struct DisplayList {
    std::mutex lock;
    bool read = false;
    std::vector<std::unique_ptr<DisplayRecord>> records;
    // Records of earlier lists, kept so that a handle a caller still holds never dangles.
    std::vector<std::unique_ptr<DisplayRecord>> retired;
    // Index into records; it stays 0, the first display, when the presenter marks none as main.
    size_t mainIndex = 0;
    // Ordered by token, and tokens only grow, so walking the map gives the order in which handlers
    // were added.
    std::map<long, DisplayChangeHandler> handlers;
    long nextToken = 1;
};

DisplayList& List() {
    static DisplayList list;
    return list;
}

// The caller holds the lock.
void ReadIfNeeded(DisplayList& list) {
    if (list.read)
        return;
    // An empty answer from the presenter counts as read too, and is not asked for again before the
    // next refresh.
    list.read = true;
    for (auto& record : list.records)
        list.retired.push_back(std::move(record));
    list.records.clear();
    list.mainIndex = 0;
    // The presenter is asked with the lock held, and std::mutex is not recursive, so GetDisplays
    // must not call back into a function here that takes the lock.
    for (const DisplayInfo& info : CurrentWindowPresenter()->GetDisplays()) {
        auto record = std::make_unique<DisplayRecord>();
        record->device.gdType = 2; // direct colour
        record->device.gdRect = info.bounds;
        // Taken before the push, so the size is the index this record is about to get.
        if (info.isMain)
            list.mainIndex = list.records.size();
        list.records.push_back(std::move(record));
    }
}

} // namespace

GDHandle GetDeviceList() {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    ReadIfNeeded(list);
    return list.records.empty() ? nullptr : &list.records.front()->master;
}

GDHandle GetNextDevice(GDHandle device) {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    ReadIfNeeded(list);
    // Writing i + 1 < size instead of i < size - 1 avoids unsigned wrap-around on an empty list.
    for (size_t i = 0; i + 1 < list.records.size(); ++i)
        if (&list.records[i]->master == device)
            return &list.records[i + 1]->master;
    return nullptr;
}

GDHandle GetMainScreenDevice() {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    ReadIfNeeded(list);
    return list.records.empty() ? nullptr : &list.records[list.mainIndex]->master;
}

namespace {

// The shared area in pixels. Displays that only touch along an edge have width or height 0 and do
// not overlap.
long Overlap(const Rect& a, const Rect& b) {
    const long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

Rect BoundsOf(const CLongRect_AC& r) {
    return Rect{SInt16(r.top), SInt16(r.left), SInt16(r.bottom), SInt16(r.right)};
}

// The display of `displays` that shows most of the rectangle; null when none shows any of it.
const Rect* MostOf(const std::vector<Rect>& displays, const Rect& r) {
    const Rect* best = nullptr;
    long most = 0;
    for (const Rect& d : displays)
        if (const long o = Overlap(d, r); o > most) {
            most = o;
            best = &d;
        }
    return best;
}

void MoveWindowsToMainDisplay(const std::vector<Rect>& before, const std::vector<Rect>& now, const Rect& main) {
    if (gApplication == nullptr)
        return;
    // The list may change while windows move (a window that hears its frame may open or close another).
    const std::vector<TWindow*> windows = gApplication->GetWindows();
    for (TWindow* window : windows) {
        // Looks the pointer up in the current list before using it, since moving an earlier window
        // may have closed this one.
        const std::vector<TWindow*>& current = gApplication->GetWindows();
        if (std::find(current.begin(), current.end(), window) == current.end())
            continue;
        const Rect structure = BoundsOf(window->GetStructureBounds());
        // A window of which any part still shows on a display is left alone.
        if (MostOf(now, structure) != nullptr)
            continue;
        const CLongRect_AC content = window->GetContentBounds();
        const Rect* old = MostOf(before, structure);
        if (old != nullptr && SameRect(BoundsOf(content), *old)) {
            window->SetFrame(CLongRect_AC(main.left, main.top, main.right, main.bottom), true);
            continue;
        }
        // The same place relative to the display's top-left, pulled inside the main display.
        const long titleBar = content.top - window->GetStructureBounds().top;
        // With the old display at left 1440 and the content at 1540, the window lands 100 pixels
        // from the main display's left edge. Without an old display it goes to the top-left
        // corner.
        long left = main.left + (old != nullptr ? content.left - old->left : 0);
        long top = main.top + (old != nullptr ? content.top - old->top : titleBar);
        // The lower limit is applied last, so a window larger than the display keeps its left edge
        // visible. On a display from 0 to 1440, a window 600 wide at 1000 is pulled back to 840.
        left = std::max<long>(main.left, std::min<long>(left, main.right - content.GetWidth()));
        top = std::max<long>(main.top + titleBar, std::min<long>(top, main.bottom - content.GetHeight()));
        window->Locate(CLongPoint_AC(left, top), true);
    }
}

} // namespace

void RefreshDisplays() {
    DisplayList& list = List();
    std::vector<Rect> before, now;
    Rect main{0, 0, 0, 0};
    std::vector<DisplayChangeHandler> handlers;
    {
        std::lock_guard guard(list.lock);
        const bool wasRead = list.read;
        for (const auto& record : list.records)
            before.push_back(record->device.gdRect);
        // Makes ReadIfNeeded retire the present records and ask the presenter again.
        list.read = false;
        ReadIfNeeded(list);
        if (!wasRead)
            before.clear();
        for (const auto& record : list.records)
            now.push_back(record->device.gdRect);
        if (!list.records.empty())
            main = list.records[list.mainIndex]->device.gdRect;
        // Copied so that handlers run without the lock and may add or remove handlers. One removed
        // during this round still runs from the copy.
        for (const auto& [token, handler] : list.handlers)
            handlers.push_back(handler);
    }
    // With no display at all there is nowhere to move windows to; the handlers still run.
    if (!now.empty())
        MoveWindowsToMainDisplay(before, now, main);
    for (const DisplayChangeHandler& handler : handlers)
        if (handler)
            handler();
}

long AddDisplayChangeHandler(DisplayChangeHandler handler) {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    // Tokens start at 1 and are not reused, so 0 never names a handler.
    const long token = list.nextToken++;
    list.handlers.emplace(token, std::move(handler));
    return token;
}

void RemoveDisplayChangeHandler(long token) {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    // A token that is not registered, or was already removed, changes nothing.
    list.handlers.erase(token);
}

Rect GetDisplayBounds(GDHandle device) {
    // Needs no lock: a record's bounds are not changed once it is in the list, and retired records
    // stay allocated.
    if (device == nullptr || *device == nullptr)
        return Rect{0, 0, 0, 0};
    return (*device)->gdRect;
}
