// The dialog model that every presenter shares: what a dialog lists, what it takes as an answer and the reply it
// gives, so the headless, scripted and Qt presenters differ only in how they show it.
#include "platform/navigation/Navigation.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/posix/XdgFolders.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// Holds the whole state of one dialog, from creation to disposal. Make fills it from the creation
// options, type list and procedures; NavCustomControl and the event procedure may change it before
// or during a run. NavDialogRun clears the last result, settles the custom area and passes the
// dialog to the installed presenter through a DialogSession. The session checks each answer
// against the same rules that decide the listing and records a user action and a reply here. Both
// stay until the next run, so the caller reads them after NavDialogRun returns and before
// NavDialogDispose.
struct NavDialog {
    nav::DialogKind kind = nav::DialogKind::ChooseFile;
    NavDialogCreationOptions options;
    // Keeps "no type list" apart from "an empty one": without a list every file passes, with an
    // empty list none does.
    bool hasTypeList = false;
    std::vector<OSType> types;
    NavEventUPP eventProc = nullptr;
    NavObjectFilterUPP filterProc = nullptr;
    void* clientData = nullptr;
    OSType fileType = 0;
    OSType fileCreator = 0;
    NavAskSaveChangesAction saveChangesAction = 0;
    fs::path location;
    fs::path selected; // kNavSelectDefaultLocation: the start folder, selected in its parent
    std::vector<NavCustomItem> customItems;
    Rect customArea{};
    std::string saveName;
    // Character offsets into saveName, so whatever replaces the name resets them.
    ControlEditTextSelectionRec selection;
    bool terminated = false;
    NavUserAction userAction = kNavUserActionNone;
    // Empty after cancel() and after a termination without an answer. A cancelled save-changes
    // question does leave a reply, with validRecord false.
    std::optional<NavReplyRecord> reply;
};

namespace {

std::shared_ptr<nav::NavigationPresenter>& Presenter();

// Ends each dialog at once. The save-changes question goes through answerSaveChanges rather than
// cancel, because that leaves a reply to read, while cancel clears it.
class HeadlessPresenter final : public nav::NavigationPresenter {
public:
    void run(nav::DialogSession& session) override {
        if (session.kind() == nav::DialogKind::AskSaveChanges)
            session.answerSaveChanges(kNavAskSaveChangesCancel);
        else
            session.cancel();
    }
};

// The static is built on first use, so it does not depend on initialization order between source
// files. It is returned by reference so that SetNavigationPresenter can replace it, and it never
// holds null.
std::shared_ptr<nav::NavigationPresenter>& Presenter() {
    static std::shared_ptr<nav::NavigationPresenter> presenter = std::make_shared<HeadlessPresenter>();
    return presenter;
}

// The file specification of an item (its parent folder's ID and its name), through the file layer's lookups so
// that long names get their shortened form.
std::optional<FSSpec> SpecOfPath(const fs::path& path) {
    const std::string text = path.string();
    FSRef ref{};
    Boolean isFolder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(text.c_str()), &ref, &isFolder) != noErr)
        return std::nullopt;
    FSSpec spec{};
    if (FSRefMakeFSSpec(&ref, &spec) != noErr)
        return std::nullopt;
    return spec;
}

// The folder an FSSpec names: with a name the item itself, without one the folder of its volume and ID.
std::optional<fs::path> FolderOfSpec(const FSSpec& spec) {
    // The name is a Pascal string whose first byte is its length, so 0 means there is no name.
    if (spec.name[0] == 0)
        return files::FolderPath(spec.vRefNum, spec.parID);
    return files::SpecPath(spec);
}

// Needs both a folder and the extension in any case: a folder "Tool.APP" is a package, a plain
// file "Tool.app" is not.
bool IsPackagePath(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return false;
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char holds for bytes above 127 where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".app";
}

