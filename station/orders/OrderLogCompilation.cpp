/*
 * Collects pictures into the current input handler's list, asks the operator what to compile, and
 * thins the list afterwards. WalkFolderTree does the walking; GatherFolder gives it the callbacks
 * that pass over log folders and turn files into list entries. The dialogs share PoseOrderDialog:
 * a prepare step fills the window, the window is posed, and an answer step reads its controls
 * before it is freed. The filters work on the same shared list, so they belong after the
 * gathering.
 */
#include "station/orders/OrderLogCompilation.h"

#include "foundation/FileLookup.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/FolderTreeWalk.h"
#include "station/orders/OrderWindows.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Walks the folder (vRefNum, dirID) into the handler's list; `walked` holds the folders walked so far.
SInt16 GatherFolder(TNELVFileHandler* handler, SInt16 vRefNum, SInt32 dirID, std::set<SInt32>& walked) {
    const auto descend = [](const CStr255_AC& name) {
        if (TMyProgressIndicator* progress = gProgressIndicator)
            progress->SetText2(name);
        // Answering false keeps the walk out of this folder. The first three characters are
        // compared with their letter case: "Log Spring" is left out, "log Spring" is walked.
        return name.View().substr(0, 3) != "Log";
    };
    const auto file = [&](SInt32 folderID, ConstStr255Param name, const CInfoPBRec& pb) {
        const CStr255_AC itemName{name};
        if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0 || isStudentOrderFileName(itemName))
            return;
        TMyProgressIndicator* progress = gProgressIndicator;
        if (progress != nullptr)
            progress->SetText1(itemName);
        FSSpec spec{};
        spec.vRefNum = vRefNum;
        spec.parID = folderID;
        // The copy takes the length byte along, and that byte may still say more than 63. For a
        // name of 80 characters, 64 bytes are copied and the next line sets the length to 63;
        // without it the name would claim characters it does not hold.
        std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1);
        spec.name[0] = std::min<UInt8>(name[0], 63);
        handler->AddFileToList(new TFile(spec));
        if (progress != nullptr)
            progress->SetValue1(handler->GetNumberOfFiles());
    };
    // The last callback never asks for an end, so this walk has no limit on the number of
    // pictures, unlike the image search.
    return WalkFolderTree(vRefNum, dirID, walked, descend, file, [] { return false; });
}

} // namespace

// `folder` is looked up by name inside its parent to get its own directory ID, which the walk
// needs. A missing handler, a failed lookup or a plain file also gives 0, so 0 does not prove that
// anything was added.
SInt16 getAllFilesInFolder(const FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    CInfoPBRec pb{};
    if (handler == nullptr || myPBGetCatInfoSyncName(folder.vRefNum, folder.parID, folder.name, &pb) != noErr ||
        !IsFolder(pb))
        return 0;
    std::set<SInt32> walked;
    return GatherFolder(handler, folder.vRefNum, pb.dirInfo.ioDrDirID, walked);
}

std::vector<FSSpec> getSubFolders(const FSSpec& folder) {
    std::vector<FSSpec> folders;
    const SInt32 folderID = GetFolderDirID(folder);
    CInfoPBRec self{};
    if (folderID == 0 || readFolderItself(folder.vRefNum, folderID, nullptr, &self) != noErr)
        return folders;
    // The count covers files as well as folders, so it is only the upper bound of the index; the
    // catalogue index starts at 1.
    const SInt16 count = SInt16(self.dirInfo.ioDrNmFls);
    for (SInt16 n = 1; n <= count; ++n) {
        Str255 name;
        CInfoPBRec pb{};
        // An entry that cannot be read is passed over like a file, and the entries after it are
        // still tried.
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folderID, n, name, &pb) != noErr || !IsFolder(pb) ||
            !IsVisible(pb) || CStr255_AC(ConstStr255Param(name)).View().substr(0, 3) == "Log")
            continue;
        FSSpec spec{};
        spec.vRefNum = folder.vRefNum;
        spec.parID = folderID;
        spec.name[0] = std::min<UInt8>(name[0], 63);
        std::memcpy(spec.name + 1, name + 1, spec.name[0]);
        folders.push_back(spec);
    }
    return folders;
}

