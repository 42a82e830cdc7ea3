// The file side of the customer database window: which school database is loaded, importing and merging a text
// file into it, saving it to its file, the sitting folder's link to its database, bringing the customers' info
// files in step with it, and the label template files.
#include "station/orders/TImportFileWindow.h"

#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/aliases/Aliases.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/MacMemory.h"
#include "platform/macapp/TEditText.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/LegacyPrefFile.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/DatabaseWindowParts.h"
#include "station/orders/SchoolDatabase.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using database::Code;
using database::IsPreviewWindowOpen;
using database::kDatabaseAliasFileName;
using database::kDatabaseNameText;
using database::kLabelTemplateFileName;

enum : SInt16 {
    kMergeDuplicateAlert = 1066,
    kChangeDatabaseAlert = 1072,
    kSynchronizeAlert = 1073,
    kNewSchoolAlert = 1076,
};

void ProgressStart(long total, const char* title) {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Start(total, database::kProgressWindow, CStr255_AC(title), 0);
}
void ProgressContinue(long count) {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Continue(count);
}
void ProgressStop() {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
}

// The current folder of the input handler (volume, the folder's own ID), its picture 1 made current first.
bool CurrentSittingFolder(FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return false;
    if (handler->GetNumberOfFiles() > 0)
        handler->SetCurrentFile(1);
    folder = FSSpec{};
    handler->GetCurrentFolderFSSpec(folder);
    return true;
}

// The database's text: fields 1 to 40 of every record, the delimiter after each of fields 1 to 39, a carriage
// return after field 40. Values are written as they are, without quotes, as the importer reads them.
std::string DatabaseText(const TDataList& list, UInt8 delimiter) {
    std::string text;
    for (long i = 1; i <= list.GetSize(); ++i) {
        const TRecordObject* record = list.At(i);
        for (SInt16 n = 1; n <= kImportedFields; ++n) {
            text += record->Get(n).View();
            text += char(n < kImportedFields ? delimiter : 13);
        }
        if (i % 5 == 0)
            ProgressContinue(5);
    }
    return text;
}

// Writes the bytes to a temporary file beside `target` and renames it over the target only once it is written
// whole; on any failure the temporary file goes and the target stays as it was.
OSErr WriteFileReplacing(const FSSpec& target, OSType creator, OSType type, const std::string& bytes) {
    CStr255_AC tempName("TempFile ");
    tempName += CStr255_AC(ConstStr255Param(target.name));
    FSSpec temp{};
    OSErr err = FSMakeFSSpec(target.vRefNum, target.parID, tempName.Ptr(), &temp);
    if (err == noErr)
        FSpDelete(&temp);
    else if (err != fnfErr)
        return err;
    if ((err = FSpCreate(&temp, creator, type, 0)) != noErr)
        return err;
    SInt16 ref = 0;
    err = FSpOpenDF(&temp, fsRdWrPerm, &ref);
    if (err == noErr) {
        long count = long(bytes.size());
        if (count > 0)
            err = FSWrite(ref, &count, bytes.data());
        const OSErr closed = FSClose(ref);
        if (err == noErr)
            err = closed;
    }
    if (err == noErr)
        err = files::ReplaceFile(temp, target);
    if (err != noErr)
        FSpDelete(&temp);
    return err;
}

// The window's label n: the first view 'tt00' + n - 1 of the window (the browse panel's).
CStr255_AC WindowLabel(TWindow* window, SInt16 n) {
    auto* label = dynamic_cast<TStaticText*>(window->FindSubView(LabelID(n)));
    return label != nullptr ? label->GetText() : CStr255_AC();
}

} // namespace

void TImportFileWindow::SetDataList(std::unique_ptr<TDataList> list) {
    fDataList = std::move(list);
    fDisplayed = nullptr;
    fCurrent = fDataList != nullptr && fDataList->GetSize() > 0 ? 1 : 0;
}

void TImportFileWindow::SetDatabaseName(const CStr255_AC& name) {
    fDatabaseName = name;
    ShowDatabaseName();
}

