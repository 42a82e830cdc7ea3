// Navigation Services: the open, save, choose-folder and ask-to-save dialogs. A dialog is made from its creation
// options, type list, event procedure and filter, run modally and its reply taken, as on the Mac; the dialog
// itself is shown by an installed presenter. Without a display the headless one answers Cancel; on a display the
// Qt one (QtNavigation.h) shows Qt's own file dialog; tests install the scripted one of platform/testing/.
//
// What differs from the Mac:
// - Texts (the CFStrings of the options, the saved file name) are Mac OS Roman std::strings.
// - The selection list is a plain list of file specifications (AEDescList), read with AECountItems/AEGetNthPtr
//   (typeFSS only).
// - Custom controls come from an item list ('DITL' resource, DITL/<id>.plist): an array of dictionaries with
//   `kind` ("popup", "button" or "text"), `title`, `frame` [left, top, width, height] and, for a pop-up, `menuID`
//   (its items read from MENU/<id>.plist) and `value`. A mouse-down on one of them reaches the event procedure as
//   kNavCBEvent with eventData.itemHit set to its number (1 for the first of the list), after a pop-up's value has
//   changed to the operator's choice.
// - A file's type is its Finder type (AppleDouble sidecar); a file without one ('\0\0\0\0' or '????') takes the
//   type of its extension (NavFileTypeOfName), so type lists work with files made elsewhere. 'APPL' also matches
//   application bundles (folders whose name ends in ".app", chosen as packages) and executable files.
// - The dialogs run on the main thread only.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Apple Event descriptor lists, as far as the replies hold them: a list of file specifications.
using DescType = FourCharCode;
using AEKeyword = FourCharCode;
enum : DescType {
    typeFSS = FOUR_CHAR_CODE("fss "),
    typeNull = FOUR_CHAR_CODE("null"),
    typeAEList = FOUR_CHAR_CODE("list")
};
enum : OSErr { errAEDescNotFound = -1701, errAEWrongDataType = -1703, errAECoercionFail = -1700 };
struct AEDescList {
    DescType descriptorType = typeNull;
    std::vector<FSSpec> items;
};
using AEDesc = AEDescList;
OSErr AECountItems(const AEDescList* list, SInt32* count);
// Item `index` (1-based) as a file specification (desiredType typeFSS); keyword and type may be null.
OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEDuplicateDesc(const AEDesc* from, AEDesc* to);
OSErr AEDisposeDesc(AEDesc* desc);

// Result codes
enum : OSErr {
    kNavWrongDialogStateErr = -5694,
    kNavWrongDialogClassErr = -5695,
    kNavInvalidSystemConfigErr = -5696,
    kNavCustomControlMessageFailedErr = -5697,
    kNavInvalidCustomControlMessageErr = -5698,
    kNavMissingKindStringErr = -5699,
};

// Creation options
using NavDialogOptionFlags = UInt32;
enum : NavDialogOptionFlags {
    kNavNoTypePopup = 0x00000001,
    kNavDontAutoTranslate = 0x00000002,
    kNavDontAddTranslateItems = 0x00000004,
    kNavAllFilesInPopup = 0x00000010,
    kNavAllowStationery = 0x00000020,
    kNavAllowPreviews = 0x00000040,
    kNavAllowMultipleFiles = 0x00000080,
    kNavAllowInvisibleFiles = 0x00000100,
    kNavDontResolveAliases = 0x00000200,
    kNavSelectDefaultLocation = 0x00000400,
    kNavSelectAllReadableItem = 0x00000800,
    kNavSupportPackages = 0x00001000,
    kNavAllowOpenPackages = 0x00002000,
    kNavDontAddRecents = 0x00004000,
    kNavDontUseCustomFrame = 0x00008000,
    kNavDontConfirmReplacement = 0x00010000,
    kNavPreserveSaveFileExtension = 0x00020000,
    // The platform's defaults: several files, previews, stationery, no translation items.
    kNavDefaultNavDlogOptions = 0x000000E4,
};
enum : UInt16 { kNavDialogCreationOptionsVersion = 0 };

