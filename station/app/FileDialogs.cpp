/*
 * Runs the Navigation Services dialogs that choose and save files and folders, and turns their
 * replies into FSSpecs. The free functions fill in options, pass a start folder to an event
 * procedure as client data, and leave running and disposing mostly to runAndPick and runPut;
 * CMyNavigation instead keeps its reply for later questions. The event procedures share globals
 * for the default folder, the selected save-as item and the added dialog items, so
 * setDefaultFolder and setDefaultExtension have to be called before the dialog they are meant for,
 * and two dialogs with added items cannot be open together. Replacing a saved file is a separate
 * sequence: begin, write, then commit or abandon.
 */
#include "station/app/FileDialogs.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "prefs/OutputPrefs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Shared by all dialogs that use it: the last setDefaultFolder call wins, whichever function or
// object made it.
FSSpec gDefaultFolderFSSpec{};
// One-based item of the save-as pop-up. Item 1 stands for gOriginalExtension, higher items for the
// save-as types.
SInt16 gSelectedItem = 1;
CStr255_AC gOriginalExtension;
NavItemList* gDitlList = nullptr;
MenuHandle gMenuHandle = nullptr;
// Despite the names these hold the right and bottom edges myNegotiateCustomArea left last time,
// not a width and a height.
SInt16 gLastTryWidth = 0;
SInt16 gLastTryHeight = 0;

namespace {

// What the dialog functions hand their event procedures: the folder to open at, as an FSSpec (a file, whose
// folder is meant, or a folder reference).
struct tNavStart {
    FSSpec at{};
    bool use = false;
};

// The dialog's location: the folder an FSSpec names (a folder reference, or the folder of a file).
void setLocationTo(NavDialogRef dialog, const FSSpec& spec) {
    FSSpec folder{};
    folder.vRefNum = spec.vRefNum;
    folder.parID = spec.parID;
    AEDesc location;
    location.descriptorType = typeFSS;
    // An FSSpec that names a folder opens that folder; else the folder of its volume and directory ID.
    if (spec.name[0] != 0) {
        // The name may belong to a file or to nothing at all; then, or when the dialog refuses the
        // folder, the code falls through to the parent folder.
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) == noErr && IsFolder(pb)) {
            location.items.push_back(spec);
            if (NavCustomControl(dialog, kNavCtlSetLocation, &location) == noErr)
                return;
            // The refused item has to go, or the list would hold two locations after the push
            // below.
            location.items.clear();
        }
    }
    // With no such directory the dialog is left at whatever location it already has.
    if (!IsExistingDirectory(folder.vRefNum, folder.parID))
        return;
    location.items.push_back(folder);
    NavCustomControl(dialog, kNavCtlSetLocation, &location);
}

void startAtClientFolder(NavCBRecPtr params, void* callBackUD) {
    // The client data points at a local of the dialog function, so it is valid just while that
    // function runs its dialog.
    const auto* start = static_cast<const tNavStart*>(callBackUD);
    if (start != nullptr && start->use)
        setLocationTo(params->context, start->at);
}

// Moves the dialog to gDefaultFolderFSSpec's folder; false when that folder does not exist.
bool moveToDefaultFolder(NavDialogRef dialog) {
    if (!IsExistingDirectory(gDefaultFolderFSSpec.vRefNum, gDefaultFolderFSSpec.parID))
        return false;
    // The name stays empty so that setLocationTo goes straight to the directory and skips the
    // catalog lookup.
    FSSpec folder{};
    folder.vRefNum = gDefaultFolderFSSpec.vRefNum;
    folder.parID = gDefaultFolderFSSpec.parID;
    setLocationTo(dialog, folder);
    return true;
}

// Called both at the start and at the end of a dialog. Resetting the two globals keeps the second
// call from releasing the same items again.
void releaseCustomItems() {
    NavDisposeItemList(gDitlList);
    gDitlList = nullptr;
    if (gMenuHandle != nullptr)
        DisposeMenu(gMenuHandle);
    gMenuHandle = nullptr;
}

// The extension proposed for save-as pop-up item `item`.
CStr255_AC extensionForItem(SInt16 item) {
    // Item 1 brings back the extension set by setDefaultExtension; from item 2 on the save-as type
    // decides.
    return item > 1 ? getExtensionStringForSaveAsType(item) : gOriginalExtension;
}

void setEditName(NavDialogRef dialog, const CStr255_AC& name, SInt16 selectedLength) {
    std::string text = name.ToString();
    NavCustomControl(dialog, kNavCtlSetEditFileName, &text);
    // Selecting just the base name lets the operator type over it and keep the extension:
    // "Untitled.jpg" with a length of 8 selects 0 to 8. The end is capped at the whole name's
    // length.
    ControlEditTextSelectionRec range;
    range.selStart = 0;
    range.selEnd = std::min<SInt16>(selectedLength, SInt16(name.Length()));
    NavCustomControl(dialog, kNavCtlSelectEditFileName, &range);
}

