// The owner of the cache-files folder ("Cache Files Folder ƒ" in the miscellaneous folder of the program's folder
// tree): made at the application's start-up, which creates the folder when it is missing, and destroyed at its
// close, which empties it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

class TCacheFileHandler {
public:
    // `miscellaneousFolder` names the miscellaneous folder (its volume, and its own directory ID in the parent field).
    explicit TCacheFileHandler(const FSSpec& miscellaneousFolder);
    // Deletes the folder's files (visible ones, and of the invisible ones only ".DS_Store"); sub-folders stay.
    ~TCacheFileHandler();
    TCacheFileHandler(const TCacheFileHandler&) = delete;
    TCacheFileHandler& operator=(const TCacheFileHandler&) = delete;

    // The folder reference of the cache-files folder (its own directory ID in the parent field); all zero when it
    // could not be made.
    const FSSpec& GetFolder() const { return fFolder; }

private:
    FSSpec fFolder{};
};

// The one instance, null before start-up and after close.
extern TCacheFileHandler* gMyCacheFileHandler;

// Makes the one instance for the miscellaneous folder the shell found at start-up.
TCacheFileHandler* createCacheFileHandler(const FSSpec& miscellaneousFolder);
void deleteCacheFileHandler();