struct NavDialogCreationOptions {
    UInt16 version = kNavDialogCreationOptionsVersion;
    NavDialogOptionFlags optionFlags = kNavDefaultNavDlogOptions;
    Point location{-1, -1};
    std::string clientName;
    std::string windowTitle;
    std::string actionButtonLabel;
    std::string cancelButtonLabel;
    std::string saveFileName;
    std::string message;
    UInt32 preferenceKey = 0;
};
OSErr NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options);

// Type lists: the creator and the file types a dialog shows (a handle, as on the Mac).
#pragma pack(push, 2)
struct NavTypeList {
    OSType componentSignature;
    SInt16 reserved;
    SInt16 osTypeCount;
    OSType osType[1];
};
#pragma pack(pop)
using NavTypeListPtr = NavTypeList*;
using NavTypeListHandle = NavTypeList**;

// The dialog
struct NavDialog;
using NavDialogRef = NavDialog*;

using NavUserAction = UInt32;
enum : NavUserAction {
    kNavUserActionNone = 0,
    kNavUserActionCancel = 1,
    kNavUserActionOpen = 2,
    kNavUserActionSaveAs = 3,
    kNavUserActionChoose = 4,
    kNavUserActionNewFolder = 5,
    kNavUserActionSaveChanges = 6,
    kNavUserActionDontSaveChanges = 7,
    kNavUserActionDiscardChanges = 8,
};

using NavAskSaveChangesAction = UInt32;
enum : NavAskSaveChangesAction { kNavSaveChangesClosingDocument = 1, kNavSaveChangesQuittingApplication = 2 };
using NavAskSaveChangesResult = UInt32;
enum : NavAskSaveChangesResult {
    kNavAskSaveChangesSave = 1,
    kNavAskSaveChangesCancel = 2,
    kNavAskSaveChangesDontSave = 3
};

// Event procedure
using NavEventCallbackMessage = SInt32;
enum : NavEventCallbackMessage {
    kNavCBEvent = 0,
    kNavCBCustomize = 1,
    kNavCBStart = 2,
    kNavCBTerminate = 3,
    kNavCBAdjustRect = 4,
    kNavCBNewLocation = 5,
    kNavCBShowDesktop = 6,
    kNavCBSelectEntry = 7,
    kNavCBPopupMenuSelect = 8,
    kNavCBAccept = 9,
    kNavCBCancel = 10,
    kNavCBAdjustPreview = 11,
    kNavCBUserAction = 12,
};

struct NavEventData {
    EventRecord* event = nullptr; // kNavCBEvent: the event (a mouseDown on a custom control)
    SInt16 itemHit = 0;           // the custom control under it: its number in the added list (1 first), 0 none
};

struct NavCBRec {
    UInt16 version = 0;
    NavDialogRef context = nullptr;
    Rect customRect{}; // kNavCBCustomize: the area offered; the procedure sets right and bottom to what it wants
    Rect previewRect{};
    NavEventData eventData;
    NavUserAction userAction = kNavUserActionNone;
};
using NavCBRecPtr = NavCBRec*;

using NavEventProcPtr = void (*)(NavEventCallbackMessage selector, NavCBRecPtr params, void* callBackUD);
using NavEventUPP = NavEventProcPtr;
inline NavEventUPP NewNavEventUPP(NavEventProcPtr proc) {
    return proc;
}
inline void DisposeNavEventUPP(NavEventUPP) {}

// Object filter
struct NavFileOrFolderInfo {
    UInt16 version = 0;
    Boolean isFolder = false;
    Boolean visible = true;
    FInfo finderInfo{}; // files: the Finder information as stored (type 0 when the file has none)
};
using NavFilterModes = SInt16;
enum : NavFilterModes { kNavFilteringBrowserList = 0 };
using NavObjectFilterProcPtr = Boolean (*)(AEDesc* theItem, void* info, void* callBackUD, NavFilterModes filterMode);
using NavObjectFilterUPP = NavObjectFilterProcPtr;
inline NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr proc) {
    return proc;
}
inline void DisposeNavObjectFilterUPP(NavObjectFilterUPP) {}
using NavPreviewUPP = void*;

