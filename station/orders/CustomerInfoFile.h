// The customer info file: one 6504-byte file per customer beside the customer's pictures, named after the customer
// followed by ".info", holding the customer's twenty database fields, the database's name, the yearbook photo and
// the order and processing dates; the operations on one customer's file; and the walks from one customer of a
// folder to the next over those files.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstddef>
#include <vector>

constexpr size_t kCustomerInfoFileSize = 6504;
constexpr UInt32 kCustomerInfoVersion = 7000;
constexpr int kCustomerDatabaseFields = 20;

#pragma pack(push, 2)

// The record in memory, laid out as the file; its four numbers in host byte order.
struct tCustOrder {
    UInt32 version;
    Str63 unused1;
    Str63 unused2;
    Str63 unused3;
    Str31 unused4;
    Str31 unused5;
    UInt8 hasDatabaseFields;
    UInt8 padding1;
    Str255 databaseFields[kCustomerDatabaseFields];
    Str63 databaseName;
    Str31 yearbookPhotoName;
    UInt8 padding2[2];
    UInt32 dateOrdered;
    UInt32 dateProcessed;
    UInt16 processedFlag;
    UInt8 unused6[1014];
};

#pragma pack(pop)

static_assert(sizeof(tCustOrder) == kCustomerInfoFileSize);
static_assert(offsetof(tCustOrder, hasDatabaseFields) == 260 && offsetof(tCustOrder, databaseFields) == 262);
static_assert(offsetof(tCustOrder, databaseName) == 5382 && offsetof(tCustOrder, yearbookPhotoName) == 5446);
static_assert(offsetof(tCustOrder, dateOrdered) == 5480 && offsetof(tCustOrder, dateProcessed) == 5484);
static_assert(offsetof(tCustOrder, processedFlag) == 5488 && offsetof(tCustOrder, unused6) == 5490);

// Stores `text` in a length-prefixed field of `size` bytes, cut to size - 1 characters; the rest of the field zero.
void setCustomerField(unsigned char* field, size_t size, const CStr255_AC& text);

// Whether a customer name (a scanned or typed student ID, a name from a window) can name a customer file: one
// plain file name of at most 58 characters (room for ".info" in a file reference), not "." or "..", without '/',
// ':' or control characters. A name that fails never becomes a path.
bool isUsableCustomerName(const CStr255_AC& name);
// The reference of the customer's info file in the folder (volume, folder's own ID); bdNamErr for a name that
// isUsableCustomerName refuses.
OSErr makeCustomerInfoFileSpec(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& customer, FSSpec& spec);

// Reads the file into the record (cleared first). A missing file is created with a new record (version 7000, date
// ordered now) and 0 is answered with it; a file shorter than the record gives eofErr with what was there (and a
// message); a file that cannot be opened, its error (after the message).
OSErr readCustomerInfo(const FSSpec& file, tCustOrder* record);
// As readCustomerInfo, but a missing file answers -1 and nothing is created.
OSErr readCustomerInfoDoNotCreate(const FSSpec& file, tCustOrder* record);
// Writes the record at the start of the file (created when missing); the caller's record is not changed. The
// error of the open (after its message) or of the write.
OSErr writeCustomerInfo(const FSSpec& file, const tCustOrder* record);

// One customer's file. The forms that take only a customer name work in the current folder of the current input
// handler (the folder of its current file); the others in the folder given (volume, folder's own ID in parID).
// The customer's existing file: noErr and its reference, else the file system's error (fnfErr when missing,
// bdNamErr for a name that isUsableCustomerName refuses). Nothing is created.
OSErr GetValidCustomerInfoFileFSSpec(const CStr255_AC& customer, FSSpec* file);
OSErr GetValidCustomerInfoFileFSSpec(const CStr255_AC& customer, const FSSpec& folder, FSSpec* file);
// Sets the date processed to now and the processed flag; the lookup's error, -1 when the file cannot be read
// (nothing is then written), else the write's result.
OSErr markAsProcessed(const CStr255_AC& customer, bool processed);
// True when the customer has no file, false when it cannot be read, else the processed flag.
bool wasCustomerProcessed(const CStr255_AC& customer);
// Sets the date ordered to now: the lookup's error, -1 when the read reported one (nothing is then written, so a
// damaged file is not rewritten with zeros), else the write's result.
OSErr updateDateOrdered(const CStr255_AC& customer);
OSErr updateDateOrdered(const CStr255_AC& customer, const FSSpec& folder);
// The yearbook photo recorded for the picture's customer, in the picture's own folder (the file is created when
// missing); empty when it cannot be read.
CStr255_AC getYearbookPhotoFileName(const FSSpec& picture);
// The yearbook photo of the named customer in the current folder; nothing is created, empty on any error.
CStr255_AC getYearbookPhotoFileName(const CStr255_AC& customer);
// The same in the folder given (volume, the folder's own ID).
CStr255_AC getYearbookPhotoFileName(const CStr255_AC& customer, const FSSpec& folder);
// Records `photo` as the yearbook photo of the picture's customer, in the picture's own folder (created when
// missing): -1 when the read reported an error (nothing is then written), else the write's result.
OSErr setYearbookPhotoFileName(const FSSpec& picture, const CStr255_AC& photo);

// The walks over a folder's customer files (the folder given by its volume and its own ID in parID). Only visible
// plain files whose names end in "info" count, the customer being the name less its last five characters; a file
// "X.info" beside a file named X is that picture's student order file, not a customer, and is passed over.
// The customer after `current` in name order (the first for an empty name); empty when there is none.
CStr255_AC getNextCustomerFromInfoFile(const CStr255_AC& current, const FSSpec& folder);
// The same among the files modified strictly after `date`.
CStr255_AC getNextCustomerFromInfoFileWithModDate(const CStr255_AC& current, const FSSpec& folder, UInt32 date);
// The customer before `current`; empty when there is none.
CStr255_AC getPreviousCustomerFromInfoFile(const CStr255_AC& current, const FSSpec& folder);
// The folder's customer files, in the order of the folder listing.
std::vector<FSSpec> getAllCustomerInfoFiles(const FSSpec& folder);
// The folder's files of that customer (their customer name, getCustomerNameFromFileName, is the name), sorted by
// name, without names ending in "info" or ".i" (the customer file itself and student order files).
std::vector<FSSpec> findCustomerAndPutInList(const FSSpec& folder, const CStr255_AC& customer);
