// One picture of the current image list: its file object, its cached thumbnail, its rotation and its flags
// (marked, shown, static group photo, special yearbook photo, selected), a copy of its colour adjustment and the
// e-mail addresses entered for it. Making one brings the picture's own records into line with the settings.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TemplatePascalStr.h"
#include "prefs/ColorAdjustValues.h"
#include "station/picturefiles/PerImageRecords.h"

#include <optional>
#include <string>

class TFile;
class TView;

// Rotation commands of the menus.
enum : long {
    kRotate90CWCommand = 1151,
    kRotate180Command = 1152,
    kRotate90CCWCommand = 1153,
    kRotateResetCommand = 1166,
};

// The group-photo choice window: the group number in 'stat'.
constexpr SInt16 kGroupPhotoChoiceWindow = 1184;
// The preview window of the one-to-one preview.
constexpr SInt16 kOne2OnePreviewView = 1027;

class TImageFileObject {
public:
    TImageFileObject() = default;
    // Disposes the thumbnail, closes the file and frees the file object.
    ~TImageFileObject();
    TImageFileObject(const TImageFileObject&) = delete;
    TImageFileObject& operator=(const TImageFileObject&) = delete;

    // Run once right after construction: takes the file over and brings its records into line.
    void IImageFileObject(TFile* file, float rotation);

    // File
    TFile* GetFile() const { return fFile; }
    // Hands a file over: the pointer is replaced without freeing the old one (the select-image window takes the
    // old one back itself).
    void SetFile(TFile* file) { fFile = file; }
    CStr255_AC GetFileName() const;
    // The file's name in its own letters (UTF-8): as it is on disk, a ':' there shown as the Mac's '/', where Mac
    // OS Roman cannot hold it; otherwise GetFileName's.
    std::string GetUnicodeFileName() const;
    CStr255_AC GetFolderName() const;

    // Thumbnail and size
    GWorldPtr GetOffscreen() const { return fThumbnail; }
    void DeleteOffscreen();
    // Takes the thumbnail over (the object frees it).
    void SetOffscreen(GWorldPtr thumbnail);
    void GetFileSize(CPoint_AC& size) const { size = fPixelSize; }
    void SetFileSize(CPoint_AC size) { fPixelSize = size; }
    // 1 landscape, 2 portrait, from the thumbnail's frame (asked of the handler when none is held).
    SInt16 GetOrientation();
    bool HasNoThumbnail() const { return fNoThumbnail; }
    // The creation date of the file as the catalog keeps it, read once (a folder scan hands it over): the
    // creation-date order of a sitting's start compares it often.
    UInt32 GetCreationDate() const;
    void SetCreationDate(UInt32 date) {
        fCreationDate = date;
        fCreationDateKnown = true;
    }

    // Drawing and previews
    // Draws the thumbnail into the thumbnail cell, fitted and centred, asking the handler for it (for list
    // position `index`) the first time; a handler that has none is not asked again. The cell's grand-parent view's
    // 'imag' view is framed red for a marked picture and black otherwise, and its 'mark' check box shows the mark.
    void DrawContents(TView* cell, SInt16 index);
    // Shows picture `index` in the print-preview window: its full image with a progress window when `full` is set
    // or the preview settings' zoom loads the full image ('hrzi'), else the handler's preview image.
    void ShowFullScreenPreview(SInt16 index, bool full);
    // Shows this picture's full image one to one in the preview window of view 1027.
    void ShowOne2OnePreview();

    // Rotation
    float GetRotation() const { return fRotation; }
    void SetRotation(float rotation) { fRotation = rotation; }
    void Rotate(long command);

