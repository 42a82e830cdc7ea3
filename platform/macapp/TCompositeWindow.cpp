/*
 * Registers the composite window class, which adds no behaviour here.
 */
#include "platform/macapp/TCompositeWindow.h"

MA_DEFINE_CLASS(TCompositeWindow)

void TCompositeWindow::Register() {
    RegisterClass_TCompositeWindow();
}
