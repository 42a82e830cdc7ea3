/*
 * Keeps the packages in the user defaults, answers questions about them, checks one before it is
 * printed and builds the pop-up menu from their names. The directory value holds the count. The
 * readers by number go through GetPackage, which has SpecifyPackageFile make sure of a directory,
 * clears the record and fills it from the value of that number. No package is held in memory here,
 * so a change by writePackage or DeletePackage shows at the next question; the menu is a copy and
 * has to be prepared again.
 */
#include "prefs/PrintPackages.h"

#include "foundation/ByteOrder.h"
#include "foundation/DebugLog.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "prefs/PrefValueStore.h"

#include <cstring>

// Null until PreparePackagePopupMenu first loads the menu, and again after
// DisposePackagePopupMenu.
MenuHandle gPackageMenuHandle = nullptr;

namespace {

std::function<SInt16()> gMarkedPictureCount;
// The constant exists only so that its initializer runs at program start and registers the slot.
// The registered test looks at the function when it is called, so a query installed later is seen.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("MarkedPictureCountQuery", [] { return bool(gMarkedPictureCount); });
    return true;
}();

constexpr const char* kDirectoryKey = "packageIDInfo";
// The size of the whole record. The streamed form is smaller, at most 91 + 31 = 122 bytes.
constexpr long kPackageInitialBuffer = 224;
// Exactly the directory's stream: marker 2, type 4 and count 2 bytes.
constexpr long kDirectoryInitialBuffer = 8;

// The fields the legacy image keeps big-endian, turned through locals by the byte-order helpers of the side asked.
void turnPackage(tPrintPackage* p, void (*turn16)(UInt16&, bool), void (*turnFloat)(Float32&, bool), bool flag) {
    auto word = [&](SInt16& field) {
        UInt16 v = UInt16(field);
        turn16(v, flag);
        field = SInt16(v);
    };
    word(p->itemCount);
    // All ten items are turned whatever the count says, so the loop never depends on itemCount,
    // which is in the other byte order before or after the turn.
    for (tPackageItem& item : p->items) {
        word(item.kind);
        word(item.slot);
        word(item.quantity);
    }
    // The price lies at offset 194, which is no multiple of four, so the helper gets a reference
    // to an aligned local and not to the packed field.
    Float32 price = p->price;
    turnFloat(price, flag);
    p->price = price;
    word(p->reserved198);
    word(p->mediaPackage);
    word(p->mediaMinimum);
    word(p->mediaMaximum);
}

// Holds a count to the items array: -3 gives 0, 12 gives 10.
SInt16 clampedCount(SInt16 count) {
    return count < 0 ? 0 : (count > kMaxPackageItems ? SInt16(kMaxPackageItems) : count);
}

void showMessage(const std::string& text) {
    DisplayNormalMessage(text.c_str());
}

} // namespace

void TPackage::WriteTo(CStream_AC& stream, const tPrintPackage& package) {
    tPrintPackage p = package;
    WritePrefString(stream, p.name, sizeof p.name);
    stream.WriteInteger(p.itemCount);
    // All ten items are written, used or not, so the stream keeps a fixed shape. Each takes 6
    // bytes; its ten unused bytes are left out, as is pad222 at the end.
    for (const tPackageItem& item : p.items) {
        stream.WriteInteger(item.kind);
        stream.WriteInteger(item.slot);
        stream.WriteInteger(item.quantity);
    }
    stream.WriteFloat(p.price);
    stream.WriteInteger(p.reserved198);
    stream.WriteInteger(p.mediaPackage);
    stream.WriteInteger(p.mediaMinimum);
    stream.WriteInteger(p.mediaMaximum);
    stream.WriteBytes(p.upc, sizeof p.upc);
}

