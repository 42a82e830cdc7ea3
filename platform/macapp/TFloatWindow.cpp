/*
 * Applies MA_DEFINE_CLASS to TFloatWindow, whose members are defined in its header.
 */
#include "platform/macapp/TFloatWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"

MA_DEFINE_CLASS(TFloatWindow)
