/*
 * Keeps one process-wide presenter behind a mutex and hands it each notice. The pointer is copied
 * under the lock and post runs after its release, so a slow presenter does not hold up a
 * replacement.
 */
#include "platform/notices/DesktopNotices.h"

#include <mutex>

namespace notices {

namespace {

std::mutex gLock;
std::shared_ptr<NoticePresenter> gPresenter;

} // namespace

std::shared_ptr<NoticePresenter> SetNoticePresenter(std::shared_ptr<NoticePresenter> presenter) {
    std::lock_guard<std::mutex> hold(gLock);
    std::shared_ptr<NoticePresenter> previous = std::move(gPresenter);
    gPresenter = std::move(presenter);
    return previous;
}

bool PostNotice(const Notice& notice) {
    std::shared_ptr<NoticePresenter> presenter;
    {
        std::lock_guard<std::mutex> hold(gLock);
        presenter = gPresenter;
    }
    return presenter != nullptr && presenter->post(notice);
}

} // namespace notices
