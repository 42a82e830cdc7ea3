// The notification centre: a list of observers in registration order, copied under the lock for each post so
// that handlers run without it and may post, register or remove in turn.
#include "platform/cocoa/NSNotificationCenter.h"

#include <algorithm>
#include <memory>

namespace cocoa {

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static NSNotificationCenter center;
    return center;
}

NSNotificationCenter::ObserverToken NSNotificationCenter::addObserver(const std::string& name, Handler handler,
                                                                      const void* sender) {
    std::lock_guard lock(fLock);
    ObserverToken token = fNextToken++;
    fObservers.push_back({token, name, sender, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NSNotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(fLock);
    std::erase_if(fObservers, [token](const Observer& o) { return o.token == token; });
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(fLock);
        for (const Observer& o : fObservers)
            if ((o.name.empty() || o.name == notification.name) && (!o.sender || o.sender == notification.object))
                handlers.push_back(o.handler);
    }
    for (const auto& handler : handlers)
        (*handler)(notification);
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* object,
                                                std::optional<PlistDictionary> userInfo) {
    postNotification(NSNotification{name, object, std::move(userInfo)});
}

} // namespace cocoa
