/*
 * Ties the cache folder's contents to the life of one global object: replacing or deleting that
 * object is what empties the folder.
 */
#include "station/input/TCacheFileHandler.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"

TCacheFileHandler* gMyCacheFileHandler = nullptr;

namespace {
// "Cache Files Folder ƒ" in Mac OS Roman.
const UInt8 kCacheFolderName[] = "\x14"
                                 "Cache Files Folder \xC4";
} // namespace

TCacheFileHandler::TCacheFileHandler(const FSSpec& miscellaneousFolder) {
    FSSpec folder{};
    if (createNewFolder(kCacheFolderName, miscellaneousFolder.vRefNum, miscellaneousFolder.parID, &folder) == noErr)
        fFolder = folder;
}

TCacheFileHandler::~TCacheFileHandler() {
    // After a failed creation fFolder is still all zero, so there is no folder to empty.
    if (fFolder.vRefNum != 0 || fFolder.parID != 0)
        deleteAllFilesInFolder(fFolder);
}

TCacheFileHandler* createCacheFileHandler(const FSSpec& miscellaneousFolder) {
    // Deleted first because its destructor empties the folder, which the new instance may be about
    // to reuse.
    delete gMyCacheFileHandler;
    gMyCacheFileHandler = new TCacheFileHandler(miscellaneousFolder);
    return gMyCacheFileHandler;
}

void deleteCacheFileHandler() {
    delete gMyCacheFileHandler;
    gMyCacheFileHandler = nullptr;
}
