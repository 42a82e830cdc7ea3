// The settings fields, shell globals and hooks the foundation's file helpers read, as one instance each.

#include "foundation/NeighbourServices.h"

#include "foundation/ImageFileNames.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

tStartSittingPrefStruct gStartSittingPrefs{};
tSittingDirectoryStruct gSittingDirectoryPrefs{};
tNewOneUpPrefStruct gNewOneUpPrefs{};
tInternetUploadPrefs gInternetUploadPrefs{};
tPrintToFilePrefs gPrintToFilePrefs{};
tPrintServerPrefs gPrintServerPrefs{};

// Guards gShell alone. It is not recursive, so no hook may be called while it is held.
std::mutex gShellLock;
tShellServices gShell;

CStr255_AC gCurrentSittingFolderName;

} // namespace

SInt16 appvRefNum = 0;
SInt32 appDirID = 0;
FSSpec gTemplateFSSpec{};
FSSpec gTemplateFSSpec2{};
FSSpec gNodeFSSpec{};

tStartSittingPrefStruct* getMyStartSittingPrefs() {
    return &gStartSittingPrefs;
}

// Points into the start-sitting record, so a change made through this pointer also shows through
// getMyStartSittingPrefs.
tBaseNameStruct* getBaseNamePrefPtr() {
    return &gStartSittingPrefs.baseName;
}

tSittingDirectoryStruct* getMySittingDirectoryPrefs() {
    return &gSittingDirectoryPrefs;
}

tNewOneUpPrefStruct* getMyNewOneUpPrefs() {
    return &gNewOneUpPrefs;
}

tInternetUploadPrefs* getMyInternetUploadPrefs() {
    return &gInternetUploadPrefs;
}

CStr255_AC getLocationIDString(Boolean prefixed) {
    char text[32];
    // The width pads but never cuts: 7 gives "0007" or "L0007", and 12345 stays "12345". The
    // longest result, "L-32768", fits the buffer easily.
    std::snprintf(text, sizeof text, prefixed ? "L%04i" : "%04i", int(gInternetUploadPrefs.locationNumber));
    return CStr255_AC(text);
}

tPrintToFilePrefs* getMyPrintToFilePrefs() {
    return &gPrintToFilePrefs;
}

tPrintServerPrefs* getMyPrintServerPrefs() {
    return &gPrintServerPrefs;
}

// Replaces the three hooks together; one left empty in the argument is switched off, not kept from
// before.
void SetShellServices(tShellServices services) {
    std::lock_guard guard(gShellLock);
    gShell = std::move(services);
}

void doApplicationPollEvent() {
    // The hook is copied under the lock and called after its release. A hook that polls again or
    // installs other services therefore does not deadlock, and the copy stays alive if the table
    // is replaced meanwhile.
    std::function<void()> f;
    {
        std::lock_guard guard(gShellLock);
        f = gShell.serveEventsOnce;
    }
    if (f)
        f();
}

void myNewApplicationPollEvent() {
    std::function<void()> f;
    {
        std::lock_guard guard(gShellLock);
        f = gShell.redrawAllWindows;
    }
    if (f)
        f();
}

void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text) {
    // In a Pascal string the first byte is the length, so text[0] == 0 means empty text.
    if (view == nullptr || text == nullptr || text[0] == 0)
        return;
    std::function<void(TView*, ConstStr255Param)> f;
    {
        std::lock_guard guard(gShellLock);
        f = gShell.splashStatus;
    }
    if (f)
        f(view, text);
}

Boolean isValidFileForHere(const CStr255_AC& fileName) {
    CStr255_AC ext = getExtensionFromSourceFile(fileName);
    std::string upper = ext.ToString();
    // The cast matters for bytes above 0x7F: as a negative char they would be outside what toupper
    // accepts.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* valid : {".TIF", ".TIFF", ".JPG", ".JPEG", ".CRW", ".CR2", ".NEF"}) {
        if (upper == valid)
            return true;
    }
    return false;
}

CStr255_AC getCurrentSittingFolderName() {
    return gCurrentSittingFolderName;
}

void setCurrentSittingFolderName(const CStr255_AC& name) {
    gCurrentSittingFolderName = name;
}