// The platform's event procedures take the start folder through their client data: the dialog functions' own
// procedures are these, each doing its Part first.
void chooseEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD) {
    if (selector == kNavCBStart)
        startAtClientFolder(params, callBackUD);
}

// The start folder is set first, then myNodeEventProc adds its items; that procedure does not move
// the dialog.
void nodeEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD) {
    if (selector == kNavCBStart)
        startAtClientFolder(params, callBackUD);
    myNodeEventProc(selector, params, callBackUD);
}

// The order decides which folder wins: the client's folder is set first, then myOSXEventProc moves
// on to gDefaultFolderFSSpec if that folder exists. The client's folder is therefore the fallback.
void defaultFolderEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD) {
    if (selector == kNavCBStart)
        startAtClientFolder(params, callBackUD);
    myOSXEventProc(selector, params, callBackUD);
}

// As in defaultFolderEventProc, the default folder overrides the client's one when it exists,
// because myEventProcSaveAs moves the dialog afterwards.
void saveAsEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD) {
    if (selector == kNavCBStart)
        startAtClientFolder(params, callBackUD);
    myEventProcSaveAs(selector, params, callBackUD);
}

// A null list means no filtering by type. It is returned for kAnyFileType and also when memory
// runs out, so the dialog still opens but shows more files. The caller disposes of the list after
// the dialog is done.
NavTypeListHandle newTypeList(OSType type) {
    if (type == kAnyFileType)
        return nullptr;
    // NavTypeList already has room for one type, which is all that is stored here.
    auto list = reinterpret_cast<NavTypeListHandle>(NewHandleClear(Size(sizeof(NavTypeList))));
    if (list == nullptr)
        return nullptr;
    (**list).componentSignature = kStationCreator;
    (**list).osTypeCount = 1;
    (**list).osType[0] = type;
    return list;
}

void disposeTypeList(NavTypeListHandle list) {
    if (list != nullptr)
        DisposeHandle(reinterpret_cast<Handle>(list));
}

std::string promptText(SInt16 prompt) {
    // The resource string is a Pascal string: text[0] is its length and the characters begin at
    // text + 1.
    Str255 text;
    GetIndString(text, kNavPromptStringList, prompt);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

NavDialogCreationOptions defaultOptions() {
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    return options;
}

// Which item of a reply with several selected files is taken.
enum class Pick { First, Last };

// Runs the dialog and takes its reply: noErr with the reply to read and dispose of, userCanceledErr when the
// operator cancelled, or the dialog's error.
OSErr runForReply(NavDialogRef dialog, NavReplyRecord* reply) {
    OSErr err = NavDialogRun(dialog);
    // A cancelled dialog can still end with noErr, so the user's action is checked and turned into
    // an error the callers can tell apart.
    if (err == noErr && NavDialogGetUserAction(dialog) == kNavUserActionCancel)
        err = userCanceledErr;
    if (err == noErr)
        err = NavDialogGetReply(dialog, reply);
    // A reply marked invalid has no selection to read, so it counts as an error too.
    if (err == noErr && !reply->validRecord)
        err = kNavWrongDialogStateErr;
    return err;
}

// Runs a dialog and answers the chosen item; the dialog is disposed of here.
OSErr runAndPick(NavDialogRef dialog, Pick pick, FSSpec* file) {
    NavReplyRecord reply;
    OSErr err = runForReply(dialog, &reply);
    if (err == noErr) {
        SInt32 count = 0;
        AECountItems(&reply.selection, &count);
        FSSpec chosen{};
        // Apple event lists count from 1, so the count itself is the index of the last item.
        err = AEGetNthPtr(&reply.selection, pick == Pick::First ? 1 : count, typeFSS, nullptr, nullptr, &chosen,
                          Size(sizeof(FSSpec)), nullptr);
        // The caller's file is written on success alone; after a cancel it still holds the start
        // location passed in.
        if (err == noErr && file != nullptr)
            *file = chosen;
        NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog);
    return err;
}

// The folder a folder reply names, as its volume and its own directory ID.
bool folderOfReplyItem(const FSSpec& item, SInt16& vRefNum, SInt32& dirID) {
    // vRefNum is set even when the result is false, so the callers pass locals and copy them out
    // after success.
    vRefNum = item.vRefNum;
    // Without a name the parID is already the folder's own directory ID; with a name it is the
    // parent's, and the folder's own ID has to be looked up. For parent 2, name "Jobs" and own ID
    // 57 the answer is 57, not 2.
    if (item.name[0] == 0) {
        dirID = item.parID;
        return true;
    }
    const SInt32 own = GetFolderDirID(item);
    // GetFolderDirID answers -9999 when it finds no folder.
    if (own == -9999)
        return false;
    dirID = own;
    return true;
}

// The file `name` in the folder a put reply names.
OSErr fileInReplyFolder(const NavReplyRecord& reply, const std::string& name, FSSpec* file) {
    FSSpec folder{};
    // A put reply's selection is the folder; the file name comes separately from the dialog, since
    // the file need not exist yet.
    OSErr err = AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, &folder, Size(sizeof(FSSpec)), nullptr);
    if (err != noErr)
        return err;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!folderOfReplyItem(folder, vRefNum, dirID))
        return dirNFErr;
    if (name.empty() || name.size() > 63)
        return bdNamErr; // a file specification holds at most 63 characters
    // Built by hand as a Pascal string. The check above guarantees that the length byte and at
    // most 63 characters fit the name field.
    FSSpec out{};
    out.vRefNum = vRefNum;
    out.parID = dirID;
    out.name[0] = UInt8(name.size());
    std::memcpy(out.name + 1, name.data(), name.size());
    *file = out;
    return noErr;
}

