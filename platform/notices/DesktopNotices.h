// Notices to the person at the machine through the desktop's notification service (org.freedesktop.Notifications
// on the session bus, through Qt's D-Bus module, qt/): a title, a text, the program's name and the kind of notice.
// Nothing is loaded into the program for it and no settings window of the service is opened. Until a program
// installs the service's presenter (InstallDBusNotices) a notice is not taken; tests install one of their own.
#pragma once

#include <memory>
#include <string>

namespace notices {

struct Notice {
    std::string application; // the program that posts it
    std::string title;
    std::string text;
    std::string name;    // the kind of notice, for the service's settings ("x-nelv-notice" hint)
    int priority = 0;    // -2 very low … 2 emergency
    bool sticky = false; // stays until the person dismisses it
};

class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;
    // True when the notice was taken.
    virtual bool post(const Notice& notice) = 0;
};

// Installs the presenter (null: none, notices are not taken); returns the one it replaced.
std::shared_ptr<NoticePresenter> SetNoticePresenter(std::shared_ptr<NoticePresenter> presenter);

// Posts the notice; false when no notification service took it (none runs, no session bus), which is not shown.
bool PostNotice(const Notice& notice);

} // namespace notices
