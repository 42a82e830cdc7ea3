#include "station/input/CurrentSitting.h"

#include "station/input/TNELVFileHandler.h"

CStr255_AC getCurrentSittingFolderName() {
    const TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return CStr255_AC();
    // The sitting folder is held as a folder reference, whose name is the folder's own.
    return CStr255_AC(ConstStr255Param(handler->GetStartSittingFSSpec().name));
}
