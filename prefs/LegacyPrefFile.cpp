/*
 * Moves the settings between the live records and the 'Pref' resources of a legacy preference
 * file. A table pairs each plain resource with its record and its conversions, and two order lists
 * drive the reading and the writing, with separate steps for general settings, password, aliases
 * and canvases. Conversions run on a copy of the bytes, so the live records stay in the
 * processor's byte order. The version is checked before the settings are read. Reads and writes go
 * to the resource file that is current at that moment, so the right one has to be selected first.
 */
#include "prefs/LegacyPrefFile.h"

#include "foundation/ByteOrder.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/BackupWindowPrefs.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/MediaTables.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/Print2FileSets.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/ResourceRecords.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SettingsValidation.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// These names are Pascal strings: the first byte is the length, here 0x16 for the 22 characters
// after it. A changed name needs a new count.
Str255 vCarbonPrefFileName = "\x16NELV-2000 Carbon Prefs";
Str255 v10PrefFileName = "\x0CNELV-X Prefs";
Str255 v11PrefFileName = "\x10NELV-X v11 Prefs";
Str255 v12PrefFileName = "\x10NELV-X v12 Prefs";
Str255 v13PrefFileName = "\x10NELV-X v13 Prefs";
// Also the base of a backup copy's name: the old version's digits are appended after its last
// character, which is found through the length byte.
Str255 prefFileName = "\x10NELV-X v13 Prefs";

// The version record in host byte order. Reading replaces it with the file's values and then
// raises the version to the current one; writing stores it from here, with the carried value
// passed through.
tPrefStruct gPrefStruct = {{0}, kCurrentPrefVersion, 0};
// The stored form of the operator password record. The writer fills its password field anew from
// the operator password before saving it.
tPasswordStruct gPasswordStruct{};
// Resource 5030, kept as a handle between reading and writing; nothing here looks inside it. The
// handle below is the same for resource 5100.
Handle gFileAliasHandle = nullptr;
Handle gDatabaseAliasHandle = nullptr;

