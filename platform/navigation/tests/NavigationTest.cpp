// The navigation dialogs' model: what a dialog lists (type lists with Finder types and extensions, packages,
// invisible files, the filter), which answers it takes (names that would leave the folder are refused), the custom
// area negotiation, the custom controls' events, the replies, and the headless presenter's Cancel.
#include "platform/navigation/Navigation.h"
#include "cmake/TestPaths.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedNavigation.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Members are built in the order declared, and the registry takes the temporary folder's path, so
// fTemp must stay before fRegistry. Tests push answers to fScripted before running a dialog and
// read afterwards what it recorded.
class Navigation : public testing::Test {
protected:
    Navigation() : fRegistry(fTemp.path()) {}

    // The path must exist already: a failed lookup is reported against it, but the function still
    // goes on and returns a spec.
    FSSpec specOf(const fs::path& path) {
        FSRef ref{};
        Boolean folder = false;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &folder), noErr) << path;
        FSSpec spec{};
        EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        return spec;
    }
    // Writes one byte. With type 0 the Finder info is left untouched, so the file can be
    // recognised by its name or mode alone.
    void makeFile(const fs::path& path, OSType type = 0) {
        std::ofstream(path) << "x";
        if (type != 0) {
            FSSpec spec = specOf(path);
            FInfo info{};
            info.fdType = type;
            ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
        }
    }
    // Runs a dialog at `folder` with the scripted answers; the dialog and what it showed.
    ScriptedNavigation::Shown run(NavDialogRef dialog, const fs::path& folder) {
        AEDesc location;
        location.items.push_back(specOf(folder));
        // Dialogs are created with the address of fLocation as client data. Filling it here,
        // before NavDialogRun, is in time because startAt reads it at the start event.
        fLocation = location;
        NavDialogRun(dialog);
        return fScripted->shown().back();
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedScriptedNavigation fScripted;
    AEDesc fLocation;
};

// Event procedure that moves the dialog to the location in data, an AEDesc holding one folder
// spec, and ignores the other messages.
void startAt(NavEventCallbackMessage selector, NavCBRecPtr params, void* data) {
    if (selector == kNavCBStart)
        NavCustomControl(params->context, kNavCtlSetLocation, data);
}

