#include "station/editor/TemplateThumbnails.h"

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/ResourceRecords.h"
#include "station/printing/TPrintView.h"

#include <memory>

namespace {

constexpr OSType kTemplateType = FOUR_CHAR_CODE("tmpl");
constexpr OSType kChromaKeyTemplateType = FOUR_CHAR_CODE("tmp2");
constexpr SInt16 kThumbnailResolution = 72;
const UInt8 kThumbnailName[] = "\x09Thumbnail";

struct GWorldFree {
    void operator()(OpaqueGrafPtr* world) const { myDisposeGWorld(world, false); }
};
using OwnedGWorld = std::unique_ptr<OpaqueGrafPtr, GWorldFree>;

struct PictureFree {
    void operator()(Picture** picture) const { KillPicture(picture); }
};
using OwnedPicture = std::unique_ptr<Picture*, PictureFree>;

// The file's resource fork as the current resource file while it lives; the one current before comes back.
class CurrentResourceFork {
public:
    CurrentResourceFork(const FSSpec& file, SInt8 permission) : fSaved(CurResFile()) {
        fRef = FSpOpenResFile(&file, permission);
    }
    ~CurrentResourceFork() {
        if (fRef != -1)
            CloseResFile(fRef);
        if (fSaved != -1 && fSaved != fRef)
            UseResFile(fSaved);
    }
    CurrentResourceFork(const CurrentResourceFork&) = delete;
    CurrentResourceFork& operator=(const CurrentResourceFork&) = delete;

    bool IsOpen() const { return fRef != -1; }
    SInt16 Ref() const { return fRef; }

private:
    SInt16 fSaved;
    SInt16 fRef = -1;
};

FSSpec SpecOf(const TFile& file) {
    FSSpec spec{};
    file.GetFileSpec(spec);
    return spec;
}

// The file's first page at 72 dpi as the print view composes it for thumbnails (it says so itself when the
// layout is missing or cannot be read); null then, and also when the file itself is not there, so that no
// resource fork is made for a file that does not exist.
OwnedGWorld ComposedPage(const FSSpec& file) {
    TPrintView view;
    OwnedGWorld page(view.DrawViewForThumbNail(file));
    FInfo info{};
    if (page == nullptr || FSpGetFInfo(&file, &info) != noErr)
        return nullptr;
    return page;
}

// The largest rectangle of the page's proportions centred in a square of `side` pixels at the origin.
Rect FittedInSquare(GWorldPtr page, SInt16 side) {
    const Rect square{0, 0, side, side};
    const Rect pageRect = myGetPortRect(reinterpret_cast<GrafPtr>(page));
    return CalculateMaximumRect(square, pageRect, true);
}

// The page copied into `target` inside a picture of the frame, recorded in the page's own port.
PicHandle RecordedPageCopy(GWorldPtr page, const Rect& frame, const Rect& target) {
    KeptGWorld kept;
    SetGWorld(page, nullptr);
    const Rect pageRect = myGetPortRect(reinterpret_cast<GrafPtr>(page));
    PicHandle picture = OpenPicture(&frame);
    if (picture != nullptr) {
        CopyBits(GetPortBitMapForCopyBits(page), GetPortBitMapForCopyBits(page), &pageRect, &target, srcCopy, nullptr);
        ClosePicture();
    }
    return picture;
}

// The page scaled into an offscreen of exactly the fitted size.
OwnedGWorld ScaledPage(GWorldPtr page, const Rect& fitted) {
    const Rect bounds{0, 0, SInt16(fitted.bottom - fitted.top), SInt16(fitted.right - fitted.left)};
    OwnedGWorld scaled(myNewGWorld(&bounds));
    if (scaled == nullptr)
        return nullptr;
    const Rect pageRect = myGetPortRect(reinterpret_cast<GrafPtr>(page));
    CopyBits(GetPortBitMapForCopyBits(page), GetPortBitMapForCopyBits(scaled.get()), &pageRect, &bounds, srcCopy,
             nullptr);
    return scaled;
}

// Takes away the picture an older file preview of the current resource file points to, so that a rebuilt
// preview replaces it instead of piling up beside it. The template thumbnail is never taken for one.
void RemoveOlderFilePreview() {
    Handle note = Get1Resource(kPreviewNoteType, kPreviewNoteID);
    if (note == nullptr)
        return;
    const bool complete = GetHandleSize(note) >= Size(kPreviewNoteSize);
    const ResType type = complete ? LoadUInt32BE(*note + 6) : 0;
    const SInt16 id = complete ? SInt16(LoadUInt16BE(*note + 10)) : 0;
    ReleaseResource(note);
    if (!complete || (type == kTemplateThumbnailType && id == kTemplateThumbnailID))
        return;
    if (Handle old = Get1Resource(type, id)) {
        RemoveResource(old);
        if (ResError() == noErr)
            DisposeHandle(old);
    }
}

void SetHasCustomIcon(const FSSpec& file) {
    FInfo info{};
    if (FSpGetFInfo(&file, &info) != noErr)
        return;
    info.fdFlags = UInt16(info.fdFlags | kHasCustomIcon);
    FSpSetFInfo(&file, &info);
}

} // namespace