void TImportFileWindow::ShowDatabaseName() {
    if (TView* panel = GetPanel(kDatabasePanel))
        if (auto* text = dynamic_cast<TStaticText*>(panel->FindSubView(kDatabaseNameText)))
            text->SetText(fDatabaseName, true);
}

void TImportFileWindow::ShowImportControls(bool shown) {
    if (TView* panel = GetPanel(kDatabasePanel))
        for (const char* id : {"info", "load"})
            if (TView* view = panel->FindSubView(Code(id)))
                view->Show(shown, true);
}

void TImportFileWindow::EnableImportStepping(bool enable) {
    if (TView* panel = GetPanel(kDatabasePanel))
        for (const char* id : {"load", "recb", "recf"})
            if (TView* view = panel->FindSubView(Code(id)))
                view->ViewEnable(enable, true);
}

void TImportFileWindow::LoadData() {
    if (fDataList == nullptr)
        fDataList = std::make_unique<TDataList>();
    MergeData();
}

void TImportFileWindow::MergeData() {
    if (fDataList == nullptr) {
        LoadData();
        return;
    }
    std::unique_ptr<TDataList> read = fImporter.ReadImportFile();
    if (read == nullptr)
        return;
    ProgressStart(read->GetSize(), "Updating Database File\xC9");
    bool skipAll = false;
    // What the database held, for a merge whose save fails: the file and the records stay as they were.
    std::vector<TRecordObject> before;
    before.reserve(size_t(fDataList->GetSize()));
    for (long i = 1; i <= fDataList->GetSize(); ++i)
        before.push_back(*fDataList->At(i));
    std::vector<std::unique_ptr<TRecordObject>> records = read->TakeAll();
    for (size_t i = 0; i < records.size(); ++i) {
        const CStr255_AC key = records[i]->Get(1);
        // A record is a duplicate only of the customer of its whole key.
        const long found = fDataList->GetExactItemNo(key, 1);
        if (found > fDataList->GetSize()) {
            fDataList->Insert(std::move(records[i]));
        } else if (!skipAll) {
            ParamText(key.Ptr(), CStr255_AC().Ptr(), CStr255_AC().Ptr(), CStr255_AC().Ptr());
            const SInt16 answer = Alert(kMergeDuplicateAlert, nullptr);
            if (answer == 2) {
                fDataList->Remove(found);
                fDataList->Insert(std::move(records[i]));
            } else if (answer == 3) {
                break;
            } else if (answer == 4) {
                skipAll = true;
            }
        }
        if ((i + 1) % 20 == 0)
            ProgressContinue(20);
    }
    read.reset();
    fDisplayed = nullptr;
    fDataList->SortList();
    SetPanelData(1);
    SelectTab(1);
    SetPanelData(1, kBrowsePanel);
    fImporter.CloseImportFile();
    if (TImportListView* preview = GetImportList())
        preview->CloseImportFile();
    EnableImportStepping(false);
    if (!ExportData(false)) {
        auto restored = std::make_unique<TDataList>();
        for (TRecordObject& record : before)
            restored->Append(std::make_unique<TRecordObject>(std::move(record)));
        restored->SortList();
        SetDataList(std::move(restored));
        SetPanelData(1);
    }
    ProgressStop();
}

void TImportFileWindow::MyNewSpecify(const CStr255_AC& name) {
    SetDatabaseName(name);
    if (!fImporter.SpecifyImportFile(name))
        return;
    SetDataList(nullptr);
    if (TImportListView* preview = GetImportList()) {
        preview->CloseImportFile();
        preview->SetImporter(&fImporter, 0);
    }
    LoadData();
}

void TImportFileWindow::ReopenLastDatabase() {
    if (!fImporter.CheckForImportFile())
        return;
    SetDatabaseName(fImporter.GetFileName());
    if (TImportListView* preview = GetImportList())
        preview->SetImporter(&fImporter, 0);
    LoadData();
}

