// The importer of delimited text: one customer per line ended by a carriage return, fields separated by the
// database settings' delimiter (tab or comma). It holds at most one open file: the chosen import file, a school's
// database file or the one the stored alias names; it reads the first ten records for the preview and all of them
// into a record list sorted by key.
//
// The line format is the stored one other programs exchange with the station and is kept as it is: a delimiter
// inside quotes still separates fields, only one enclosing pair of quotes is taken off a value, and values are cut
// at 255 characters. Lines are read whole, however long (a long line is one record, never two), and a line that is
// UTF-8 is taken into Mac OS Roman, as spreadsheets on other systems write it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/orders/DatabaseRecords.h"

#include <memory>
#include <string>
#include <string_view>

class TFile;

constexpr long kImportChunkBytes = 10240;
inline constexpr char kImportHeaderKey[] = "Unique ID List";

class TImporter {
public:
    TImporter();
    ~TImporter();
    TImporter(const TImporter&) = delete;
    TImporter& operator=(const TImporter&) = delete;

    // Choosing and opening: true when a file is open afterwards.
    // The operator chooses a text file, starting in the desktop folder; a file that fails the validation is
    // reported and closed.
    bool ChooseImportFile();
    // The school's database file in the school database folder.
    bool SpecifyImportFile(const CStr255_AC& name);
    // The file the stored database alias names.
    bool CheckForImportFile();
    // The given file, without the validation.
    bool OpenDbFileInFolder(const FSSpec& file);
    // Opens the held file and validates it: 0, or -1 with the file closed and released (after a message for an
    // empty file, a first line of 10240 bytes or more, or a file that is not text).
    OSErr OpenImportFile();
    void CloseImportFile();

    bool HasOpenFile() const { return fFile != nullptr; }
    TFile* GetFile() const { return fFile.get(); }
    CStr255_AC GetFileName() const;
    void GetFileSpec(FSSpec& spec) const;

    // Reading
    // The records of the first ten lines (their field count: that of the last line read).
    std::unique_ptr<TDataList> GetFirstTenRecords(SInt16& fieldCount);
    // Every record of the file, sorted by key; null without an open file or for an empty one.
    std::unique_ptr<TDataList> ReadImportFile();
    // Splits one line into a new record of the list (none for a line without fields 1 to 20 or for the header).
    static void ReadFieldsFromRecord(std::string_view line, TDataList* list, UInt8 delimiter);
    // The same without the header test, stopping after field 40: one more than the field ends met, at most 41.
    static SInt16 ReadFieldsFromRecord2(std::string_view line, TDataList* list, UInt8 delimiter);
    // The records of a buffer of small files (fields 1 to 20); text after the last record delimiter is no record.
    static std::unique_ptr<TDataList> ReadFieldsFromArrayWithDelimiter(std::string_view data, UInt8 recordDelimiter,
                                                                       UInt8 fieldDelimiter);
    // The piece of a small delimited file after its first line and four `second` pieces, up to and including the
    // next `first` byte, into `buffer` (kImportChunkBytes long): its length, 0 without a file or for an empty one.
    long NewReadImportFileWithDelimiter(TFile* file, UInt8 first, UInt8 second, char* buffer);

private:
    bool TakeAndOpen(const FSSpec& file, bool validate);

    std::unique_ptr<TFile> fFile;
};

// A line's text as the station keeps it: UTF-8 taken into Mac OS Roman, any other text as it is.
std::string ImportedLineText(std::string_view line);
