/*
 * Gives the handler a defaulted destructor and an initialiser that does nothing.
 */
#include "station/camera/TDummyCameraHandler.h"

TDummyCameraHandler::~TDummyCameraHandler() = default;

void TDummyCameraHandler::IDummyCameraHandler() {}
