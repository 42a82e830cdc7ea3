/*
 * Picks or makes the folder that receives a sitting's images and passes it to the input handler.
 * CreateCustomFolder follows the folder mode in the preferences to an existing folder, the
 * temporary one, a typed name or a date-and-time name, and leaves the result in gSittingFSSpec.
 * For a sitting begun in the temporary folder, DoFinalStep later runs the typed-name route and
 * copies the files across. Building a date-and-time name also stores its two parts, which
 * GetStartSittingFolderCreationStrings reads back. The application folder's IDs must be set before
 * the temporary folder is used.
 */
#include "station/app/SittingFolder.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/TimeStrings.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/CustomFolderName.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/ShellGlobals.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/TCopyFilesCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

// A folder reference: parID holds the sitting folder's own ID, not its parent's, so items inside
// it are addressed with vRefNum and parID directly.
FSSpec gSittingFSSpec{};

namespace {

namespace fs = std::filesystem;

// Longest name, in Mac Roman bytes, that Capped and FreeFolderName produce.
constexpr std::size_t kNameCapacity = 31;
constexpr OSType kCancel = FOUR_CHAR_CODE("canc");
constexpr IDType kFolderNameField = FOUR_CHAR_CODE("ctnm");
// "ƒ" in the Mac character set, the mark of a date-and-time sitting folder.
constexpr unsigned char kFolderMark = 0xC4;
// Message indexes of the folder-error list.
constexpr SInt16 kNameClashMessage = 7;
constexpr SInt16 kFolderNotMadeMessage = 8;
constexpr SInt16 kMainFolderMissingMessage = 13;

// A member left empty means that the real window is posed for that question.
SittingFolderDialogs gDialogs;
// Both strings stay empty until BuildDateTimeString first runs; modes 3, 4 and 5 do not fill them.
CStr255_AC gSittingDate;
CStr255_AC gSittingTime;

CStr255_AC Capped(std::string text) {
    if (text.size() > kNameCapacity)
        text.resize(kNameCapacity);
    return CStr255_AC(std::string_view(text));
}

// The name in its own letters (UTF-8): the folder on disk takes them all.
OSType PoseFolderNameWindow(std::string& name) {
    TWindow* window = gViewServer->NewTemplateWindow(kSittingFolderNameWindow, nullptr);
    if (window == nullptr)
        return kCancel;
    auto* field = dynamic_cast<TStaticText*>(window->FindSubView(kFolderNameField));
    if (field != nullptr)
        field->SetUnicodeText(name, false);
    const IDType dismisser = window->PoseModally();
    // The text is read back whichever button closed the window, so name changes on a cancel too;
    // callers must look at the dismisser first.
    if (field != nullptr)
        name = field->GetUnicodeText();
    window->Close();
    return dismisser;
}

OSType PoseBaseNameWindow(CStr255_AC& name) {
    constexpr SInt16 kBaseNameView = 1021;
    TWindow* window = gViewServer->NewTemplateWindow(kBaseNameView, nullptr);
    if (window == nullptr)
        return kCancel;
    if (auto* label = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("text"))))
        label->SetText(CStr255_AC("Base Name"), false);
    auto* field = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("name")));
    const IDType dismisser = window->PoseModally();
    if (field != nullptr)
        name = field->GetText();
    window->Close();
    return dismisser;
}

// The typed name, the folder's in its own letters when Mac OS Roman cannot hold them all (`inLetters`, else empty):
// the name the naming steps carry is its Mac OS Roman form.
OSType AskFolderName(CStr255_AC& name, std::string& inLetters) {
    inLetters.clear();
    // The plain hook is used only when no hook for full letters is installed; it works in Mac
    // Roman, so inLetters stays empty.
    if (gDialogs.askFolderName && !gDialogs.askFolderNameInLetters)
        return gDialogs.askFolderName(name);
    std::string typed = MacRomanToUTF8(name.View());
    const OSType answer =
        gDialogs.askFolderNameInLetters ? gDialogs.askFolderNameInLetters(typed) : PoseFolderNameWindow(typed);
    name = CStr255_AC(std::string_view(UTF8ToMacRoman(typed)));
    // The round trip shows whether a letter was lost. "Zoë" comes back unchanged and needs only
    // name; "Łukasz" does not, because Mac Roman has no Ł, so its full spelling goes into
    // inLetters.
    if (MacRomanToUTF8(name.View()) != typed)
        inLetters = typed;
    return answer;
}