namespace {

// One 'Pref' resource of the file and the live record it belongs to. A record of which only a part is known here
// (its owner is not built yet) has no live record: its stored image is carried from a read to the next write.
struct Entry {
    SInt16 id;
    const char* name;
    // Bytes in the file. Where this differs from recordSize, the smaller of the two is copied in
    // both directions, and the rest of a larger live record keeps its values.
    long length;
    // A function, not an address, and called anew for every copy. An accessor that does work on
    // the way therefore does it each time: the one of the Kodak 760 record validates it and sets
    // the profile name.
    void* (*record)();
    size_t recordSize;
    // Both conversions are given the staging bytes, not the live record. That buffer is `length`
    // bytes long, so a conversion must not reach past it.
    void (*toHost)(void*);   // read-side conversion; null: stored as it lies in memory
    void (*toStored)(void*); // write-side conversion
};

// Drops the record's type, so that every accessor lambda in the table returns void* and fits the
// same function pointer.
template <class T> void* live(T* record) {
    return static_cast<void*>(record);
}

// Converts the first count 16-bit words and leaves the bytes after them alone: the print-count
// record passes 2, so 4 of its 132 bytes are swapped.
void swapWordsToHost(void* p, size_t count) {
    auto* words = static_cast<UInt16*>(p);
    for (size_t i = 0; i < count; ++i)
        swapUInt16(words[i], true);
}
// Must be given the same count as the reading side, or words would be written in an order the
// reader does not undo.
void swapWordsToStored(void* p, size_t count) {
    auto* words = static_cast<UInt16*>(p);
    for (size_t i = 0; i < count; ++i)
        swapFromHost_UInt16(words[i], true);
}

// The kind is a literal at each use, so the lambdas capture nothing and convert to the plain
// function pointers of Entry. The table is validated after the swap, once its numbers are in host
// order.
#define MEDIA_ENTRY(id, name, kind)                                                                                    \
    {                                                                                                                  \
        id, name, 5750, [] { return live(getMyMediaPrefsForKind(kind)); }, sizeof(tDefaultMediaTypePref),              \
            [](void* p) {                                                                                              \
                swapAllMediaData(*static_cast<tDefaultMediaTypePref*>(p), true);                                       \
                validateLegacyMediaTableOfKind(kind, static_cast<tDefaultMediaTypePref*>(p));                          \
            },                                                                                                         \
            [](void* p) { swapFromHost_AllMediaData(*static_cast<tDefaultMediaTypePref*>(p), true); }                  \
    }
#define FUJI_ENTRY(id, name, kind)                                                                                     \
    {                                                                                                                  \
        id, name, 282, [] { return live(getMyFujiPrinterPrefs(kind)); }, sizeof(myFujiColorAdjustInfo),                \
            [](void* p) { swapMyFujiColorAdjustInfo(*static_cast<myFujiColorAdjustInfo*>(p), true); },                 \
            [](void* p) { swapFromHost_myFujiColorAdjustInfo(*static_cast<myFujiColorAdjustInfo*>(p), true); }         \
    }
// Takes the Mitsubishi model number, which is not the printer kind: the 9550 settings use model 1
// here, while the 9550 media table uses kind 31.
#define MITSUBISHI_ENTRY(id, name, model)                                                                              \
    {                                                                                                                  \
        id, name, 10296, [] { return live(getMyMitsubishiPrinterPrefs(model)); }, sizeof(tMitsubishiSettings),         \
            [](void* p) {                                                                                              \
                swapMyMitsubishiSettings(*static_cast<tMitsubishiSettings*>(p), true);                                 \
                validateMyMitsubishiPrinterPrefs(static_cast<tMitsubishiSettings*>(p));                                \
            },                                                                                                         \
            [](void* p) { swapFromHost_tMitsubishiSettings(*static_cast<tMitsubishiSettings*>(p), true); }             \
    }
#define SET_ENTRY(id, name, kind)                                                                                      \
    {                                                                                                                  \
        id, name, 5586, [] { return live(getMyPrint2FileSetPref(kind)); }, sizeof(tPrint2FileSetPref),                 \
            [](void* p) { Print2FileSetFromStored(*static_cast<tPrint2FileSetPref*>(p)); },                            \
            [](void* p) { Print2FileSetToStored(*static_cast<tPrint2FileSetPref*>(p)); }                               \
    }
// A record kept whole as its stored image, as it lies in memory.
#define IMAGE_ENTRY(id, name, accessor)                                                                                \
    {                                                                                                                  \
        id, name, long(sizeof(*accessor())), [] { return live(accessor()); }, sizeof(*accessor()), nullptr, nullptr    \
    }
// A record kept as its image whose numbers the file holds big-endian, swapped by its field list.
#define LAYOUT_ENTRY(id, name, accessor, layout)                                                                       \
    {                                                                                                                  \
        id, name, long(sizeof(*accessor())), [] { return live(accessor()); }, sizeof(*accessor()),                     \
            [](void* p) { SwapRecordFieldsToHost(p, layout(), true); },                                                \
            [](void* p) { SwapRecordFieldsFromHost(p, layout(), true); }                                               \
    }
#define CARRIED_ENTRY(id, name, length)                                                                                \
    { id, name, length, nullptr, 0, nullptr, nullptr }

// Rows are found by id, so their order and names do not matter; two rows even share the name
// "Mitsubishi Printer Prefs". A new row is neither read nor written until its id is also in
// kReadOrder and kWriteOrder, and it needs a row in kFactoryFirst if a file without it should give
// factory values. An id in those lists without a row here is passed over silently.
const Entry kEntries[] = {
    {5000, "Resize Prefs", 4, [] { return live(getMyResizePrefs()); }, sizeof(tResizePrefStruct),
     [](void* p) { swapWordsToHost(p, 2); }, [](void* p) { swapWordsToStored(p, 2); }},
    // One conversion serves both directions; validated as it is read.
    {5002, "Sitting Dir Prefs", 348, [] { return live(getMySittingDirectoryPrefs()); }, sizeof(tSittingDirectoryStruct),
     [](void* p) {
         swapFromHost_MySittingDirectoryStruct(*static_cast<tSittingDirectoryStruct*>(p), true);
         // Validation has to follow the swap, here and in the rows below. A stored big-endian 1
         // lies as bytes 00 01 and would read as 256 on a little-endian processor, so a range
         // check made earlier would judge the wrong number.
         validateSittingDirectoryPrefs(static_cast<tSittingDirectoryStruct*>(p));
     },
     [](void* p) { swapFromHost_MySittingDirectoryStruct(*static_cast<tSittingDirectoryStruct*>(p), true); }},
    {5003, "Printing Prefs", 152, [] { return live(getMyPrintingPrefs()); }, sizeof(tPrintingPrefs),
     [](void* p) {
         swap_MyPrintingPrefs(*static_cast<tPrintingPrefs*>(p), true);
         validateMyPrintingPref(static_cast<tPrintingPrefs*>(p));
     },
     [](void* p) { swapFromHost_MyPrintingPrefs(*static_cast<tPrintingPrefs*>(p), true); }},
    {5004, "Output Prefs", 150, [] { return live(getMyOutputPrefs()); }, sizeof(tOutputPrefStruct),
     [](void* p) {
         swap_MyOutputPrefStruct(*static_cast<tOutputPrefStruct*>(p), true);
         validateOutputPrefs(static_cast<tOutputPrefStruct*>(p));
     },
     [](void* p) { swapFromHost_MyOutputPrefStruct(*static_cast<tOutputPrefStruct*>(p), true); }},
    // Validated as it is read: the one time the colour settings' validation runs.
    {5005, "ColorSync Prefs", 47550, [] { return live(getMyColorSyncPrefs()); }, sizeof(tColorSyncPrefs),
     [](void* p) {
         swap_MyColorSyncPrefs(*static_cast<tColorSyncPrefs*>(p), true);
         validateColorSyncPrefs(static_cast<tColorSyncPrefs*>(p));
     },
     [](void* p) { swapFromHost_MyColorSyncPrefs(*static_cast<tColorSyncPrefs*>(p), true); }},
    {5006, "KodakPrinter Pr.", 32, [] { return live(&gKodakSettings); }, sizeof(KodakSettings),
     [](void* p) { KodakSettingsFromStored(*static_cast<KodakSettings*>(p)); },
     [](void* p) { KodakSettingsToStored(*static_cast<KodakSettings*>(p)); }},
    {5007, "Chooser Prefs", 142, [] { return live(getMyChooserPrefs()); }, sizeof(tChooserPreferences),
     [](void* p) {
         swap_MyChooserPref(*static_cast<tChooserPreferences*>(p), true);
         validateChooserPrefs(static_cast<tChooserPreferences*>(p));
     },
     [](void* p) { swapFromHost_MyChooserPref(*static_cast<tChooserPreferences*>(p), true); }},
    IMAGE_ENTRY(5008, "General Prefs", getMyGeneralPrefs),
    {5012, "Input Prefs", 166, [] { return live(getMyInputPrefs()); }, sizeof(tInputPrefs),
     [](void* p) {
         swap_MyInputPrefs(*static_cast<tInputPrefs*>(p), true);
         validateInputPrefs(static_cast<tInputPrefs*>(p));
     },
     [](void* p) { swapFromHost_MyInputPrefs(*static_cast<tInputPrefs*>(p), true); }},
    {5014, "Printserver Prefs", 350, [] { return live(getMyPrintServerPrefs()); }, sizeof(tPrintServerPrefs),
     [](void* p) {
         swap_MyPrintServerPrefs(*static_cast<tPrintServerPrefs*>(p), true);
         validatePrintServerPrefs(static_cast<tPrintServerPrefs*>(p));
     },
     [](void* p) { swapFromHost_MyPrintServerPrefs(*static_cast<tPrintServerPrefs*>(p), true); }},
    FUJI_ENTRY(5022, "Pictrography3000 Prefs", 12),
    FUJI_ENTRY(5023, "Pictrography4000 Prefs", 13),
    {5024, "PreviewWindow Prefs", 170, [] { return live(getMyPreviewPrefs()); }, sizeof(tPreviewPrefStruct),
     [](void* p) {
         // Swapping bytes twice gives back the first order, so the from-host conversion serves for
         // reading as well.
         swapFromHost_MyPreviewPrefStruct(*static_cast<tPreviewPrefStruct*>(p), true);
         validatePreviewPrefs(static_cast<tPreviewPrefStruct*>(p));
     },
     [](void* p) { swapFromHost_MyPreviewPrefStruct(*static_cast<tPreviewPrefStruct*>(p), true); }},
    IMAGE_ENTRY(5025, "External Video Monitor Prefs", getMyExternalVideoPref),
    // As it lies in memory; validated as it is read.
    {5029, "Internet Upload Prefs", 1224, [] { return live(getMyInternetUploadPrefs()); }, sizeof(tInternetUploadPrefs),
     [](void* p) { validateInternetUploadPrefs(static_cast<tInternetUploadPrefs*>(p)); }, nullptr},
    // As it lies in memory; validated as it is read.
    {5031, "Print to File Prefs", 570, [] { return live(getMyPrintToFilePrefs()); }, sizeof(tPrintToFilePrefs),
     [](void* p) { validatePrintToFilePrefs(static_cast<tPrintToFilePrefs*>(p)); }, nullptr},
    FUJI_ENTRY(5033, "FujiNC600 Prefs", 19),
    FUJI_ENTRY(5034, "Pictrography3500 Prefs", 20),
    IMAGE_ENTRY(5036, "Slide show Prefs", getMySlideShowPrefs),
    IMAGE_ENTRY(5037, "Find Prefs", getMyFindPrefs),
    IMAGE_ENTRY(5041, "Select Image Prefs", getMySelectImagePrefs),
    // Kept as it lies in memory, without conversion; validated as it is read.
    {5042, "Preview Image Prefs", 130, [] { return live(getMyPreviewImagePrefs()); }, sizeof(tPreviewImagePrefStruct),
     [](void* p) { validateMyPreviewImagePrefs(static_cast<tPreviewImagePrefStruct*>(p)); }, nullptr},
    IMAGE_ENTRY(5043, "Overlay Folder Prefs", getMySelectOverlayfolderPrefs),
    {5044, "New One-Up Prefs", 166, [] { return live(getMyNewOneUpPrefs()); }, sizeof(tNewOneUpPrefStruct),
     [](void* p) { validatetMyNewOneUpPrefs(static_cast<tNewOneUpPrefStruct*>(p)); }, nullptr},
    // As it lies in memory; read over the factory values and validated.
    {5046, "Kodak 760 Prefs", 160, [] { return live(getMyKodak760Settings()); }, sizeof(tKodak760Settings),
     [](void* p) { validateMyKodak760Settings(static_cast<tKodak760Settings*>(p)); }, nullptr},
    {5047, "StartSitting Prefs", 2072, [] { return live(getMyStartSittingPrefs()); }, sizeof(tStartSittingPrefStruct),
     [](void* p) {
         swap_MyStartSittingPrefStruct(*static_cast<tStartSittingPrefStruct*>(p), true);
         validateStartSittingPrefs(static_cast<tStartSittingPrefStruct*>(p));
     },
     [](void* p) { swapFromHost_MyStartSittingPrefStruct(*static_cast<tStartSittingPrefStruct*>(p), true); }},
    // Only the two words are known; the reserved bytes after them stay as stored.
    {5048, "Print Count Prefs", 132, [] { return live(getMyPrintCountPrefs()); }, sizeof(tPrintCountPrefs),
     [](void* p) { swapWordsToHost(p, 2); }, [](void* p) { swapWordsToStored(p, 2); }},
    // Only the naming records' words are big-endian; validated as it is read.
    {5049, "CD Write Prefs", 13818, [] { return live(getMyCDWritePrefs()); }, sizeof(tCDWritePrefs),
     [](void* p) {
         SwapRecordFieldsToHost(p, CDWritePrefsLayout(), true);
         validateCDWritePrefs(static_cast<tCDWritePrefs*>(p));
     },
     [](void* p) { SwapRecordFieldsFromHost(p, CDWritePrefsLayout(), true); }},
    LAYOUT_ENTRY(5050, "Customer Order Prefs", getMyCustomerOrderPrefs, CustomerOrderPrefLayout),
    // Its first 12 bytes are converted as a colour adjustment, the rest stays as it lies in memory.
    {5051, "Sepiatone Prefs", 140, [] { return live(getMySepiatonePrefs()); }, sizeof(tSepiatonePrefs),
     [](void* p) { swapMyImageColorAdjustInfo(*static_cast<myImageColorAdjustInfo*>(p), true); },
     [](void* p) { swapFromHost_ImageColorAdjustInfo(*static_cast<myImageColorAdjustInfo*>(p), true); }},
    // As it lies in memory; validated as it is read.
    {5052, "Database Prefs", 260, [] { return live(getMyDatabasePrefs()); }, sizeof(tDatabasePrefs),
     [](void* p) { validateMyDatabasePrefs(static_cast<tDatabasePrefs*>(p)); }, nullptr},
    MEDIA_ENTRY(5053, "UPDR100 Prefs", 21),
    {5054, "Mitsubishi Media Prefs", 6324, [] { return live(getMyMitsubishiPrefs()); }, sizeof(tMitsubishiPref),
     [](void* p) {
         swapAllMitsubishiMediaData(*static_cast<tMitsubishiPref*>(p), true);
         validateMyMitsubishiMediaPref(static_cast<tMitsubishiPref*>(p));
     },
     [](void* p) { swapFromHost_AllMitsubishiMediaData(*static_cast<tMitsubishiPref*>(p), true); }},
    MITSUBISHI_ENTRY(5055, "Mitsubishi Printer Prefs", 5),
    MEDIA_ENTRY(5056, "Kodak 6800 Media Prefs", 24),
    SET_ENTRY(5057, "Print To File Set 1 Pref", 25),
    SET_ENTRY(5058, "Print To File Set 2 Pref", 26),
    SET_ENTRY(5059, "Print To File Set 3 Pref", 27),
    SET_ENTRY(5060, "Print To File Set 4 Prefs", 28),
    MEDIA_ENTRY(5061, "Kodak 8500 Media Prefs", 29),
    LAYOUT_ENTRY(5066, "Floppy Write Prefs", getMyFloppyWritePrefs, FloppyWritePrefsLayout),
    MEDIA_ENTRY(5068, "UPDR150 Prefs", 9),
    MEDIA_ENTRY(5069, "Mitsubishi 9000 Prefs", 11),
    MEDIA_ENTRY(5070, "CHC-S1245 Prefs", 15),
    MEDIA_ENTRY(5071, "CHC-S9045 Prefs", 16),
    MITSUBISHI_ENTRY(5072, "Mitsubishi Printer Prefs", 4),
    {5073, "Shinko S1245 Printer Prefs", 380, [] { return live(getMyShinko1245PrinterPrefs()); },
     sizeof(tShinkoPrinterSettings),
     [](void* p) {
         // Both Shinko rows use one record type with the same conversion and validation; only the
         // accessor tells the S1245 settings from those of the S9045.
         ShinkoSettingsFromStored(*static_cast<tShinkoPrinterSettings*>(p));
         validateMyShinkoPrinterPrefs(static_cast<tShinkoPrinterSettings*>(p));
     },
     [](void* p) { ShinkoSettingsToStored(*static_cast<tShinkoPrinterSettings*>(p)); }},
    {5074, "Shinko S9045 Printer Prefs", 380, [] { return live(getMyShinko9045PrinterPrefs()); },
     sizeof(tShinkoPrinterSettings),
     [](void* p) {
         ShinkoSettingsFromStored(*static_cast<tShinkoPrinterSettings*>(p));
         validateMyShinkoPrinterPrefs(static_cast<tShinkoPrinterSettings*>(p));
     },
     [](void* p) { ShinkoSettingsToStored(*static_cast<tShinkoPrinterSettings*>(p)); }},
    MEDIA_ENTRY(5076, "Mitsubishi 3020 Prefs", 32),
    MEDIA_ENTRY(5077, "Mitsubishi 9550 Prefs", 31),
    MITSUBISHI_ENTRY(5078, "Mitsubishi 3020 Prefs", 3),
    MEDIA_ENTRY(5079, "Noritsu Media Prefs", 30),
    MITSUBISHI_ENTRY(5084, "Mitsubishi 9550 Prefs", 1),
    IMAGE_ENTRY(5085, "Log File Prefs", getMyLogFilePrefs),
    MEDIA_ENTRY(5086, "Kodak 9810 Media Prefs", 33),
    IMAGE_ENTRY(5087, "CD Burn Prefs", getMyCDBurnPrefs),
    {5089, "Noritsu Printer Prefs", 634, [] { return live(getMyNoritsuPrinterPrefs()); },
     sizeof(tNoritsuPrinterSettings),
     [](void* p) { swapMyNoritsuPrinterSettings(*static_cast<tNoritsuPrinterSettings*>(p), true); },
     [](void* p) { swapFromHost_tNoritsuPrinterSettings(*static_cast<tNoritsuPrinterSettings*>(p), true); }},
    MEDIA_ENTRY(5091, "Mitsubishi 3020DAU Prefs", 36),
    MEDIA_ENTRY(5099, "CHC-S2145 Prefs", 40),
    IMAGE_ENTRY(5201, "combine sitting/input Prefs", getMyCombineSittingPrefs),
};

// Steps of the reader and the writer that are not one plain record.
enum : SInt16 {
    // Not a resource id. It marks the place of the canvases in the order lists, and being negative
    // it matches no row of kEntries.
    kStepCanvases = -1,
    // Unlike the canvas step, this value and the next are real resource ids: they are passed as
    // such to ReadHandle and SaveHandle.
    kStepFileAlias = 5030,
    kStepDatabaseAlias = 5100,
};

// clang-format off
const SInt16 kReadOrder[] = {
    5012, 5047, 5000, 5002, 5004, 5003, 5006, 5007, 5005, 5008, 5014, 5024, 5022, 5023, 5034, 5033, 5049, 5066,
    5048, 5050, 5051, 5053, 5068, 5069, 5076, 5091, 5077, 5079, 5071, 5070, 5099, 5054, 5055, 5072, 5078, 5084,
    5073, 5074, 5089, 5056, 5061, 5086, 5057, 5058, 5059, 5060, kGeneralSettingsResourceID, kPasswordResourceID,
    kStepCanvases, 5025, kStepFileAlias, 5029, 5031, 5036, 5037, 5041, 5042, 5043, 5044, 5046, kStepDatabaseAlias,
    5052, 5085, 5087, 5201,
};
// clang-format on

// The writer's order differs from the reader's: both are kept as the files of earlier versions were made.
// clang-format off
const SInt16 kWriteOrder[] = {
    5000, 5047, 5012, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5014, 5022, 5023, 5034, 5033, 5024,
    kGeneralSettingsResourceID, kStepFileAlias, kStepDatabaseAlias, kStepCanvases, 5025, kPasswordResourceID, 5029,
    5031, 5036, 5037, 5041, 5042, 5043, 5044, 5052, 5049, 5066, 5048, 5050, 5051, 5053, 5068, 5069, 5077, 5076,
    5091, 5079, 5070, 5099, 5071, 5054, 5055, 5072, 5078, 5084, 5073, 5074, 5089, 5056, 5061, 5086, 5057, 5058,
    5059, 5060, 5046, 5085, 5087, 5201,
};
// clang-format on

std::map<SInt16, std::vector<UInt8>>& carriedImages() {
    static std::map<SInt16, std::vector<UInt8>> images;
    return images;
}

// The static inside the function is built at its first use, so a handler can be installed while
// other globals are still being set up.
std::function<void()>& refusedHandler() {
    static std::function<void()> handler;
    return handler;
}

// The receiver of the overlay category's name. It may be empty, so the reader tests it before the
// call.
HookSlot<void(ConstStr255Param)>& overlayCategoryCall() {
    static HookSlot<void(ConstStr255Param)> call;
    return call;
}
// A global whose initialiser does the work: the slot is registered by name as the program's
// globals are set up. Its value is not read, hence maybe_unused.
[[maybe_unused]] const bool kOverlayCategoryCallRegistered =
    RegisterHookCall("LegacyOverlayCategoryCall", overlayCategoryCall());

constexpr SInt16 kOverlayFolderResourceID = 5043;

// A linear search, null when no row has the id. The aliases 5030 and 5100 have no row, so the
// order loops must catch them in their own cases first.
const Entry* findEntry(SInt16 id) {
    for (const Entry& e : kEntries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Makes a Pascal string of at most 255 characters, the most its length byte can count: "Find
// Prefs" becomes 10 and its ten letters. Longer text is cut.
void pascalOf(const char* text, Str255 out) {
    size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, text, n);
}

// The image the writer stores for the entry: the live record, or the carried one, or zeros.
std::vector<UInt8> imageOf(const Entry& e) {
    // Starts as zeros at the stored length, so a live record shorter than that is written with a
    // zero tail.
    std::vector<UInt8> bytes(size_t(e.length), 0);
    if (e.record != nullptr) {
        // This calls the accessor, so whatever it does on access has happened before the bytes are
        // taken.
        std::memcpy(bytes.data(), e.record(), std::min(e.recordSize, bytes.size()));
    } else {
        auto it = carriedImages().find(e.id);
        if (it != carriedImages().end())
            std::copy_n(it->second.begin(), std::min(it->second.size(), bytes.size()), bytes.begin());
    }
    return bytes;
}

// The records the reader first sets to their factory values, so that a record the file does not hold reads as a
// fresh station's, not as what the station held before. The Kodak printer record and the Fuji colour records keep
// what they held.
using FactoryReset = void (*)();
// The kind is a template argument because the table below holds plain functions without
// parameters: each kind in use gets a function of its own.
template <tPrinterType kind> void mediaTableFactory() {
    setMediaTableOfKindToFactoryDefaults(kind);
}
// The model is used twice, to find the live record and to choose the factory values that belong to
// it.
template <SInt16 model> void mitsubishiFactory() {
    setMyMitsubishiPrinterPrefToFactoryDefaults(getMyMitsubishiPrinterPrefs(model), model);
}
// Used with kinds 25 to 28, the four print-to-file sets; as above, the kind picks both the record
// and its values.
template <tPrinterType kind> void print2FileSetFactory() {
    setMyPrint2FileSetPrefToFactoryDefaults(getMyPrint2FileSetPref(kind), kind);
}

// clang-format off
const std::pair<SInt16, FactoryReset> kFactoryFirst[] = {
    {5000, [] { setMyResizePrefToFactoryDefaults(getMyResizePrefs()); }},
    {5002, [] { setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs()); }},
    {5003, [] { setMyPrintingPrefToFactoryDefaults(getMyPrintingPrefs()); }},
    {5004, [] { setMyOutputPrefToFactoryDefaults(getMyOutputPrefs()); }},
    {5005, [] { setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs()); }},
    {5007, [] { setMyChooserPrefToFactoryDefaults(getMyChooserPrefs()); }},
    {5008, [] { setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs()); }},
    {5012, [] { setMyInputPrefToFactoryDefaults(getMyInputPrefs()); }},
    {5014, [] { setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs()); }},
    {5024, [] { setMyPreviewPrefToFactoryDefaults(getMyPreviewPrefs()); }},
    {5025, [] { setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref()); }},
    {5029, [] { setMyInternetUploadPrefToFactoryDefaults(getMyInternetUploadPrefs()); }},
    {5031, [] { setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs()); }},
    {5036, [] { setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs()); }},
    {5037, [] { setMyFindPrefToFactoryDefaults(getMyFindPrefs()); }},
    {5041, [] { setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs()); }},
    {5042, [] { setMyPreviewImagePrefToFactoryDefaults(getMyPreviewImagePrefs()); }},
    {5043, [] { setMySelectOverlayfolderPrefToFactoryDefaults(getMySelectOverlayfolderPrefs()); }},
    {5044, [] { setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs()); }},
    {5046, [] { setMyKodak760SettingsToFactoryDefaults(getMyKodak760Settings()); }},
    {5047, [] { setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs()); }},
    {5048, [] { setMyPrintCountPrefToFactoryDefaults(getMyPrintCountPrefs()); }},
    {5049, [] { setMyCDWritePrefToFactoryDefaults(getMyCDWritePrefs()); }},
    {5050, [] { setMyCustomerOrderPrefToFactoryDefaults(getMyCustomerOrderPrefs()); }},
    {5051, [] { setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs()); }},
    {5052, [] { setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs()); }},
    {5053, mediaTableFactory<21>}, {5054, mediaTableFactory<23>}, {5055, mitsubishiFactory<5>},
    {5056, mediaTableFactory<24>}, {5057, print2FileSetFactory<25>}, {5058, print2FileSetFactory<26>},
    {5059, print2FileSetFactory<27>}, {5060, print2FileSetFactory<28>}, {5061, mediaTableFactory<29>},
    {5066, [] { setMyFloppyWritePrefToFactoryDefaults(getMyFloppyWritePrefs()); }},
    {5068, mediaTableFactory<9>}, {5069, mediaTableFactory<11>}, {5070, mediaTableFactory<15>},
    {5071, mediaTableFactory<16>}, {5072, mitsubishiFactory<4>},
    {5073, [] { setMyShinkoPrinterPrefToFactoryDefaults(getMyShinko1245PrinterPrefs()); }},
    {5074, [] { setMyShinkoPrinterPrefToFactoryDefaults(getMyShinko9045PrinterPrefs()); }},
    {5076, mediaTableFactory<32>}, {5077, mediaTableFactory<31>}, {5078, mitsubishiFactory<3>},
    {5079, mediaTableFactory<30>}, {5084, mitsubishiFactory<1>},
    {5085, [] { setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs()); }},
    {5086, mediaTableFactory<33>},
    {5087, [] { setMyCDBurnPrefsToFactoryDefaults(getMyCDBurnPrefs()); }},
    {5089, [] { setMyNoritsuPrinterPrefToFactoryDefaults(getMyNoritsuPrinterPrefs()); }},
    {5091, mediaTableFactory<36>}, {5099, mediaTableFactory<40>},
    {5201, [] { setMyCombineSittingPrefToFactoryDefaults(getMyCombineSittingPrefs()); }},
};
// clang-format on

