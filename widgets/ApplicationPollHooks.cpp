/*
 * Both hooks forward to the global application and do nothing while gApplication is null.
 */
#include "platform/macapp/TApplication.h"
#include "widgets/EventPollHooks.h"

void myNewApplicationPollEvent() {
    if (gApplication != nullptr)
        gApplication->UpdateAllWindows();
}

void doApplicationPollEvent() {
    if (gApplication != nullptr)
        gApplication->PollEvent(false);
}