// The put dialogs of the functions: the file to write in the chosen folder, or the error.
OSErr runPut(NavDialogRef dialog, FSSpec* file) {
    NavReplyRecord reply;
    OSErr err = runForReply(dialog, &reply);
    if (err == noErr) {
        FSSpec chosen{};
        // The typed name is read from the dialog, so this has to come before NavDialogDispose.
        err = fileInReplyFolder(reply, NavDialogGetSaveFileName(dialog), &chosen);
        if (err == noErr)
            *file = chosen;
        NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog);
    return err;
}

} // namespace

void setDefaultFolder(const FSSpec* folder) {
    // Null keeps the folder set before.
    if (folder != nullptr)
        gDefaultFolderFSSpec = *folder;
}

void setDefaultExtension(const CStr255_AC& extension) {
    gOriginalExtension = extension;
}

// Event procedures

void myEventProc(NavEventCallbackMessage, NavCBRecPtr, void*) {}

// A default folder that is missing leaves the dialog where it is.
void myOSXEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void*) {
    if (selector == kNavCBStart)
        moveToDefaultFolder(params->context);
}

// Asks for at least 100 by 40 pixels below and right of the area's corner. At left 10, top 20 an
// area with zero right and bottom becomes right 110, bottom 60.
void myNegotiateCustomArea(NavCBRecPtr params) {
    Rect& area = params->customRect;
    const SInt16 wantedRight = SInt16(area.left + 100);
    const SInt16 wantedBottom = SInt16(area.top + 40);
    if (area.right == 0 && area.bottom == 0) {
        area.right = wantedRight;
        area.bottom = wantedBottom;
    } else {
        // An edge that falls short is raised to the wanted one, unless it equals the edge left
        // last time, which is accepted as it stands. Each edge is judged by itself: right 90 after
        // a last edge of 110 goes back to 110, whatever the bottom does.
        if (area.right < wantedRight && area.right != gLastTryWidth)
            area.right = wantedRight;
        if (area.bottom < wantedBottom && area.bottom != gLastTryHeight)
            area.bottom = wantedBottom;
    }
    // Stored after the adjustment, because the next call compares with what was asked for and not
    // with what was offered.
    gLastTryWidth = area.right;
    gLastTryHeight = area.bottom;
}

void myNodeEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void*) {
    switch (selector) {
    case kNavCBCustomize:
        myNegotiateCustomArea(params);
        break;
    case kNavCBStart:
        // Items of an earlier dialog that never got its terminate message are released before the
        // globals are overwritten.
        releaseCustomItems();
        gDitlList = NavGetItemList(kNodeChooserItemList);
        if (gDitlList != nullptr)
            NavCustomControl(params->context, kNavCtlAddControlList, gDitlList);
        break;
    case kNavCBEvent:
        // The node chooser's own button ends the dialog without a file.
        if (params->eventData.event != nullptr && params->eventData.event->what == mouseDown &&
            params->eventData.itemHit >= 1)
            NavCustomControl(params->context, kNavCtlTerminate, nullptr);
        break;
    case kNavCBTerminate:
        releaseCustomItems();
        break;
    default:
        break;
    }
}

// Runs when the operator has used the save-as pop-up: the edited name is read back, its extension
// taken off and the new item's put on, so changing the format repeatedly does not pile up
// extensions. "Smith.jpg" with a chosen ".tif" becomes "Smith.tif" with "Smith" selected.
void HandleCommandPopup(NavCBRecPtr params) {
    // Values below 1 are raised to 1, the item that stands for the original extension.
    gSelectedItem = SInt16(std::max<SInt32>(1, NavGetCustomControlValue(params->context, 1)));
    std::string name;
    NavCustomControl(params->context, kNavCtlGetEditFileName, &name);
    CStr255_AC base = getBaseNameFromName(CStr255_AC(name.c_str()));
    setEditName(params->context, base + extensionForItem(gSelectedItem), SInt16(base.Length()));
}