bool IsInvisibleName(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

// Starts from a zeroed record, so a path without a file specification reports type 0, which
// ListedType treats as having no type.
FInfo FinderInfoOf(const fs::path& path) {
    FInfo info{};
    if (std::optional<FSSpec> spec = SpecOfPath(path))
        FSpGetFInfo(&*spec, &info);
    return info;
}

// The type a type list sees: the Finder type, else the one of the extension.
OSType ListedType(const fs::path& path, const FInfo& info) {
    if (info.fdType != 0 && info.fdType != FOUR_CHAR_CODE("????"))
        return info.fdType;
    const OSType byName = NavFileTypeOfName(path.filename().string());
    return byName != 0 ? byName : info.fdType;
}

bool MatchesTypeList(const NavDialog& dialog, const fs::path& path, const FInfo& info, bool package) {
    if (!dialog.hasTypeList)
        return true;
    const OSType listed = ListedType(path, info);
    for (OSType type : dialog.types) {
        if (type == listed)
            return true;
        // 'APPL' is wider than the type comparison above. A package reaches this point only when
        // packages count as files; otherwise it is a folder and skips the type list. access tests
        // whether this process may execute the file, so a script with execute permission matches
        // too.
        if (type == FOUR_CHAR_CODE("APPL")) {
            if (package)
                return true;
            std::error_code ec;
            if (fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0)
                return true;
        }
    }
    return false;
}

// With the flag set an application bundle is handled as one file; without it the bundle is a
// folder to browse into.
bool Chooses(const NavDialog& dialog) {
    return (dialog.options.optionFlags & kNavSupportPackages) != 0;
}

// Whether the item is shown, and whether it counts as a folder (something to browse into or to choose as one).
bool Shows(const NavDialog& dialog, const fs::path& path, bool* asFolder) {
    std::error_code ec;
    // status follows symbolic links, so a link whose target is gone is not shown, and a link to a
    // folder counts as a folder.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    if (IsInvisibleName(path) && (dialog.options.optionFlags & kNavAllowInvisibleFiles) == 0)
        return false;
    const bool package = IsPackagePath(path);
    const bool folder = fs::is_directory(status) && !(package && Chooses(dialog));
    // Written before the type list and filter are consulted, but not for a missing or hidden item,
    // so callers must initialize the variable themselves.
    if (asFolder != nullptr)
        *asFolder = folder;
    NavFileOrFolderInfo info;
    info.isFolder = folder;
    info.visible = !IsInvisibleName(path);
    // Folders skip the type list, since otherwise a list of file types would hide the folders that
    // lead to those files. Their Finder information stays zeroed.
    if (!folder) {
        info.finderInfo = FinderInfoOf(path);
        if (!MatchesTypeList(dialog, path, info.finderInfo, package))
            return false;
    }
    if (dialog.filterProc == nullptr)
        return true;
    // Folders reach the filter procedure too, so it can hide them. Once a filter is set, an item
    // without a file specification is left out, as there is nothing to hand the procedure.
    std::optional<FSSpec> spec = SpecOfPath(path);
    if (!spec)
        return false;
    AEDesc item;
    item.descriptorType = typeFSS;
    item.items.push_back(*spec);
    // Both item and info are locals, so the procedure must not keep the pointers after it returns.
    return dialog.filterProc(&item, &info, dialog.clientData, kNavFilteringBrowserList);
}

// Fills in the fields common to all messages; the caller sets the rest and can read back what the
// procedure wrote. The procedure gets the dialog as context and may call NavCustomControl on it,
// so the dialog's state can differ after this returns.
void Call(NavDialog& dialog, NavEventCallbackMessage selector, NavCBRec& record) {
    if (dialog.eventProc == nullptr)
        return;
    record.context = &dialog;
    record.userAction = dialog.userAction;
    dialog.eventProc(selector, &record, dialog.clientData);
}

// The widest custom area a dialog gives (its width and height).
constexpr SInt16 kMaxCustomWidth = 600;
constexpr SInt16 kMaxCustomHeight = 200;

// The dialog offers an area; the procedure answers the one it wants, and the dialog offers again what it can give
// until the procedure keeps the offer.
void NegotiateCustomArea(NavDialog& dialog) {
    Rect offer{};
    // The round limit ends the exchange with a procedure that never settles; the last clamped
    // offer is then used. Without a procedure the record comes back unchanged and the first round
    // ends with an empty area.
    for (int round = 0; round < 8; ++round) {
        NavCBRec record;
        record.customRect = offer;
        Call(dialog, kNavCBCustomize, record);
        Rect wanted = record.customRect;
        wanted.left = offer.left;
        wanted.top = offer.top;
        // The clamp lets the exchange settle. A procedure that wants 900 by 150 is first offered 0
        // by 0, then 600 by 150; when it asks for 900 again, the clamp gives 600, which equals the
        // offer, and the loop stops.
        wanted.right = std::clamp<SInt16>(wanted.right, offer.left, SInt16(offer.left + kMaxCustomWidth));
        wanted.bottom = std::clamp<SInt16>(wanted.bottom, offer.top, SInt16(offer.top + kMaxCustomHeight));
        if (std::memcmp(&wanted, &offer, sizeof(Rect)) == 0)
            break;
        offer = wanted;
    }
    dialog.customArea = offer;
}

OSErr Make(nav::DialogKind kind, const NavDialogCreationOptions* options, NavTypeListHandle typeList,
           NavEventUPP eventProc, NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* dialog) {
    if (dialog == nullptr)
        return paramErr;
    auto* made = new NavDialog;
    made->kind = kind;
    if (options != nullptr)
        made->options = *options;
    // A null handle or a handle to null means no type list. The entries are copied, so the dialog
    // does not keep the handle.
    if (typeList != nullptr && *typeList != nullptr) {
        made->hasTypeList = true;
        // A negative count is read as 0. hasTypeList is already set by then, so such a list
        // matches no file.
        const SInt16 count = std::max<SInt16>(0, (**typeList).osTypeCount);
        for (SInt16 i = 0; i < count; ++i)
            made->types.push_back((**typeList).osType[i]);
    }
    made->eventProc = eventProc;
    made->filterProc = filterProc;
    made->clientData = clientData;
    // The starting folder until kNavCtlSetLocation, a presenter or a successful save changes it.
    made->location = posix::HomeFolder();
    made->saveName = made->options.saveFileName;
    *dialog = made;
    return noErr;
}

} // namespace

