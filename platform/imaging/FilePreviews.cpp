/*
 * Stores a preview resource in an open resource file, then the note that names it. The preview
 * goes in first because the note records the id it received. Both additions act on the current
 * resource file, so that choice is switched for the work and put back at the end.
 */
#include "platform/imaging/FilePreviews.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"

#include <cstring>

namespace {

// The lowest id from 256 up that the type does not use in the current file.
SInt16 freeID(ResType type) {
    // Id 0 is not among the candidates, so AddFilePreview can read 0 as "256 to 32766 are all
    // taken".
    for (SInt16 id = 256; id < 32767; ++id) {
        Handle h = Get1Resource(type, id);
        if (h == nullptr)
            return id;
        ReleaseResource(h);
    }
    return 0;
}

} // namespace

OSErr AddFilePreview(SInt16 resRefNum, OSType previewType, Handle previewData) {
    if (previewData == nullptr || resRefNum == -1)
        return paramErr;
    const SInt16 saved = CurResFile();
    UseResFile(resRefNum);
    if (CurResFile() != resRefNum)
        return paramErr;
    OSErr err = noErr;
    const SInt16 id = freeID(previewType);
    Handle copy = previewData;
    // HandToHand puts a new handle in `copy`, so the caller keeps its own. After a successful
    // AddResource the file owns the copy; before that it must be disposed of here.
    if (id == 0 || HandToHand(&copy) != noErr) {
        err = id == 0 ? OSErr(resFNotFoundErr) : OSErr(memFullErr);
    } else {
        static const UInt8 kNoName = 0;
        AddResource(copy, previewType, id, &kNoName);
        err = ResError();
        if (err != noErr)
            DisposeHandle(copy);
    }
    if (err == noErr) {
        if (Handle old = Get1Resource(kPreviewNoteType, kPreviewNoteID)) {
            // RemoveResource only detaches the handle, so its memory is freed separately.
            RemoveResource(old);
            if (ResError() == noErr)
                DisposeHandle(old);
        }
        Handle note = NewHandle(kPreviewNoteSize);
        if (note == nullptr) {
            err = memFullErr;
        } else {
            UInt32 now = 0;
            GetDateTime(&now);
            auto* p = reinterpret_cast<UInt8*>(*note);
            StoreUInt32BE(p, now);
            StoreUInt16BE(p + 4, 0);
            StoreFourCharCode(p + 6, previewType);
            StoreUInt16BE(p + 10, UInt16(id));
            static const UInt8 kNoName = 0;
            AddResource(note, kPreviewNoteType, kPreviewNoteID, &kNoName);
            err = ResError();
            if (err != noErr)
                DisposeHandle(note);
        }
    }
    if (saved != -1)
        UseResFile(saved);
    return err;
}
