/*
 * Turns a number into a file name, looks that name up in the given folder and, only when nothing
 * is found, draws the name into an offscreen picture and writes it there as a JPEG.
 */
#include "station/layout/GroupPhotoFiles.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/TextUtils.h"

#include <string>

CStr255_AC GroupPhotoFileName(SInt16 n) {
    CStr255_AC name("Group Photo ");
    name += std::to_string(n).c_str();
    return name;
}

OSErr createGroupPhotoFile(SInt16 n, const FSSpec& groupPhotoFolder) {
    const CStr255_AC name = GroupPhotoFileName(n);
    FSSpec file{};
    OSErr err = FSMakeFSSpec(groupPhotoFolder.vRefNum, groupPhotoFolder.parID, name, &file);
    if (err == noErr)
        return noErr; // made before (or put there by the operator): never overwritten
    // Only fnfErr goes on: FSMakeFSSpec has then still filled in file for a file yet to be made.
    if (err != fnfErr)
        return err;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr picture = myNewGWorld(&bounds);
    if (picture == nullptr)
        return memFullErr;
    {
        KeptGWorld kept;
        SetGWorld(picture, nullptr);
        PenNormal();
        TextFont(0);
        TextSize(24);
        const Rect box{80, 10, 120, 200};
        // The Pascal string's text starts after its length byte.
        TextBox(name.Ptr() + 1, name.Length(), &box, teJustLeft);
    }
    err = writeGWorldToImageFile(picture, file, kImageKindJPEG, 72);
    myDisposeGWorld(picture, false);
    return err;
}