// Descriptor lists

OSErr AECountItems(const AEDescList* list, SInt32* count) {
    if (list == nullptr || count == nullptr)
        return paramErr;
    *count = SInt32(list->items.size());
    return noErr;
}

OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword, DescType* typeCode,
                  void* dataPtr, Size maximumSize, Size* actualSize) {
    if (list == nullptr || dataPtr == nullptr)
        return paramErr;
    if (index < 1 || index > SInt32(list->items.size()))
        return errAEDescNotFound;
    if (desiredType != typeFSS)
        return errAECoercionFail;
    if (keyword != nullptr)
        *keyword = 0;
    if (typeCode != nullptr)
        *typeCode = typeFSS;
    // Reports the full size even when fewer bytes are copied, so a caller can tell that its buffer
    // was too small.
    if (actualSize != nullptr)
        *actualSize = Size(sizeof(FSSpec));
    // Copies at most maximumSize bytes, and a negative size copies nothing. Index 1 is element 0
    // of the vector.
    std::memcpy(dataPtr, &list->items[size_t(index - 1)],
                std::min<size_t>(sizeof(FSSpec), size_t(std::max<Size>(0, maximumSize))));
    return noErr;
}

// The item vector is copied as well, so the two descriptors can be changed and disposed of
// separately.
OSErr AEDuplicateDesc(const AEDesc* from, AEDesc* to) {
    if (from == nullptr || to == nullptr)
        return paramErr;
    *to = *from;
    return noErr;
}

// Resets to an empty typeNull descriptor, which frees the items and makes a second call harmless.
OSErr AEDisposeDesc(AEDesc* desc) {
    if (desc != nullptr)
        *desc = AEDesc{};
    return noErr;
}

// Options and item lists

OSErr NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options) {
    if (options == nullptr)
        return paramErr;
    *options = NavDialogCreationOptions{};
    return noErr;
}

