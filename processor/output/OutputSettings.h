// The two settings areas only the processor has: the output-file options (the JPEG quality of the files it
// writes) and the web-upload settings (where the web-upload copy of each set output goes). Each is a global
// record with its factory values and its stored form under its own user-defaults key.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"

#include <cstddef>
#include <optional>

namespace processor {

#pragma pack(push, 2)

// 260 bytes.
struct tOutputFilePrefs {
    SInt16 jpegQuality; // 10 to 100: set outputs of file type 10 and the web-upload copy
    SInt16 secondValue; // kept and stored, read by no other part of the processor
    UInt8 reserved[256];
};

#pragma pack(pop)

static_assert(sizeof(tOutputFilePrefs) == 260 && offsetof(tOutputFilePrefs, reserved) == 4);

constexpr SInt16 kMinOutputJpegQuality = 10;
constexpr SInt16 kMaxOutputJpegQuality = 100;
// The alias under which the web-upload folder is kept.
constexpr SInt16 kWebUploadFolderAliasID = 4516;

// User-defaults keys of the processor's domain.
inline constexpr const char* kOutputFilePrefsKey = "outputFilesPref";
inline constexpr const char* kWebUploadPrefsKey = "WebUploadPrefs";

tOutputFilePrefs* getMyOutputFilePrefs();
// Every byte cleared, quality 50, second value 75; false for a null record.
bool setMyOutputFilePrefToFactoryDefaults(tOutputFilePrefs* record);
// A quality outside 10 to 100 is held at the nearer end (a stored record may come from anywhere).
void validateOutputFilePrefs(tOutputFilePrefs* record);

// The web-upload record has the form of a print-to-file set; only its folder is used outside the settings.
tSpecialPrintToFilePref* getMyWebUploadPrefs();
// Every byte cleared, then the folder unset under alias 4516 with its create flag on, landscape, rotation 2, JPEG
// (file type 10), "Print", ".jpg", naming type 3; false for a null record.
bool setMyWebUploadPrefsToFactoryDefaults(tSpecialPrintToFilePref* record);
// A text field whose length byte is beyond its room is cut to it; a file type of 1 or less becomes 10.
void validateWebUploadPrefs(tSpecialPrintToFilePref* record);
// The web-upload folder as a folder reference (its own directory ID in the parent field), or nothing when the
// record names no existing folder.
std::optional<FSSpec> ResolveWebUploadFolder(const tSpecialPrintToFilePref& record);
// Takes a chosen folder (its own directory ID in the parent field, its volume's name) into the record's folder
// reference, keeping the alias id and flags; false (the record unchanged) when the folder does not exist.
bool SetWebUploadFolder(tSpecialPrintToFilePref& record, const FSSpec& folder);

// The stored form of a print-to-file set record, item for item, ending with the 16-bit value at 684 and the 40
// reserved bytes; texts as a length byte and their characters, cut to their room.
void WriteSpecialPrintToFileRecord(CStream_AC& stream, const tSpecialPrintToFilePref& record);
void ReadSpecialPrintToFileRecord(CStream_AC& stream, tSpecialPrintToFilePref& record);

// The stored forms of the two global records.
class TOutputFilePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TWebUploadObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};

// Writing and reading the global records under their keys (the settings store's calls). True when the value was
// read whole; a value that ends early keeps the fields read before it, as every record of the store does; the
// record is validated after every read.
void myWriteOutputFilePrefs(bool synchronize);
bool myReadOutputFilePrefs();
void myWriteWebUploadPrefs(bool synchronize);
bool myReadWebUploadPrefs();

} // namespace processor