// The folder of a name in letters beyond Mac OS Roman, inside the main images folder: one path component there
// ('/' becomes ':', as for every name).
std::optional<fs::path> FolderInLetters(const FSSpec& main, std::string name) {
    // This must come before the join below: a name starting with '/' would count as an absolute
    // path, and the path operator would then drop the parent altogether.
    std::replace(name.begin(), name.end(), '/', ':');
    const std::optional<fs::path> parent = files::FolderPath(main.vRefNum, main.parID);
    // "." and ".." name the main folder itself and the one above it, not an item inside.
    if (!parent || name.empty() || name == "." || name == "..")
        return std::nullopt;
    return *parent / name;
}

// Makes (or takes, when a folder of that name is there) the sitting folder of a name in its own letters: an item
// of that name that is not a folder gets the first free number, as for any name. `made` says it was made.
OSErr MakeFolderInLetters(const FSSpec& main, const std::string& name, FSSpec& spec, SInt32& ownID, bool& made) {
    made = false;
    const std::optional<fs::path> wanted = FolderInLetters(main, name);
    if (!wanted)
        return bdNamErr;
    fs::path path = *wanted;
    // The loop ends at a path that is free or is already a folder. Files named "Ł" and "Ł 1" lead
    // to "Ł 2"; after 9999 numbers it gives up with dupFNErr.
    for (int number = 1; files::ItemExistsAtPath(path) && !files::IsFolderPath(path); ++number) {
        if (number >= 10000)
            return dupFNErr;
        // The number is added to the wanted name, not to the last one tried, so suffixes do not
        // pile up as "Ł 1 2".
        path = wanted->parent_path() / (wanted->filename().string() + " " + std::to_string(number));
    }
    if (!files::ItemExistsAtPath(path)) {
        if (const OSErr err = files::CreateFolderAtPath(path); err != noErr)
            return err;
        made = true;
    }
    FSRef ref{};
    if (const OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr); err != noErr)
        return err;
    // The spec made here names the folder by its parent's ID and its name, so the folder's own ID
    // is fetched separately for the caller.
    if (const OSErr err = FSRefMakeFSSpec(&ref, &spec); err != noErr)
        return err;
    SInt16 vRefNum = 0;
    return files::FolderID(path, &vRefNum, &ownID) ? noErr : dirNFErr;
}

// The name stays empty, as parID already identifies the main images folder itself.
FSSpec MainImagesFolder() {
    const tSittingDirectoryStruct& folders = *getMySittingDirectoryPrefs();
    FSSpec folder{};
    folder.vRefNum = folders.mainVRefNum;
    folder.parID = folders.mainDirID;
    return folder;
}

// Without a current input handler this does nothing; gSittingFSSpec is still set for later use.
void HandToInputHandler(const FSSpec& folder) {
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->SetStartSittingFSSpec(folder);
}

// The folder the volume and directory id name, in the folder-reference form.
bool FolderReference(SInt16 vRefNum, SInt32 dirID, FSSpec& folder) {
    Str255 name;
    CInfoPBRec pb{};
    if (readFolderItself(vRefNum, dirID, name, &pb) != noErr)
        return false;
    folder = FSSpec{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;
    // An FSSpec name holds at most 63 characters while the name read can have 255, so a longer one
    // is cut to fit.
    const unsigned char length = name[0] > 63 ? 63 : name[0];
    folder.name[0] = length;
    std::copy(name + 1, name + 1 + length, folder.name + 1);
    return true;
}

bool ChooseExistingFolder(SInt16 prompt) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    FSSpec chosen{};
    // gSittingFSSpec changes only after both steps succeed; a cancel or an unreadable folder
    // leaves the earlier sitting folder in place.
    if (!InputChooseFolder(MainImagesFolder(), prompt, vRefNum, dirID) || !FolderReference(vRefNum, dirID, chosen))
        return false;
    gSittingFSSpec = chosen;
    HandToInputHandler(gSittingFSSpec);
    return true;
}