// Any unusable entry rejects the whole list. Controls are known by their position, so skipping one
// entry would shift the numbers of those after it. The unique_ptr frees the partly built list on
// those early returns, and release passes the finished one to the caller.
NavItemList* NavGetItemList(SInt16 ditlID) {
    std::optional<cocoa::PlistValue> plist = GetResourcePlist(FOUR_CHAR_CODE("DITL"), ditlID);
    if (!plist || !plist->isArray())
        return nullptr;
    auto list = std::make_unique<NavItemList>();
    list->id = ditlID;
    for (const cocoa::PlistValue& entry : plist->array()) {
        if (!entry.isDictionary())
            return nullptr;
        NavCustomItem item;
        const cocoa::PlistValue* kind = entry.find("kind");
        if (kind == nullptr || !kind->isString())
            return nullptr;
        if (kind->string() == "popup")
            item.kind = NavCustomItem::Kind::PopUp;
        else if (kind->string() == "button")
            item.kind = NavCustomItem::Kind::Button;
        else if (kind->string() == "text")
            item.kind = NavCustomItem::Kind::Text;
        else
            return nullptr;
        if (const cocoa::PlistValue* title = entry.find("title"); title != nullptr && title->isString())
            item.title = UTF8ToMacRoman(title->string());
        if (const cocoa::PlistValue* frame = entry.find("frame");
            frame != nullptr && frame->isArray() && frame->array().size() == 4) {
            SInt16 v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = frame->array()[size_t(i)].isInteger() ? SInt16(frame->array()[size_t(i)].integer()) : 0;
            // The resource gives left, top, width, height, while Rect is ordered top, left,
            // bottom, right. A frame of 10, 20, 100, 16 becomes top 20, left 10, bottom 36, right
            // 110.
            item.frame = Rect{v[1], v[0], SInt16(v[1] + v[3]), SInt16(v[0] + v[2])};
        }
        if (item.kind == NavCustomItem::Kind::PopUp) {
            const cocoa::PlistValue* menuID = entry.find("menuID");
            if (menuID == nullptr || !menuID->isInteger())
                return nullptr;
            // The menu is loaded only to copy its item texts and is disposed of right after.
            // GetMenuItemText yields a Pascal string, so the text starts at byte 1 and byte 0 is
            // its length.
            MenuHandle menu = GetMenu(SInt16(menuID->integer()));
            if (menu == nullptr)
                return nullptr;
            for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) {
                Str255 text;
                GetMenuItemText(menu, i, text);
                item.menuItems.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
            }
            DisposeMenu(menu);
            // Menu items count from 1, so a pop-up without a value in the resource starts on its
            // first item.
            item.value = 1;
            if (const cocoa::PlistValue* value = entry.find("value"); value != nullptr && value->isInteger())
                item.value = SInt32(value->integer());
        }
        list->items.push_back(std::move(item));
    }
    return list.release();
}

void NavDisposeItemList(NavItemList* list) {
    delete list;
}

// Custom controls