FactoryReset factoryFirst(SInt16 id) {
    // Null for a record that is to keep its present values when the file lacks it, such as 5006,
    // the Kodak printer record.
    for (const auto& [record, reset] : kFactoryFirst)
        if (record == id)
            return reset;
    return nullptr;
}

// Reads one resource in steps: factory values into the live record, its image into a buffer, the
// file's bytes over that, the conversion, then the copy back. A read that fails ends after the
// second step, so the live record is left with its factory values, or with its old ones if it has
// no reset.
void readEntry(const Entry& e) {
    if (const auto reset = factoryFirst(e.id))
        reset();
    // Must come after the reset. For the Kodak 760 record the reset sets look 8 but not the name;
    // taking the image goes through the accessor, which sets the name to "DCSPortraitLook.icm".
    std::vector<UInt8> bytes = imageOf(e);
    if (ReadStruct(bytes.data(), e.length, kPrefResType, e.id) != 0)
        return;
    // Converts and validates in the buffer, so the live record never shows bytes in file order or
    // values that validation would replace. A null conversion means that the bytes are taken as
    // they lie.
    if (e.toHost != nullptr)
        e.toHost(bytes.data());
    if (e.record != nullptr)
        std::memcpy(e.record(), bytes.data(), std::min(e.recordSize, bytes.size()));
    else
        carriedImages()[e.id] = std::move(bytes);
}

