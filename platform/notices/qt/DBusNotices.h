// The desktop's notification service on the session bus, through Qt's D-Bus module (linked privately; the header
// names no Qt type).
#pragma once

#include "platform/notices/DesktopNotices.h"

namespace notices {

// The service on the session bus that DBUS_SESSION_BUS_ADDRESS names, asked anew at each notice (a connection of its
// own) and waited for at most `timeoutMs`.
class DBusNoticePresenter final : public NoticePresenter {
public:
    explicit DBusNoticePresenter(int timeoutMs = 2000) : fTimeoutMs(timeoutMs) {}
    bool post(const Notice& notice) override;

private:
    int fTimeoutMs;
};

// Installs the service's presenter for the program.
void InstallDBusNotices();

} // namespace notices
