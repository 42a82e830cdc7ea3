#include "station/orders/InputCalls.h"

#include "station/input/InputHandlerHooks.h"
#include "station/orders/ImageLookup.h"
#include "station/orders/OrderLogCompilation.h"

void InstallOrderInputCalls() {
    InputOrderCalls calls;
    calls.matchImage = matchImage;
    calls.getAllFilesInFolder = getAllFilesInFolder;
    InstallInputOrderCalls(calls);
}