// The reply
struct NavReplyRecord {
    UInt16 version = 0;
    Boolean validRecord = false;
    Boolean replacing = false; // put file: a file of the saved name exists in the chosen folder
    Boolean isStationery = false;
    Boolean translationNeeded = false;
    SInt16 keyScript = 0;
    AEDescList selection;     // the chosen items; put file: the folder to save in
    std::string saveFileName; // put file: the name typed (Mac OS Roman)
};

// Custom controls
struct NavCustomItem {
    enum class Kind { PopUp, Button, Text };
    Kind kind = Kind::Button;
    std::string title;
    Rect frame{};
    std::vector<std::string> menuItems; // pop-up
    SInt32 value = 0;                   // pop-up: the chosen item (1 first)
};
struct NavItemList {
    SInt16 id = 0;
    std::vector<NavCustomItem> items;
};
// Reads item list `ditlID` ('DITL' resource); null when missing or unusable. The caller disposes of it.
NavItemList* NavGetItemList(SInt16 ditlID);
void NavDisposeItemList(NavItemList* list);

// NavCustomControl selectors
using NavCustomControlMessage = SInt32;
enum : NavCustomControlMessage {
    kNavCtlShowDesktop = 0,
    kNavCtlSortBy = 1,
    kNavCtlSortOrder = 2,
    kNavCtlScrollHome = 3,
    kNavCtlScrollEnd = 4,
    kNavCtlPageUp = 5,
    kNavCtlPageDown = 6,
    kNavCtlGetLocation = 7,   // parms: AEDesc*, one FSSpec of the folder shown (parent ID and name)
    kNavCtlSetLocation = 8,   // parms: const AEDesc*, one FSSpec of a folder (with a name: that folder; without: the
                              // folder of the volume and directory ID); with kNavSelectDefaultLocation the
                              // dialog opens its parent with the folder selected
    kNavCtlGetSelection = 9,  // parms: AEDescList*
    kNavCtlSetSelection = 10, // parms: const AEDescList*
    kNavCtlShowSelection = 11,
    kNavCtlOpenSelection = 12,
    kNavCtlEjectVolume = 13,
    kNavCtlNewFolder = 14,
    kNavCtlCancel = 15,
    kNavCtlAccept = 16,
    kNavCtlIsPreviewShowing = 17,
    kNavCtlAddControl = 18,
    kNavCtlAddControlList = 19,    // parms: const NavItemList*
    kNavCtlGetFirstControlID = 20, // parms: UInt16*, the dialog item number of the first custom control
    kNavCtlSelectCustomType = 21,
    kNavCtlSelectAllType = 22,
    kNavCtlGetEditFileName = 23,    // parms: std::string* (Mac OS Roman)
    kNavCtlSetEditFileName = 24,    // parms: const std::string*
    kNavCtlSelectEditFileName = 25, // parms: const ControlEditTextSelectionRec*
    kNavCtlBrowserSelectAll = 26,
    kNavCtlGotoParent = 27,
    kNavCtlSetActionState = 28,
    kNavCtlBrowserRedraw = 29,
    kNavCtlTerminate = 30, // closes the dialog as if cancelled, without a reply
};
struct ControlEditTextSelectionRec {
    SInt16 selStart = 0;
    SInt16 selEnd = 0;
};
OSErr NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms);
// The value of custom control `item` (1 first of the list added) and setting it (pop-ups).
SInt32 NavGetCustomControlValue(NavDialogRef dialog, SInt16 item);
void NavSetCustomControlValue(NavDialogRef dialog, SInt16 item, SInt32 value);

// Creating, running and disposing
OSErr NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList,
                                NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                                void* clientData, NavDialogRef* dialog);
OSErr NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList, NavEventUPP eventProc,
                             NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, void* clientData,
                             NavDialogRef* dialog);
OSErr NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType, OSType fileCreator,
                             NavEventUPP eventProc, void* clientData, NavDialogRef* dialog);
OSErr NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                  NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* dialog);
OSErr NavCreateChooseObjectDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                  NavPreviewUPP previewProc, NavObjectFilterUPP filterProc, void* clientData,
                                  NavDialogRef* dialog);
OSErr NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* options, NavAskSaveChangesAction action,
                                    NavEventUPP eventProc, void* clientData, NavDialogRef* dialog);