// NavTypeList already has room for one type, so the handle grows by size minus one: three types
// add two more. Cases without types pass a null list instead of calling this. The caller disposes
// of the handle.
NavTypeListHandle typeList(std::vector<OSType> types) {
    auto list = reinterpret_cast<NavTypeListHandle>(
        NewHandleClear(Size(sizeof(NavTypeList) + sizeof(OSType) * (types.size() - 1))));
    (**list).componentSignature = FOUR_CHAR_CODE("HVKz");
    (**list).osTypeCount = SInt16(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        (**list).osType[i] = types[i];
    return list;
}

// No answer is scripted, as the test looks at the recorded listing and not at the reply.
TEST_F(Navigation, TypeListsSeeFinderTypesThenExtensions) {
    const fs::path folder = fTemp.path() / "Pictures";
    fs::create_directories(folder / "Sub");
    fs::create_directories(folder / "Viewer.app");
    makeFile(folder / "a.jpg");
    makeFile(folder / "b.JPEG");
    makeFile(folder / "c", FOUR_CHAR_CODE("JPEG"));
    makeFile(folder / "d.jpg", FOUR_CHAR_CODE("TEXT")); // the Finder type wins over the extension
    makeFile(folder / "e.txt");
    makeFile(folder / ".hidden.jpg");
    // No extension and no Finder type, but an execute bit: this one is listed for APPL and when
    // there is no type list.
    makeFile(folder / "tool");
    ::chmod((folder / "tool").c_str(), 0755);

    struct Case {
        std::vector<OSType> types; // empty: no list
        NavDialogOptionFlags flags;
        std::vector<std::string> listing;
    };
    // For JPEG, "a.jpg" and "b.JPEG" match by extension and "c" by Finder type, while "d.jpg" is
    // typed TEXT and moves to the second case. "Sub" and "Viewer.app" appear in every case,
    // whatever the types. Listings are in byte order, so the dot comes first and capitals precede
    // small letters.
    const std::vector<Case> cases = {
        {{FOUR_CHAR_CODE("JPEG")}, 0, {"Sub", "Viewer.app", "a.jpg", "b.JPEG", "c"}},
        {{FOUR_CHAR_CODE("TEXT")}, 0, {"Sub", "Viewer.app", "d.jpg", "e.txt"}},
        {{FOUR_CHAR_CODE("APPL")}, kNavSupportPackages, {"Sub", "Viewer.app", "tool"}},
        {{FOUR_CHAR_CODE("JPEG")},
         kNavAllowInvisibleFiles,
         {".hidden.jpg", "Sub", "Viewer.app", "a.jpg", "b.JPEG", "c"}},
        {{}, 0, {"Sub", "Viewer.app", "a.jpg", "b.JPEG", "c", "d.jpg", "e.txt", "tool"}},
    };
    for (const Case& c : cases) {
        NavDialogCreationOptions options;
        NavGetDefaultDialogCreationOptions(&options);
        // Added to the default flags, not put in their place.
        options.optionFlags |= c.flags;
        NavTypeListHandle list = c.types.empty() ? nullptr : typeList(c.types);
        NavDialogRef dialog = nullptr;
        ASSERT_EQ(NavCreateChooseFileDialog(&options, list, startAt, nullptr, nullptr, &fLocation, &dialog), noErr);
        EXPECT_EQ(run(dialog, folder).listing, c.listing);
        // The dialog goes before the type list it was created with.
        NavDialogDispose(dialog);
        if (list != nullptr)
            DisposeHandle(reinterpret_cast<Handle>(list));
    }
}

// The names a put dialog takes: one component inside the folder, never a path.
TEST_F(Navigation, PutDialogsTakeOnlyNamesInsideTheFolder) {
    const fs::path folder = fTemp.path() / "Out";
    fs::create_directories(folder / "Sub");
    makeFile(folder / "old.txt");
    // The name with a NUL is built with an explicit length of 3, since a plain literal would stop
    // at "a". "Sub" is a well-formed name, refused because a folder has it. "old.txt" is taken
    // although it exists, and its reply must say it replaces.
    const std::vector<std::pair<std::string, bool>> names = {
        {"new.txt", true},
        {"old.txt", true},
        {"Smith: wedding", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../up.txt", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {std::string("a\0b", 3), false},
        {std::string(256, 'x'), false},
        {"Sub", false},
    };
    for (const auto& [name, taken] : names) {
        SCOPED_TRACE(name);
        fScripted->push(ScriptedNavigation::TypeName(name));
        NavDialogCreationOptions options;
        NavGetDefaultDialogCreationOptions(&options);
        NavDialogRef dialog = nullptr;
        ASSERT_EQ(NavCreatePutFileDialog(&options, FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("HVKz"), startAt, &fLocation,
                                         &dialog),
                  noErr);
        const ScriptedNavigation::Shown shown = run(dialog, folder);
        NavReplyRecord reply;
        EXPECT_EQ(NavDialogGetReply(dialog, &reply) == noErr, taken);
        // A refused name does not end the dialog as a save: the refusal is counted once, and with
        // no further answer scripted the action is Cancel.
        EXPECT_EQ(NavDialogGetUserAction(dialog), taken ? kNavUserActionSaveAs : kNavUserActionCancel);
        EXPECT_EQ(shown.refused, taken ? 0 : 1);
        if (taken) {
            EXPECT_EQ(reply.saveFileName, name);
            EXPECT_EQ(reply.replacing, name == "old.txt");
            // The selection of a save reply holds the folder, while the name travels apart in
            // saveFileName.
            FSSpec where{};
            ASSERT_EQ(AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, &where, sizeof where, nullptr),
                      noErr);
            EXPECT_EQ(files::SpecPath(where), folder);
        }
        NavDialogDispose(dialog);
    }
    // Checked after the whole table, including the names that were taken. The entries are sorted
    // because directory iteration has no fixed order.
    EXPECT_EQ(std::vector<std::string>({"Sub", "old.txt"}), [&] {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(folder))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }()) << "a dialog writes nothing";
}

