// What the order part answers the input handlers (station/input/InputHandlerHooks.h and InputCustomerCalls.h): the
// image-number rule, the gathering of a folder tree, the customer files and the student orders. The station's
// start-up installs them.
#pragma once

void InstallOrderInputCalls();