// CreateCustomFolder's mode 5 and DoFinalStep both come here, so they agree on the folder's name
// and place.
OSErr TemporaryFolder(FSSpec& folder) {
    return createNewFolder(CStr255_AC(kTemporarySittingFolderName), appvRefNum, appDirID, &folder);
}

// FSMakeFSSpec returns noErr for a file as well as a folder, so its callers need this second
// check.
bool IsFolderSpec(const FSSpec& spec) {
    CInfoPBRec pb{};
    return myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) == noErr && IsFolder(pb);
}

// An item of that name that is not a folder is never taken as the sitting folder: the name gets the first free
// number (" 1", " 2" …), shortened where the number would not fit.
OSErr FreeFolderName(const FSSpec& main, CStr255_AC& name, FSSpec& spec) {
    const std::string base = name.ToString();
    for (int number = 1; number < 10000; ++number) {
        const std::string suffix = " " + std::to_string(number);
        // The suffix takes its room from the base: a 31-character name keeps 29 characters before
        // " 1" and 28 before " 10".
        std::string candidate = base.substr(0, kNameCapacity - suffix.size()) + suffix;
        const CStr255_AC text{std::string_view(candidate)};
        const OSErr err = FSMakeFSSpec(main.vRefNum, main.parID, text, &spec);
        // fnfErr means the candidate is free and still has to be made, noErr that a folder of that
        // name exists and can be taken. The caller chooses its next step by this code.
        if (err == fnfErr || (err == noErr && IsFolderSpec(spec))) {
            name = text;
            return err;
        }
        if (err != noErr)
            return err;
    }
    return dupFNErr;
}

// The typed-name loop of naming mode 3: 0 with the accepted name, -99 when cancelled, 1 for 'rsme'.
SInt16 AskForName(const FSSpec& main, CStr255_AC& name, std::string& inLetters) {
    for (;;) {
        // name carries the last answer into the next round, so the question starts again from what
        // was typed, in its Mac Roman form.
        const OSType answer = AskFolderName(name, inLetters);
        if (answer == kCancel)
            return -99;
        if (answer == kResumeSittingFolder)
            return 1;
        if (name.IsEmpty()) {
            DisplayNormalMessage("Please enter a folder name\xC9");
            continue;
        }
        if (!inLetters.empty()) {
            const std::optional<fs::path> folder = FolderInLetters(main, inLetters);
            // Only an existing folder raises the question here. A file of that name is accepted
            // without asking, since MakeFolderInLetters will add a number.
            if (!folder || !files::IsFolderPath(*folder) || Alert(kExistingSittingFolderAlert, nullptr) == 1)
                return 0;
            continue;
        }
        FSSpec spec{};
        const OSErr err = FSMakeFSSpec(main.vRefNum, main.parID, name, &spec);
        if (err == fnfErr)
            return 0;
        if (err == noErr) {
            // Item 1 accepts the existing name; any other item asks for a name again.
            if (Alert(kExistingSittingFolderAlert, nullptr) == 1)
                return 0;
            continue;
        }
        DisplayNormalMessage("Bad error");
        return -99;
    }
}

} // namespace

OSType AskPreviewBaseName(CStr255_AC& name) {
    return gDialogs.askBaseName ? gDialogs.askBaseName(name) : PoseBaseNameWindow(name);
}

SittingFolderDialogs SetSittingFolderDialogs(SittingFolderDialogs dialogs) {
    // The former set is returned, so a caller can put it back.
    std::swap(gDialogs, dialogs);
    return dialogs;
}

CStr255_AC GetDateString(const DateTimeRec& when) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
    return CStr255_AC(text);
}