// Runs the dialog modally: the area negotiation and kNavCBStart, the presenter, then kNavCBTerminate.
OSErr NavDialogRun(NavDialogRef dialog);
NavUserAction NavDialogGetUserAction(NavDialogRef dialog);
// The reply of a dialog that ended with a choice; kNavWrongDialogStateErr when it has none (cancelled, closed).
OSErr NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply);
OSErr NavDisposeReply(NavReplyRecord* reply);
// The name in the put dialog's name field (Mac OS Roman); empty for other kinds.
std::string NavDialogGetSaveFileName(NavDialogRef dialog);
OSErr NavDialogSetSaveFileName(NavDialogRef dialog, const std::string& name);
void NavDialogDispose(NavDialogRef dialog);

// The file type the type lists see for a file name without a Finder type: by its extension (".txt" 'TEXT',
// ".jpg"/".jpeg" 'JPEG', ".tif"/".tiff" 'TIFF', ".png" 'PNGf', ".pct"/".pict" 'PICT', ".psd" '8BPS', ".tga"
// 'TPIC', ".app" 'APPL'; any case), else 0.
OSType NavFileTypeOfName(const std::string& diskName);

namespace nav {

enum class DialogKind { ChooseFile, GetFile, PutFile, ChooseFolder, ChooseObject, AskSaveChanges };

// What a presenter sees of a dialog and does with it. A presenter shows the dialog, lets the operator browse and
// ends it with one of the answers below (or leaves it cancelled); after each custom-control click it asks
// `terminated()` and closes when true.
class DialogSession {
public:
    explicit DialogSession(NavDialog& dialog) : fDialog(dialog) {}

    DialogKind kind() const;
    const NavDialogCreationOptions& options() const;
    NavAskSaveChangesAction askSaveChangesAction() const;
    // The folder the dialog opens at (set by the options, kNavCtlSetLocation, else the user's home folder).
    std::filesystem::path location() const;
    void setLocation(const std::filesystem::path& folder);
    // With kNavSelectDefaultLocation: the start folder, shown selected in its parent (else empty).
    std::filesystem::path selectedItem() const;
    // Whether the item at `path` is listed: invisible items only with kNavAllowInvisibleFiles; folders always
    // (to browse into), application bundles as files when packages may be chosen; files through the type list
    // and then the filter procedure.
    bool shows(const std::filesystem::path& path) const;
    // The names `folder` lists (sorted), as `shows` decides.
    std::vector<std::string> listing(const std::filesystem::path& folder) const;
    bool allowsMultipleSelection() const;
    bool choosesPackages() const; // an application bundle counts as a file

    // Custom controls and the name field of a put dialog
    const std::vector<NavCustomItem>& customItems() const;
    Rect customArea() const;
    // The operator chose `value` in pop-up `item` (1 first), or clicked button `item`: the event procedure hears
    // the mouse-down.
    void clickCustomItem(SInt16 item, SInt32 value = 0);
    bool terminated() const;
    const std::string& saveFileName() const;
    void setSaveFileName(const std::string& macRomanName); // the operator typed in the name field
    ControlEditTextSelectionRec saveFileNameSelection() const;

    // Answers. Each answers whether the dialog took it (false keeps the dialog open: an item it does not show or
    // that is not there, a name that cannot be a file's name in the folder).
    bool choose(const std::vector<std::filesystem::path>& items);
    // Put file: the name (Mac OS Roman) in `folder`. Refused: empty, ".", "..", a '/' or NUL in it (a name never
    // leaves the folder), longer than 255 characters, or the name of a folder there.
    bool save(const std::filesystem::path& folder, const std::string& macRomanName);
    void answerSaveChanges(NavAskSaveChangesResult answer);
    void cancel();

private:
    NavDialog& fDialog;
};

class NavigationPresenter {
public:
    virtual ~NavigationPresenter() = default;
    // Shows the dialog modally until it is answered, cancelled or terminated.
    virtual void run(DialogSession& session) = 0;
};

// Installs the presenter (null restores the headless one, which answers Cancel); returns the one it replaced.
std::shared_ptr<NavigationPresenter> SetNavigationPresenter(std::shared_ptr<NavigationPresenter> presenter);

// Whether a put-file name is one the dialogs take (see DialogSession::save).
bool IsAcceptableSaveName(const std::string& macRomanName);

} // namespace nav
