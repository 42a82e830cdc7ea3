// Dependencies: an object tells the objects that depend on it that it changed (Changed), and each dependent's
// DoUpdate hears the change code and the object the change is about. The link is kept on both sides, so an object
// that is freed leaves every list it is on: a dependent that closes before its source is never called again, and a
// source that goes first leaves its dependents nothing to call. A dependent may add or remove dependents, or free
// itself, inside DoUpdate.
#pragma once

#include <memory>
#include <vector>

class CDependencySpace_AC;

class MDependable_AC {
public:
    MDependable_AC() = default;
    // A copy depends on nothing and has no dependents.
    MDependable_AC(const MDependable_AC&) : MDependable_AC() {}
    MDependable_AC& operator=(const MDependable_AC&) { return *this; }
    virtual ~MDependable_AC();

    // Adding one twice keeps one link; an object cannot depend on itself.
    void AddDependent(MDependable_AC* dependent);
    void RemoveDependent(MDependable_AC* dependent);
    void RemoveAllDependents();
    bool HasDependent(const MDependable_AC* dependent) const;
    long CountDependents() const { return long(fDependents.size()); }

    // Calls DoUpdate(change, this, object, null) of every dependent, in the order they were added.
    virtual void Changed(long change, void* object);
    // What a dependent does when something it depends on changed; the base does nothing with any code.
    virtual void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space);

private:
    std::vector<MDependable_AC*> fDependents;
    std::vector<MDependable_AC*> fSources;
    // Released when the object is freed, so a Changed that frees its own source stops.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