bool TPackage::ReadFrom(CStream_AC& stream, tPrintPackage& p) {
    try {
        stream.ReadString(p.name, sizeof p.name);
        p.itemCount = stream.ReadInteger();
        for (tPackageItem& item : p.items) {
            item.kind = stream.ReadInteger();
            item.slot = stream.ReadInteger();
            item.quantity = stream.ReadInteger();
        }
        p.price = stream.ReadFloat();
        p.reserved198 = stream.ReadInteger();
        p.mediaPackage = stream.ReadInteger();
        p.mediaMinimum = stream.ReadInteger();
        p.mediaMaximum = stream.ReadInteger();
        stream.ReadBytes(p.upc, sizeof p.upc);
        // The array holds the length byte and 15 characters. A length of 16 or more would send
        // later readers of the string past its end.
        if (p.upc[0] >= sizeof p.upc)
            std::memset(p.upc, 0, sizeof p.upc);
    } catch (const CException_AC& e) {
        // Only paramErr counts as a damaged or short value and gives false; any other error goes
        // on to the caller.
        if (e.GetError() != paramErr)
            throw;
        return false;
    }
    return true;
}

void TPackage::WriteID(CStream_AC& stream, const tPackageIdStruct& d) {
    stream.WriteInteger(d.marker);
    stream.WriteUnsignedLong(d.type);
    stream.WriteInteger(d.numberOfPackages);
}

void TPackage::ReadID(CStream_AC& stream, tPackageIdStruct& d) {
    d.marker = stream.ReadInteger();
    d.type = stream.ReadUnsignedLong();
    d.numberOfPackages = stream.ReadInteger();
}

void swap_PackageStructure(tPrintPackage* package) {
    if (package != nullptr)
        turnPackage(package, swapUInt16, swapFloat32, true);
}

void swapFromHost_PackageStructure(tPrintPackage* package, bool flag) {
    if (package != nullptr)
        turnPackage(package, swapFromHost_UInt16, swapFromHost_Float32, flag);
}

std::string PackageKey(SInt16 number) {
    return PrefKeyNumber("Package ", number);
}

void writePackageItem(const tPrintPackage& package, SInt16 number) {
    WritePrefRecord(
        PackageKey(number), kPackageInitialBuffer, [&](CStream_AC& s) { TPackage().WriteTo(s, package); }, false);
}

bool readPackageItem(tPrintPackage& package, SInt16 number) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(PackageKey(number));
    if (!value || !value->isData())
        return false;
    bool whole = true;
    // The lambda passes ReadFrom's answer out through the local. A value cut short is logged but
    // still accepted with the fields it had, so true here means that a value was found, not that
    // it was complete.
    ReadPrefValue(value->data(), [&](CStream_AC& s) { whole = TPackage().ReadFrom(s, package); });
    if (!whole) {
        std::string message = "The stored package " + std::to_string(number) + " ends before its last field";
        writeToDebugLogFile(message.c_str());
    }
    // No item beyond the tenth exists; a stored count outside 0..10 is held to it before anyone uses it.
    package.itemCount = clampedCount(package.itemCount);
    return true;
}

void writePackageIDDefaults(const tPackageIdStruct& directory) {
    WritePrefRecord(
        kDirectoryKey, kDirectoryInitialBuffer, [&](CStream_AC& s) { TPackage().WriteID(s, directory); }, false);
}

bool readPackageIDDefaults(tPackageIdStruct& directory) {
    tPackageIdStruct read = directory;
    PrefReadResult result = ReadPrefRecord(kDirectoryKey, [&](CStream_AC& s) { TPackage().ReadID(s, read); });
    // Only an absent key gives false. The marker and type are not looked at here; readDirectory
    // does that.
    if (result == PrefReadResult::kAbsent)
        return false;
    directory = read;
    return true;
}

namespace {

// The directory when one is stored and readable.
bool readDirectory(tPackageIdStruct& directory) {
    tPackageIdStruct read{};
    PrefReadResult result = ReadPrefRecord(kDirectoryKey, [&](CStream_AC& s) { TPackage().ReadID(s, read); });
    if (result != PrefReadResult::kRead || read.marker != kPackageDirectoryMarker || read.type != kPackageDirectoryType)
        return false;
    // A negative count is taken as no packages, so the loops over 1 to count do not run.
    if (read.numberOfPackages < 0)
        read.numberOfPackages = 0;
    directory = read;
    return true;
}

} // namespace