    // Flags. None of these announces anything; the callers send 1341.
    void MarkImage(bool mark) { fMarked = mark; }
    void MarkImage() { fMarked = !fMarked; }
    bool IsImageMarked() const { return fMarked; }
    void SetShown(bool shown) { fShown = shown; }
    bool IsShown() const { return fShown; }
    bool IsStaticImage() const { return fStatic; }
    SInt32 GetGroupPhotoNumber() const { return fGroupNumber; }
    bool IsSpecialImage() const { return fSpecial; }
    bool IsSelectedImage() const { return fSelected; }
    SInt16 GetScalingFactor() const { return fScalingFactor; }
    void SetScalingFactor(SInt16 factor) { fScalingFactor = factor; }
    void SetColorAdjustValue(const myImageColorAdjustInfo& value) { fColorAdjust = value; }
    void GetColorAdjustValue(myImageColorAdjustInfo& value) const { value = fColorAdjust; }
    void SetEmails(ConstStr255Param address) { fEmails[0] = address; }
    CStr255_AC GetEmail(SInt16 n) const;

    // Flags that tell the list (1341 for each picture whose flag changed)
    void MarkAsSpecialImage(bool record);
    void MarkAsSelectedImage(bool on);
    // With a number, from a file name: the picture becomes (or stops being) group photo `number`. With 0, the
    // operator's command: the number is asked, the group's other picture gives the number up, and the picture's
    // full image is saved as that group's photo file.
    void MarkAsStaticImage(SInt32 number);
    // The operator renames the file in the rename window (1007), which stays open after a refused name for another
    // try; the picture's student order file follows under the new name with its own suffix. 1341 after a rename.
    void RenameFile();
    // Renames the file (and its student order file) to `name`: dupFNErr when a file of that name (or of the order
    // file's new name) exists, bdNamErr for a name that cannot be a file name; on any failure both files keep their
    // names.
    OSErr RenameTo(const CStr255_AC& name);

private:
    float fRotation = 0;
    bool fMarked = false;
    bool fShown = false;
    bool fNoThumbnail = false;
    myImageColorAdjustInfo fColorAdjust{};
    TemplatePascalStr<unsigned char[64]> fEmails[5];
    GWorldPtr fThumbnail = nullptr;
    TFile* fFile = nullptr;
    CPoint_AC fPixelSize;
    bool fStatic = false;
    bool fSelected = false;
    SInt32 fGroupNumber = 0;
    bool fSpecial = false;
    SInt16 fScalingFactor = 0;
    // The long name, read once from the catalog: the default order compares it often.
    mutable CStr255_AC fLongName;
    mutable UInt32 fCreationDate = 0;
    mutable bool fCreationDateKnown = false;
};

// The frame the rename window was last left at (all zeros until the first one closes).
extern Rect gRenameWindowFrame;

// The student order file of the picture, when there is one, as the order part names it (the customer calls'
// studentOrderFile); the removal, rename and copy paths take it along with the picture.
std::optional<FSSpec> StudentOrderFileOf(const TImageFileObject* image);

// The group number a file name carries: "GROUP PHOTO " in any case, then one or two digits (the second only when
// it is not a blank); 0 when the name is not a group photo's.
SInt32 GroupPhotoNumberFromName(const CStr255_AC& name);
// True when `name` is the file name of a saved photo of group `number`: "Group Photo ", the number and then a
// character that is not a digit (so group 1 does not take the files of group 12).
bool IsGroupPhotoFileOf(const CStr255_AC& name, SInt32 number);
// Deletes the saved photo files of group `number` in the folder (vRefNum, dirID).
OSErr DeleteGroupPhotoFiles(SInt16 vRefNum, SInt32 dirID, SInt32 number);
// The chroma-key record a picture without one of its own starts from: fully defined, the image properties at
// their factory values (crop kind 1, scales 1, mode 1), the keyer's factory coefficients and no garbage masks.
void FactoryCKImageProperties(tCKImageProperties* record);
// The default-rotation code of an orientation tag: 1 gives 3, 6 gives 2, 8 gives 1, anything else -1.
SInt16 RotationCodeFromOrientation(long orientation);
// The orientation tag of the file's picture as a default-rotation code (RotationCodeFromOrientation), -1 when it
// cannot be read.
SInt16 getRotationFromMetaData(const FSSpec* spec);
