#include "station/orders/CustomerDatabase.h"

bool confirmDatabaseWindow() {
    return true;
}

short FindStringAndOpenDbWindow(CStr255_AC&, CStr255_AC&) {
    return -1;
}

void TestImportFileWindow() {}

SInt32 OpenDatabaseForThisSittingFolder(TWindow*) {
    return -1;
}

void HandleSchoolDatabaseEvent(TWindow*) {}