bool SpecifyPackageFile() {
    tPackageIdStruct directory{};
    if (readDirectory(directory))
        return true;
    // The directory did not pass the check above. If a value is there all the same, writing an
    // empty directory over it would lose the count of the packages, so a new one is made only when
    // the key is absent.
    if (ReadFromMyUserDefaults(kDirectoryKey)) {
        writeToDebugLogFile("The stored package directory \"packageIDInfo\" cannot be read; it is left as it is");
        return false;
    }
    directory = {kPackageDirectoryMarker, kPackageDirectoryType, 0};
    writePackageIDDefaults(directory);
    // Read back, so that true is answered only when the new directory really can be read from the
    // store.
    return readDirectory(directory);
}

bool writePackage(const tPrintPackage& package, SInt16 number, bool newPackage) {
    if (!SpecifyPackageFile())
        return false;
    if (newPackage) {
        tPackageIdStruct directory{};
        readDirectory(directory);
        // The count is set to the number, not raised by one. With 3 packages a new one must come
        // as number 4; a new one given as 2 would lower the count to 2 and hide package 3.
        directory.numberOfPackages = number;
        writePackageIDDefaults(directory);
    }
    writePackageItem(package, number);
    return true;
}

SInt16 GetNumberOfPackages() {
    tPackageIdStruct directory{};
    if (!SpecifyPackageFile() || !readDirectory(directory))
        return 0;
    return directory.numberOfPackages;
}

bool GetPackage(SInt16 number, tPrintPackage& package) {
    if (!SpecifyPackageFile())
        return false;
    // The constructor sets only the name's length byte, and readPackageItem leaves the record
    // alone when the key is missing. Without the clearing, a missing package would show leftover
    // memory as its items and price.
    std::memset(static_cast<void*>(&package), 0, sizeof package);
    readPackageItem(package, number);
    return true;
}

void GetPackageName(SInt16 number, StringPtr text) {
    text[0] = 0;
    tPrintPackage package;
    // The length byte is copied with the characters, hence the 1: a name of 5 characters copies 6
    // bytes. The limit of 31 keeps the copy inside the Str31 even if the length byte is larger.
    if (GetPackage(number, package))
        std::memcpy(text, package.name, size_t(std::min<UInt8>(package.name[0], 31)) + 1);
}

CStr255_AC GetMyPackageName(SInt16 number) {
    Str255 name;
    GetPackageName(number, name);
    return CStr255_AC(name);
}

CStr255_AC GetMyPackageUPC(SInt16 number) {
    tPrintPackage package;
    if (!GetPackage(number, package))
        return CStr255_AC();
    return CStr255_AC(package.upc);
}

Float32 GetPackagePrice(SInt16 number) {
    tPrintPackage package;
    if (!GetPackage(number, package))
        return 0;
    return package.price;
}

SInt16 getNumberOfItemsInPackage(SInt16 number) {
    // The check against the count matters because the key of a deleted last package stays in the
    // store and could still be read.
    if (number < 1 || number > GetNumberOfPackages())
        return 0;
    tPrintPackage package;
    if (!GetPackage(number, package))
        return 0;
    int total = 0;
    for (int i = 0; i < package.itemCount; ++i)
        total += package.items[i].quantity;
    return SInt16(total);
}

SInt16 getPackageNumberFromUPC(ConstStr255Param upc) {
    SInt16 count = GetNumberOfPackages();
    if (count == 0 || upc == nullptr)
        return -1;
    CStr255_AC wanted(upc);
    // Each step reads a package from the store; the lowest number wins when two packages share a
    // code.
    for (SInt16 number = 1; number <= count; ++number) {
        tPrintPackage package;
        if (GetPackage(number, package) && CStr255_AC(package.upc) == wanted)
            return number;
    }
    return -1;
}

