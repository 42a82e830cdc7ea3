/*
 * Keeps each link as a pair of plain pointers, one in the source's fDependents and one in the
 * dependent's fSources, and changes both together. Neither list owns its objects; the destructor
 * uses them to find and erase the pointers others hold to it.
 */
#include "platform/macapp/MDependable_AC.h"

#include <algorithm>

namespace {

void removeItem(std::vector<MDependable_AC*>& list, const MDependable_AC* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

bool contains(const std::vector<MDependable_AC*>& list, const MDependable_AC* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

MDependable_AC::~MDependable_AC() {
    *fAlive = false;
    // Both steps edit only other objects' lists while walking this one's, which holds because
    // AddDependent refuses a link to itself.
    RemoveAllDependents();
    for (MDependable_AC* source : fSources)
        removeItem(source->fDependents, this);
}

void MDependable_AC::AddDependent(MDependable_AC* dependent) {
    if (dependent == nullptr || dependent == this || contains(fDependents, dependent))
        return;
    fDependents.push_back(dependent);
    dependent->fSources.push_back(this);
}

void MDependable_AC::RemoveDependent(MDependable_AC* dependent) {
    if (dependent == nullptr || !contains(fDependents, dependent))
        return;
    removeItem(fDependents, dependent);
    removeItem(dependent->fSources, this);
}

void MDependable_AC::RemoveAllDependents() {
    for (MDependable_AC* dependent : fDependents)
        removeItem(dependent->fSources, this);
    fDependents.clear();
}

bool MDependable_AC::HasDependent(const MDependable_AC* dependent) const {
    return contains(fDependents, dependent);
}

void MDependable_AC::Changed(long change, void* object) {
    // Walking a copy lets DoUpdate change the list: with A, B, C, if A removes B and adds D, then
    // C is still called and D waits for the next Changed.
    const std::vector<MDependable_AC*> snapshot = fDependents;
    const std::shared_ptr<bool> alive = fAlive;
    for (MDependable_AC* dependent : snapshot) {
        // One that left during an earlier call (or was freed) is not called.
        if (!*alive)
            return;
        if (contains(fDependents, dependent))
            dependent->DoUpdate(change, this, object, nullptr);
    }
}

void MDependable_AC::DoUpdate(long, MDependable_AC*, void*, CDependencySpace_AC*) {}
