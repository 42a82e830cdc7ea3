// What the order part answers the input handlers (station/input/InputHandlerHooks.h): the image-number rule and the
// gathering of a folder tree. The station's start-up installs them.
#pragma once

void InstallOrderInputCalls();