CStr255_AC GetTimeString(const DateTimeRec& when) {
    // Hour 15 becomes 3 and hour 12 stays 12.
    const int hour = when.hour > 12 ? when.hour - 12 : when.hour;
    char text[32];
    // Semicolons stand between the parts because a colon is the path separator in classic Mac OS
    // names. 15:04:05 gives "3;04;05 PM".
    std::snprintf(text, sizeof text, "%d;%02d;%02d %s", hour, when.minute, when.second, when.hour < 12 ? "AM" : "PM");
    return CStr255_AC(text);
}

CStr255_AC BuildDateTimeString(const DateTimeRec& when) {
    gSittingDate = GetDateString(when);
    gSittingTime = GetTimeString(when);
    // Mode 1 puts the date first, as in "03-07-2024-3;04;05 PM" followed by the mark; the other
    // modes that get here put the time first.
    const bool dateFirst = getMyStartSittingPrefs()->sittingFolderMode == 1;
    CStr255_AC name = dateFirst ? gSittingDate : gSittingTime;
    name += "-";
    name += dateFirst ? gSittingTime : gSittingDate;
    name += kFolderMark;
    return name;
}

CStr255_AC BuildDateTimeString() {
    DateTimeRec now{};
    GetTime(&now);
    return BuildDateTimeString(now);
}

const CStr255_AC& GetSittingDateText() {
    return gSittingDate;
}

const CStr255_AC& GetSittingTimeText() {
    return gSittingTime;
}

// Returns 0 when a folder is ready, -99 when the operator cancelled or no folder could be chosen,
// and otherwise the file error. It reads the mode from the live preferences record, which
// DoFinalStep relies on.
SInt16 CreateCustomFolder() {
    const tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    const FSSpec main = MainImagesFolder();
    CStr255_AC name;
    std::string inLetters;
    switch (prefs.sittingFolderMode) {
    case 4:
        return ChooseExistingFolder(kChooseSittingFolderPrompt) ? 0 : -99;
    case 5: {
        FSSpec folder{};
        if (const OSErr err = TemporaryFolder(folder); err != noErr)
            return err;
        gSittingFSSpec = folder;
        HandToInputHandler(gSittingFSSpec);
        return 0;
    }
    case 3: {
        name = Capped(getMyNewCustomFolderName().ToString());
        // An empty stored name is asked for even when prompting is turned off, because a folder
        // cannot be made without one.
        if (prefs.dontPromptForNames == 0 || name.IsEmpty()) {
            const SInt16 asked = AskForName(main, name, inLetters);
            if (asked == -99)
                return -99;
            if (asked == 1)
                return ChooseExistingFolder(kChooseFolderOrFilesPrompt) ? 0 : -99;
        }
        break;
    }
    default:
        name = BuildDateTimeString();
        break;
    }
    // These names take their own route, since the Mac Roman form used further down has already
    // lost letters.
    if (!inLetters.empty()) {
        FSSpec spec{};
        SInt32 ownID = 0;
        bool made = false;
        const OSErr err = MakeFolderInLetters(main, inLetters, spec, ownID, made);
        if (err == noErr) {
            gSittingFSSpec = spec;
            // The spec holds the parent's ID; replacing it with the folder's own ID turns it into
            // a folder reference.
            gSittingFSSpec.parID = ownID;
            // Only a newly made folder gets the comment; one that was already there keeps its own.
            if (made)
                SetFolderInfoString(main.vRefNum, main.parID, spec.name, CStr255_AC(kSittingFolderComment));
        } else {
            displayFileResultCode(err);
            DisplayNormalMessage(kFolderErrorStrings, kFolderNotMadeMessage);
        }
        HandToInputHandler(gSittingFSSpec);
        return err;
    }
    // Every name is one item inside the main images folder: the file layer refuses names that would lead out of it.
    FSSpec spec{};
    OSErr err = FSMakeFSSpec(main.vRefNum, main.parID, name, &spec);
    // This has to run before the fnfErr test: for a file of that name it swaps in a numbered name
    // and may turn noErr into fnfErr, which leads to the creation below.
    if (err == noErr && !IsFolderSpec(spec))
        err = FreeFolderName(main, name, spec);
    if (err == fnfErr) {
        SInt32 newID = 0;
        err = FSpDirCreate(&spec, smSystemScript, &newID);
        if (err == noErr) {
            gSittingFSSpec = spec;
            gSittingFSSpec.parID = newID;
            SetFolderInfoString(main.vRefNum, main.parID, spec.name, CStr255_AC(kSittingFolderComment));
        } else {
            displayFileResultCode(err);
            DisplayNormalMessage(kFolderErrorStrings, err == dupFNErr ? kNameClashMessage : kFolderNotMadeMessage);
        }
    } else if (err == noErr) {
        gSittingFSSpec = spec;
        // An existing folder is taken as it is, with its contents, and just its own ID is looked
        // up.
        gSittingFSSpec.parID = GetFolderDirID(spec);
    } else {
        displayFileResultCode(err);
    }
    // A missing main images folder gets this message in addition to the result code already shown.
    if (err == dirNFErr)
        DisplayNormalMessage(kFolderErrorStrings, kMainFolderMissingMessage);
    HandToInputHandler(gSittingFSSpec);
    return err;
}

