#include "station/printing/RemovableVolumes.h"

#include "platform/notices/DesktopNotices.h"

#include <sys/stat.h>

bool setPermission(const char* path, unsigned long mode) {
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0)
        return false;
    // The file-type bits are not the caller's to change; chmod leaves them as they are.
    return ::chmod(path, mode_t(mode & 0777)) == 0;
}

bool SafeToRemoveFlashCard() {
    notices::Notice notice;
    notice.application = "Nelv-X";
    notice.title = "Alert";
    notice.text = "Safe to remove Flash Card\xE2\x80\xA6";
    notice.name = "New Tweet";
    notice.priority = 1;
    notice.sticky = true;
    return notices::PostNotice(notice);
}
