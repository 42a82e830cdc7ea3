#include "widgets/EventPollHooks.h"

#include "platform/macapp/TApplication.h"

void myApplicationPollEvent() {}

void myPollEvent() {}

void myNewApplicationPollEvent() {
    if (gApplication != nullptr)
        gApplication->UpdateAllWindows();
}

void doApplicationPollEvent() {
    if (gApplication != nullptr)
        gApplication->PollEvent(false);
}