void TImportFileWindow::OpenDatabaseForThisSittingFolder() {
    FSSpec folder{};
    if (!CurrentSittingFolder(folder))
        return;
    FSSpec alias{};
    if (makeFileSpecInFolder(folder, CStr255_AC(kDatabaseAliasFileName), alias) != noErr ||
        !database::FileExists(alias))
        return;
    const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
    FSSpec target = calls.resolveAliasFile ? calls.resolveAliasFile(alias) : FSSpec{};
    if (target.name[0] == 0 || !database::FileExists(target)) {
        // A database file moved away: one of the same name in the school database folder.
        FSSpec inFolder{};
        if (target.name[0] == 0 ||
            makeSchoolDatabaseFileSpec(CStr255_AC(ConstStr255Param(target.name)), inFolder) != noErr ||
            !database::FileExists(inFolder)) {
            DisplayNormalMessage("Original Database File could not be found!");
            return;
        }
        target = inFolder;
    }
    const CStr255_AC name = GetFullFileName(target);
    if (name == fDatabaseName)
        return;
    fImporter.CloseImportFile();
    if (!fImporter.OpenDbFileInFolder(target))
        return;
    SetDatabaseName(name);
    if (TImportListView* preview = GetImportList()) {
        preview->CloseImportFile();
        preview->SetImporter(&fImporter, 0);
    }
    SetDataList(nullptr);
    LoadData();
}

bool TImportFileWindow::ExportData(bool withDialog) {
    FSSpec file{};
    if (withDialog) {
        const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
        if (!calls.saveFile)
            return true;
        file = SchoolDatabaseFolder();
        if (calls.saveFile(file, fDatabaseName, kDatabaseFileType, CStr255_AC("Export Data\xC9")) != noErr)
            return true;
    } else if (makeSchoolDatabaseFileSpec(fDatabaseName, file) != noErr) {
        return true;
    }
    const bool records = fDataList != nullptr && fDataList->GetSize() > 0;
    std::string text;
    if (records) {
        ProgressStart(fDataList->GetSize(), "Backing Up School Data\xC9");
        text = DatabaseText(*fDataList,
                            getMyDatabasePrefs()->fieldSeparator == kDatabaseComma ? kDatabaseComma : kDatabaseTab);
    }
    // The old file gives way only to a new one written whole: a failed write leaves the school's database as it
    // was.
    const OSErr err = WriteFileReplacing(file, kDatabaseFileCreator, kDatabaseFileType, text);
    if (records)
        ProgressStop();
    if (err != noErr) {
        CStr255_AC message("The database could not be saved: ");
        message += CStr255_AC(ConstStr255Param(file.name));
        DisplayNormalMessagePascal(message.Ptr());
        return false;
    }
    if (withDialog || !records)
        return true;
    AliasHandle alias = nullptr;
    if (NewAlias(nullptr, &file, &alias) == noErr) {
        if (gDatabaseAliasHandle != nullptr)
            DisposeHandle(gDatabaseAliasHandle);
        gDatabaseAliasHandle = alias;
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (IsPreviewWindowOpen() || (handler != nullptr && handler->GetNumberOfFiles() > 0)) {
        FSSpec folder{};
        if (CurrentSittingFolder(folder))
            writeAliasFileForDatabase(file, folder);
    }
    return true;
}

void TImportFileWindow::Backup() {
    if (fDataList != nullptr && fDataList->GetSize() > 0 && fChanged) {
        ExportData(false);
        fChanged = false;
    }
}

void TImportFileWindow::SynchronizeDatabaseWithInfoFiles() {
    if (fDataList == nullptr)
        return;
    FSSpec folder{};
    if (IsPreviewWindowOpen()) {
        if (!CurrentSittingFolder(folder))
            return;
    } else {
        const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
        if (!calls.chooseInfoFolder || !calls.chooseInfoFolder(folder))
            return;
    }
    const CStr255_AC folderName = GetFullFileName(folder);
    ParamText(folderName.Ptr(), fDatabaseName.Ptr(), CStr255_AC().Ptr(), CStr255_AC().Ptr());
    if (Alert(kSynchronizeAlert, nullptr) == 2)
        return;
    ProgressStart(fDataList->GetSize(), "Synchronizing Data\xC9");
    // Every info file is read first, and written only once all were read; a write that fails puts back the ones
    // written before it, so that the folder holds the old files or the new ones, never some of each.
    struct Synchronized {
        FSSpec file;
        std::unique_ptr<tCustOrder> before, after;
    };
    std::vector<Synchronized> files;
    for (long i = 1; i <= fDataList->GetSize(); ++i) {
        const TRecordObject* record = fDataList->At(i);
        FSSpec file{};
        auto info = std::make_unique<tCustOrder>();
        // The key names the info file only as one plain file name of the folder; others name none.
        if (makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, record->Get(1), file) == noErr &&
            database::FileExists(file) && readCustomerInfoDoNotCreate(file, info.get()) == noErr) {
            auto after = std::make_unique<tCustOrder>(*info);
            for (SInt16 n = 1; n <= kCustomerDatabaseFields; ++n)
                setCustomerField(after->databaseFields[n - 1], sizeof(Str255), record->Get(n));
            after->hasDatabaseFields = 1;
            setCustomerField(after->databaseName, sizeof after->databaseName, fDatabaseName);
            files.push_back({file, std::move(info), std::move(after)});
        }
        ProgressContinue(1);
    }
    for (size_t k = 0; k < files.size(); ++k) {
        if (writeCustomerInfo(files[k].file, files[k].after.get()) == noErr)
            continue;
        // The one that failed may have been written in part.
        for (size_t back = 0; back <= k; ++back)
            writeCustomerInfo(files[back].file, files[back].before.get());
        ProgressStop();
        DisplayNormalMessage("The customer info files could not all be written: none was changed.");
        return;
    }
    ProgressStop();
}

