/*
 * Copies the pictures named in a barcode list file from the source folder to the sitting folder,
 * under names built from each record's barcode fields. DoIt reads the list through TImporter,
 * rejects records whose fields are not plain names, and looks for a free number for each copy. A
 * copy that succeeds gets the source's dates and joins the current input handler's list. A record
 * that fails is skipped and the rest go on.
 */
#include "station/printing/TCopyFilesCommand.h"

#include "foundation/CaptureDates.h"
#include "foundation/DebugLog.h"
#include "foundation/FileCopying.h"
#include "foundation/ImageFileNames.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/TImporter.h"
#include "station/printing/TBackupFilesCommand.h"
#include "widgets/TMyProgressIndicator.h"

#include <string>

namespace {

// With width 4, "42" becomes "0042", while "12345" is already longer and stays whole.
std::string padded(const CStr255_AC& field, SInt16 width) {
    std::string text = field.ToString();
    if (text.size() < size_t(width))
        text.insert(0, size_t(width) - text.size(), '0');
    return text;
}

// A field that names a file or a part of a name must be one name inside its folder: a list file is outside input,
// and a record such as "../x" must not reach a file elsewhere or put a copy outside the sitting.
bool isOneName(const CStr255_AC& field) {
    const std::string text = field.ToString();
    // Both separators are refused: "/" divides POSIX paths and ":" divides classic Mac OS ones.
    return files::IsValidComponentName(text) && text.find('/') == std::string::npos &&
           text.find(':') == std::string::npos;
}

bool exists(const FSSpec& folder, const CStr255_AC& name) {
    FSSpec spec{};
    // Any error counts as not existing, so an unreachable folder ends the number search in DoIt
    // instead of keeping it going; the fnfErr test there then drops the record.
    return FSMakeFSSpec(folder.vRefNum, folder.parID, ConstStr255Param(name), &spec) == noErr;
}

} // namespace

TCopyFilesCommand::TCopyFilesCommand(const FSSpec& sourceFolder, const FSSpec& destinationFolder)
    : TCommand(cBackupFilesCommand), fSource(sourceFolder), fDestination(destinationFolder) {}

// With three barcodes, "17", "3" and "12345" give "0017_0003_12345"; otherwise just "0017".
CStr255_AC TCopyFilesCommand::BaseName(const CStr255_AC& field2, const CStr255_AC& field3,
                                       const CStr255_AC& field4) const {
    std::string base = padded(field2, fMinimumFieldWidth);
    if (getMyBarcodeAppPrefs()->threeBarcodes != 0)
        base += "_" + padded(field3, fMinimumFieldWidth) + "_" + padded(field4, fMinimumFieldWidth);
    return CStr255_AC(base.c_str());
}

void TCopyFilesCommand::DoIt() {
    FSSpec list{};
    if (FSMakeFSSpec(fSource.vRefNum, fSource.parID, ConstStr255Param(CStr255_AC(kBarcodeMatchedListName)), &list) !=
        noErr)
        return;
    TImporter importer;
    if (!importer.OpenDbFileInFolder(list))
        return;
    std::unique_ptr<TDataList> records = importer.ReadImportFile();
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    SInt32 taken = 0;
    // Positions start at 1. A null list skips the loop but still reaches CloseImportFile.
    for (long position = 1; records != nullptr && position <= records->GetSize(); ++position) {
        const TRecordObject* record = records->At(position);
        const CStr255_AC picture = record->Get(1);
        const CStr255_AC field2 = record->Get(2), field3 = record->Get(3), field4 = record->Get(4);
        if (!isOneName(picture) || !isOneName(field2) ||
            (getMyBarcodeAppPrefs()->threeBarcodes != 0 && !(isOneName(field3) && isOneName(field4)))) {
            const std::string why = "The barcode list's record " + std::to_string(position) +
                                    " names a file or a name outside its folder; it is passed over";
            writeToDebugLogFile(why.c_str());
            continue;
        }
        const CStr255_AC base = BaseName(field2, field3, field4);
        CStr255_AC name = FormFileName(base, fFirstNumber + taken, CStr255_AC("JPG"), fPadWithZeros, fNumberWidth);
        // The number counts on over the whole run: a second picture of the same student gets the next one.
        while (exists(fDestination, name)) {
            ++taken;
            name = FormFileName(base, fFirstNumber + taken, CStr255_AC("JPG"), fPadWithZeros, fNumberWidth);
        }
        FSSpec source{};
        if (FSMakeFSSpec(fSource.vRefNum, fSource.parID, ConstStr255Param(picture), &source) != noErr)
            continue;
        FSSpec destination{};
        const OSErr made = FSMakeFSSpec(fDestination.vRefNum, fDestination.parID, ConstStr255Param(name), &destination);
        // fnfErr is the answer wanted here: the folder was reached and the name is free. Anything
        // else, noErr included, skips the record, so an existing picture is not written over.
        if (made != fnfErr || copyTheFile(source, destination, false) != noErr)
            continue;
        // Comes after the copy, since writing the file gives it new dates. If the dates cannot be
        // read, the copy still joins the list.
        copyDateFromSourceToDestination(source, destination);
        if (const auto from = files::SpecPath(source), to = files::SpecPath(destination); from && to)
            if (const auto dates = files::GetFileDates(*from))
                files::SetModificationDate(*to, dates->modification);
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->AddFileToList(destination);
    }
    importer.CloseImportFile();
}