// Converts the copy made by imageOf. Swapping the live record itself would leave the running
// program with reversed numbers after every save.
void writeEntry(const Entry& e) {
    std::vector<UInt8> bytes = imageOf(e);
    if (e.toStored != nullptr)
        e.toStored(bytes.data());
    // SaveStruct is given the resource name as a Pascal string, while the table keeps plain C
    // text.
    Str255 name;
    pascalOf(e.name, name);
    SaveStruct(bytes.data(), e.id, name, e.length, kPrefResType);
}

// Copies the two bytes instead of casting the pointer, since a byte array gives no promise of
// alignment. The word is taken in host order, so the record has to be swapped before it is read
// with this.
SInt16 wordAt(const UInt8* bytes, size_t offset) {
    SInt16 v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}
// The counterpart for writing: it stores in host order, so the swap for the file comes after the
// last call.
void setWordAt(UInt8* bytes, size_t offset, SInt16 v) {
    std::memcpy(bytes + offset, &v, sizeof v);
}

// Takes the general settings record apart by byte offset, since it has no struct here. The offsets
// 4, 6, 8, 10 and 214 must agree with those in writeGeneralSettings.
void readGeneralSettings() {
    UInt8 bytes[kGeneralSettingsRecordSize] = {};
    ReadStruct(bytes, sizeof bytes, kPrefResType, kGeneralSettingsResourceID);
    swap_MyGeneralSettings(bytes, true);
    // With the preview window open, the printer type, the canvas size and the current canvas
    // number stay as they are. The other values are taken in either case.
    if (!IsPreviewWindowOpen()) {
        setMyPrinterType(wordAt(bytes, 4));
        setMyCanvasSize(wordAt(bytes, 6));
        // The same word at offset 6 serves both as the canvas size and as the current canvas
        // number; the writer fills it from the canvas size.
        setCurrentCanvasNumber(wordAt(bytes, 6));
    }
    gSonyLamination = wordAt(bytes, 8);
    // These flags are single bytes, one after another from offset 10, so they are copied as a
    // block and not word by word.
    std::memcpy(gUsePrinter, bytes + 10, kPrinterFlagCount);
    // The backup window's flags lie one in each 16-bit word; only a stored 1 ticks its box.
    tBackupWindowPrefs* backup = getBackupWindowPrefs();
    for (int i = 0; i < 6; ++i)
        backup->flags[i] = UInt8(wordAt(bytes, 214 + 2 * size_t(i)) == 1 ? 1 : 0);
    // Runs after the flags are all in place, so that validation sees the complete new set.
    validateBackupWindowPrefs(backup);
}