void DeletePackage(SInt16 number) {
    tPackageIdStruct directory{};
    if (!SpecifyPackageFile() || !readDirectory(directory))
        return;
    SInt16 count = directory.numberOfPackages;
    if (number < 1 || number > count)
        return;
    // Goes upward so that each value is read before it is overwritten. Deleting 2 of 5 moves 3 to
    // 2, 4 to 3 and 5 to 4, and the count becomes 4. A gap moves down as a gap: its key is
    // removed.
    for (SInt16 i = number; i < count; ++i) {
        // The stored value moves as it is, so nothing of it is lost on the way.
        if (std::optional<cocoa::PlistValue> next = ReadFromMyUserDefaults(PackageKey(SInt16(i + 1))))
            WriteToMyUserDefaults(*next, PackageKey(i), false);
        else
            RemoveFromMyUserDefaults(PackageKey(i));
    }
    // The key of the former last number stays in the store, beyond the count.
    directory.numberOfPackages = SInt16(count - 1);
    // Written after the moves, so the count drops only once the later packages are in their new
    // places.
    writePackageIDDefaults(directory);
}

void SetMarkedPictureCountQuery(std::function<SInt16()> query) {
    gMarkedPictureCount = std::move(query);
}

SInt16 validatePackage(SInt16 number, SInt16 selectedPicture) {
    if (number < 1 || number > GetNumberOfPackages()) {
        showMessage("Package Number " + std::to_string(number) + " does not exist\xC9");
        return kPackageInvalid;
    }
    tPrintPackage package;
    if (!GetPackage(number, package))
        return kPackageInvalid;
    if (package.itemCount <= 0)
        return kPackageEmpty;
    // The first fault ends the check, so at most one message appears. The index stays inside the
    // array because readPackageItem has limited the count to 10.
    for (int i = 0; i < package.itemCount; ++i) {
        const tPackageItem& item = package.items[i];
        // The items come from the store or an imported file: their kind and slot are checked before they are used.
        if (item.kind == 0 || getThePrinterCanvas(item.kind) == nullptr || item.slot < 1 ||
            item.slot > kCanvasesPerPrinter) {
            showMessage("This package contains an item that points to an invalid canvas (printer kind " +
                        std::to_string(item.kind) + ", canvas " + std::to_string(item.slot) + ")\xC9");
            return kPackageInvalid;
        }
        tNewCanvasSizesVersion14 canvas;
        getCanvasFromMasterList(item.kind, item.slot, &canvas);
        FSSpec templateFile = canvas.templateFile;
        if (!IsExistingTemplateFile(templateFile)) {
            showMessage("This package contains an item that points to an invalid template file\xC9");
            return kPackageInvalid;
        }
        SInt16 marked = ReadOr("MarkedPictureCountQuery", gMarkedPictureCount, SInt16(0));
        // Applies only to canvases that print the marked pictures: a minimum of 3 with 2 marked
        // fails. With no query installed the number marked is 0.
        if (canvas.printMode == kPrintMarked && marked < canvas.minimumMarked) {
            showMessage("This package contains an item that requires at least " + std::to_string(canvas.minimumMarked) +
                        " image to be marked\xC9");
            return kPackageInvalid;
        }
        if (canvas.printMode == kPrintSelected && selectedPicture <= 0) {
            showMessage("An image needs to be selected\xC9");
            return kPackageInvalid;
        }
    }
    return kPackageValid;
}

void PreparePackagePopupMenu() {
    if (gPackageMenuHandle == nullptr)
        gPackageMenuHandle = GetMenu(kPackageMenuID);
    MenuHandle menu = gPackageMenuHandle;
    if (menu == nullptr)
        return;
    // From the last item to the first, because deleting an item renumbers those after it.
    for (SInt16 item = CountMenuItems(menu); item >= 1; --item)
        DeleteMenuItem(menu, item);
    SInt16 count = GetNumberOfPackages();
    for (SInt16 number = 1; number <= count; ++number) {
        // A placeholder first, then the name as the item's text, so no character of a name is read as a menu
        // metacharacter.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x08Tempname"));
        Str255 name;
        GetPackageName(number, name);
        // The menu was emptied first, so the item just appended is the last one and its position
        // equals the package number.
        SetMenuItemText(menu, CountMenuItems(menu), name);
    }
}

void DisposePackagePopupMenu() {
    if (gPackageMenuHandle != nullptr)
        DisposeMenu(gPackageMenuHandle);
    // Cleared so that the next PreparePackagePopupMenu loads the menu again instead of using a
    // disposed handle.
    gPackageMenuHandle = nullptr;
}
