// How the rest of the station reaches the customer database: opening the database window, confirming the database
// a batch uses, and finding a customer's record — by picture, by file name, for a layout's database field, for the
// drag-and-drop page's current record, or by the key typed at the start of a school sitting. All of them search the
// record list of the database window ('ipwd'); without the window or its list the database is not loaded.
//
// A record is a customer's only when its key is the customer's name (any case): the nearest key after it is
// another customer, whose data must never go into this customer's jobs and layouts. Only the sitting start, which
// asks the operator, offers the nearest record.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"
#include "station/orders/DatabaseRecords.h"

enum : SInt16 {
    kConfirmDatabaseWindow = 1364,
    kStudentNotFoundWindow = 1297,
    kUseDatabaseAlert = 1079,
};

// The window that shows which database a batch uses, with 'chdb' to change it.
class TConfirmDbWindow : public TWindow {
public:
    TConfirmDbWindow* Clone() const override { return new TConfirmDbWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// Brings the database window forward (made from view 1286 when missing) and runs it modally; with the database
// switched off, asks first (alert 1079, 1 switches it on).
void TestImportFileWindow();
// True at once with the database off; otherwise loads the sitting folder's database, shows which one in window
// 1364 and answers whether the operator confirmed it.
bool confirmDatabaseWindow();
// The record of the customer of picture n of the current input list: true with the record copied.
bool FindStringAndReturnRecord(tRecordStruct* out, SInt16 n);
// The record of the customer of the file name.
bool findStringAndReturnRecordNew(tRecordStruct* out, const CStr255_AC& fileName);
// Field `field` of the file's customer into out: 1 when a record counted, 0 otherwise (out unchanged), so that the
// caller reads the customer's info file instead. With the exact-match setting off a record whose key only begins
// with the customer's name counts too.
bool findInDatabaseAndReturnString(const CStr255_AC& fileName, SInt16 field, CStr255_AC& out);
// Fills slots 1 to 20 of myDbTempStruct with the file's customer's fields (cleared first): true when found.
bool findStringAndCopyToDatabaseStructure(const CStr255_AC& fileName);
// The student of a sitting start: -1 without a loaded database, -100 back to the start window, -99 try again (or
// cancelled), 0 with the key (replaced by the chosen record's) and the database's name.
short FindStringAndOpenDbWindow(CStr255_AC& key, CStr255_AC& databaseName);
// The database window opens the database of the current sitting folder (the preview window's command 1316): the
// number of records in its list, -1 when it has no list.
SInt32 OpenDatabaseForThisSittingFolder(TWindow* databaseWindow);
// The database window's school panel takes its 'stdb' event: the school database is chosen.
void HandleSchoolDatabaseEvent(TWindow* databaseWindow);