// Builds the record from the live values. The backup flags are validated first, so the file gets
// what validation left.
void writeGeneralSettings() {
    tBackupWindowPrefs* backup = getBackupWindowPrefs();
    validateBackupWindowPrefs(backup);
    // Cleared first: bytes that no line below sets go into the file as 0 and not as leftovers from
    // the stack.
    UInt8 bytes[kGeneralSettingsRecordSize] = {};
    setWordAt(bytes, 4, getMyPrinterType());
    setWordAt(bytes, 6, getMyCanvasSize());
    setWordAt(bytes, 8, gSonyLamination);
    std::memcpy(bytes + 10, gUsePrinter, kPrinterFlagCount);
    for (int i = 0; i < 4; ++i)
        setWordAt(bytes, 214 + 2 * size_t(i), backup->flags[i]);
    // Swapped once, after the last word is set; a word stored after this would reach the file in
    // host order.
    swapFromHost_MyGeneralSettings(bytes, true);
    SaveStruct(bytes, kGeneralSettingsResourceID, reinterpret_cast<ConstStr255Param>("\x10General Settings"),
               sizeof bytes, kPrefResType);
}

// Hands a stored password on to the operator password settings and then rewrites the field in
// memory. A file without the record, or with an empty password field, leaves the operator password
// in force as it was.
void readPasswordRecord() {
    // Cleared before the read, so a file without the record leaves 0 here and not the flag of a
    // file read earlier.
    gPasswordStruct.flag = 0;
    if (ReadStruct(&gPasswordStruct, sizeof gPasswordStruct, kPrefResType, kPasswordResourceID) != 0)
        return;
    // The first byte is the Pascal length: 0 means that no password is stored, and there is
    // nothing to take over.
    if (gPasswordStruct.password[0] == 0)
        return;
    // Must come before the field is cleared, since the field is where the stored password is taken
    // from.
    SetOperatorPasswordFromStoredField(gPasswordStruct.password, false);
    // The field may have held the password in clear text: from here on it holds only the hash.
    std::fill(std::begin(gPasswordStruct.password), std::end(gPasswordStruct.password), 0);
    GetOperatorPasswordField(gPasswordStruct.password);
}