// The record of one negotiation: each rectangle as it was offered, and the size the procedure asks
// for.
struct Negotiation {
    std::vector<Rect> offers;
    SInt16 wantRight = 0, wantBottom = 0;
};

// Asks for the same size at every offer, whatever it was given, so the dialog has to bring the
// exchange to an end.
void negotiates(NavEventCallbackMessage selector, NavCBRecPtr params, void* data) {
    auto* n = static_cast<Negotiation*>(data);
    if (selector != kNavCBCustomize)
        return;
    n->offers.push_back(params->customRect);
    params->customRect.right = n->wantRight;
    params->customRect.bottom = n->wantBottom;
}

TEST_F(Navigation, TheCustomAreaIsOfferedUntilTheProcedureKeepsIt) {
    // Asking for 100 by 40 changes the first offer, so a second follows, and there the procedure
    // keeps it: two offers. Asking for 0 by 0 is settled at the first. Asking for 900 by 500 is
    // cut to 600 by 200, and the exchange still stops at two although the procedure repeats its
    // wish.
    const std::vector<std::tuple<SInt16, SInt16, SInt16, SInt16, size_t>> table = {
        // wanted right, bottom -> agreed right, bottom, offers made
        {100, 40, 100, 40, 2},
        {0, 0, 0, 0, 1},
        {900, 500, 600, 200, 2}, // held to what the dialog can give
    };
    for (const auto& [right, bottom, agreedRight, agreedBottom, offers] : table) {
        Negotiation n;
        n.wantRight = right;
        n.wantBottom = bottom;
        fScripted->push(ScriptedNavigation::Cancel());
        NavDialogRef dialog = nullptr;
        ASSERT_EQ(NavCreateChooseFolderDialog(nullptr, negotiates, nullptr, &n, &dialog), noErr);
        NavDialogRun(dialog);
        const Rect area = fScripted->shown().back().customArea;
        EXPECT_EQ(area.right, agreedRight);
        EXPECT_EQ(area.bottom, agreedBottom);
        EXPECT_EQ(n.offers.size(), offers);
        NavDialogDispose(dialog);
    }
}

// items and values grow together, one entry for each mouse-down. The list lives here because the
// dialog is given its address at the start event, so this must outlast the run.
struct Clicks {
    std::vector<SInt16> items;
    std::vector<SInt32> values;
    NavItemList list;
};

void addsControls(NavEventCallbackMessage selector, NavCBRecPtr params, void* data) {
    auto* clicks = static_cast<Clicks*>(data);
    if (selector == kNavCBStart)
        NavCustomControl(params->context, kNavCtlAddControlList, &clicks->list);
    // The event pointer is looked at after the selector is known to be kNavCBEvent; the order of
    // the two tests matters.
    if (selector == kNavCBEvent && params->eventData.event->what == mouseDown) {
        clicks->items.push_back(params->eventData.itemHit);
        // Read during the mouse-down, so it shows that the control's value has changed before the
        // procedure hears of the click.
        clicks->values.push_back(NavGetCustomControlValue(params->context, params->eventData.itemHit));
        if (params->eventData.itemHit == 2)
            NavCustomControl(params->context, kNavCtlTerminate, nullptr);
    }
}

