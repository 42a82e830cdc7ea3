// The sitting-folders settings: the volume of the sitting directory and the stored main images folder.
#pragma once

#include "foundation/FileLookup.h"
#include "platform/carbon/MacTypes.h"

// FIXME: only the fields the foundation reads; the whole stored record, its factory defaults, validation,
// byte-order conversions and stream object are not built yet.
struct tSittingDirectoryStruct {
    SInt16 vRefNum;
    tmyFSSpec mainImagesFolder;
};

tSittingDirectoryStruct* getMySittingDirectoryPrefs();