void myEventProcSaveAs(NavEventCallbackMessage selector, NavCBRecPtr params, void*) {
    switch (selector) {
    case kNavCBCustomize:
        myNegotiateCustomArea(params);
        break;
    case kNavCBStart: {
        // Without an existing default folder the whole setup is skipped: no pop-up, no proposed
        // name, and gSelectedItem keeps its value.
        if (!moveToDefaultFolder(params->context))
            break;
        releaseCustomItems();
        // The last used type is proposed again; a stored value below 1 becomes item 1.
        gSelectedItem = std::max<SInt16>(1, getCurrentSaveAsType());
        gDitlList = NavGetItemList(kSaveAsItemList);
        if (gDitlList != nullptr) {
            NavCustomControl(params->context, kNavCtlAddControlList, gDitlList);
            // The pop-up has to exist before its value can be set, and it has to agree with the
            // extension put into the name below.
            NavSetCustomControlValue(params->context, 1, gSelectedItem);
            gMenuHandle = GetMenu(kSaveAsItemList);
        }
        const CStr255_AC untitled("Untitled");
        // This replaces the name the dialog was created with.
        setEditName(params->context, untitled + extensionForItem(gSelectedItem), SInt16(untitled.Length()));
        break;
    }
    case kNavCBEvent:
        // The list is null when the start step was skipped or the items could not be loaded. Item
        // 1 is the pop-up.
        if (gDitlList != nullptr && params->eventData.event != nullptr && params->eventData.event->what == mouseDown &&
            params->eventData.itemHit == 1)
            HandleCommandPopup(params);
        break;
    case kNavCBTerminate:
        releaseCustomItems();
        break;
    default:
        break;
    }
}

// True shows the item. Folders stay visible so that the operator can move through them; files pass
// by their TEXT type or, failing that, by their extension.
Boolean MyNavObjectFilterProc(AEDesc* theItem, void* info, void*, NavFilterModes) {
    const auto* item = static_cast<const NavFileOrFolderInfo*>(info);
    // An item without information cannot be judged and is shown.
    if (item == nullptr)
        return true;
    if (item->isFolder || item->finderInfo.fdType == FOUR_CHAR_CODE("TEXT"))
        return true;
    // Files without the TEXT type need their name for the extension test; an item whose FSSpec
    // cannot be read is hidden.
    FSSpec spec{};
    if (AEGetNthPtr(theItem, 1, typeFSS, nullptr, nullptr, &spec, Size(sizeof(FSSpec)), nullptr) != noErr)
        return false;
    const CStr255_AC extension = getExtensionFromSourceFile(CStr255_AC(ConstStr255Param(spec.name)));
    return extension == CStr255_AC(".txt") || extension == CStr255_AC(".TXT");
}

// Dialog functions

OSErr MyChooseFile(FSSpec* file, OSType type, SInt16 prompt) {
    // `file` is both input and output: on entry it says where the dialog opens, on success it
    // becomes the chosen file. It must not be null.
    NavDialogCreationOptions options = defaultOptions();
    options.message = promptText(prompt);
    options.optionFlags &= ~kNavAllowPreviews;
    // Packages are folders on disk, so without this flag an application bundle could not be picked
    // as one item.
    if (prompt == 20 || type == FOUR_CHAR_CODE("APPL") || type == kAnyFileType)
        options.optionFlags |= kNavSupportPackages;
    // Copied before the dialog runs, so the result can be written to the same variable.
    tNavStart start{*file, true};
    NavTypeListHandle types = newTypeList(type);
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateChooseFileDialog(&options, types, chooseEventProc, nullptr, nullptr, &start, &dialog);
    if (err == noErr)
        err = runAndPick(dialog, Pick::Last, file);
    disposeTypeList(types);
    return err;
}

OSErr MyChooseNodeFile(FSSpec* file, OSType type, SInt16 prompt) {
    // Differs from MyChooseFile in its event procedure, which adds the node chooser's own button,
    // and in not offering packages.
    NavDialogCreationOptions options = defaultOptions();
    options.message = promptText(prompt);
    options.optionFlags &= ~kNavAllowPreviews;
    tNavStart start{*file, true};
    NavTypeListHandle types = newTypeList(type);
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateChooseFileDialog(&options, types, nodeEventProc, nullptr, nullptr, &start, &dialog);
    if (err == noErr)
        err = runAndPick(dialog, Pick::Last, file);
    disposeTypeList(types);
    return err;
}

// The first argument is ignored, so it neither sets the start folder nor receives the choice.
// After noErr the reply belongs to the caller, who has to dispose of it.
OSErr MyChooseImageFileWithReply(FSSpec*, NavReplyRecord* reply) {
    if (reply == nullptr)
        return paramErr;
    NavDialogCreationOptions options = defaultOptions();
    options.optionFlags |= kNavAllowPreviews | kNavAllowStationery | kNavAllowInvisibleFiles |
                           kNavSelectAllReadableItem | kNavDontAddTranslateItems;
    options.clientName = "Client Name";
    options.windowTitle = "Navigation Window Title";
    options.actionButtonLabel = "Action";
    options.cancelButtonLabel = "Nav Cancel";
    options.saveFileName = "Saved File Name";
    options.message = promptText(1);
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateChooseFileDialog(&options, nullptr, myEventProc, nullptr, nullptr, nullptr, &dialog);
    if (err != noErr)
        return err;
    err = NavDialogRun(dialog);
    if (err == noErr && NavDialogGetUserAction(dialog) == kNavUserActionCancel)
        err = userCanceledErr;
    // The reply is not checked for validRecord here, unlike in runForReply; the caller reads the
    // selection and handles its errors.
    if (err == noErr)
        err = NavDialogGetReply(dialog, reply);
    NavDialogDispose(dialog);
    return err;
}