OSErr NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms) {
    if (dialog == nullptr)
        return paramErr;
    // The selector alone decides what parms points to. The casts are unchecked, so a caller must
    // pass exactly the type listed for its selector in the header.
    switch (selector) {
    case kNavCtlSetLocation: {
        const auto* desc = static_cast<const AEDesc*>(parms);
        if (desc == nullptr || desc->items.empty())
            return paramErr;
        std::optional<fs::path> folder = FolderOfSpec(desc->items.front());
        // Checked before anything is changed, so a failed call leaves the dialog's location and
        // selection as they were.
        std::error_code ec;
        if (!folder || !fs::is_directory(*folder, ec))
            return fnfErr;
        dialog->selected.clear();
        // For "/data/Pictures" the dialog opens at "/data" with "Pictures" selected. The root
        // folder is its own parent, so it fails the second test and is opened itself.
        if ((dialog->options.optionFlags & kNavSelectDefaultLocation) != 0 && folder->has_parent_path() &&
            folder->parent_path() != *folder) {
            dialog->location = folder->parent_path();
            dialog->selected = *folder;
        } else {
            dialog->location = *folder;
        }
        return noErr;
    }
    case kNavCtlGetLocation: {
        auto* desc = static_cast<AEDesc*>(parms);
        if (desc == nullptr)
            return paramErr;
        // After kNavCtlSetLocation with kNavSelectDefaultLocation this is the parent folder, not
        // the folder that was set.
        std::optional<FSSpec> spec = SpecOfPath(dialog->location);
        if (!spec)
            return fnfErr;
        desc->descriptorType = typeFSS;
        desc->items = {*spec};
        return noErr;
    }
    case kNavCtlAddControlList: {
        const auto* list = static_cast<const NavItemList*>(parms);
        if (list == nullptr)
            return paramErr;
        // Items are copied, so the caller may dispose of its list afterwards. A later list
        // continues the numbering: after three controls, the first of the next list is number 4.
        dialog->customItems.insert(dialog->customItems.end(), list->items.begin(), list->items.end());
        return noErr;
    }
    // Custom controls are numbered from 1 with nothing ahead of them, so this number works
    // directly with itemHit and NavGetCustomControlValue.
    case kNavCtlGetFirstControlID:
        if (parms == nullptr)
            return paramErr;
        *static_cast<UInt16*>(parms) = 1;
        return noErr;
    case kNavCtlGetEditFileName:
        if (parms == nullptr)
            return paramErr;
        *static_cast<std::string*>(parms) = dialog->saveName;
        return noErr;
    case kNavCtlSetEditFileName:
        if (parms == nullptr)
            return paramErr;
        if (dialog->kind != nav::DialogKind::PutFile)
            return kNavWrongDialogClassErr;
        dialog->saveName = *static_cast<const std::string*>(parms);
        dialog->selection = {};
        return noErr;
    case kNavCtlSelectEditFileName: {
        if (parms == nullptr)
            return paramErr;
        const auto* range = static_cast<const ControlEditTextSelectionRec*>(parms);
        // Keeps 0 <= selStart <= selEnd <= length. For an eight-character name, 5 to 32767 becomes
        // 5 to 8, and a reversed range of 6 to 2 becomes the empty range 6 to 6.
        const SInt16 length = SInt16(std::min<size_t>(dialog->saveName.size(), 255));
        dialog->selection.selStart = std::clamp<SInt16>(range->selStart, 0, length);
        dialog->selection.selEnd = std::clamp<SInt16>(range->selEnd, dialog->selection.selStart, length);
        return noErr;
    }
    case kNavCtlTerminate:
    case kNavCtlCancel:
        // Only sets a flag; the presenter has to look at terminated() and close. An action already
        // recorded is kept. Otherwise kNavCtlCancel records a cancel, while kNavCtlTerminate
        // leaves kNavUserActionNone.
        dialog->terminated = true;
        if (dialog->userAction == kNavUserActionNone)
            dialog->userAction = selector == kNavCtlCancel ? kNavUserActionCancel : kNavUserActionNone;
        return noErr;
    default:
        return kNavInvalidCustomControlMessageErr;
    }
}

SInt32 NavGetCustomControlValue(NavDialogRef dialog, SInt16 item) {
    if (dialog == nullptr || item < 1 || size_t(item) > dialog->customItems.size())
        return 0;
    return dialog->customItems[size_t(item - 1)].value;
}

// A pop-up value is held within its menu: with three items, 9 becomes 3 and 0 becomes 1, and an
// empty menu gives 1. The event procedure is not called, so it may set values itself without being
// re-entered.
void NavSetCustomControlValue(NavDialogRef dialog, SInt16 item, SInt32 value) {
    if (dialog == nullptr || item < 1 || size_t(item) > dialog->customItems.size())
        return;
    NavCustomItem& control = dialog->customItems[size_t(item - 1)];
    if (control.kind == NavCustomItem::Kind::PopUp)
        value = std::clamp<SInt32>(value, 1, std::max<SInt32>(1, SInt32(control.menuItems.size())));
    control.value = value;
}

// Creating, running and disposing

OSErr NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList,
                                NavEventUPP eventProc, NavPreviewUPP, NavObjectFilterUPP filterProc, void* clientData,
                                NavDialogRef* dialog) {
    return Make(nav::DialogKind::ChooseFile, options, typeList, eventProc, filterProc, clientData, dialog);
}