// The field is fetched at the moment of writing, so a password changed since the last read is the
// one that is saved.
void writePasswordRecord() {
    GetOperatorPasswordField(gPasswordStruct.password);
    SaveStruct(&gPasswordStruct, kPasswordResourceID, reinterpret_cast<ConstStr255Param>("\x0EPassword Prefs"),
               sizeof gPasswordStruct, kPrefResType);
}

// The capacity counts characters without the length byte: 31 for a Str31, which has 32 bytes.
// "Print To File (Set A) print 40" has 30 characters and fits; longer text loses its end.
void setName(StringPtr field, UInt8 capacity, const std::string& text) {
    size_t n = std::min<size_t>(text.size(), capacity);
    field[0] = UInt8(n);
    std::memcpy(field + 1, text.data(), n);
}

// Slots 1 to 40 named prefix + slot number and reset with 300 dots per inch.
void nameAndReset(tNewCanvasSizesVersion14* list, const std::string& prefix) {
    // A kind without a canvas list is passed over, so callers can hand in the result of
    // getThePrinterCanvas unchecked.
    if (list == nullptr)
        return;
    for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
        setName(list[slot - 1].name, 31, prefix + std::to_string(slot));
        // Runs after the slot has been named, so it must leave the name in place for the names
        // above to last.
        InitializeCanvasStructVersion14(&list[slot - 1]);
    }
}

// The kind is used directly as the index into the string list. The text is built from the length
// byte and the characters after it, as a Pascal string has no closing zero.
std::string printerName(tPrinterType kind) {
    Str255 text;
    GetIndString(text, kPrinterNameStrings, kind);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

} // namespace

// Tries the resource fork first, then a resource fork saved as the file's data. The result is -1
// only when both fail. A file that opens becomes the current resource file, so a caller that needs
// the former one must note it beforehand, and the caller closes the file.
SInt16 OpenLegacyPrefFile(const FSSpec* spec) {
    SInt16 file = FSpOpenResFile(spec, fsRdPerm);
    if (file == -1)
        file = FSpOpenDataForkResFile(spec);
    return file;
}

// Replaces the receiver set before; with an empty function the reader leaves the call out.
void SetLegacyOverlayCategoryCall(std::function<void(ConstStr255Param name)> call) {
    overlayCategoryCall() = std::move(call);
}

// With a handler set, a refused file leads to this call and the reader returns. With an empty one
// a refused file ends the program.
void SetPrefFileRefusedHandler(std::function<void()> handler) {
    refusedHandler() = std::move(handler);
}

// Decides whether the file may be read and fills the record with its version. Newer than the
// current version: the operator may choose another file, otherwise false. Version 13 or less:
// false after an alert. Older versions from 14 on and the current one: true. With makeBackup, a
// file older than the current version and no later than 15 is duplicated first.
bool checkForValidVersionNumber(tPrefStruct* record, bool makeBackup) {
    *record = gPrefStruct;
    gPrefStruct.version = kCurrentPrefVersion;
    // Without a version resource the record keeps what was copied from gPrefStruct, so such a file
    // is judged by the version held there.
    if (ReadStruct(record, sizeof *record, kPrefResType, kVersionResourceID) == 0) {
        // Swapped in unsigned copies because the swap functions work on unsigned values. The
        // version goes back as signed, so a stored 0xFFFF counts as -1 and is refused as too old.
        UInt16 version = UInt16(record->version);
        UInt32 carried = record->carried;
        swapUInt16(version, true);
        swapUInt32(carried, true);
        record->version = SInt16(version);
        record->carried = carried;
    }
    if (record->version > kCurrentPrefVersion) {
        // The answer for the file chosen instead becomes the answer here, so the caller cannot
        // tell the two cases apart.
        if (Alert(kPrefFileTooNewAlert, nullptr) == kChooseAnotherPrefFileItem)
            return myLoadNewPrefFileWithNewCopyAllResource(kSettingsFileCreator);
        return false;
    }
    if (record->version < kCurrentPrefVersion) {
        if (makeBackup && record->version <= 15) {
            // The global record carries the old version number while the copy is made; ReadFrom
            // sets it to the current one once the file is accepted.
            gPrefStruct.version = record->version;
            Str255 name;
            pstrcpy(name, prefFileName);
            std::string digits = std::to_string(record->version);
            // The digits go right after the last character, found with the old length, so the
            // length byte may only be raised afterwards. For version 14 the 16 characters of
            // "NELV-X v13 Prefs" become the 18 of "NELV-X v13 Prefs14". Both steps stop at 255,
            // the end of a Str255.
            std::memcpy(name + 1 + name[0], digits.data(), std::min<size_t>(digits.size(), size_t(255 - name[0])));
            name[0] = UInt8(std::min<size_t>(name[0] + digits.size(), 255));
            myDuplicateResFile(name);
        }
        // Tested after the backup, so a file that is refused here as too old has already been
        // duplicated if a backup was asked for.
        if (record->version <= 13) {
            Alert(kPrefFileTooOldAlert, nullptr);
            return false;
        }
    }
    return true;
}

MA_DEFINE_CLASS(TNelv1000Preferences)
MA_DEFINE_CLASS(TNelv1000PrefBehavior)

void TNelv1000Preferences::ReadFrom(CStream_AC* stream) {
    // The stream is needed only by the base class; the settings themselves come from the resource
    // file, so a null stream is allowed.
    if (stream != nullptr)
        MStreamable_AC::ReadFrom(stream);
    tPrefStruct record{};
    // The check has to pass before the first setting is touched, because ReadPrefs resets most
    // records to factory values as it goes.
    if (!checkForValidVersionNumber(&record, true)) {
        if (refusedHandler())
            refusedHandler()();
        else
            std::exit(EXIT_FAILURE);
        // Reached only with a handler installed: ReadPrefs has not run, and fVersion keeps its
        // value.
        return;
    }
    // Keeps the carried value of the file for the next write. The version is raised at once, since
    // whatever is written from now on has the current form.
    gPrefStruct = record;
    gPrefStruct.version = kCurrentPrefVersion;
    // During ReadPrefs the field holds the version the file was written with; it changes to the
    // current one only when the reading is done.
    fVersion = record.version;
    ReadPrefs();
    fVersion = kCurrentPrefVersion;
}

void TNelv1000Preferences::WriteTo(CStream_AC*) const {
    SInt16 file = GetPreferenceFileRefNum();
    // With no preference file open (-1) the selection is left alone, and the settings go to
    // whichever resource file is current.
    if (file != -1)
        UseResFile(file);
    WritePrefs();
    // Writes the changed resources out to disk now, without waiting for the file to be closed.
    UpdateResFile(CurResFile());
}

