// The handlers that show whatever picture file arrives: the all-files handler every hot-folder and camera handler
// derives from, and the two readers it asks in a fixed order, the reader of the common camera formats (JPEG, TIFF
// and the raw names it accepts) and the reader of every other format the imaging layer can import.
#pragma once

#include "station/input/TNELVFileHandler.h"

#include <memory>

// The reader of the common camera formats, through CImageFile.
class CImageFile;

class TNewAllFilesHandler : public TNELVFileHandler {
public:
    // The picture at half size; the current input handler's file size becomes twice its size, its scaling factor 2.
    GWorldPtr GetPreviewImage() override;
    // The whole picture; the current input handler's file size becomes its size.
    GWorldPtr GetFullSizeImage() override;
    // The camera side must accept the file too, then its name.
    bool IsValidFile(TFile* file) override;
    void LoadColorSettings() override;
    // Whether the name of the current file is one of the accepted ones.
    bool IsValidFile() const;
    // A thumbnail of at most 160 pixels.
    GWorldPtr GetThumbNailImage();

private:
    void CorrectColors(CImageFile& file);
};

// The reader of any other format the imaging layer imports (PNG, PICT, Targa, Photoshop …).
class TGenericFileHandler : public TNELVFileHandler {
public:
    TGenericFileHandler();
    GWorldPtr GetPreviewImage() override;
    GWorldPtr GetThumbnailImage() override;
    GWorldPtr GetFullSizeImage() override;
    bool IsValidFile(TFile* file) override;
    // Whether the current file is one the imaging layer can import.
    bool IsValidFile() const;

private:
    // Reads the current file reduced by `factor`, recording the full size as the file size; rotated.
    GWorldPtr ReadReduced(SInt16 factor);
    bool fImporterPresent = true;
};

class TAllFilesHandler : public TNELVFileHandler {
public:
    TAllFilesHandler();
    ~TAllFilesHandler() override;

    // The readers are asked in this order: the camera-format reader, the professional raw readers of the camera
    // side, the reader of every other format; the first that accepts the file and delivers a picture wins.
    GWorldPtr GetPreviewImage() override;
    GWorldPtr GetThumbnailImage() override;
    GWorldPtr GetFullSizeImage() override;
    bool IsValidFile(TFile* file) override;
    OSType DoColorBalance() override;

    // Writes a copy of the picture for the outside image editor beside it: a JPEG stays a JPEG, anything else
    // becomes a TIFF (a raw file's copy ending in ".TIF"), named with " copy" before the extension. The picture is
    // read as shown (turned by the working rotation unless `ignoreRotation`); `file` receives the copy written.
    // False when the picture could not be read or the copy not written.
    bool ConvertFile(FSSpec* file, bool ignoreRotation);

protected:
    std::unique_ptr<TGenericFileHandler> genericHandler;
    std::unique_ptr<TNewAllFilesHandler> newAllFilesHandler;
};

// Whether the name is one of the professional raw files of the camera side (".dcr" in any letter case).
bool IsKodakProRawName(const CStr255_AC& name);
