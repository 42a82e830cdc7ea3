// The processor's forms of the station's input handler, its image-file reader and the image file itself. The
// processor has no operator, sitting or picture list: a handler only reads one picture file at a time for a job's
// frame, so the list operations do nothing, saving copies nothing, and the station's preference gates (one-up,
// input, camera side) are not asked. A picture that carries a colour-adjust record is read with its ten colour
// values applied.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

// One picture file read for one use. Whole: the picture as the processor's importer reads it (with the file's
// embedded profile when the job asks for it, else plain device RGB), or the one decoded ahead for the page. Reduced:
// that picture at half size (each side halved, at least one pixel).
class CImageFile {
public:
    explicit CImageFile(const FSSpec& file);
    CImageFile(const FSSpec& file, bool reduced);
    ~CImageFile();
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    bool HasImage() const { return fImage != nullptr; }
    // (0, 0, height, width) of the picture; empty without one.
    Rect GetImageRect() const;
    // The picture, handed to the caller; null when there is none or it was taken.
    GWorldPtr TakeImage();
    // The picture with the ten process-wide colour values applied (the colour chain), handed to the caller; the
    // plain picture when every value is neutral or the chain cannot run.
    GWorldPtr TakeImageWithColorCorrection();

private:
    GWorldPtr fImage = nullptr;
};

// True when all ten colour values (mySaturation … myHue) hold their neutral values.
bool ColorValuesAreNeutral();
// Applies the ten colour values to the picture's colours in place; its alpha bytes stay. False (the picture as it
// was) when the chain cannot run.
bool ApplyColorValues(GWorldPtr picture);

// The input handler's processor form.
class TNELVFileHandler {
public:
    virtual ~TNELVFileHandler() = default;

    // Reading
    virtual GWorldPtr GetPreviewImage() { return nullptr; }
    virtual GWorldPtr GetFullSizeImage() { return nullptr; }
    virtual bool IsValidFile(TFile*) { return false; }
    virtual void LoadColorSettings();

    // The current file
    void SetCurrentFile(const FSSpec& file) { fCurrentSpec = file; }
    // The current file; a sitting folder never takes its place.
    virtual void GetCurrentFolderFSSpec(FSSpec& spec);

    // The list: the processor keeps none.
    bool AddToList(TFile* file);
    SInt16 GetNumberOfFiles() const { return 0; }

    // The sitting: the flag is kept; off, the handler forgets its start-sitting handler (the processor makes none).
    virtual void SetStartSitting(bool on);
    bool IsStartSitting() const { return fStartSitting; }
    void* GetStartSittingHandler() const { return fStartSittingHandler; }

    // Saving copies nothing. With `showProgress` the progress display (view 9003) shows "Saving File…" for the
    // time of the call; an image of the list would have its name shown, but the list is always empty.
    void SaveToFolder(SInt16 vRefNum, SInt32 dirID, long index, bool showProgress);
    // Saves nothing: false.
    bool SaveAndReturnSavedFSSpec(SInt16 vRefNum, SInt32 dirID, long index, FSSpec* saved);
    // Icon 1210; the text is left as it is.
    virtual SInt16 GetIconAndStatusText(CStr255_AC& text);

protected:
    FSSpec fCurrentSpec{};
    bool fStartSitting = false;
    void* fStartSittingHandler = nullptr;
};

enum : SInt16 { kProcessorHandlerIcon = 1210, kSavingFileView = 9003 };

// The reader of picture files by name (JPEG, TIFF and the camera raw names the station accepts).
class TNewAllFilesHandler : public TNELVFileHandler {
public:
    // A full name longer than three characters that the station's test of image-file names accepts; the camera
    // side is not asked.
    bool IsValidFile(TFile* file) override;
    // The current file's name, by the same test.
    bool IsValidFile() const;
    // The whole picture in a new offscreen of its size: with the file's colour-adjust record, its ten values
    // loaded and applied; else plain. Null when the file cannot be read.
    GWorldPtr GetFullSizeImage() override;
    // The plain picture at half size (never colour-corrected).
    GWorldPtr GetPreviewImage() override;
};

} // namespace processor