// Walks kReadOrder over the current resource file. Ids with a case of their own come first, and
// the rest go through the table. The version is not looked at here, so ReadFrom checks it before
// the call.
void ReadPrefs() {
    for (SInt16 id : kReadOrder) {
        switch (id) {
        case kGeneralSettingsResourceID:
            readGeneralSettings();
            break;
        case kPasswordResourceID:
            readPasswordRecord();
            break;
        case kStepCanvases:
            ReadCanvasResourcesVersion14();
            break;
        case kStepFileAlias:
            // The old handle is passed in and replaced by the result, so a copy of the former
            // handle kept elsewhere should not be relied on after a read.
            gFileAliasHandle = ReadHandle(gFileAliasHandle, kPrefResType, kStepFileAlias);
            break;
        case kStepDatabaseAlias:
            gDatabaseAliasHandle = ReadHandle(gDatabaseAliasHandle, kPrefResType, kStepDatabaseAlias);
            break;
        case kOverlayFolderResourceID:
            // Used without a null test, so the row 5043 must stay in kEntries.
            readEntry(*findEntry(id));
            // Called after the record is in place, so the receiver gets the category name from
            // this read, or the factory one if the file has no such record.
            if (overlayCategoryCall())
                overlayCategoryCall()(getMySelectOverlayfolderPrefs()->categoryName);
            break;
        default:
            if (const Entry* e = findEntry(id))
                readEntry(*e);
            break;
        }
    }
}

// Writes the version first, then every step of kWriteOrder, into the current resource file.
// WriteTo selects that file before and updates it on disk after.
void WritePrefs() {
    // Swapped in a copy: the global record stays in host order and can be written again or
    // compared with the current version.
    tPrefStruct version = gPrefStruct;
    UInt16 number = UInt16(version.version);
    UInt32 carried = version.carried;
    swapFromHost_UInt16(number, true);
    swapFromHost_UInt32(carried, true);
    version.version = SInt16(number);
    version.carried = carried;
    SaveStruct(&version, kVersionResourceID, reinterpret_cast<ConstStr255Param>("\x07Version"), sizeof version,
               kPrefResType);
    for (SInt16 id : kWriteOrder) {
        switch (id) {
        case kGeneralSettingsResourceID:
            writeGeneralSettings();
            break;
        case kPasswordResourceID:
            writePasswordRecord();
            break;
        case kStepCanvases:
            // Writes only the canvas lists marked as changed and clears the marks, so the next
            // save leaves them out unless they change again.
            WriteCanvasResources(true);
            break;
        case kStepFileAlias:
            // The literal is split after \x15 because the next letter, D, is a hex digit and would
            // be read as part of the escape. 0x15 is the 21 characters of the name.
            SaveHandle(gFileAliasHandle, kStepFileAlias,
                       reinterpret_cast<ConstStr255Param>("\x15"
                                                          "Database Alias Handle"),
                       kPrefResType);
            break;
        case kStepDatabaseAlias:
            // Split for the same reason; 0x1A counts the 26 characters of this name.
            SaveHandle(gDatabaseAliasHandle, kStepDatabaseAlias,
                       reinterpret_cast<ConstStr255Param>("\x1A"
                                                          "Database Impost File Alias"),
                       kPrefResType);
            break;
        default:
            if (const Entry* e = findEntry(id)) {
                // The preview settings are validated in the live record just before their image is
                // taken, so the program goes on with the same values that the file gets.
                if (id == 5024)
                    validatePreviewPrefs(getMyPreviewPrefs());
                writeEntry(*e);
            }
            break;
        }
    }
}

// Stores the canvases of every changed kind, one resource per slot. With clearFlags false the
// change marks stay, so a later call writes the same lists again.
void WriteCanvasResources(bool clearFlags) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        SInt16 base = getResSaveNumberFromPrinterType(kind);
        // Passed over: a kind not marked as changed, one without a list, and one without a
        // resource number, for which the base is 0.
        if (!gCanvasChanged[kind] || list == nullptr || base <= 0)
            continue;
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
            // A copy is swapped, so the live canvas keeps its byte order. The resource name is
            // taken from the live slot.
            tNewCanvasSizesVersion14 stored = list[slot];
            swapFromHost_CanvasPrefs(&stored, true);
            // Kind 24 has base 3200, so its 40 slots become resources 3200 to 3239.
            SaveStruct(&stored, SInt16(base + slot), list[slot].name, sizeof stored, kPrefResType);
        }
    }
    // Clears the marks of all kinds, including those passed over above for want of a list or a
    // number.
    if (clearFlags)
        for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
            gCanvasChanged[kind] = 0;
}

// Copies field by field instead of as a block, so anything in the live canvas that is not named
// here keeps its value. Nothing happens if either pointer is null.
void CopyToCurrentCanvasStructFromVersion14(tNewCanvasSizesVersion14* live, const tNewCanvasSizesVersion14* stored) {
    if (live == nullptr || stored == nullptr)
        return;
    live->inUse = stored->inUse;
    live->tone = stored->tone;
    live->mirror = stored->mirror;
    live->color = stored->color;
    // The length byte comes from a file, so it is held to the capacity of the target: a stored
    // length of 200 copies 31 characters and sets the length to 31. Bytes behind a shorter new
    // name stay, but the length hides them.
    auto copyName = [](StringPtr to, ConstStr255Param from, UInt8 capacity) {
        UInt8 n = std::min(from[0], capacity);
        to[0] = n;
        std::memcpy(to + 1, from + 1, n);
    };
    copyName(live->name, stored->name, 31);
    copyName(live->secondName, stored->secondName, 31);
    live->carried70 = stored->carried70;
    live->printMode = stored->printMode;
    live->minimumMarked = stored->minimumMarked;
    live->page = stored->page;
    std::copy(std::begin(stored->carried82), std::end(stored->carried82), std::begin(live->carried82));
    live->resolution = stored->resolution;
    live->templateFile.vRefNum = stored->templateFile.vRefNum;
    live->templateFile.parID = stored->templateFile.parID;
    // The template's file name has a larger field than the canvas names, hence 63 characters and
    // not 31.
    copyName(live->templateFile.name, stored->templateFile.name, 63);
    live->repeat = stored->repeat;
}

void InitializeCanvasStructVersion14(tNewCanvasSizesVersion14* canvas) {
    if (canvas != nullptr)
        initializeCanvasStruct(canvas);
}

// Reads the slots the current resource file holds into the list; a slot without a resource keeps
// its present canvas. The result is that of the last slot alone, or -1 for a null list, so 0 does
// not mean that every slot was found.
SInt16 ReadCanvasResourcesVersion14(tNewCanvasSizesVersion14* list, SInt16 base) {
    if (list == nullptr)
        return -1;
    SInt16 result = -1;
    for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
        tNewCanvasSizesVersion14 stored;
        std::memset(&stored, 0, sizeof stored);
        // Slots count from 1 and resources from the base: with base 1000, slot 1 is resource 1000
        // and slot 40 is 1039.
        result = ReadStruct(&stored, sizeof stored, kPrefResType, SInt16(base + slot - 1));
        if (result == 0) {
            // The swap must come first, as the copy takes the numbers over as they are.
            swapCanvasPrefs(&stored);
            CopyToCurrentCanvasStructFromVersion14(&list[slot - 1], &stored);
        }
    }
    return result;
}