namespace {

// Control codes are exactly four characters, so the trailing spaces in 'all ' and 'ok  ' are part
// of the code and must match the window's controls.
constexpr IDType kFolderPopup = FOUR_CHAR_CODE("fldr");
constexpr IDType kFolderCluster = FOUR_CHAR_CODE("clus");
constexpr IDType kSelectedFolder = FOUR_CHAR_CODE("sele");
constexpr IDType kAllFolders = FOUR_CHAR_CODE("all ");
constexpr IDType kCancel = FOUR_CHAR_CODE("canc");
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");

// Menu 1028 emptied and filled with `leading` and then the sub-folders' names of the main images folder, and the
// window's pop-up 'fldr' set to it with item 1 chosen. Names are set after their items are made, so that a
// folder's name is never read as menu metacharacters. The number of sub-folders, or -1 without the menu.
long FillFolderPopup(TWindow* window, const std::vector<const char*>& leading) {
    auto* popup = dynamic_cast<TPopup*>(window->FindSubView(kFolderPopup));
    MenuHandle menu = GetMenuHandle(kSubFoldersMenu);
    // A menu that is not in the menu list may still hang on the pop-up itself.
    if (menu == nullptr && popup != nullptr)
        menu = popup->GetMenu();
    if (menu == nullptr || popup == nullptr)
        return -1;
    // Item 1 is deleted each time because the remaining items move up.
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, 1);
    for (const char* item : leading)
        AppendMenu(menu, CStr255_AC(item).Ptr());
    const std::vector<FSSpec> folders = getSubFolders(getMySittingDirectoryPrefs()->mainImagesFolder.spec);
    for (const FSSpec& folder : folders) {
        AppendMenu(menu, CStr255_AC(" ").Ptr());
        SetMenuItemText(menu, CountMenuItems(menu), folder.name);
    }
    popup->SetPopup(menu, 1, false);
    popup->SetMaximum(std::max<long>(CountMenuItems(menu), 1), false);
    popup->SetCurrentItem(1, false);
    // `leading` items are not counted: two leading items and three folders make five menu items
    // but return 3. GetAFolder relies on this to see that there is nothing to choose.
    return long(folders.size());
}

CStr255_AC ChosenItem(TWindow* window) {
    CStr255_AC text;
    if (auto* popup = dynamic_cast<TPopup*>(window->FindSubView(kFolderPopup)))
        popup->GetItemText(popup->GetCurrentItem(), text);
    return text;
}

// A control that is missing, or is not a check box, counts as off.
bool IsOn(TWindow* window, IDType control) {
    auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(control));
    return box != nullptr && box->IsOn();
}

// Poses the window after `prepare`, then hands the dismissing control to `answer` while the window is still
// there; a window freed while posed answers cancel. The window is closed and freed in every case.
template <class Prepare, class Answer>
IDType PoseOrderDialog(SInt16 view, const Prepare& prepare, const Answer& answer) {
    TWindow* window = MakeOrderWindow(view);
    if (window == nullptr)
        return kCancel;
    // The reference turns null if the window is freed while posed. The raw pointer may be used
    // afterwards only when `ref` still holds something.
    CHandlerRef_AC<TWindow> ref(window);
    IDType dismissed = kCancel;
    try {
        // A prepare step that answers false means the window is never posed and `answer` never
        // runs; the caller sees a plain cancel.
        if (!prepare(window)) {
            CloseAndFreeOrderWindow(window);
            return kCancel;
        }
        dismissed = window->PoseModally();
    } catch (...) {
        if (ref.Get() != nullptr)
            CloseAndFreeOrderWindow(window);
        throw;
    }
    if (ref.Get() == nullptr)
        return kCancel;
    // The controls live in the window, so they have to be read before it is closed.
    answer(window, dismissed);
    CloseAndFreeOrderWindow(window);
    return dismissed;
}

} // namespace

SInt16 GetChoice1() {
    const IDType answer = PoseOrderDialog(
        kCompileChoiceWindow, [](TWindow*) { return true; }, [](TWindow*, IDType) {});
    switch (answer) {
    case FOUR_CHAR_CODE("yrbk"):
        return kCompileYearbook;
    case FOUR_CHAR_CODE("mkyb"):
        return kMarkYearbookPictures;
    case FOUR_CHAR_CODE("crin"):
        return kCreateCustomerInfoFiles;
    case kCancel:
        return -1;
    // Any dismissing control not named above, the OK button included, means the order log.
    default:
        return kCompileOrderLog;
    }
}

SInt16 GetChoice2(CStr255_AC& folderName, SInt16 choice) {
    const auto prepare = [choice](TWindow* window) {
        // Only a missing menu or pop-up gives a negative count. With no sub-folders the window
        // still opens, since all folders can be chosen instead; the "-" item is a separator line.
        if (FillFolderPopup(window, {kChooseAFolderItem, "-"}) < 0)
            return false;
        // The yearbook job works on one folder: the choice is set to the selected folder and the
        // control for all folders is dimmed.
        if (choice == kCompileYearbook) {
            if (auto* cluster = dynamic_cast<TCluster*>(window->FindSubView(kFolderCluster)))
                cluster->SetCurrentChoice(kSelectedFolder, false);
            if (TView* all = window->FindSubView(kAllFolders))
                all->DimState(true, false);
        }
        return true;
    };
    const IDType answer = PoseOrderDialog(kCompileFolderWindow, prepare, [&](TWindow* window, IDType dismissed) {
        // On cancel `folderName` keeps its old value. Otherwise the all-folders box wins over
        // whatever the pop-up shows.
        if (dismissed != kCancel)
            folderName = IsOn(window, kAllFolders) ? CStr255_AC(kAllFoldersAnswer) : ChosenItem(window);
    });
    return answer == kCancel ? SInt16(-1) : SInt16(0);
}

