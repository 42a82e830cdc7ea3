/*
 * Finds, makes and stores the preview picture in a file's resource fork. Both public preview
 * functions go through previewOf, which first asks existingPreview and, when allowed, scales the
 * image and adds a new preview. Get1Resource searches only the current resource file, so a
 * ResourceFork must be alive around those lookups.
 */
#include "station/input/ThumbnailResources.h"

#include "foundation/ImageImportExport.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"

namespace {

constexpr ResType kPictType = FOUR_CHAR_CODE("PICT");

// The resource fork of a file as the current resource file while it lives; the one before is restored.
class ResourceFork {
public:
    // The current file is noted before the open, because opening a fork makes it the current one.
    ResourceFork(const FSSpec& file, SInt8 permission) : fSaved(CurResFile()) {
        fRef = FSpOpenResFile(&file, permission);
    }
    ~ResourceFork() { Close(); }
    ResourceFork(const ResourceFork&) = delete;
    ResourceFork& operator=(const ResourceFork&) = delete;

    bool IsOpen() const { return fRef != -1; }
    SInt16 Ref() const { return fRef; }
    void Close() {
        if (fRef != -1)
            CloseResFile(fRef);
        // When both references are equal the saved fork is the one just closed, so it cannot be
        // selected again.
        if (fSaved != -1 && fSaved != fRef)
            UseResFile(fSaved);
        fRef = -1;
    }

private:
    SInt16 fSaved;
    SInt16 fRef = -1;
};

bool isTooSmall(PicHandle picture) {
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    // Both sides must be small: 127 by 96 is replaced, 128 by 96 is kept.
    return frame.right - frame.left <= kPreviewTooSmallSide && frame.bottom - frame.top <= kPreviewTooSmallSide;
}

// A resource's handle goes when it is released or its file closes; the copy belongs to the caller
// and outlives both.
PicHandle copyOf(Handle handle) {
    Handle copy = handle;
    if (handle == nullptr || HandToHand(&copy) != noErr)
        return nullptr;
    return reinterpret_cast<PicHandle>(copy);
}

// The existing preview of the open fork (a too-small one replaced), or null when there is none.
PicHandle existingPreview(const FSSpec& file) {
    Handle note = Get1Resource(kPreviewNoteType, kPreviewNoteID);
    if (note == nullptr)
        return nullptr;
    // The size is checked before bytes 10 and 11 are read as the picture's id, and the id is taken
    // before the release frees the note.
    const bool complete = GetHandleSize(note) >= Size(kPreviewNoteSize);
    const SInt16 id = complete ? SInt16(LoadUInt16BE(*note + 10)) : 0;
    ReleaseResource(note);
    if (!complete)
        return nullptr;
    Handle picture = Get1Resource(kPictType, id);
    if (picture == nullptr)
        return nullptr; // a note without its picture is no preview
    if (!isTooSmall(reinterpret_cast<PicHandle>(picture))) {
        PicHandle found = copyOf(picture);
        ReleaseResource(picture);
        return found;
    }
    RemoveResource(picture);
    // A removed resource's memory is the caller's to free; after a failed removal it still belongs
    // to the resource map.
    if (ResError() == noErr)
        DisposeHandle(picture);
    PicHandle made = getScaledPicHandleFromFileSpec(file);
    if (made == nullptr)
        return nullptr;
    // The fork takes ownership of what is added, so it gets a copy and the caller keeps the
    // original. Reusing the id keeps the note pointing at the right picture.
    Handle stored = reinterpret_cast<Handle>(copyOf(reinterpret_cast<Handle>(made)));
    static const UInt8 kNoName = 0;
    if (stored != nullptr) {
        AddResource(stored, kPictType, id, &kNoName);
        if (ResError() != noErr)
            DisposeHandle(stored);
    }
    return made;
}

PicHandle previewOf(const FSSpec& file, bool create, bool* added) {
    *added = false;
    {
        // Write permission is needed because a too-small preview may be replaced. The block closes
        // this fork before the file is opened again below.
        ResourceFork fork(file, fsRdWrPerm);
        if (fork.IsOpen())
            if (PicHandle found = existingPreview(file))
                return found;
    }
    if (!create)
        return nullptr;
    FInfo info{};
    if (FSpGetFInfo(&file, &info) != noErr)
        return nullptr;
    // Creating the fork sets creator and type, so the file's own are passed back in. An existing
    // fork makes this call fail harmlessly; the open below decides.
    FSpCreateResFile(&file, info.fdCreator, info.fdType, smSystemScript);
    ResourceFork fork(file, fsRdWrPerm);
    if (!fork.IsOpen())
        return nullptr;
    PicHandle made = getScaledPicHandleFromFileSpec(file);
    if (made == nullptr)
        return nullptr;
    if (AddFilePreview(fork.Ref(), kPictType, reinterpret_cast<Handle>(made)) == noErr) {
        fork.Close();
        *added = ResError() == noErr;
    }
    return made;
}

} // namespace

PicHandle GetThumbnailResourceFromFile(const FSSpec& file, bool create) {
    bool added = false;
    return previewOf(file, create, &added);
}

bool createThumbnailResourceForFile(const FSSpec& file) {
    bool added = false;
    if (PicHandle picture = previewOf(file, true, &added))
        KillPicture(picture);
    return added;
}

bool hasThumbNail(TFile* file) {
    if (file == nullptr)
        return false;
    FSSpec spec{};
    file->GetFileSpec(spec);
    ResourceFork fork(spec, fsRdPerm);
    if (!fork.IsOpen())
        return false;
    // Only the note is looked for, not the picture it names, so true does not promise that a
    // preview can be loaded.
    Handle note = Get1Resource(kPreviewNoteType, kPreviewNoteID);
    if (note == nullptr)
        return false;
    ReleaseResource(note);
    return true;
}

PicHandle GetThumbnailFromFile(const FSSpec& file) {
    return getTNGWorldFromFileSpec(file);
}
