// The picture page the drawing test and the page benchmark render: an 8 by 10 inch page at 300 dpi with a picture
// cropped into a frame turned by a free angle and bordered, a graphic overlay with soft alpha over the whole
// page, and a group photo fitted into its frame. The picture is made in memory (already decoded); the graphic and
// the group photo are files in a temporary graphics folder and pictures' folder, as the print reads them.
#pragma once

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/testing/TempFolder.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace picturepage {

constexpr SInt16 kPageResolution = 300;
constexpr SInt16 kPageWidth = 8 * kPageResolution;
constexpr SInt16 kPageHeight = 10 * kPageResolution;

inline void fillPascal(UInt8* to, const char* text) {
    to[0] = UInt8(std::strlen(text));
    std::memcpy(to + 1, text, to[0]);
}

// A picture of bands and a checker, so that crops, turns and scaling show.
inline GWorldPtr makePicture(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr picture = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(picture);
    for (int v = 0; v < height; ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < width; ++h) {
            const bool checker = ((h / 100) + (v / 100)) % 2 == 0;
            row[h] = ARGBPixel(255, UInt8(255 * h / width), UInt8(checker ? 200 : 60), UInt8(255 * v / height));
        }
    }
    return picture;
}

// A border graphic: opaque dark edges fading to a clear middle, with a half-transparent red stripe. The masked
// copy of the overlays takes the alpha byte as the mask's grey (0 shows the graphic, 255 keeps the page), so the
// bytes are written in that sense.
inline GWorldPtr makeOverlayGraphic(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr graphic = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(graphic);
    for (int v = 0; v < height; ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < width; ++h) {
            const int edge = std::min(std::min(h, width - 1 - h), std::min(v, height - 1 - v));
            const int alpha = edge >= 40 ? 0 : 255 - edge * 255 / 40;
            row[h] = ARGBPixel(UInt8(255 - alpha), 20, 40, 90);
            if (v >= height * 9 / 10 && v < height * 9 / 10 + 20)
                row[h] = ARGBPixel(128, 220, 0, 0);
        }
    }
    return graphic;
}

class PicturePage {
public:
    PicturePage() : fRegistry(fTemp.path()) {
        namespace fs = std::filesystem;
        const fs::path graphics = fTemp.path() / "NELV GRAPHICS FOLDER \xC6\x92";
        const fs::path category = graphics / "Spring";
        const fs::path pictures = fTemp.path() / "Sitting";
        fs::create_directories(category);
        fs::create_directories(pictures);
        SetOverlayGraphicsFolder(folderRef(graphics));
        SetGroupPhotoFolder(folderRef(pictures));

        GWorldPtr graphic = makeOverlayGraphic(600, 750);
        imaging::ImageWriteOptions png;
        png.depth = 32;
        png.overlayAlpha = true; // made in the offscreens' sense of the alpha byte, written as a file's alpha
        png.dpi = 75;
        imaging::WriteImageFile(category / "Border.png", graphic, imaging::ImageFileFormat::png, png);
        myDisposeGWorld(graphic, false);
        GWorldPtr group = makePicture(900, 600);
        imaging::ImageWriteOptions jpeg;
        jpeg.dpi = 300;
        imaging::WriteImageFile(pictures / "Group Photo 1", group, imaging::ImageFileFormat::jpeg, jpeg);
        myDisposeGWorld(group, false);

        fPicture = makePicture(3000, 2000);
        fFrame.reset(TImageObject::New(CLongRect_AC()));
        place(*fFrame, 0.75f, 0.75f, 6.5f, 5.0f);
        fFrame->fResizeMode = 1;
        fFrame->fFreeAngle = 1;
        fFrame->fAngle = 12;
        fFrame->fAngleDirection = 2;
        fFrame->fBorder = 1;
        fFrame->fBorderSize = 2;
        fFrame->fBorderColor = RGBColor{0x1000, 0x2000, 0x8000};
        fPlacement.zoom = 40; // a closer crop than the frame's shape alone
        fPlacement.quality = 1;

        fOverlay.reset(TFileOverlayObject::New(CLongRect_AC()));
        place(*fOverlay, 0, 0, 8, 10);
        fillPascal(fOverlay->fOverlayFile.name, "Border.png");
        fillPascal(fOverlay->fCategory, "Spring");

        fGroupPhoto.reset(TGroupPhotoObject::New(CLongRect_AC()));
        place(*fGroupPhoto, 4.5f, 6.25f, 3.0f, 3.0f);
        fillPascal(fGroupPhoto->fOverlayFile.name, "Group Photo 1");
    }
    ~PicturePage() {
        myDisposeGWorld(fPicture, false);
        SetOverlayGraphicsFolder(FSSpec{});
        SetGroupPhotoFolder(FSSpec{});
    }
    PicturePage(const PicturePage&) = delete;
    PicturePage& operator=(const PicturePage&) = delete;

    // A new white page with every object drawn in list order; null when an object failed.
    GWorldPtr Render() {
        const Rect bounds{0, 0, kPageHeight, kPageWidth};
        GWorldPtr page = myNewGWorld(&bounds);
        if (page == nullptr)
            return nullptr;
        const bool drawn = fFrame->RenderPicture(page, kPageResolution, fPicture, fPlacement) &&
                           fOverlay->Draw4Printing(page, kPageResolution, nullptr) &&
                           fGroupPhoto->Draw4Printing(page, kPageResolution, nullptr);
        if (!drawn)
            page = myDisposeGWorld(page, false);
        return page;
    }

    const std::filesystem::path& folder() const { return fTemp.path(); }

    std::unique_ptr<TImageObject> fFrame;
    std::unique_ptr<TFileOverlayObject> fOverlay;
    std::unique_ptr<TGroupPhotoObject> fGroupPhoto;
    TImageObject::PrintPlacement fPlacement;
    GWorldPtr fPicture = nullptr;

private:
    static void place(TLayoutObject& object, float left, float top, float width, float height) {
        object.fLeft = left;
        object.fTop = top;
        object.fWidth = width;
        object.fHeight = height;
    }

public:
    // The folder reference of a folder of the tree (its own directory ID in the parent field).
    static FSSpec folderRef(const std::filesystem::path& path) {
        FSSpec folder{};
        SInt32 dirID = 0;
        files::FolderID(path, &folder.vRefNum, &dirID);
        folder.parID = dirID;
        return folder;
    }

private:
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    const ImageFileTestReaders fReaders;
};

} // namespace picturepage