void CreateAllInFolders(FSSpec& folder) {
    const tCopyImagesPref& copy = getMyStartSittingPrefs()->copyImages;
    // The copy keeps each sub-folder directly inside the sitting folder; folder itself is
    // overwritten in the loop, and using it would nest them.
    const FSSpec sitting = folder;
    // Counting down leaves the lowest switched-on index in folder. With 0 and 2 on, 2 is made
    // first and 0 last, so 0 goes to the input handler. If none is made, the sitting folder itself
    // is handed over.
    for (int index = 4; index >= 0; --index) {
        if (copy.subFolderOn[index] == 0)
            continue;
        FSSpec sub{};
        if (createNewFolder(copy.subFolderName[index], sitting.vRefNum, sitting.parID, &sub) == noErr &&
            sub.parID != 0 && sub.parID != -1)
            folder = sub;
    }
    HandToInputHandler(folder);
}

SInt16 DoFinalStep() {
    FSSpec temporary{};
    if (const OSErr err = TemporaryFolder(temporary); err != noErr)
        return err;
    tStartSittingPrefStruct& prefs = *getMyStartSittingPrefs();
    const SInt16 mode = prefs.sittingFolderMode;
    // CreateCustomFolder takes its mode from this record, so mode 3 is set just for the call. It
    // is put back before the result is checked, so a cancel or an error does not leave the
    // preference changed.
    prefs.sittingFolderMode = 3;
    const SInt16 result = CreateCustomFolder();
    prefs.sittingFolderMode = mode;
    // On a cancel or an error nothing is copied, and the pictures remain in the temporary folder.
    if (result != 0)
        return result;
    // The pictures the barcode helper matched, copied from the temporary folder under the students' names.
    TCopyFilesCommand copy(FSSpec{temporary.vRefNum, temporary.parID, {}},
                           FSSpec{gSittingFSSpec.vRefNum, gSittingFSSpec.parID, {}});
    copy.DoIt();
    return result;
}

void GetStartSittingFolderCreationStrings(CStr255_AC& date, CStr255_AC& time, CStr255_AC& folderName, SInt16 style) {
    DateTimeRec now{};
    GetTime(&now);
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr && handler->IsStartSitting()) {
        // A sitting whose folder name was typed or chosen may have no stored date or time, so the
        // current one fills in.
        date = gSittingDate.IsEmpty() ? GetDateString(now) : gSittingDate;
        time = gSittingTime.IsEmpty() ? GetTimeString(now) : gSittingTime;
        folderName = CStr255_AC(ConstStr255Param(gSittingFSSpec.name));
    } else {
        date = GetDateString(now);
        time = GetTimeString(now);
        folderName = CStr255_AC();
        if (handler != nullptr) {
            Str63 volume;
            handler->GetFolderInfo(folderName, volume);
        }
    }
    // Style 1 or 2 replaces just the date, even one stored for the running sitting; the time and
    // folder name stay as found above.
    if (style == 1 || style == 2)
        date = getCurrentDateString(style);
}
