// Key-value coding and observing, as far as the controllers' bound and observed properties go. An observable
// object exposes its properties by key (a getter, and a setter for the ones controls may write); a setter
// announces its change with willChangeValueForKey / didChangeValueForKey, and each didChange tells the observers
// of that key the old value (read at willChange) and the new one. Keys are opaque: a controller may expose key
// paths such as "values.prefDoCheckOrders" as single keys.
//
// Observers run on the thread that calls didChangeValueForKey, in the order they were added; an observer may add
// and remove observers (the set told is the one of the moment the change ended).
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cocoa {

struct NSKeyValueChange {
    std::optional<PlistValue> oldValue; // nothing when the key had no value
    std::optional<PlistValue> newValue;
};

class NSKeyValueObserving {
public:
    using Observer = std::function<void(const std::string& keyPath, const NSKeyValueChange& change)>;
    using ObserverToken = unsigned long;

    NSKeyValueObserving() = default;
    virtual ~NSKeyValueObserving() = default;
    NSKeyValueObserving(const NSKeyValueObserving&) = delete;
    NSKeyValueObserving& operator=(const NSKeyValueObserving&) = delete;

    // Observing
    ObserverToken addObserver(const std::string& keyPath, Observer observer);
    void removeObserver(ObserverToken token);
    void willChangeValueForKey(const std::string& key);
    void didChangeValueForKey(const std::string& key);

    // Coding: the value of an exposed key (nothing for a key not exposed), and the write through its setter
    // (false, nothing changed, for a key not exposed or without a setter).
    virtual std::optional<PlistValue> valueForKey(const std::string& key) const;
    virtual bool setValueForKey(const PlistValue& value, const std::string& key);
    bool isWritableKey(const std::string& key) const;

protected:
    using Getter = std::function<std::optional<PlistValue>()>;
    using Setter = std::function<void(const PlistValue&)>;
    // A property by its accessors; the setter announces its own change.
    void exposeProperty(const std::string& key, Getter getter, Setter setter = {});
    // A property kept in a member of the object; writes through setValueForKey announce the change. The member
    // must live as long as the object.
    void exposeProperty(const std::string& key, std::string* member);
    void exposeProperty(const std::string& key, int* member);
    void exposeProperty(const std::string& key, bool* member);
    void exposeProperty(const std::string& key, double* member);

private:
    struct Accessors {
        Getter getter;
        Setter setter;
    };
    struct Registered {
        ObserverToken token;
        std::string keyPath;
        std::shared_ptr<Observer> observer;
    };

    mutable std::mutex fLock;
    std::map<std::string, Accessors> fProperties;
    std::vector<Registered> fObservers;
    std::map<std::string, std::vector<std::optional<PlistValue>>> fPendingOld; // one per open willChange
    ObserverToken fNextToken = 1;
};

// The shared user-defaults controller that settings panels bind to: the key path "values.<key>" is the standard
// user defaults' value under <key>; a write stores it at once and tells the observers of "values.<key>".
class NSUserDefaultsController final : public NSKeyValueObserving {
public:
    static NSUserDefaultsController& sharedUserDefaultsController();

    std::optional<PlistValue> valueForKey(const std::string& keyPath) const override;
    bool setValueForKey(const PlistValue& value, const std::string& keyPath) override;
    // Tells the observers of "values.<key>" that the defaults changed under them (a write made elsewhere).
    void noteValueChanged(const std::string& key);

    // The values the panel's controls return to on a revert (initialValues), and the revert itself.
    void setInitialValues(const PlistDictionary& values);
    void revertToInitialValues();

private:
    PlistDictionary fInitialValues;
};

} // namespace cocoa