SInt16 GetChoice4(bool& allPictures, bool& onlyOrdered, bool& writeJPEGs) {
    const IDType answer = PoseOrderDialog(
        kOrderLogOptionsWindow,
        [](TWindow* window) {
            // The box starts on, so accepting the window unchanged asks for ordered pictures only.
            if (auto* ignore = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("igno"))))
                ignore->SetState(true, false);
            return true;
        },
        [&](TWindow* window, IDType dismissed) {
            // Only the OK button accepts here, while the folder windows take any control other
            // than cancel as acceptance.
            if (dismissed != kOK)
                return;
            allPictures = IsOn(window, FOUR_CHAR_CODE("allf"));
            onlyOrdered = IsOn(window, FOUR_CHAR_CODE("igno"));
            // The box is worded the other way round: 'dont' on gives `writeJPEGs` false.
            writeJPEGs = !IsOn(window, FOUR_CHAR_CODE("dont"));
        });
    return answer == kOK ? SInt16(0) : SInt16(-1);
}

SInt16 GetAFolder(CStr255_AC& folderName) {
    // Without a sub-folder there is nothing to choose: the window is not shown.
    const IDType answer = PoseOrderDialog(
        kChooseSubFolderWindow, [](TWindow* window) { return FillFolderPopup(window, {}) > 0; },
        [&](TWindow* window, IDType dismissed) {
            if (dismissed != kCancel)
                folderName = ChosenItem(window);
        });
    return answer == kCancel ? SInt16(-1) : SInt16(0);
}

// Two lookups are chained: the main images folder gives the parent ID, then the chosen name inside
// it gives the sub-folder's ID. `folder` is written only once both have succeeded.
bool getInfoFileDirectory(FSSpec& folder) {
    CStr255_AC name;
    if (GetAFolder(name) != 0)
        return false;
    const FSSpec main = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
    FSSpec chosen{};
    chosen.vRefNum = main.vRefNum;
    chosen.parID = GetFolderDirID(main);
    chosen.name[0] = UInt8(std::min<size_t>(name.Length(), 63));
    std::memcpy(chosen.name + 1, name.View().data(), chosen.name[0]);
    const SInt32 id = chosen.parID != 0 ? GetFolderDirID(chosen) : 0;
    if (id == 0)
        return false;
    folder = chosen;
    // From here parID is the sub-folder's own ID, not its parent's, although the name stays filled
    // in. getAllFilesInFolder and getSubFolders expect the parent's ID, so this result does not
    // fit them.
    folder.parID = id;
    return true;
}

namespace {

// Removes from the current input list, last to first, every picture `leaves(picture)` answers true for (a
// picture without a file is passed the null one); each is made current first, so that what is looked up for it
// is looked up in its own folder.
template <class Leaves> void RemoveFromList(const Leaves& leaves) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Going from last to first keeps the remaining indexes valid. Removing picture 2 of 3 moves
    // picture 3 to place 2, but that one has already been judged and the loop goes on to 1.
    for (SInt16 i = handler->GetNumberOfFiles(); i >= 1; --i) {
        handler->SetCurrentFile(i);
        const TImageFileObject* image = handler->ImageAt(i);
        if (leaves(image != nullptr ? image->GetFile() : nullptr))
            handler->RemoveImageFromList(i);
    }
}

} // namespace

// A picture stays only if its order file can be read and at least one entry has a quantity above
// zero; an order file whose quantities are all zero counts as no order.
void removeFilesWithoutOrderFromList() {
    RemoveFromList([](const TFile* file) {
        FSSpec picture{};
        if (file != nullptr)
            file->GetFileSpec(picture);
        tStudentOrderStruct order{};
        return file == nullptr || !readStudentOrderFile(picture, &order) ||
               std::none_of(std::begin(order.entries), std::end(order.entries),
                            [](const tStudentOrderEntry& entry) { return entry.quantity > 0; });
    });
}

// The processed state belongs to the customer, not the picture, so all of a customer's pictures
// leave together. SaveFilesAsJPEGAndWriteLogFile sets that state through markAsProcessed.
void removeProcessedFilesFromList() {
    RemoveFromList([](const TFile* file) {
        return wasCustomerProcessed(getCustomerNameFromFileName(file != nullptr ? file->GetName() : CStr255_AC()));
    });
}