void createThumbnail4TemplateFile(TFile* file) {
    if (file == nullptr)
        return;
    const FSSpec spec = SpecOf(*file);
    OwnedGWorld page = ComposedPage(spec);
    if (page == nullptr)
        return;
    const Rect frame{0, 0, kTemplateThumbnailSide, kTemplateThumbnailSide};
    OwnedPicture picture(RecordedPageCopy(page.get(), frame, FittedInSquare(page.get(), kTemplateThumbnailSide)));
    page.reset();
    if (picture == nullptr)
        return;
    FSpCreateResFile(&spec, file->GetFileCreator(), file->GetFileType(), smSystemScript);
    CurrentResourceFork fork(spec, fsRdWrPerm);
    if (fork.IsOpen())
        SaveHandle(reinterpret_cast<Handle>(picture.get()), kTemplateThumbnailID, kThumbnailName,
                   kTemplateThumbnailType);
}

void createThumbnail4CKTemplateFile(TFile* file) {
    if (file == nullptr || (file->GetFileType() != kTemplateType && file->GetFileType() != kChromaKeyTemplateType))
        return;
    file->SetUsesForks(true, true);
    file->SetPermissions(fsRdWrPerm);
    const FSSpec spec = SpecOf(*file);
    OwnedGWorld page = ComposedPage(spec);
    if (page == nullptr)
        return;
    OwnedPicture picture;
    {
        OwnedGWorld scaled = ScaledPage(page.get(), FittedInSquare(page.get(), kTemplateFilePreviewSide));
        if (scaled == nullptr)
            return;
        picture.reset(Offscreen2PicHandle(scaled.get(), kThumbnailResolution));
    }
    page.reset();
    if (picture == nullptr)
        return;
    FSpCreateResFile(&spec, file->GetFileCreator(), file->GetFileType(), smSystemScript);
    {
        CurrentResourceFork fork(spec, fsRdWrPerm);
        if (!fork.IsOpen())
            return;
        RemoveOlderFilePreview();
        if (AddFilePreview(fork.Ref(), kTemplateThumbnailType, reinterpret_cast<Handle>(picture.get())) != noErr)
            return;
    }
    SetHasCustomIcon(spec);
}

PicHandle getThumbnailFromTemplateFile(FSSpec file) {
    const FSSpec templates = StationTemplatesFolder();
    file.vRefNum = templates.vRefNum;
    file.parID = templates.parID;
    CurrentResourceFork fork(file, fsRdPerm);
    if (!fork.IsOpen())
        return nullptr;
    Handle thumbnail = nullptr;
    thumbnail = ReadHandle(thumbnail, kTemplateThumbnailType, kTemplateThumbnailID);
    return reinterpret_cast<PicHandle>(thumbnail);
}