// The pop-up starts at 1; a click on 3 gives 3, and a click on 9 is held to the last of its three
// entries, again 3. The button reports 0 and ends the dialog.
TEST_F(Navigation, CustomControlsReportTheirClicks) {
    Clicks clicks;
    NavCustomItem popup;
    popup.kind = NavCustomItem::Kind::PopUp;
    popup.menuItems = {"One", "Two", "Three"};
    popup.value = 1;
    NavCustomItem button;
    button.title = "Stop";
    clicks.list.items = {popup, button};
    fScripted->push(ScriptedNavigation::ClickItem(1, 3));
    fScripted->push(ScriptedNavigation::ClickItem(1, 9)); // held to the menu
    fScripted->push(ScriptedNavigation::ClickItem(2));
    fScripted->push(ScriptedNavigation::Cancel()); // never reached: the button ended the dialog
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(NavCreateChooseFileDialog(nullptr, nullptr, addsControls, nullptr, nullptr, &clicks, &dialog), noErr);
    NavDialogRun(dialog);
    EXPECT_EQ(clicks.items, (std::vector<SInt16>{1, 1, 2}));
    EXPECT_EQ(clicks.values, (std::vector<SInt32>{3, 3, 0}));
    EXPECT_TRUE(fScripted->shown().back().terminated);
    // The one left is the Cancel, which shows that termination stopped the script.
    EXPECT_EQ(fScripted->answersLeft(), 1u);
    NavReplyRecord reply;
    // A terminated dialog has no reply and no user action, which sets it apart from a cancelled
    // one.
    EXPECT_EQ(NavDialogGetReply(dialog, &reply), kNavWrongDialogStateErr);
    EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionNone);
    NavDialogDispose(dialog);
}

// The resources folders are a setting shared by the program, so the test empties them again at its
// end. A list that was found is handed back through NavDisposeItemList; an unknown number gives
// null.
TEST_F(Navigation, ItemListsComeFromTheResources) {
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    NavItemList* saveAs = NavGetItemList(800);
    ASSERT_NE(saveAs, nullptr);
    ASSERT_EQ(saveAs->items.size(), 1u);
    EXPECT_EQ(saveAs->items[0].kind, NavCustomItem::Kind::PopUp);
    EXPECT_EQ(saveAs->items[0].menuItems.size(), 10u);
    NavDisposeItemList(saveAs);
    EXPECT_EQ(NavGetItemList(7999), nullptr);
    SetResourcesFolders({});
}

TEST_F(Navigation, HeadlessDialogsAreCancelled) {
    // Takes the presenter away after the fixture is set up, so neither dialog below has anything
    // to show it. Running still succeeds, and the cancel appears in the user action, not in the
    // error code.
    nav::SetNavigationPresenter(nullptr);
    NavDialogRef dialog = nullptr;
    ASSERT_EQ(NavCreateChooseFileDialog(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dialog), noErr);
    EXPECT_EQ(NavDialogRun(dialog), noErr);
    EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
    NavDialogDispose(dialog);
    ASSERT_EQ(NavCreateAskSaveChangesDialog(nullptr, kNavSaveChangesClosingDocument, nullptr, nullptr, &dialog), noErr);
    NavDialogRun(dialog);
    EXPECT_EQ(NavDialogGetUserAction(dialog), kNavUserActionCancel);
    NavDialogDispose(dialog);
}

// Needs no folder or scripted dialog, so it stands outside the fixture. Items count from 1: in a
// list of two, 0 and 3 are out of range and 2 reads items[1], the one marked with 7. A wrong type
// fails even at a valid index.
TEST(NavigationLists, ReadingItemsIsBounded) {
    AEDescList list;
    list.items.resize(2);
    list.items[1].vRefNum = 7;
    FSSpec out{};
    EXPECT_EQ(AEGetNthPtr(&list, 0, typeFSS, nullptr, nullptr, &out, sizeof out, nullptr), errAEDescNotFound);
    EXPECT_EQ(AEGetNthPtr(&list, 3, typeFSS, nullptr, nullptr, &out, sizeof out, nullptr), errAEDescNotFound);
    EXPECT_EQ(AEGetNthPtr(&list, 1, FOUR_CHAR_CODE("TEXT"), nullptr, nullptr, &out, sizeof out, nullptr),
              errAECoercionFail);
    EXPECT_EQ(AEGetNthPtr(&list, 2, typeFSS, nullptr, nullptr, &out, sizeof out, nullptr), noErr);
    // The unary plus hands the macro a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+out.vRefNum, 7);
    EXPECT_EQ(NavFileTypeOfName("Portrait.TIFF"), FOUR_CHAR_CODE("TIFF"));
    // A leading dot starts a hidden name, not an extension, so this gives 0 just as a name without
    // a dot does.
    EXPECT_EQ(NavFileTypeOfName(".txt"), 0u);
    EXPECT_EQ(NavFileTypeOfName("notes"), 0u);
}

} // namespace
