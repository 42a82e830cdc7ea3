/*
 * Turns a picture, a file name or a typed key into a record of the database window's list. The
 * lookups go from file name to customer name to a search on field 1, the key, and copy the result
 * out, so callers hold no pointer into the list. They and the sitting start work only with a
 * database window that already exists, while opening or confirming a database makes one when
 * needed. A window run modally may be gone when the run ends, so it is held through a
 * CHandlerRef_AC and checked before it is touched again.
 */
#include "station/orders/CustomerDatabase.h"

#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/DatabasePrefs.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/DatabaseWindowParts.h"
#include "station/orders/OrderWindows.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/TImportFileWindow.h"
#include "widgets/PredefinedStrings.h"

#include <cstring>

namespace {

using database::kDatabaseAliasFileName;
using database::kDatabaseNameText;
constexpr IDType kOKItem = database::kOKButton;
constexpr IDType kCancelItem = database::kCancelButton;

// The loaded record list, or null.
TDataList* LoadedList() {
    TImportFileWindow* window = FindImportFileWindow();
    return window != nullptr ? window->GetDataList() : nullptr;
}

// Works on copies because the conversion changes its argument in place, and the caller's key must
// stay as it was typed.
bool SameKey(const CStr255_AC& a, const CStr255_AC& b) {
    CStr255_AC ua(a);
    CStr255_AC ub(b);
    convertStringToUpper(ua);
    convertStringToUpper(ub);
    return ua == ub;
}

// The customer's record: the record whose whole key is the customer's name, any case.
const TRecordObject* CustomersRecord(const TDataList& list, const CStr255_AC& customer) {
    // An empty name is turned down before the search, so that a file name that yields no customer
    // cannot match a record with a blank key.
    if (customer.IsEmpty())
        return nullptr;
    return list.At(list.GetExactItemNo(customer, 1));
}

// The record a layout field takes: the customer's own with exact matching on; with it off the first record whose
// key is not below the name counts too, as the setting asks.
const TRecordObject* FieldRecord(const TDataList& list, const CStr255_AC& customer) {
    if (customer.IsEmpty())
        return nullptr;
    // The setting is read again for each lookup, so a change to it counts from the next field on.
    if (getMyDatabasePrefs()->exactMatch != 0)
        return CustomersRecord(list, customer);
    return list.At(list.GetEqualItemNo(customer, 1));
}

// A view that is missing or is not a static text is passed over without a word, so callers need
// not check for it.
void ShowText(TWindow* window, IDType id, const CStr255_AC& text) {
    if (auto* view = dynamic_cast<TStaticText*>(window->FindSubView(id)))
        view->SetText(text, true);
}

} // namespace

void TConfirmDbWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr && source->GetIdentifier() == FOUR_CHAR_CODE("chdb")) {
        CStr255_AC name;
        if (getCurrentHighSchoolNameExistingOnly(name))
            if (TImportFileWindow* database = FindOrCreateImportFileWindow()) {
                database->MyNewSpecify(name);
                // The name is read back from the database window and not taken from the choice, so
                // the text shows what the window now holds.
                ShowText(this, kDatabaseNameText, database->GetDatabaseName());
            }
        // The event ends here even when no name was chosen; the base class does not see it.
        return;
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TestImportFileWindow() {
    tDatabasePrefs* prefs = getMyDatabasePrefs();
    if (prefs->useDatabase == 0) {
        if (Alert(kUseDatabaseAlert, nullptr) != 1)
            return;
        prefs->useDatabase = 1;
    }
    TImportFileWindow* window = FindOrCreateImportFileWindow();
    if (window == nullptr)
        return;
    CHandlerRef_AC<TWindow> ref(window);
    window->Select();
    window->Show(true, true);
    window->PoseModally();
    // The window is hidden and not freed, so that its record list stays there for the lookups. If
    // it went away during the modal run, the reference gives null and the old pointer must not be
    // used.
    if (ref.Get() != nullptr)
        window->Show(false, true);
}

bool confirmDatabaseWindow() {
    if (getMyDatabasePrefs()->useDatabase == 0)
        return true;
    CStr255_AC text("No Database Selected");
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        FSSpec folder{};
        handler->GetCurrentFolderFSSpec(folder);
        FSSpec alias{};
        FInfo info{};
        if (makeFileSpecInFolder(folder, CStr255_AC(kDatabaseAliasFileName), alias) == noErr &&
            FSpGetFInfo(&alias, &info) == noErr) {
            const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
            // Without a resolver the target stays an empty reference, whose name length of 0 leads
            // to the same message as an alias whose target is gone.
            const FSSpec target = calls.resolveAliasFile ? calls.resolveAliasFile(alias) : FSSpec{};
            FInfo targetInfo{};
            if (target.name[0] == 0 || FSpGetFInfo(&target, &targetInfo) != noErr) {
                text = "Could not find database";
            } else {
                text = GetFullFileName(target);
                // The database is opened before the operator is asked, so that after an OK the
                // lookups already search it.
                if (TImportFileWindow* database = FindOrCreateImportFileWindow())
                    database->MyNewSpecify(text);
            }
        }
    }
    TWindow* window = MakeOrderWindow(kConfirmDatabaseWindow);
    if (window == nullptr)
        return false;
    CHandlerRef_AC<TWindow> ref(window);
    ShowText(window, kDatabaseNameText, text);
    const IDType answer = window->PoseModally();
    if (ref.Get() != nullptr)
        CloseAndFreeOrderWindow(window);
    return answer == kOKItem;
}

bool FindStringAndReturnRecord(tRecordStruct* out, SInt16 n) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Pictures count from 1, so 0 is refused and n may equal the number of files.
    if (out == nullptr || handler == nullptr || n < 1 || n > handler->GetNumberOfFiles())
        return false;
    const TImageFileObject* image = handler->ImageAt(n);
    if (image == nullptr || image->GetFile() == nullptr)
        return false;
    FSSpec file{};
    image->GetFile()->GetFileSpec(file);
    return findStringAndReturnRecordNew(out, GetFullFileName(file));
}

bool findStringAndReturnRecordNew(tRecordStruct* out, const CStr255_AC& fileName) {
    const TDataList* list = LoadedList();
    if (out == nullptr || list == nullptr)
        return false;
    // Goes through CustomersRecord and not FieldRecord, so the exact-match setting has no say
    // here: a near key never supplies the record. On false, out is unchanged.
    const TRecordObject* record = CustomersRecord(*list, getCustomerNameFromFileName(fileName));
    if (record == nullptr)
        return false;
    record->GetAll(out);
    return true;
}

namespace {

// The record a layout takes for the customer of the file name, or null without a loaded database.
const TRecordObject* FieldRecordOfFile(const CStr255_AC& fileName) {
    const TDataList* list = LoadedList();
    return list != nullptr ? FieldRecord(*list, getCustomerNameFromFileName(fileName)) : nullptr;
}

} // namespace

bool findInDatabaseAndReturnString(const CStr255_AC& fileName, SInt16 field, CStr255_AC& out) {
    const TRecordObject* record = FieldRecordOfFile(fileName);
    if (record == nullptr)
        return false;
    // A record whose field is empty still answers true and empties out, so the caller does not
    // turn to the info file for it.
    out = record->Get(field);
    return true;
}

bool findStringAndCopyToDatabaseStructure(const CStr255_AC& fileName) {
    // Cleared before the search, so that a customer without a record does not leave the previous
    // customer's fields in the shared structure.
    myDbTempStruct = tRecordStruct{};
    const TRecordObject* record = FieldRecordOfFile(fileName);
    if (record == nullptr)
        return false;
    for (SInt16 n = 1; n <= kShownFields; ++n) {
        const CStr255_AC value = record->Get(n);
        // The extra byte is the length byte in front of the text: "Ann" copies 4 bytes, 3 and the
        // letters. The local value keeps the text alive while it is copied.
        std::memcpy(myDbTempStruct.fields[n], value.Ptr(), size_t(value.Length()) + 1);
    }
    return true;
}

