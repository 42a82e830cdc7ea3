// The customer database as the input handlers and the preview window meet it: the confirmation of the sitting
// folder's database and the look-up of a scanned student.
// FIXME: the customer-database window (TImportFileWindow 'ipwd') and its data list are not built. Until they are,
// there is no database to confirm (confirmDatabaseWindow answers true) and no window to look a student up in
// (FindStringAndOpenDbWindow answers -1, as it does without the window).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

class TWindow;

bool confirmDatabaseWindow();
// -1 without the window or its list, -100 for its answer 'rtrn', -99 for 'rtry' or cancel, 0 when confirmed (id
// becomes predefined string 1, match the window's record text).
short FindStringAndOpenDbWindow(CStr255_AC& id, CStr255_AC& match);
// Opens the customer database window (the utilities' database button, the application's command 1250).
// FIXME: opens nothing until the customer-database window is built.
void TestImportFileWindow();
// The database window opens the database of the current sitting folder (the preview window's command 1316): the
// number of records in its list, -1 when it has no list.
// FIXME: answers -1 (no list) until the customer-database window and its data list are built.
SInt32 OpenDatabaseForThisSittingFolder(TWindow* databaseWindow);
// The database window's school panel takes its 'stdb' event, which lists the school database to choose from.
// FIXME: does nothing until the customer-database window and its school panel are built.
void HandleSchoolDatabaseEvent(TWindow* databaseWindow);