// The prompt text is given directly, so the prompt number is ignored. Of several opened files the
// last one is returned.
OSErr MyOpenFile(FSSpec* file, OSType type, SInt16, const CStr255_AC& message) {
    NavDialogCreationOptions options = defaultOptions();
    options.message = message.ToString();
    options.optionFlags |= kNavNoTypePopup;
    options.optionFlags &= ~kNavAllowPreviews;
    tNavStart start{*file, true};
    NavTypeListHandle types = newTypeList(type);
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateGetFileDialog(&options, types, chooseEventProc, nullptr, nullptr, &start, &dialog);
    if (err == noErr)
        err = runAndPick(dialog, Pick::Last, file);
    disposeTypeList(types);
    return err;
}

OSErr myChooseOverlayFile(FSSpec* file, SInt16 prompt) {
    NavDialogCreationOptions options = defaultOptions();
    options.message = promptText(prompt);
    // The name is dropped on purpose: with it, setLocationTo would open a folder of that name
    // instead of the folder around it.
    FSSpec folderOfFile{};
    folderOfFile.vRefNum = file->vRefNum;
    folderOfFile.parID = file->parID;
    tNavStart start{folderOfFile, true};
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateChooseFileDialog(&options, nullptr, chooseEventProc, nullptr, nullptr, &start, &dialog);
    if (err == noErr)
        err = runAndPick(dialog, Pick::First, file);
    return err;
}

// The type argument is ignored; MyNavObjectFilterProc decides which files are shown. The dialog
// opens in the default folder if that exists, else at `file`.
OSErr myChooseImportFile(FSSpec* file, OSType, const CStr255_AC& message) {
    NavDialogCreationOptions options = defaultOptions();
    options.message = message.ToString();
    options.optionFlags &= ~kNavAllowPreviews;
    tNavStart start{*file, true};
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreateChooseFileDialog(&options, nullptr, defaultFolderEventProc, nullptr, MyNavObjectFilterProc,
                                          &start, &dialog);
    if (err == noErr)
        err = runAndPick(dialog, Pick::First, file);
    return err;
}

OSErr mySaveImportFile(FSSpec* file, const CStr255_AC& name, OSType type, const CStr255_AC& title) {
    // `file` gives the fallback start folder and receives the target, which may already exist.
    NavDialogCreationOptions options = defaultOptions();
    options.windowTitle = title.ToString();
    options.saveFileName = name.ToString();
    options.optionFlags |= kNavNoTypePopup;
    tNavStart start{*file, true};
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreatePutFileDialog(&options, type, kStationCreator, defaultFolderEventProc, &start, &dialog);
    if (err == noErr)
        err = runPut(dialog, file);
    // An existing file of the name is not deleted here: the caller replaces it once the new one is written whole.
    return err;
}

OSErr MySaveFile(FSSpec* file, const CStr255_AC& name, OSType type, const CStr255_AC& title) {
    // The folder of `file` becomes the default folder here, so `file` serves as start and as
    // result.
    CNelvNavClass navigation;
    navigation.SetDefaultFolder(file);
    navigation.SetPrompt(kSaveFilePrompt);
    navigation.SetTitle(title);
    navigation.SetSaveFileType(type);
    navigation.SetDefaultName(name);
    // Cancelling and failing both come back as -1, so a caller cannot tell them apart.
    return navigation.SaveFile(file) ? OSErr(noErr) : OSErr(-1);
}

OSErr MySaveFileAs(FSSpec* file, const CStr255_AC& name, OSType type) {
    NavDialogCreationOptions options = defaultOptions();
    options.windowTitle = "Save As\xC9";
    options.saveFileName = name.ToString();
    // The system's own type pop-up is turned off because saveAsEventProc adds the station's one.
    options.optionFlags |= kNavNoTypePopup | kNavDontAutoTranslate | kNavDontAddTranslateItems;
    options.optionFlags &= ~kNavAllowStationery;
    tNavStart start{*file, true};
    NavDialogRef dialog = nullptr;
    OSErr err = NavCreatePutFileDialog(&options, type, kStationCreator, saveAsEventProc, &start, &dialog);
    if (err == noErr)
        err = runPut(dialog, file);
    // The file the operator replaces stays until the caller's write has put the new one in its place (the image
    // writer writes through the atomic writer), so a failed write never loses it.
    if (err == noErr)
        setCurrentSaveAsType(gSelectedItem);
    // Cancelling is no failure and stays silent; other errors are shown. Either way the code is
    // returned to the caller.
    if (err != noErr && err != userCanceledErr) {
        char text[64];
        std::snprintf(text, sizeof text, "An Error occurred: %d", int(err));
        DisplayNormalMessage(text);
    }
    return err;
}