void TImportFileWindow::ChooseSchoolDatabase() {
    if (IsPreviewWindowOpen() && fDataList != nullptr && Alert(kChangeDatabaseAlert, nullptr) == 1)
        return;
    CStr255_AC name;
    bool existing = false;
    if (!getCurrentHighSchoolName(name, existing))
        return;
    if (name.IsEmpty()) {
        DisplayNormalMessage("School name can not be an empty string");
        return;
    }
    FSSpec file{};
    if (makeSchoolDatabaseFileSpec(name, file) != noErr) {
        DisplayNormalMessage("This school name can not name a database file");
        return;
    }
    if (existing) {
        // The new name is taken only once its file opened, so that the records loaded before are never saved
        // under the name of a school whose file could not be read.
        if (fImporter.SpecifyImportFile(name)) {
            SetDatabaseName(name);
            SetDataList(nullptr);
            if (TImportListView* preview = GetImportList()) {
                preview->CloseImportFile();
                preview->SetImporter(&fImporter, 0);
            }
            LoadData();
        }
    } else {
        // Whatever the operator does now, the records shown before belong to the school of the old name: they
        // are saved under it before the window takes the new one.
        Backup();
        SetDataList(nullptr);
        SetDatabaseName(name);
        if (Alert(kNewSchoolAlert, nullptr) == 2) {
            if (fImporter.ChooseImportFile()) {
                if (TImportListView* preview = GetImportList()) {
                    preview->CloseImportFile();
                    preview->SetImporter(&fImporter, 0);
                }
                ShowImportControls(true);
                EnableImportStepping(true);
            } else {
                SetDatabaseName(CStr255_AC());
            }
        } else {
            SetDataList(std::make_unique<TDataList>());
        }
    }
    AdjustView();
    ShowDatabaseName();
}

