/*
 * Lists the school database files, lets the operator pick or name a school in a modal window, and
 * turns a name into a file reference. Both window functions run through AskForSchool, which fills
 * its pop-up from getFilesInFolder; passing a place for `existing` is what allows a new name to be
 * taken. The name comes back unchecked, and makeSchoolDatabaseFileSpec is where unusable ones are
 * refused. filterString stands apart and cleans single field values.
 */
#include "station/orders/SchoolDatabase.h"

#include "foundation/FileLookup.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/FolderTreeWalk.h"
#include "station/orders/OrderWindows.h"
#include "widgets/LettersNotKept.h"

#include <string_view>

namespace {

constexpr IDType kSchoolsPopup = FOUR_CHAR_CODE("exis");
constexpr IDType kOpenExisting = FOUR_CHAR_CODE("opex");
constexpr IDType kCreateNew = FOUR_CHAR_CODE("crnw");
constexpr IDType kNewName = FOUR_CHAR_CODE("name");

// Fills menu 1028 with the database files' names (or the one item saying there are none) and the pop-up with it;
// hides 'opex' when there is nothing to open.
void FillSchoolsPopup(TWindow* window) {
    MenuHandle menu = GetMenuHandle(kSchoolsMenu);
    auto* popup = dynamic_cast<TPopup*>(window->FindSubView(kSchoolsPopup));
    // When the menu cannot be had by its number, the pop-up's own menu serves instead; without
    // either there is nothing to fill.
    if (menu == nullptr && popup != nullptr)
        menu = popup->GetMenu();
    if (menu == nullptr)
        throw CException_AC(resNotFound, 0, "menu 1028 of the school databases is missing");
    // Item 1 is deleted each time because the remaining items move up.
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, 1);
    const std::vector<std::unique_ptr<TFile>> files = getFilesInFolder(SchoolDatabaseFolder());
    // Item texts are set after the item is made, so that a school's name is never read as menu metacharacters.
    const auto append = [menu](const CStr255_AC& text) {
        AppendMenu(menu, CStr255_AC(" ").Ptr());
        // The item just appended is the last one, so the count is also its number.
        SetMenuItemText(menu, CountMenuItems(menu), text.Ptr());
    };
    if (files.empty()) {
        append(CStr255_AC(kNoExistingSchools));
        // Hidden so that the placeholder item cannot be opened with it as if it were a school.
        if (TView* open = window->FindSubView(kOpenExisting))
            open->Show(false, false);
    } else {
        for (const auto& file : files) {
            FSSpec spec{};
            file->GetFileSpec(spec);
            append(GetFullFileName(spec));
        }
    }
    if (popup != nullptr) {
        popup->SetPopup(menu, 1, false);
        // The placeholder counts as an item too, so the maximum is 1 and not 0 when there are no
        // files.
        popup->SetMaximum(files.empty() ? 1 : long(files.size()), false);
        popup->SetCurrentItem(1, false);
    }
}

// Any answer but 'canc' returns true, even when no branch here has set the name, so a caller
// should give `name` a starting value.
bool AskForSchool(SInt16 view, CStr255_AC& name, bool* existing) {
    TWindow* window = MakeOrderWindow(view);
    if (window == nullptr)
        return false;
    CHandlerRef_AC<TWindow> ref(window);
    IDType answer = FOUR_CHAR_CODE("canc");
    try {
        FillSchoolsPopup(window);
        answer = window->PoseModally();
    } catch (...) {
        // The window is freed here only if it still exists; ref.Get() is null once it is gone.
        if (ref.Get() != nullptr)
            CloseAndFreeOrderWindow(window);
        throw;
    }
    // A window that went away while it was posed counts as cancelled, since its pointer must not
    // be used any more.
    if (ref.Get() == nullptr)
        return false;
    if (answer == kCreateNew && existing != nullptr) {
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(kNewName))) {
            name = field->GetText();
            SayLettersNotKept(*field, "school's name");
        }
    } else if (answer == kOpenExisting) {
        if (auto* popup = dynamic_cast<TPopup*>(window->FindSubView(kSchoolsPopup))) {
            CStr255_AC chosen;
            // The chosen text is read before the window is closed, because the pop-up is freed
            // with it.
            popup->GetItemText(popup->GetCurrentItem(), chosen);
            name = chosen;
        }
        if (existing != nullptr)
            *existing = true;
    }
    CloseAndFreeOrderWindow(window);
    return answer != FOUR_CHAR_CODE("canc");
}

} // namespace

std::vector<std::unique_ptr<TFile>> getFilesInFolder(const FSSpec& folder) {
    std::vector<std::unique_ptr<TFile>> files;
    ForEachVisibleFile(folder.vRefNum, folder.parID, [&](ConstStr255Param name, const CInfoPBRec& pb) {
        if (pb.hFileInfo.ioFlFndrInfo.fdType != kDatabaseFileType ||
            pb.hFileInfo.ioFlFndrInfo.fdCreator != kDatabaseFileCreator)
            return;
        auto file = std::make_unique<TFile>();
        // A file that cannot be specified is left out, and the listing goes on with the next one.
        if (file->SpecifyWithTrio(folder.vRefNum, folder.parID, name) != noErr)
            return;
        file->SetFileType(kDatabaseFileType);
        file->SetFileCreator(kDatabaseFileCreator);
        files.push_back(std::move(file));
    });
    return files;
}

bool getCurrentHighSchoolName(CStr255_AC& name, bool& existing) {
    return AskForSchool(kChooseSchoolWindow, name, &existing);
}

bool getCurrentHighSchoolNameExistingOnly(CStr255_AC& name) {
    return AskForSchool(kChooseExistingSchoolWindow, name, nullptr);
}

OSErr makeFileSpecInFolder(const FSSpec& folder, const CStr255_AC& name, FSSpec& spec) {
    const std::string_view text = name.View();
    if (text.empty() || text == "." || text == ".." || text.find('\0') != std::string_view::npos)
        return bdNamErr;
    spec = FSSpec{};
    const OSErr err = FSMakeFSSpec(folder.vRefNum, folder.parID, name.Ptr(), &spec);
    // FSMakeFSSpec answers fnfErr when the folder exists but the file does not, and has filled in
    // the reference all the same. That is the normal case for a new school, so it counts as
    // success; other errors are passed on.
    return err == fnfErr ? OSErr(noErr) : err;
}

OSErr makeSchoolDatabaseFileSpec(const CStr255_AC& school, FSSpec& spec) {
    return makeFileSpecInFolder(SchoolDatabaseFolder(), school, spec);
}

CStr255_AC filterString(const CStr255_AC& text) {
    CStr255_AC unquoted(text);
    const size_t length = unquoted.Length();
    // Positions count from 1. A value of five characters, Ann in quotes, becomes Copy(2, 3), which
    // is Ann. A single quote character is both first and last, and is handled apart because length
    // - 2 would wrap around.
    if (length >= 1 && unquoted[1] == '"' && unquoted[length] == '"')
        unquoted = length == 1 ? CStr255_AC() : unquoted.Copy(2, length - 2);
    CStr255_AC out;
    // This runs after the quotes are removed, so a value with a control character before its
    // opening quote keeps its quotes.
    for (size_t i = 1; i <= unquoted.Length(); ++i)
        if (unquoted[i] >= 32)
            out += unquoted[i];
    return out;
}