// Reads the canvases of all printers in layers: names and a reset, then factory canvases, then the
// file's resources. A later layer covers an earlier one, so a slot missing from the file keeps
// what the layers before gave it. The first group below has only the last layer.
void ReadCanvasResourcesVersion14() {
    // The lists read as they are.
    const std::pair<tNewCanvasSizesVersion14*, SInt16> plain[] = {
        {getThePrinterCanvas(1), 1000},  {getThePrinterCanvas(2), 1100}, {getThePrinterCanvas(3), 1200},
        {gM55CanvasSizes, 1300},         {getThePrinterCanvas(5), 1400}, {getThePrinterCanvas(6), 1500},
        {getThePrinterCanvas(7), 1600},  {getThePrinterCanvas(8), 1700}, {g2550CanvasSizes, 1800},
        {getThePrinterCanvas(10), 1900}, {g2500CanvasSizes, 2000},       {getThePrinterCanvas(12), 2100},
        {getThePrinterCanvas(13), 2200},
    };
    // Bases 1300, 1800 and 2000 belong to the three lists named directly. Kinds 4, 9 and 11 have
    // other numbers, 3800, 3900 and 4000, and are read further down.
    for (const auto& [list, base] : plain)
        ReadCanvasResourcesVersion14(list, base);

    // The lists named and reset first.
    const std::pair<tPrinterType, const char*> named[] = {
        {17, "Print To File print "},
        {22, "CD-Write "},
        {4, "Floppy-Write "},
        {23, "Mitsubishi print "},
        {24, "Kodak 6800 print "},
        {29, "Kodak 8500 print "},
        {25, "Print To File (Set A) print "},
        {26, "Print To File (Set B) print "},
        {27, "Print To File (Set C) print "},
        {28, "Print To File (Set D) print "},
        {9, "UP-DR150 print "},
        {15, "CHC-S1245 print "},
        {40, "CHC-S2145 print "},
        {16, "CHC-S9045 print "},
        {11, "Mitsubishi 9000 print "},
    };
    // Must run before the factory canvases and the file's resources are put in, or the reset would
    // wipe them out again.
    for (const auto& [kind, prefix] : named)
        nameAndReset(getThePrinterCanvas(kind), prefix);
    // From kind 30 on, the prefix is made from the printer's name in the string list. A long name
    // is cut at 31 characters, and the slot number at its end is the first part to go.
    for (tPrinterType kind = 30; kind <= kMaxPrinterType; ++kind)
        nameAndReset(getThePrinterCanvas(kind), printerName(kind) + " print ");

    // Then each kind's factory canvases and the kind's own resources over them.
    nameAndReset(getThePrinterCanvas(21), "UP-DR100 print ");
    const tPrinterType factoryThenRead[] = {17, 22, 4, 23, 24, 29, 18, 19, 20, 21, 9, 25, 26, 27, 28, 35, 15, 40, 16,
                                            11, 31, 32, 36, 30, 33, 34,
                                            // Kinds 37 to 41 are written at 8500 to 8900: read back as well.
                                            37, 38, 39, 41};
    for (tPrinterType kind : factoryThenRead) {
        // Factory canvases first, the file's own over them: in the other order the operator's
        // canvases would be lost at every read.
        doPrinterFactoryCanvasSettings(kind);
        ReadCanvasResourcesVersion14(getThePrinterCanvas(kind), getResSaveNumberFromPrinterType(kind));
    }
}

// The first resource id of a kind's canvases. The bases lie at least 100 apart and a list uses 40
// ids, so no two kinds share a resource. Changing a number would cut a kind off from the canvases
// already in files.
SInt16 getResSaveNumberFromPrinterType(tPrinterType kind) {
    switch (kind) {
    case 1:
    case 2:
    case 3:
        return SInt16(1000 + 100 * (kind - 1));
    case 4:
        return 3800;
    case 5:
    case 6:
    case 7:
    case 8:
        return SInt16(1400 + 100 * (kind - 5));
    case 9:
        return 3900;
    case 10:
        return 1900;
    case 11:
        return 4000;
    case 12:
    case 13:
        return SInt16(2100 + 100 * (kind - 12));
    case 15:
    case 16:
        return SInt16(4100 + 100 * (kind - 15));
    case 30:
        return 8000;
    case 31:
    case 32:
        return SInt16(4300 + 100 * (kind - 31));
    default:
        // Kinds 17 to 29 run from 2500 to 3700 and kinds 33 to 41 from 8100 to 8900; kind 37, for
        // example, gives 8100 + 100 * 4 = 8500.
        if (kind >= 17 && kind <= 29)
            return SInt16(2500 + 100 * (kind - 17));
        if (kind >= 33 && kind <= 41)
            return SInt16(8100 + 100 * (kind - 33));
        // Kind 14 and anything outside 1 to 41 have no canvases in the file. Callers test for a
        // base above 0 before using it.
        return 0;
    }
}

// Not every id stands for a media table: kind 4 leads to the floppy settings, 22 to the CD
// settings and 25 to 28 to the print-to-file sets. A kind without a record gives -99, which
// callers compare with before reading.
SInt16 getMediaPrefResIDFromPrinterType(tPrinterType kind) {
    static const std::pair<tPrinterType, SInt16> ids[] = {
        {4, 5066},  {9, 5068},  {11, 5069}, {15, 5070}, {16, 5071}, {21, 5053}, {22, 5049}, {23, 5054},
        {24, 5056}, {25, 5057}, {26, 5058}, {27, 5059}, {28, 5060}, {29, 5061}, {30, 5079}, {31, 5077},
        {32, 5076}, {33, 5086}, {36, 5091}, {37, 5093}, {38, 5098}, {39, 5096}, {40, 5099}, {41, 5103},
    };
    for (const auto& [k, id] : ids)
        if (k == kind)
            return id;
    return -99;
}

// Reads the record that goes with one kind from the current resource file. Unlike readEntry it
// sets no factory values first, so a file without the record leaves the live settings as they are.
// The package import uses it after selecting the chosen file.
void readInAssociatedMediaPref(tPrinterType kind) {
    SInt16 id = getMediaPrefResIDFromPrinterType(kind);
    if (id == -99)
        return;
    if (const Entry* e = findEntry(id)) {
        if (e->record == nullptr)
            return;
        std::vector<UInt8> bytes(size_t(e->length), 0);
        // Leaving here is what protects the live record: it is written only after a good read and
        // the conversion.
        if (ReadStruct(bytes.data(), e->length, kPrefResType, id) != 0)
            return;
        if (e->toHost != nullptr)
            e->toHost(bytes.data());
        // The smaller of the two sizes is copied, so neither the buffer nor the live record is
        // overrun.
        std::memcpy(e->record(), bytes.data(), std::min(e->recordSize, bytes.size()));
        return;
    }
    // The media tables only earlier versions wrote (kinds 37, 38, 39 and 41).
    tDefaultMediaTypePref* table = getMyMediaPrefsForKind(kind);
    // Kinds 37, 38, 39 and 41 have an id but no row in kEntries, so their table is looked up by
    // kind; without one there is nowhere to put the data.
    if (table == nullptr)
        return;
    // With no row to give a stored length, the size of the table's own struct is used for both the
    // buffer and the read.
    std::vector<UInt8> bytes(sizeof(tDefaultMediaTypePref), 0);
    if (ReadStruct(bytes.data(), long(bytes.size()), kPrefResType, id) != 0)
        return;
    // Swapped in the buffer and then copied whole, so the live table is replaced in one step by
    // numbers already in host order.
    swapAllMediaData(*reinterpret_cast<tDefaultMediaTypePref*>(bytes.data()), true);
    std::memcpy(table, bytes.data(), bytes.size());
}
