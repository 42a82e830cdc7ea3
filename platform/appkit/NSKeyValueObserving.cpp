/*
 * Reads and writes properties by key and tells observers the old and new value of a change. The
 * setters made here wrap each write in willChangeValueForKey, which stores the old value, and
 * didChangeValueForKey, which pairs it with the new one and calls the observers. fLock guards the
 * observers, properties and stored old values, and is released before accessors or observers run,
 * so these may call back in. The defaults controller treats keys under "values." the same way,
 * with the user defaults as the store.
 */
#include "platform/appkit/NSKeyValueObserving.h"

#include "platform/cocoa/NSUserDefaults.h"

#include <algorithm>
#include <cstdlib>

namespace cocoa {

namespace {

const std::string kValuesPrefix = "values.";

} // namespace

NSKeyValueObserving::ObserverToken NSKeyValueObserving::addObserver(const std::string& keyPath, Observer observer) {
    std::lock_guard lock(fLock);
    const ObserverToken token = fNextToken++;
    // Held by a shared pointer so that didChangeValueForKey can copy it cheaply and keep it alive
    // while calling it unlocked.
    fObservers.push_back(Registered{token, keyPath, std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NSKeyValueObserving::removeObserver(ObserverToken token) {
    std::lock_guard lock(fLock);
    // A notification on another thread that has already gathered its observers still calls the
    // removed one, so what the observer refers to must last until that call is over.
    std::erase_if(fObservers, [token](const Registered& r) { return r.token == token; });
}

void NSKeyValueObserving::willChangeValueForKey(const std::string& key) {
    // Read before the lock is taken, as valueForKey locks fLock itself and may run a getter.
    std::optional<PlistValue> old = valueForKey(key);
    std::lock_guard lock(fLock);
    // Old values are stacked for each key so that changes can nest: after two calls that stored 1
    // and then 2, the first didChangeValueForKey reports 2 and the second reports 1.
    fPendingOld[key].push_back(std::move(old));
}

void NSKeyValueObserving::didChangeValueForKey(const std::string& key) {
    NSKeyValueChange change;
    std::vector<std::shared_ptr<Observer>> told;
    {
        std::lock_guard lock(fLock);
        auto pending = fPendingOld.find(key);
        // With no stored value, as when no willChangeValueForKey came first, the observers are
        // still told but oldValue stays as it was constructed.
        if (pending != fPendingOld.end() && !pending->second.empty()) {
            change.oldValue = std::move(pending->second.back());
            pending->second.pop_back();
            if (pending->second.empty())
                fPendingOld.erase(pending);
        }
        for (const Registered& r : fObservers)
            if (r.keyPath == key)
                told.push_back(r.observer);
    }
    // Read once, after the lock is released, so the observers of this change are all given the
    // same new value.
    change.newValue = valueForKey(key);
    for (const std::shared_ptr<Observer>& observer : told)
        (*observer)(key, change);
}

std::optional<PlistValue> NSKeyValueObserving::valueForKey(const std::string& key) const {
    Getter getter;
    {
        std::lock_guard lock(fLock);
        auto found = fProperties.find(key);
        if (found == fProperties.end())
            return std::nullopt;
        // The getter is copied so that it can run without the lock, even if the property is
        // exposed anew meanwhile.
        getter = found->second.getter;
    }
    return getter ? getter() : std::nullopt;
}

bool NSKeyValueObserving::setValueForKey(const PlistValue& value, const std::string& key) {
    Setter setter;
    {
        std::lock_guard lock(fLock);
        auto found = fProperties.find(key);
        // A property without a setter is read-only; it answers false just like an unknown key.
        if (found == fProperties.end() || !found->second.setter)
            return false;
        setter = found->second.setter;
    }
    setter(value);
    // True means that a setter ran, not that it accepted the value: the ones made below leave the
    // member alone for a type they cannot convert.
    return true;
}

bool NSKeyValueObserving::isWritableKey(const std::string& key) const {
    std::lock_guard lock(fLock);
    auto found = fProperties.find(key);
    return found != fProperties.end() && found->second.setter;
}

void NSKeyValueObserving::exposeProperty(const std::string& key, Getter getter, Setter setter) {
    std::lock_guard lock(fLock);
    // Exposing a key again replaces its earlier accessors.
    fProperties[key] = Accessors{std::move(getter), std::move(setter)};
}

// The accessors keep the raw pointer, so the member must live as long as the property is exposed;
// the same goes for the overloads below. An integer is stored as its digits, 5 as "5". Another
// type changes nothing, yet observers are still told.
void NSKeyValueObserving::exposeProperty(const std::string& key, std::string* member) {
    exposeProperty(
        key, [member]() -> std::optional<PlistValue> { return PlistValue(*member); },
        [this, key, member](const PlistValue& value) {
            willChangeValueForKey(key);
            if (value.isString())
                *member = value.string();
            else if (value.isInteger())
                *member = std::to_string(value.integer());
            didChangeValueForKey(key);
        });
}

void NSKeyValueObserving::exposeProperty(const std::string& key, int* member) {
    exposeProperty(
        key, [member]() -> std::optional<PlistValue> { return PlistValue(*member); },
        [this, key, member](const PlistValue& value) {
            willChangeValueForKey(key);
            // A real loses its fraction, so 2.9 gives 2, and true gives 1. Text is read up to the
            // first character that is not part of a number: "12abc" gives 12 and "abc" gives 0.
            if (value.isInteger() || value.isReal())
                *member = value.isInteger() ? int(value.integer()) : int(value.real());
            else if (value.isBoolean())
                *member = value.boolean() ? 1 : 0;
            else if (value.isString())
                *member = std::atoi(value.string().c_str());
            didChangeValueForKey(key);
        });
}

void NSKeyValueObserving::exposeProperty(const std::string& key, bool* member) {
    exposeProperty(
        key, [member]() -> std::optional<PlistValue> { return PlistValue(*member); },
        [this, key, member](const PlistValue& value) {
            willChangeValueForKey(key);
            // Text is not converted here, unlike for numbers: the string "1" leaves the member as
            // it was.
            if (value.isBoolean())
                *member = value.boolean();
            else if (value.isInteger())
                *member = value.integer() != 0;
            didChangeValueForKey(key);
        });
}

void NSKeyValueObserving::exposeProperty(const std::string& key, double* member) {
    exposeProperty(
        key, [member]() -> std::optional<PlistValue> { return PlistValue(*member); },
        [this, key, member](const PlistValue& value) {
            willChangeValueForKey(key);
            // Text goes through atof, so "2.5" gives 2.5 where the locale's decimal sign is a
            // point, and text without a number gives 0. A boolean leaves the member as it was.
            if (value.isInteger() || value.isReal())
                *member = value.real();
            else if (value.isString())
                *member = std::atof(value.string().c_str());
            didChangeValueForKey(key);
        });
}

NSUserDefaultsController& NSUserDefaultsController::sharedUserDefaultsController() {
    static auto* controller = new NSUserDefaultsController; // never destroyed: observers may outlive main
    return *controller;
}

std::optional<PlistValue> NSUserDefaultsController::valueForKey(const std::string& keyPath) const {
    if (!keyPath.starts_with(kValuesPrefix))
        return NSKeyValueObserving::valueForKey(keyPath);
    // The defaults store keys without the prefix: "values.copies" is looked up as "copies".
    return NSUserDefaults::standardUserDefaults().objectForKey(keyPath.substr(kValuesPrefix.size()));
}

bool NSUserDefaultsController::setValueForKey(const PlistValue& value, const std::string& keyPath) {
    if (!keyPath.starts_with(kValuesPrefix))
        return NSKeyValueObserving::setValueForKey(value, keyPath);
    // Observers are matched by their whole key path, so the prefix stays on in both notifications
    // and is cut off just for the store.
    willChangeValueForKey(keyPath);
    NSUserDefaults::standardUserDefaults().setObject(value, keyPath.substr(kValuesPrefix.size()));
    didChangeValueForKey(keyPath);
    return true;
}

void NSUserDefaultsController::noteValueChanged(const std::string& key) {
    // For a default that has already been changed elsewhere: the new value is read from the store,
    // and no old value is recorded here.
    didChangeValueForKey(kValuesPrefix + key);
}

void NSUserDefaultsController::setInitialValues(const PlistDictionary& values) {
    // Just remembered; nothing reaches the defaults until revertToInitialValues runs.
    fInitialValues = values;
}

void NSUserDefaultsController::revertToInitialValues() {
    for (const auto& [key, value] : fInitialValues)
        setValueForKey(value, kValuesPrefix + key);
}

} // namespace cocoa