SInt16 myAskSaveChanges(const CStr255_AC& document) {
    // Answers 1 for save, 3 for don't save and 2 for anything else. A dialog that cannot be
    // created or run also answers 2, so a failure is never taken for permission to discard the
    // document.
    NavDialogCreationOptions options = defaultOptions();
    options.clientName = "NELV-2000";
    options.saveFileName = document.ToString();
    NavDialogRef dialog = nullptr;
    if (NavCreateAskSaveChangesDialog(&options, kNavSaveChangesClosingDocument, myEventProc, nullptr, &dialog) != noErr)
        return 2;
    SInt16 answer = 2;
    if (NavDialogRun(dialog) == noErr) {
        switch (NavDialogGetUserAction(dialog)) {
        case kNavUserActionSaveChanges:
            answer = 1;
            break;
        case kNavUserActionDontSaveChanges:
            answer = 3;
            break;
        default:
            answer = 2;
            break;
        }
    }
    NavDialogDispose(dialog);
    return answer;
}

namespace {

bool chooseFolderWith(const std::string& message, FSSpec& spec, SInt16& vRefNum, SInt32& dirID, bool select) {
    NavDialogCreationOptions options = defaultOptions();
    options.message = message;
    // With this flag the start folder is shown selected in its parent instead of being opened.
    if (select)
        options.optionFlags |= kNavSelectDefaultLocation;
    // vRefNum and dirID carry the start folder in and the chosen folder out.
    FSSpec folder{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;
    tNavStart start{folder, true};
    NavDialogRef dialog = nullptr;
    if (NavCreateChooseFolderDialog(&options, chooseEventProc, nullptr, &start, &dialog) != noErr)
        return false;
    FSSpec chosen{};
    if (runAndPick(dialog, Pick::First, &chosen) != noErr)
        return false;
    SInt16 chosenVRefNum = 0;
    SInt32 chosenDirID = 0;
    if (!folderOfReplyItem(chosen, chosenVRefNum, chosenDirID))
        return false;
    // The outputs change together and after the last check, so a cancel or an error leaves all
    // three as they were. `spec` keeps the item as the dialog gave it, possibly parent ID and
    // name, while dirID is the folder's own ID.
    spec = chosen;
    vRefNum = chosenVRefNum;
    dirID = chosenDirID;
    return true;
}

} // namespace

bool myChooseFolder(FSSpec& spec, SInt16& vRefNum, SInt32& dirID, bool select, SInt16 prompt) {
    return chooseFolderWith(promptText(prompt), spec, vRefNum, dirID, select);
}

bool myChooseFFFolder(SInt16& vRefNum, SInt32& dirID, bool select, const CStr255_AC& message) {
    // The item itself is of no use to this caller, who gets just the volume and directory ID.
    FSSpec spec{};
    return chooseFolderWith(message.ToString(), spec, vRefNum, dirID, select);
}

bool myChooseFolder(SInt16& vRefNum, SInt32& dirID, bool select, SInt16 prompt) {
    return myNewChooseFolder(vRefNum, dirID, select, prompt);
}

// The `select` argument has no effect on this path. As in chooseFolderWith, the outputs are
// written after the last check.
bool myNewChooseFolder(SInt16& vRefNum, SInt32& dirID, bool, SInt16 prompt) {
    CNelvNavClass navigation;
    FSSpec start{};
    start.vRefNum = vRefNum;
    start.parID = dirID;
    navigation.SetDefaultFolder(&start);
    navigation.SetPrompt(prompt);
    if (!navigation.ChooseFolder())
        return false;
    FSSpec chosen{};
    if (navigation.GetSelectedFolderFSSpec(&chosen) != noErr)
        return false;
    SInt16 chosenVRefNum = 0;
    SInt32 chosenDirID = 0;
    // The selection may name the folder through its parent, so its own directory ID has to be
    // worked out before it is returned.
    if (!folderOfReplyItem(chosen, chosenVRefNum, chosenDirID))
        return false;
    vRefNum = chosenVRefNum;
    dirID = chosenDirID;
    return true;
}

// False covers both a folder and an item that cannot be found, so it does not prove that a folder
// is there.
Boolean IsFile(FSSpec spec) {
    CInfoPBRec pb{};
    if (myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) != noErr)
        return false;
    return !IsFolder(pb);
}

Boolean NavigationServicesAvailable() {
    return true;
}

// Replacing a saved file

