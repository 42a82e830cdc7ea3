#include "platform/macapp/Displays.h"

#include "platform/macapp/Presenter.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

struct DisplayRecord {
    GDevice device{};
    GDevice* master = &device;
};

struct DisplayList {
    std::mutex lock;
    bool read = false;
    std::vector<std::unique_ptr<DisplayRecord>> records;
    size_t mainIndex = 0;
};

DisplayList& List() {
    static DisplayList list;
    return list;
}

// The caller holds the lock.
void ReadIfNeeded(DisplayList& list) {
    if (list.read)
        return;
    list.read = true;
    list.records.clear();
    list.mainIndex = 0;
    for (const DisplayInfo& info : CurrentWindowPresenter()->GetDisplays()) {
        auto record = std::make_unique<DisplayRecord>();
        record->device.gdType = 2; // direct colour
        record->device.gdRect = info.bounds;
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

void RefreshDisplays() {
    DisplayList& list = List();
    std::lock_guard guard(list.lock);
    list.read = false;
    ReadIfNeeded(list);
}

Rect GetDisplayBounds(GDHandle device) {
    if (device == nullptr || *device == nullptr)
        return Rect{0, 0, 0, 0};
    return (*device)->gdRect;
}
