// The station's open, save and choose dialogs: the small set of functions every caller goes through (settings
// panels, the application object, the input handlers, the layout editor, the printing and database windows) and
// the dialog object CNelvNavClass, on the platform's navigation dialogs. Each fixes its prompt (string list 4112),
// its file filter, where it opens, its options and custom controls (item list 800: the save-as pop-up; 801: the
// node chooser's button) and what it returns.
//
// Results: 0 when the operator chose, userCanceledErr (-128) when cancelled, else the platform's error; a file or
// folder output is meaningful only when the result is 0 (or true).
//
// No dialog deletes the file it answers: a save over an existing file keeps the old one until the new one is
// written whole (the image writer and the settings files write through the atomic writer; a caller that writes
// through a plain file uses myBeginSaveReplace / myCommitSaveReplace below).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/navigation/Navigation.h"

// Resources
enum : SInt16 {
    kNavPromptStringList = 4112,
    kSaveAsItemList = 800,
    kNodeChooserItemList = 801,
    kSaveFilePrompt = 40,
};
constexpr OSType kStationCreator = FOUR_CHAR_CODE("HVKz");
constexpr OSType kAnyFileType = FOUR_CHAR_CODE("all ");

// The folder the next dialog that installs the default-folder event procedure opens in: its volume and directory
// ID (the name is not used).
extern FSSpec gDefaultFolderFSSpec;
void setDefaultFolder(const FSSpec* folder);

// Save-as state: the chosen item of the save-as pop-up (1 and up: item n is save-as type n), the extension proposed
// for item 1, the custom items of the open dialog (released when it closes) and the custom area last agreed.
extern SInt16 gSelectedItem;
extern CStr255_AC gOriginalExtension;
extern NavItemList* gDitlList;
extern MenuHandle gMenuHandle;
extern SInt16 gLastTryWidth;
extern SInt16 gLastTryHeight;
void setDefaultExtension(const CStr255_AC& extension);

// Event procedures and the import filter
void myEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD);
void myOSXEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD);
void myNodeEventProc(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD);
void myEventProcSaveAs(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD);
void HandleCommandPopup(NavCBRecPtr params);
// Custom area negotiation: 100 by 40 pixels from the area's top left.
void myNegotiateCustomArea(NavCBRecPtr params);
Boolean MyNavObjectFilterProc(AEDesc* theItem, void* info, void* callBackUD, NavFilterModes filterMode);

// Dialog functions
OSErr MyChooseFile(FSSpec* file, OSType type, SInt16 prompt);
// kNavWrongDialogStateErr (-5694) when the dialog closed without a choice and without error (the custom button).
OSErr MyChooseNodeFile(FSSpec* file, OSType type, SInt16 prompt);
// The reply goes to the caller, who reads the file from it and disposes of it; `file` is not used.
OSErr MyChooseImageFileWithReply(FSSpec* file, NavReplyRecord* reply);
OSErr MyOpenFile(FSSpec* file, OSType type, SInt16 prompt, const CStr255_AC& message);
OSErr myChooseOverlayFile(FSSpec* file, SInt16 prompt);
// Whether a chosen overlay graphic lies in a folder of the graphics folder: the name of the folder holding it
// (compared without case or diacritics) names an item directly inside `graphicsFolder`; only the name counts, not
// where the folder is. Otherwise the operator is told which folder to choose from, and the answer is false.
bool validateFSSpec(const FSSpec& file, const FSSpec& graphicsFolder);
OSErr myChooseImportFile(FSSpec* file, OSType type, const CStr255_AC& message);
// The file to write in the chosen folder; an existing file of that name stays until the caller replaces it.
OSErr mySaveImportFile(FSSpec* file, const CStr255_AC& name, OSType type, const CStr255_AC& title);
// 0 when saved, -1 otherwise.
OSErr MySaveFile(FSSpec* file, const CStr255_AC& name, OSType type, const CStr255_AC& title);
// Shows any error other than 0 and -128 as "An Error occurred: %d"; the save-as type becomes the pop-up's item.
OSErr MySaveFileAs(FSSpec* file, const CStr255_AC& name, OSType type);
// 1 save, 2 cancel, 3 don't save; 2 when the dialog cannot be shown.
SInt16 myAskSaveChanges(const CStr255_AC& document);
// The folders are answered as their volume and their own directory ID.
bool myChooseFolder(FSSpec& spec, SInt16& vRefNum, SInt32& dirID, bool select, SInt16 prompt);
bool myChooseFFFolder(SInt16& vRefNum, SInt32& dirID, bool select, const CStr255_AC& message);
bool myChooseFolder(SInt16& vRefNum, SInt32& dirID, bool select, SInt16 prompt);
bool myNewChooseFolder(SInt16& vRefNum, SInt32& dirID, bool select, SInt16 prompt);

// True when the catalogue entry exists and is not a folder.
Boolean IsFile(FSSpec spec);
Boolean NavigationServicesAvailable();

// Replacing the file a save dialog answered without losing the old one: `writeTo` is the file to write (the
// answered file itself when none exists, else a new temporary file beside it); commit puts it in place once it is
// written whole, abandon removes it after a failed write and leaves the old file as it was.
struct tSaveReplace {
    FSSpec file;    // the file the dialog answered
    FSSpec writeTo; // where to write
    bool replacing = false;
};
OSErr myBeginSaveReplace(const FSSpec& file, OSType creator, OSType type, tSaveReplace* save);
OSErr myCommitSaveReplace(const tSaveReplace& save);
void myAbandonSaveReplace(const tSaveReplace& save);

// One navigation dialog: its options, reply, type list and event procedure, released by the destructor.
class CMyNavigation {
public:
    CMyNavigation();
    virtual ~CMyNavigation();
    CMyNavigation(const CMyNavigation&) = delete;
    CMyNavigation& operator=(const CMyNavigation&) = delete;

    // Setting up
    void SetDefaultFolder(const FSSpec* folder);
    void SetPrompt(SInt16 index);
    void SetTitle(ConstStr255Param title);
    void SetDefaultName(const CStr255_AC& name);
    void SetSaveFileType(OSType type);

    // Running
    bool ChooseFile();
    bool ChooseFolder();
    bool ChooseFileOrFolder();
    bool ChooseApplication();
    bool ChooseObjectReturnList(AEDesc* list);
    bool SaveFile(FSSpec* file);
    bool SaveTemplateFile(FSSpec* file);

    // The reply
    AEDescList GetSelection() const;
    OSErr GetSelectedFolderFSSpec(FSSpec* folder) const;

protected:
    bool RunChoose(nav::DialogKind kind, bool needValidChoice);
    bool RunSave(FSSpec* file, NavEventUPP eventProc);
    void DisposeReply();
    void SetTypeList(OSType type);

    OSType fSaveFileType;
    NavDialogCreationOptions fDialogOptions;
    NavReplyRecord fReply;
    bool fHaveReply;
    NavTypeListHandle fTypeList;
    NavEventUPP fEventProc;
};

// The station's dialog object; it forwards every operation to CMyNavigation.
class CNelvNavClass : public CMyNavigation {
public:
    CNelvNavClass() = default;
};

// Installs the shell's dialogs for the layers below it (foundation/ShellDialogs.h) and, on a display, the Qt
// dialogs.
void InstallShellFileDialogs();
