/*
 * Searches the application's window list in its own order; without an application object the
 * answer is null too.
 */
#include "widgets/WindowLookup.h"

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

TWindow* FindWindowWithIdentifier(IDType id) {
    if (gApplication == nullptr)
        return nullptr;
    for (TWindow* window : gApplication->GetWindows())
        if (window->GetIdentifier() == id)
            return window;
    return nullptr;
}