bool TImportFileWindow::HandleEventTab4(IDType command) {
    TImportListView* preview = GetImportList();
    if (command == Code("stdb")) {
        ChooseSchoolDatabase();
    } else if (command == Code("open")) {
        fImporter.CloseImportFile();
        if (preview != nullptr)
            preview->CloseImportFile();
        if (fImporter.ChooseImportFile()) {
            if (preview != nullptr)
                preview->SetImporter(&fImporter, 0);
            ShowImportControls(true);
            EnableImportStepping(true);
        }
    } else if (command == Code("recb") || command == Code("recf")) {
        if (fImporter.HasOpenFile() && preview != nullptr)
            preview->SetImporter(&fImporter, command == Code("recf") ? 0 : 1);
        SysBeep(1);
    } else if (command == Code("load")) {
        if (fDataList != nullptr && fDataList->GetSize() > 0)
            MergeData();
        else
            LoadData();
        ShowImportControls(false);
    } else if (command == Code("merg")) {
        MergeData();
    } else if (command == Code("ldlb")) {
        loadLabelsFromTemplate(this, true);
    } else if (command == Code("svlb")) {
        saveLabelsAsTemplate(this, true);
    } else if (command == Code("xprt")) {
        ExportData(true);
    } else if (command == FOUR_CHAR_CODE("tab1")) {
        SetPanelData(fCurrent);
    } else if (command != Code("chse")) {
        return false;
    }
    return true;
}

namespace {

// The label template file: the one the dialog answers (its save or open form, starting in the school database
// folder), else "Label Template File" of that folder. False when there is none.
bool LabelTemplateFile(bool withDialog, bool saving, FSSpec& file) {
    if (!withDialog)
        return makeSchoolDatabaseFileSpec(CStr255_AC(kLabelTemplateFileName), file) == noErr;
    const CustomerDatabaseCalls& calls = GetCustomerDatabaseCalls();
    file = SchoolDatabaseFolder();
    if (saving)
        return calls.saveFile && calls.saveFile(file, CStr255_AC(kLabelTemplateFileName), kDatabaseFileType,
                                                CStr255_AC("Save Label Template File")) == noErr;
    return calls.chooseFile &&
           calls.chooseFile(file, kLabelsFileType, CStr255_AC("Please select a label template file\xC9")) == noErr;
}

} // namespace

void saveLabelsAsTemplate(TWindow* window, bool withDialog) {
    FSSpec file{};
    if (window == nullptr || !LabelTemplateFile(withDialog, true, file))
        return;
    PredefinedTexts labels;
    for (SInt16 n = 1; n <= kShownFields; ++n)
        labels[size_t(n - 1)] = WindowLabel(window, n);
    WritePredefinedTextFile(file, kLabelsFileType, labels);
}

void loadLabelsFromTemplate(TWindow* window, bool withDialog) {
    FSSpec file{};
    if (window == nullptr || !LabelTemplateFile(withDialog, false, file))
        return;
    PredefinedTexts labels;
    if (ReadPredefinedTextFile(file, labels) != noErr)
        return;
    // The chosen template becomes the folder's "Label Template File" too.
    FSSpec copy{};
    if (CStr255_AC(ConstStr255Param(file.name)) != CStr255_AC(kLabelTemplateFileName) &&
        FSMakeFSSpec(file.vRefNum, file.parID, CStr255_AC(kLabelTemplateFileName).Ptr(), &copy) != bdNamErr)
        WritePredefinedTextFile(copy, kLabelsFileType, labels);
    auto* database = dynamic_cast<TImportFileWindow*>(window);
    for (IDType id : {kBrowsePanel, kFindPanel, kAddPanel, kEditPanel}) {
        TView* panel = database != nullptr ? database->GetPanel(id) : window->FindSubView(id);
        if (panel == nullptr)
            continue;
        for (SInt16 n = 1; n <= kShownFields; ++n)
            if (auto* label = dynamic_cast<TStaticText*>(panel->FindSubView(LabelID(n))))
                label->SetText(labels[size_t(n - 1)], true);
    }
    if (database != nullptr)
        if (TLabelListView* list = database->GetLabelList())
            for (SInt16 n = 1; n <= kShownFields; ++n)
                list->SetLabel(n, labels[size_t(n - 1)]);
}
