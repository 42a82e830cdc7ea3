// Nelv-FrameworkSample: the framework's sample window, on the display when there is one (NELV_PRESENTER=headless
// keeps it offscreen). It runs until Quit is chosen from its menu.
#include "platform/carbon/Menus.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/DisplaySession.h"
#include "platform/qt/sample/TSampleWindow.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::unique_ptr<DisplaySession> display = StartDisplaySession(argc, argv);
    if (display == nullptr)
        std::fprintf(stderr, "Nelv-FrameworkSample: no display; the window is drawn offscreen only\n");
    TApplication application;
    if (OpenSampleWindow() == nullptr) {
        std::fprintf(stderr, "Nelv-FrameworkSample: the sample window could not be made\n");
        return 1;
    }
    application.Run();
    application.CloseAllWindows();
    if (MenuHandle menu = GetMenuHandle(TSampleWindow::kMenuID))
        DisposeMenu(menu);
    return 0;
}
