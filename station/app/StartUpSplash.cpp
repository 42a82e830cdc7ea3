#include "station/app/StartUpSplash.h"

void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text) {
    if (view == nullptr || text == nullptr || text[0] == 0)
        return;
    // FIXME: the splash window is not built; it shows the text in its status line 'stat', waits 10 ticks, redraws
    // the line and lets every window update (myNewApplicationPollEvent).
}