short FindStringAndOpenDbWindow(CStr255_AC& key, CStr255_AC& databaseName) {
    TImportFileWindow* window = FindImportFileWindow();
    TDataList* list = window != nullptr ? window->GetDataList() : nullptr;
    if (list == nullptr)
        return -1;
    CHandlerRef_AC<TWindow> ref(window);
    IDType answer = kOKItem;
    // An empty database shows nothing and is taken as confirmed: the key stays what predefined string 1 holds.
    if (list->GetSize() > 0) {
        long position = list->GetEqualItemNo(key, 1);
        // A key that sorts after the last record can give a position past the end; in a list of
        // 40, position 41 becomes 40, so that At below has a record to give.
        if (position > list->GetSize())
            position = list->GetSize();
        // The position is only the nearest one, so the keys are compared before the student counts
        // as found.
        bool found = SameKey(list->At(position)->Get(1), key);
        if (!found) {
            TWindow* ask = MakeOrderWindow(kStudentNotFoundWindow);
            // Trying again is the answer when the window cannot be made, which ends in -99 below.
            IDType choice = FOUR_CHAR_CODE("rtry");
            if (ask != nullptr) {
                CHandlerRef_AC<TWindow> askRef(ask);
                choice = ask->PoseModally();
                if (askRef.Get() != nullptr)
                    CloseAndFreeOrderWindow(ask);
            }
            if (choice == FOUR_CHAR_CODE("rtrn"))
                return -100;
            // Browsing shows the nearest record as if it had been found. For a new record found
            // stays false, so that the browse panel is not set to another student over the record
            // just prepared.
            if (choice == FOUR_CHAR_CODE("brws"))
                found = true;
            else if (choice == FOUR_CHAR_CODE("adnw"))
                window->PrepareNewRecord(key);
            else
                return -99;
        }
        if (found) {
            window->SelectTab(1);
            window->SetPanelData(SInt16(position), kBrowsePanel);
        }
        window->Select();
        window->Show(true, true);
        answer = window->PoseModally();
        // Nothing of the window, its list included, may be used once it is gone, so this returns
        // before the key is read.
        if (ref.Get() == nullptr)
            return -1;
        window->Show(false, true);
        for (TView* view : window->GetSubViews())
            if (view->GetIdentifier() == kCancelItem)
                view->Show(false, true);
    }
    // The copy must come first: it puts the current record into the predefined strings, and string
    // 1 then holds the key of the record the operator settled on, which may differ from the one
    // typed.
    if (answer == kOKItem) {
        window->CopyCurrentToPredefinedStrings();
        key = getPredefinedString(1);
    }
    // A cancel leaves both key and databaseName as they came in; an answer that is neither OK nor
    // Cancel fills in databaseName but still gives -1.
    if (answer == kCancelItem)
        return -99;
    databaseName = window->GetDatabaseName();
    return answer == kOKItem ? short(0) : short(-1);
}

SInt32 OpenDatabaseForThisSittingFolder(TWindow* databaseWindow) {
    auto* window = dynamic_cast<TImportFileWindow*>(databaseWindow);
    if (window == nullptr)
        return -1;
    window->OpenDatabaseForThisSittingFolder();
    // An open database without records gives 0, which callers can tell from the -1 for no list.
    return window->GetDataList() != nullptr ? SInt32(window->GetDataList()->GetSize()) : -1;
}

void HandleSchoolDatabaseEvent(TWindow* databaseWindow) {
    if (auto* window = dynamic_cast<TImportFileWindow*>(databaseWindow))
        window->HandleEventTab4(FOUR_CHAR_CODE("stdb"));
}

MA_DEFINE_CLASS(TConfirmDbWindow)