OSErr myBeginSaveReplace(const FSSpec& file, OSType creator, OSType type, tSaveReplace* save) {
    // On success the caller writes to save->writeTo, then calls myCommitSaveReplace, or
    // myAbandonSaveReplace if the write failed. On an error `save` is left untouched.
    if (save == nullptr)
        return paramErr;
    tSaveReplace made;
    made.file = file;
    made.writeTo = file;
    FSSpec replaced{};
    OSErr err = CreateUniqueFSSpec(made.writeTo, creator, type, smSystemScript, true, &replaced);
    if (err != noErr)
        return err;
    // A replacement is pending when CreateUniqueFSSpec reported a replaced file and the file being
    // written is a different one. Otherwise the data already goes to its final place.
    made.replacing = replaced.name[0] != 0 && !compareFSSpec(made.writeTo, file);
    *save = made;
    return noErr;
}

OSErr myCommitSaveReplace(const tSaveReplace& save) {
    // Nothing to swap: the file was written under its final name.
    if (!save.replacing)
        return noErr;
    // If the swap fails, the newly written file is deleted and the error returned, so no leftover
    // stays beside the target.
    OSErr err = files::ReplaceFile(save.writeTo, save.file);
    if (err != noErr)
        FSpDelete(&save.writeTo);
    return err;
}

void myAbandonSaveReplace(const tSaveReplace& save) {
    // Deletes what myBeginSaveReplace created, whether or not a replacement was pending.
    FSpDelete(&save.writeTo);
}

// The dialog object

CMyNavigation::CMyNavigation()
    : fSaveFileType(FOUR_CHAR_CODE("????")), fHaveReply(false), fTypeList(nullptr), fEventProc(myEventProc) {
    // Until SetDefaultFolder is called the event procedure does nothing, so the dialog opens
    // wherever the system puts it.
    NavGetDefaultDialogCreationOptions(&fDialogOptions);
}

CMyNavigation::~CMyNavigation() {
    // The kept reply and the type list belong to this object and are released with it.
    DisposeReply();
    disposeTypeList(fTypeList);
    DisposeNavEventUPP(fEventProc);
}

// The folder goes into the shared global, not into this object, so a later call on another object
// changes this one's start folder too. Null keeps the old folder but still switches to the
// procedure that uses it.
void CMyNavigation::SetDefaultFolder(const FSSpec* folder) {
    setDefaultFolder(folder);
    fEventProc = myOSXEventProc;
}

void CMyNavigation::SetPrompt(SInt16 index) {
    fDialogOptions.message = promptText(index);
}

void CMyNavigation::SetTitle(ConstStr255Param title) {
    fDialogOptions.windowTitle = title != nullptr ? CStr255_AC(title).ToString() : std::string();
}

void CMyNavigation::SetDefaultName(const CStr255_AC& name) {
    fDialogOptions.saveFileName = name.ToString();
}

void CMyNavigation::SetSaveFileType(OSType type) {
    fSaveFileType = type;
}

// Can be called repeatedly: the flag makes sure a reply is disposed of once.
void CMyNavigation::DisposeReply() {
    if (fHaveReply)
        NavDisposeReply(&fReply);
    fHaveReply = false;
}

void CMyNavigation::SetTypeList(OSType type) {
    // The old list is released first, since the object owns one list at a time.
    disposeTypeList(fTypeList);
    fTypeList = newTypeList(type);
}

// Runs one of the three choose dialogs and keeps the reply in fReply for the getters, until the
// next run, DisposeReply or the destructor. With needValidChoice an invalid reply gives false;
// without it the caller has to judge the selection.
bool CMyNavigation::RunChoose(nav::DialogKind kind, bool needValidChoice) {
    DisposeReply();
    NavDialogRef dialog = nullptr;
    OSErr err =
        kind == nav::DialogKind::ChooseFolder
            ? NavCreateChooseFolderDialog(&fDialogOptions, fEventProc, nullptr, nullptr, &dialog)
        : kind == nav::DialogKind::ChooseObject
            ? NavCreateChooseObjectDialog(&fDialogOptions, fEventProc, nullptr, nullptr, nullptr, &dialog)
            : NavCreateChooseFileDialog(&fDialogOptions, fTypeList, fEventProc, nullptr, nullptr, nullptr, &dialog);
    if (err != noErr)
        return false;
    err = NavDialogRun(dialog);
    // The reply has to be taken before the dialog is disposed of.
    if (err == noErr)
        err = NavDialogGetReply(dialog, &fReply);
    NavDialogDispose(dialog);
    fHaveReply = err == noErr;
    return fHaveReply && (!needValidChoice || fReply.validRecord);
}

bool CMyNavigation::ChooseFile() {
    return RunChoose(nav::DialogKind::ChooseFile, true);
}

bool CMyNavigation::ChooseFolder() {
    return RunChoose(nav::DialogKind::ChooseFolder, true);
}

bool CMyNavigation::ChooseFileOrFolder() {
    return RunChoose(nav::DialogKind::ChooseObject, true);
}

