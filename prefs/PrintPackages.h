// Print packages: what the operator sells, a named bundle of up to ten items (a quantity of one canvas of one
// printer kind each) with a price, a product code and a media flag. Packages are numbered from 1 to the count of
// the package directory "packageIDInfo" and kept one per user-defaults value "Package N"; the store sets no other
// limit. Here are the record and its stored forms, the directory, the readers and writers, the validation before
// printing and the package pop-up menu.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrinterKinds.h"

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

constexpr int kMaxPackageItems = 10;
constexpr SInt16 kPackageDirectoryMarker = 8902;
constexpr OSType kPackageDirectoryType = FOUR_CHAR_CODE("pack");
constexpr SInt16 kPackageMenuID = 2019;
// validatePackage's answers.
enum : SInt16 { kPackageValid = 1, kPackageEmpty = 1001, kPackageInvalid = -1 };

#pragma pack(push, 2)

struct tPackageItem {
    tPrinterType kind;
    SInt16 slot; // a raw canvas slot 1..40 of the kind, not a canvas number
    SInt16 quantity;
    UInt8 unused[10];
};

// The layout is also the image kept in the legacy preference files (big-endian there, 'Pref' 7000 + number).
struct tPrintPackage {
    Str31 name;
    SInt16 itemCount; // 0 to 10
    tPackageItem items[kMaxPackageItems];
    Float32 price;
    SInt16 reserved198;  // stored and read back
    SInt16 mediaPackage; // the package delivers pictures on flash or CD media
    SInt16 mediaMinimum; // the editor shows 1 for 0
    SInt16 mediaMaximum; // the editor shows 5 for 0
    Str15 upc;           // product code, at most 15 characters
    SInt16 pad222;

    tPrintPackage() { name[0] = 0; } // a fresh record has an empty name and nothing else set
};

struct tPackageIdStruct {
    SInt16 marker; // always 8902
    OSType type;   // 'pack'
    SInt16 numberOfPackages;
};

#pragma pack(pop)

static_assert(sizeof(tPackageItem) == 16);
static_assert(sizeof(tPrintPackage) == 224);
static_assert(offsetof(tPrintPackage, itemCount) == 32 && offsetof(tPrintPackage, items) == 34);
static_assert(offsetof(tPrintPackage, price) == 194 && offsetof(tPrintPackage, reserved198) == 198);
static_assert(offsetof(tPrintPackage, mediaPackage) == 200 && offsetof(tPrintPackage, mediaMaximum) == 204);
static_assert(offsetof(tPrintPackage, upc) == 206 && offsetof(tPrintPackage, pad222) == 222);
static_assert(std::is_trivially_copyable_v<tPrintPackage>);

// The four stream operations.
class TPackage {
public:
    // 91 bytes plus the length of the name.
    void WriteTo(CStream_AC& stream, const tPrintPackage& package);
    // Reads the same order. A value that ends early or a name longer than 31 characters ends the read quietly
    // with the fields read so far; a product code whose length byte is 16 or more is cleared to zero bytes.
    // Answers whether the value was read whole.
    bool ReadFrom(CStream_AC& stream, tPrintPackage& package);
    void WriteID(CStream_AC& stream, const tPackageIdStruct& directory);
    void ReadID(CStream_AC& stream, tPackageIdStruct& directory);
};

// Legacy byte order: the count, the kind, slot and quantity of all 10 items, the price and the four words at 198 to
// 204 are turned; the read side only on a little-endian processor, the write side whenever its flag is set.
void swap_PackageStructure(tPrintPackage* package);
void swapFromHost_PackageStructure(tPrintPackage* package, bool flag);

std::string PackageKey(SInt16 number);

void writePackageItem(const tPrintPackage& package, SInt16 number);
// False without a key (the record left untouched). The item count read is held to 0..10.
bool readPackageItem(tPrintPackage& package, SInt16 number);
void writePackageIDDefaults(const tPackageIdStruct& directory);
bool readPackageIDDefaults(tPackageIdStruct& directory);

// Creates an empty directory when there is none. False when a directory is stored but cannot be read (a value cut
// short, or another marker or type): it is then left as it is, and nothing depending on it is written.
bool SpecifyPackageFile();
// Stores the package under its number (with newPackage the count becomes the number); false, with nothing
// written, when there is no directory.
bool writePackage(const tPrintPackage& package, SInt16 number, bool newPackage);
SInt16 GetNumberOfPackages();
// Clears the whole record, then reads it: a number whose key is missing gives an all-zero record. False only
// without a directory.
bool GetPackage(SInt16 number, tPrintPackage& package);
void GetPackageName(SInt16 number, StringPtr text);
CStr255_AC GetMyPackageName(SInt16 number);
CStr255_AC GetMyPackageUPC(SInt16 number);
Float32 GetPackagePrice(SInt16 number);
// The sum of the quantities of the package's items; 0 for a number below 1 or above the count.
SInt16 getNumberOfItemsInPackage(SInt16 number);
// The first package whose product code (length byte and every character) equals the text; -1 for none.
SInt16 getPackageNumberFromUPC(ConstStr255Param upc);
// Moves every later package one number down and lowers the count; the former last key stays beyond the count.
void DeletePackage(SInt16 number);

// Checks a package before printing: kPackageValid, kPackageEmpty (no items, no message) or kPackageInvalid with a
// message naming the fault (an unknown number, an item whose kind has no canvases or whose slot lies outside
// 1..40, a missing template, too few marked pictures, no selected picture).
SInt16 validatePackage(SInt16 number, SInt16 selectedPicture);
// How many pictures the current input list has marked; installed by the station's start-up for the input handlers
// (none installed: 0, reported as a read of an empty slot).
void SetMarkedPictureCountQuery(std::function<SInt16()> query);

// The package pop-up menu 2019, one item per package named after it.
extern MenuHandle gPackageMenuHandle;
void PreparePackagePopupMenu();
void DisposePackagePopupMenu();
