// The default notification centre: named notifications delivered synchronously on the posting thread, to the
// observers of that name (or of every name) in the order in which they registered. The uploader's steps talk
// through it and rely on that order, so registration order is kept exactly.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cocoa {

struct NSNotification {
    std::string name;
    const void* object = nullptr;
    // The user info; nothing when the poster gave none.
    std::optional<PlistDictionary> userInfo;
};

class NSNotificationCenter {
public:
    using Handler = std::function<void(const NSNotification&)>;
    using ObserverToken = unsigned long;

    static NSNotificationCenter& defaultCenter();

    // Registers a handler for one name (an empty name: every notification), from any sender when `sender` is
    // null. The token removes it again.
    ObserverToken addObserver(const std::string& name, Handler handler, const void* sender = nullptr);
    void removeObserver(ObserverToken token);

    // Runs each matching handler on the calling thread, in registration order, and returns after the last. A
    // handler may post further notifications (they nest) or register and remove observers; the set of handlers
    // of one post is the one registered when the post began.
    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, const void* object,
                              std::optional<PlistDictionary> userInfo = std::nullopt);

private:
    struct Observer {
        ObserverToken token;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    std::mutex fLock;
    std::vector<Observer> fObservers;
    ObserverToken fNextToken = 1;
};

} // namespace cocoa