bool CMyNavigation::ChooseApplication() {
    // The type list and the package flag stay on the object and apply to its later file dialogs
    // too.
    SetTypeList(FOUR_CHAR_CODE("APPL"));
    fDialogOptions.optionFlags |= kNavSupportPackages;
    return RunChoose(nav::DialogKind::ChooseFile, false);
}

// The list is a duplicate the caller owns, because the reply it came from is disposed of right
// after. Validity is not demanded, so true does not promise that the list holds anything.
bool CMyNavigation::ChooseObjectReturnList(AEDesc* list) {
    if (!RunChoose(nav::DialogKind::ChooseObject, false))
        return false;
    if (list != nullptr)
        AEDuplicateDesc(&fReply.selection, list);
    DisposeReply();
    return true;
}

AEDescList CMyNavigation::GetSelection() const {
    // Without a reply the answer is an empty list, not an error.
    return fHaveReply ? fReply.selection : AEDescList{};
}

// Needs a reply kept by an earlier Choose call. The item may carry a name, in which case its parID
// is the parent's.
OSErr CMyNavigation::GetSelectedFolderFSSpec(FSSpec* folder) const {
    if (!fHaveReply)
        return kNavWrongDialogStateErr;
    return AEGetNthPtr(&fReply.selection, 1, typeFSS, nullptr, nullptr, folder, Size(sizeof(FSSpec)), nullptr);
}

// Like runPut, but with the object's options and with the reply kept. `file` changes on success
// alone and may be null.
bool CMyNavigation::RunSave(FSSpec* file, NavEventUPP eventProc) {
    DisposeReply();
    NavDialogRef dialog = nullptr;
    if (NavCreatePutFileDialog(&fDialogOptions, fSaveFileType, kStationCreator, eventProc, nullptr, &dialog) != noErr)
        return false;
    OSErr err = NavDialogRun(dialog);
    if (err == noErr)
        err = NavDialogGetReply(dialog, &fReply);
    fHaveReply = err == noErr;
    if (err == noErr) {
        // The name is available just while the dialog exists, so it is read before the disposal
        // below.
        std::string name = NavDialogGetSaveFileName(dialog);
        if (name.size() > 255)
            name.resize(255);
        FSSpec chosen{};
        // Names over 63 characters are refused here with bdNamErr, so the cut to 255 does not make
        // them acceptable.
        err = fileInReplyFolder(fReply, name, &chosen);
        if (err == noErr && file != nullptr)
            *file = chosen;
    }
    NavDialogDispose(dialog);
    if (err != noErr)
        return false;
    // Remembers the pop-up item for the next save-as dialog, and is skipped when the save was not
    // completed.
    setCurrentSaveAsType(gSelectedItem);
    return true;
}

bool CMyNavigation::SaveFile(FSSpec* file) {
    // Text files have no image format to choose, so they keep the object's own procedure; other
    // types get the save-as pop-up.
    return RunSave(file, fSaveFileType == FOUR_CHAR_CODE("TEXT") ? fEventProc : myEventProcSaveAs);
}

bool CMyNavigation::SaveTemplateFile(FSSpec* file) {
    // Templates go without the pop-up, whatever type was set.
    return RunSave(file, fEventProc);
}

// The shell's dialogs for the layers below it

void InstallShellFileDialogs() {
    // Connects the lower layers to these dialogs through function pointers, so they need not
    // depend on the station's code. It has to run before one of them asks for a dialog.
    ShellDialogs dialogs;
    dialogs.chooseFile = MyChooseFile;
    dialogs.saveFile = [](FSSpec* file, ConstStr255Param name, OSType type, ConstStr255Param title) {
        return MySaveFile(file, CStr255_AC(name), type, CStr255_AC(title));
    };
    // Callers below want one file and no reply, so the first selected item is copied out and the
    // reply disposed of here.
    dialogs.chooseImageFile = [](FSSpec* file) {
        NavReplyRecord reply;
        OSErr err = MyChooseImageFileWithReply(file, &reply);
        if (err == noErr) {
            err = AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, file, Size(sizeof(FSSpec)), nullptr);
            NavDisposeReply(&reply);
        }
        return err;
    };
    InstallShellDialogs(dialogs);
    nav::InstallQtNavigationPresenterIfDisplay();
}

// Accepts a file when graphicsFolder contains a folder with the name of the file's own folder;
// otherwise the operator is told and false is returned.
bool validateFSSpec(const FSSpec& file, const FSSpec& graphicsFolder) {
    Str255 folderName;
    // The empty name makes the FSSpec stand for the folder the file lies in.
    getFolderName(FSSpec{file.vRefNum, file.parID, {}}, folderName);
    // An empty name means the folder could not be named, and findFolder answers -1 when nothing
    // matches; both lead to the message.
    if (folderName[0] != 0 && findFolder(graphicsFolder, folderName) != -1)
        return true;
    CStr255_AC message("Please select a file from a folder in the '");
    message += "NELV GRAPHICS FOLDER \xC4";
    message += "'";
    DisplayNormalMessagePascal(message);
    return false;
}
