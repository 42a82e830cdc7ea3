/*
 * Gives long operations hooks for redrawing and event handling, and finds windows by identifier;
 * without an application object the hooks do nothing and the lookup answers null.
 */
#include "widgets/PollHooks.h"

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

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

TWindow* FindWindowWithIdentifier(IDType id) {
    if (gApplication == nullptr)
        return nullptr;
    // With duplicate identifiers, the first in the application's order wins.
    for (TWindow* window : gApplication->GetWindows())
        if (window->GetIdentifier() == id)
            return window;
    return nullptr;
}