OSErr NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle typeList, NavEventUPP eventProc,
                             NavPreviewUPP, NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* dialog) {
    return Make(nav::DialogKind::GetFile, options, typeList, eventProc, filterProc, clientData, dialog);
}

OSErr NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType fileType, OSType fileCreator,
                             NavEventUPP eventProc, void* clientData, NavDialogRef* dialog) {
    OSErr err = Make(nav::DialogKind::PutFile, options, nullptr, eventProc, nullptr, clientData, dialog);
    // Make sets *dialog only on success, so the pointer may be followed only after this check.
    if (err == noErr) {
        (*dialog)->fileType = fileType;
        (*dialog)->fileCreator = fileCreator;
    }
    return err;
}

OSErr NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                  NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* dialog) {
    return Make(nav::DialogKind::ChooseFolder, options, nullptr, eventProc, filterProc, clientData, dialog);
}

OSErr NavCreateChooseObjectDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc, NavPreviewUPP,
                                  NavObjectFilterUPP filterProc, void* clientData, NavDialogRef* dialog) {
    return Make(nav::DialogKind::ChooseObject, options, nullptr, eventProc, filterProc, clientData, dialog);
}

OSErr NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* options, NavAskSaveChangesAction action,
                                    NavEventUPP eventProc, void* clientData, NavDialogRef* dialog) {
    OSErr err = Make(nav::DialogKind::AskSaveChanges, options, nullptr, eventProc, nullptr, clientData, dialog);
    if (err == noErr)
        (*dialog)->saveChangesAction = action;
    return err;
}

OSErr NavDialogRun(NavDialogRef dialog) {
    if (dialog == nullptr)
        return paramErr;
    // Clears the previous run's outcome, so a dialog can be run again without its old answer
    // showing through.
    dialog->terminated = false;
    dialog->userAction = kNavUserActionNone;
    dialog->reply.reset();
    // Comes before kNavCBStart so that the start record already carries the agreed area.
    NegotiateCustomArea(*dialog);
    NavCBRec start;
    start.customRect = dialog->customArea;
    Call(*dialog, kNavCBStart, start);
    // The procedure may have closed the dialog during customizing or start; the presenter is then
    // never run.
    if (!dialog->terminated) {
        // This copy keeps the presenter alive for the whole run, even if another one is installed
        // meanwhile.
        std::shared_ptr<nav::NavigationPresenter> presenter = Presenter();
        nav::DialogSession session(*dialog);
        presenter->run(session);
    }
    // Sent whether or not the presenter ran. Call copies the final user action into the record, so
    // the procedure can see how the dialog ended. The function returns noErr for a cancelled
    // dialog too, so callers must look at the user action.
    NavCBRec end;
    Call(*dialog, kNavCBTerminate, end);
    return noErr;
}

NavUserAction NavDialogGetUserAction(NavDialogRef dialog) {
    return dialog != nullptr ? dialog->userAction : kNavUserActionNone;
}

OSErr NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply) {
    if (dialog == nullptr || reply == nullptr)
        return paramErr;
    if (!dialog->reply)
        return kNavWrongDialogStateErr;
    *reply = *dialog->reply;
    return noErr;
}

OSErr NavDisposeReply(NavReplyRecord* reply) {
    if (reply == nullptr)
        return paramErr;
    *reply = NavReplyRecord{};
    return noErr;
}

std::string NavDialogGetSaveFileName(NavDialogRef dialog) {
    if (dialog == nullptr || dialog->kind != nav::DialogKind::PutFile)
        return {};
    return dialog->saveName;
}

OSErr NavDialogSetSaveFileName(NavDialogRef dialog, const std::string& name) {
    // The const_cast is needed only because parms is a plain void pointer; this selector reads the
    // string and does not change it. A dialog of another kind gets kNavWrongDialogClassErr.
    return NavCustomControl(dialog, kNavCtlSetEditFileName, const_cast<std::string*>(&name));
}

void NavDialogDispose(NavDialogRef dialog) {
    delete dialog;
}

OSType NavFileTypeOfName(const std::string& diskName) {
    const size_t dot = diskName.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".txt" has type 0. Only the part
    // after the last dot counts: "a.png.JPG" gives 'JPEG'.
    if (dot == std::string::npos || dot == 0)
        return 0;
    std::string extension = diskName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const struct {
        const char* extension;
        OSType type;
    } kTypes[] = {
        {"txt", FOUR_CHAR_CODE("TEXT")}, {"jpg", FOUR_CHAR_CODE("JPEG")},  {"jpeg", FOUR_CHAR_CODE("JPEG")},
        {"tif", FOUR_CHAR_CODE("TIFF")}, {"tiff", FOUR_CHAR_CODE("TIFF")}, {"png", FOUR_CHAR_CODE("PNGf")},
        {"pct", FOUR_CHAR_CODE("PICT")}, {"pict", FOUR_CHAR_CODE("PICT")}, {"psd", FOUR_CHAR_CODE("8BPS")},
        {"tga", FOUR_CHAR_CODE("TPIC")}, {"app", FOUR_CHAR_CODE("APPL")},
    };
    for (const auto& entry : kTypes)
        if (extension == entry.extension)
            return entry.type;
    return 0;
}

namespace nav {

DialogKind DialogSession::kind() const {
    return fDialog.kind;
}

const NavDialogCreationOptions& DialogSession::options() const {
    return fDialog.options;
}

NavAskSaveChangesAction DialogSession::askSaveChangesAction() const {
    return fDialog.saveChangesAction;
}

fs::path DialogSession::location() const {
    return fDialog.location;
}

fs::path DialogSession::selectedItem() const {
    return fDialog.selected;
}

void DialogSession::setLocation(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        fDialog.location = folder;
}

bool DialogSession::shows(const fs::path& path) const {
    return Shows(fDialog, path, nullptr);
}

std::vector<std::string> DialogSession::listing(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    // Uses the error-code forms, so an unreadable folder gives an empty list and a failure midway
    // keeps the names found so far; neither throws.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matters when kNavAllowInvisibleFiles is set, since names with a leading dot then pass
        // the visibility test.
        if (name.rfind("._", 0) == 0)
            continue; // a sidecar, never an item of its own
        if (shows(it->path()))
            names.push_back(name);
    }
    // Sorts by byte value, so "Zebra" comes before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

bool DialogSession::allowsMultipleSelection() const {
    return (fDialog.options.optionFlags & kNavAllowMultipleFiles) != 0;
}

bool DialogSession::choosesPackages() const {
    return Chooses(fDialog);
}

const std::vector<NavCustomItem>& DialogSession::customItems() const {
    return fDialog.customItems;
}

Rect DialogSession::customArea() const {
    return fDialog.customArea;
}

void DialogSession::clickCustomItem(SInt16 item, SInt32 value) {
    if (item < 1 || size_t(item) > fDialog.customItems.size())
        return;
    // The value is stored before the event is sent, so the procedure already reads the new choice.
    // For a button or text the value is ignored.
    if (fDialog.customItems[size_t(item - 1)].kind == NavCustomItem::Kind::PopUp)
        NavSetCustomControlValue(&fDialog, item, value);
    // The event lives on the stack, so the pointer in the record is valid only during the call.
    EventRecord event{};
    event.what = mouseDown;
    NavCBRec record;
    record.eventData.event = &event;
    record.eventData.itemHit = item;
    record.customRect = fDialog.customArea;
    Call(fDialog, kNavCBEvent, record);
}

bool DialogSession::terminated() const {
    return fDialog.terminated;
}

const std::string& DialogSession::saveFileName() const {
    return fDialog.saveName;
}

// Takes any text, even an unacceptable name, since the operator may be halfway through typing;
// save() does the checking.
void DialogSession::setSaveFileName(const std::string& macRomanName) {
    fDialog.saveName = macRomanName;
    fDialog.selection = {};
}

ControlEditTextSelectionRec DialogSession::saveFileNameSelection() const {
    return fDialog.selection;
}

bool DialogSession::choose(const std::vector<fs::path>& items) {
    if (items.empty() || fDialog.kind == DialogKind::PutFile || fDialog.kind == DialogKind::AskSaveChanges)
        return false;
    if (items.size() > 1 && !allowsMultipleSelection())
        return false;
    NavReplyRecord reply;
    reply.validRecord = true;
    reply.selection.descriptorType = typeAEList;
    // All or nothing: the reply is built in a local and stored only once each item has passed, so
    // a refusal leaves the dialog as it was. Shows is asked again here, so a presenter cannot
    // choose something the dialog would not list.
    for (const fs::path& item : items) {
        bool asFolder = false;
        if (!Shows(fDialog, item, &asFolder))
            return false;
        // ChooseObject takes files and folders alike. When packages count as files, an application
        // bundle is refused by ChooseFolder and accepted by the file dialogs.
        if (fDialog.kind == DialogKind::ChooseFolder && !asFolder)
            return false;
        if ((fDialog.kind == DialogKind::ChooseFile || fDialog.kind == DialogKind::GetFile) && asFolder)
            return false;
        std::optional<FSSpec> spec = SpecOfPath(item);
        if (!spec)
            return false;
        reply.selection.items.push_back(*spec);
    }
    fDialog.reply = std::move(reply);
    fDialog.userAction = fDialog.kind == DialogKind::GetFile ? kNavUserActionOpen : kNavUserActionChoose;
    return true;
}

bool DialogSession::save(const fs::path& folder, const std::string& macRomanName) {
    if (fDialog.kind != DialogKind::PutFile || !IsAcceptableSaveName(macRomanName))
        return false;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    const fs::path target = folder / files::MacNameToDiskName(macRomanName);
    if (fs::is_directory(target, ec))
        return false;
    std::optional<FSSpec> folderSpec = SpecOfPath(folder);
    if (!folderSpec)
        return false;
    NavReplyRecord reply;
    reply.validRecord = true;
    // An existing file does not stop the save; it is only reported, and the caller decides what to
    // do about it.
    reply.replacing = fs::exists(target, ec);
    reply.selection.descriptorType = typeAEList;
    // The reply names the folder rather than the target, because the target may not exist yet. The
    // name travels separately in saveFileName.
    reply.selection.items.push_back(*folderSpec);
    reply.saveFileName = macRomanName;
    fDialog.saveName = macRomanName;
    // Running the same dialog again starts in the folder last saved to.
    fDialog.location = folder;
    fDialog.reply = std::move(reply);
    fDialog.userAction = kNavUserActionSaveAs;
    return true;
}

void DialogSession::answerSaveChanges(NavAskSaveChangesResult answer) {
    if (fDialog.kind != DialogKind::AskSaveChanges)
        return;
    NavReplyRecord reply;
    // Cancel still stores a reply, so NavDialogGetReply succeeds and the caller must check
    // validRecord.
    reply.validRecord = answer != kNavAskSaveChangesCancel;
    fDialog.reply = reply;
    fDialog.userAction = answer == kNavAskSaveChangesSave       ? kNavUserActionSaveChanges
                         : answer == kNavAskSaveChangesDontSave ? kNavUserActionDontSaveChanges
                                                                : kNavUserActionCancel;
}

void DialogSession::cancel() {
    fDialog.reply.reset();
    fDialog.userAction = kNavUserActionCancel;
}

std::shared_ptr<NavigationPresenter> SetNavigationPresenter(std::shared_ptr<NavigationPresenter> presenter) {
    // Taken before the replacement, so the caller can hand it back later to restore the earlier
    // presenter.
    std::shared_ptr<NavigationPresenter> previous = Presenter();
    Presenter() = presenter ? std::move(presenter) : std::make_shared<HeadlessPresenter>();
    return previous;
}

// Mac OS Roman uses one byte per character, so size() is the length in characters. The find for
// NUL works on the whole std::string, which may hold one in the middle, where a C string path
// would be cut short.
bool IsAcceptableSaveName(const std::string& macRomanName) {
    if (macRomanName.empty() || macRomanName.size() > 255 || macRomanName == "." || macRomanName == "..")
        return false;
    return macRomanName.find('/') == std::string::npos && macRomanName.find('\0') == std::string::npos;
}

} // namespace nav
