// The station's colour management over the platform's colour matching.
#include "foundation/ColorProfiles.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Starts with empty slots. InstallColorSyncReaders fills them and ResetColorSyncReaders empties
// them again, so the helpers below give a fallback value with each read.
ColorSyncReaders gReaders;
using R = ColorSyncReaders;
[[maybe_unused]] const bool kRegistered =
    RegisterHookTable("ColorSyncReaders", gReaders, HookMemberOf("colorSyncPrefs", &R::colorSyncPrefs),
                      HookMemberOf("printerType", &R::printerType), HookMemberOf("status", &R::status));

const UInt8* Prefs() {
    return ReadOr("ColorSyncReaders.colorSyncPrefs", gReaders.colorSyncPrefs, static_cast<const UInt8*>(nullptr));
}

// Reads one 16-bit setting from the record. Without a record the answer is 0, which the callers
// take as "switched off". The offset is not checked here, so a computed one must be checked
// against the record's size beforehand.
SInt16 PrefsWord(size_t offset) {
    const UInt8* prefs = Prefs();
    if (prefs == nullptr)
        return 0;
    SInt16 value;
    // Copied byte by byte because a field in the raw record need not be aligned for a 16-bit read.
    std::memcpy(&value, prefs + offset, sizeof value);
    return value;
}

// Gives a zeroed file specification when there is no record; matchInputAndOutput therefore makes
// sure of the record before it asks for one.
FSSpec PrefsSpec(size_t offset) {
    FSSpec spec{};
    if (const UInt8* prefs = Prefs())
        std::memcpy(&spec, prefs + offset, sizeof spec);
    return spec;
}

void ShowStatus() {
    // The leading byte is the Pascal length: 18 characters of text plus the ellipsis make 19, or
    // 0x13. The literal is split after it because the A that follows is a hexadecimal digit and
    // would be read as part of the escape.
    static const unsigned char kText[] = "\x13"
                                         "Applying ColorSync\xC9"; // \xC9 is the ellipsis in Mac OS Roman
    CallIfInstalled("ColorSyncReaders.status", gReaders.status, kText);
}

// The format must hold exactly one integer conversion, since the result is the only argument
// passed. Text beyond 255 characters is cut.
void ShowResult(const char* format, CMError result) {
    char text[256];
    std::snprintf(text, sizeof text, format, int(result));
    DisplayNormalMessage(text);
}

// Opens a profile whose bytes lie in memory. On success the caller holds a reference that it must
// close or hand on.
CMError OpenFromHandle(Handle profile, CMProfileRef* prof) {
    CMProfileLocation location{};
    location.locType = cmHandleBasedProfile;
    location.u.handleLoc.h = profile;
    return CMOpenProfile(prof, &location);
}

// The array parameter takes exactly four characters and the terminating zero, so a code of another
// length does not compile.
bool FieldIs(const char (&text)[5], OSType code) {
    return code == FOUR_CHAR_CODE(text);
}

} // namespace

void InstallColorSyncReaders(const ColorSyncReaders& readers) {
    InstallEachGiven(gReaders, readers, &ColorSyncReaders::colorSyncPrefs, &ColorSyncReaders::printerType,
                     &ColorSyncReaders::status);
}

void ResetColorSyncReaders() {
    gReaders = ColorSyncReaders();
}

Boolean CS2_available() {
    return CMGetColorSyncVersion() >= 0x200;
}

// A successful open gives the caller a reference to close with CMCloseProfile.
OSErr OpenProfileFSSpec(FSSpec spec, CMProfileRef* prof) {
    CMProfileLocation location{};
    location.locType = cmFileBasedProfile;
    location.u.fileLoc.spec = spec;
    return OSErr(CMOpenProfile(prof, &location));
}

// Past the first check the world is used up whether or not the match succeeds, so a caller must
// not use or dispose it afterwards.
CMError myCWMatchPixMap(CMWorldRef world, PixMapHandle pixMap) {
    if (!CS2_available() || world == nullptr || pixMap == nullptr || *pixMap == nullptr)
        return -1;
    CMError result = CWMatchPixMap(world, *pixMap, nullptr, nullptr);
    CWDisposeColorWorld(world);
    return result;
}

// Each step runs only while the result is still noErr, so the first failure is the one returned.
// The world made here is handed to myCWMatchPixMap, which disposes it.
CMError MyMatchBitmap(PixMapHandle pixMap, FSSpec source, FSSpec destination) {
    if (!CS2_available())
        return -1;
    CMProfileRef sourceProfile = nullptr;
    CMProfileRef destinationProfile = nullptr;
    CMError result = OpenProfileFSSpec(source, &sourceProfile);
    if (result == noErr)
        result = OpenProfileFSSpec(destination, &destinationProfile);
    CMWorldRef world = nullptr;
    if (result == noErr)
        result = NCWNewColorWorld(&world, sourceProfile, destinationProfile);
    // The world does not need the open profiles once it is built, so both are closed here before
    // matching. The null checks cover a chain that broke off early.
    if (sourceProfile != nullptr)
        CMCloseProfile(sourceProfile);
    if (destinationProfile != nullptr)
        CMCloseProfile(destinationProfile);
    if (result == noErr)
        result = myCWMatchPixMap(world, pixMap);
    return result;
}

// All the conditions are settled before the status line is shown and the pixels are locked, so a
// refusal leaves no trace and needs no clean-up.
Boolean matchInputAndOutput(GWorldPtr offscreen) {
    if (!CS2_available() || Prefs() == nullptr || offscreen == nullptr)
        return false;
    const SInt16 kind = ReadOr("ColorSyncReaders.printerType", gReaders.printerType, SInt16(0));
    // Negative kinds go first, as the offset functions convert to an unsigned size. The largest
    // kind accepted is 233, whose profile starts at 47282; for 234 it would start at 47484,
    // leaving 66 bytes, too few for a file specification. The flag lies 4 bytes before the
    // profile, so this check covers it too.
    if (kind < 0 || ColorSyncKindProfileOffset(kind) + sizeof(FSSpec) > kColorSyncPrefsSize)
        return false;
    // Both the master switch and the kind's own flag must be on. For kind 2 the flag is at 212 +
    // 404 = 616 and the profile at 620.
    if (PrefsWord(kColorSyncMasterSwitchOffset) == 0 || PrefsWord(ColorSyncKindFlagOffset(kind)) == 0)
        return false;
    ShowStatus();
    GWorldFlags saved = 0;
    PixMapHandle pixMap = GetPixMapAndLockIt(offscreen, &saved);
    CMError result =
        MyMatchBitmap(pixMap, PrefsSpec(kColorSyncInputProfileOffset), PrefsSpec(ColorSyncKindProfileOffset(kind)));
    // Reached after success and failure alike, so the lock state saved above is put back in both
    // cases.
    mySetPixelsState(pixMap, saved);
    return result == noErr;
}

// The proof flag is an extra condition: matchInputAndOutput still asks for the master switch and
// the flag of the current kind.
Boolean matchImageToMonitorProof(GWorldPtr offscreen) {
    if (PrefsWord(kColorSyncMonitorProofOffset) == 0)
        return false;
    return matchInputAndOutput(offscreen);
}

// Depends on the embedded-profile flag alone; neither the master switch nor the printer kind is
// looked at here.
Boolean applyProfile(GWorldPtr offscreen, Handle profile) {
    if (PrefsWord(kColorSyncEmbeddedFlagOffset) == 0 || !CS2_available() || offscreen == nullptr)
        return false;
    ShowStatus();
    GWorldFlags saved = 0;
    PixMapHandle pixMap = GetPixMapAndLockIt(offscreen, &saved);
    // The picture's own profile is the source; one that cannot be opened leaves sRGB as the source.
    CMProfileRef embedded = nullptr;
    if (profile == nullptr || OpenFromHandle(profile, &embedded) != noErr)
        embedded = nullptr;
    // The opened profile is handed over with this call and closed further down, so it must not be
    // closed here.
    CMError result = myMatchBitmap2(pixMap, embedded);
    mySetPixelsState(pixMap, saved);
    return result == noErr;
}

CMError myMatchBitmap2(PixMapHandle pixMap, CMProfileRef profile) {
    return myMatchBitmapTEST(pixMap, profile);
}

// Takes over the profile passed in and closes it on each way out, including the early return
// without ColorSync 2.
CMError myMatchBitmapTEST(PixMapHandle pixMap, CMProfileRef profile) {
    if (!CS2_available()) {
        if (profile != nullptr)
            CMCloseProfile(profile);
        return -1;
    }
    CMProfileRef source = profile;
    CMError sourceResult = noErr;
    // A failed sRGB lookup is only noted here, with a beep; the display profile is still fetched,
    // and the noted error is used when the world would be built.
    if (source == nullptr) {
        sourceResult = CMGetDefaultProfileBySpace(cmSRGBData, &source);
        if (sourceResult != noErr)
            SysBeep(1);
    }
    CMProfileRef display = nullptr;
    CMError result = CMGetDefaultProfileByUse(cmDisplayUse, &display);
    if (result != noErr)
        SysBeep(1);
    CMWorldRef world = nullptr;
    if (result == noErr) {
        // An earlier sRGB failure becomes the result and no world is made. If the display lookup
        // failed as well, this block is skipped and the display's error is the one returned.
        result = sourceResult != noErr ? sourceResult : NCWNewColorWorld(&world, source, display);
        CMCloseProfile(display);
    }
    // Closes whichever source was used, the caller's profile or the sRGB one opened above.
    if (source != nullptr)
        CMCloseProfile(source);
    // A world exists only if the steps before it worked; otherwise the result already holds the
    // error.
    if (world != nullptr)
        result = myCWMatchPixMap(world, pixMap);
    return result;
}

namespace {
// Builds a two-step chain. The set structure already has room for one profile entry, so the size
// of one more is added for the second; the vector frees the block on return, after the world has
// been made.
CMError ConcatTransform(CMWorldRef* world, CMProfileRef source, CMProfileRef destination) {
    std::vector<UInt8> storage(sizeof(NCMConcatProfileSet) + sizeof(NCMConcatProfileSpec));
    auto* set = reinterpret_cast<NCMConcatProfileSet*>(storage.data());
    set->cmm = FOUR_CHAR_CODE("appl");
    set->flags = cmBestMode;
    // The mask names which bits of the flags count, here only the quality bits, so the rest stay
    // as the profiles have them.
    set->flagsMask = cmQualityMask;
    set->profileCount = 2;
    // The order matters: the source leads from device colour to the connection space, and the
    // destination leads from there to device colour.
    set->profileSpecs[0] = {kPerceptual, kDeviceToPCS, source};
    set->profileSpecs[1] = {kPerceptual, kPCSToDevice, destination};
    return NCWConcatColorWorld(world, set, nullptr, nullptr);
}

// Shared end of both myCreateCWTransform forms. It receives the result of opening the source, so a
// failed open skips the work but still reaches the same clean-up and message. It also takes over
// closing the source; on success the caller owns the world.
CMError FinishTransform(CMWorldRef* world, CMError result, CMProfileRef source, const FSSpec& destination) {
    CMProfileRef destinationProfile = nullptr;
    if (result == noErr)
        result = OpenProfileFSSpec(destination, &destinationProfile);
    if (result == noErr)
        result = ConcatTransform(world, source, destinationProfile);
    if (source != nullptr)
        CMCloseProfile(source);
    if (destinationProfile != nullptr)
        CMCloseProfile(destinationProfile);
    if (result != noErr)
        ShowResult("Inside myCreateCWTransform Error: %i", result);
    return result;
}
} // namespace

CMError myCreateCWTransform(CMWorldRef* world, Handle source, FSSpec destination) {
    CMProfileRef sourceProfile = nullptr;
    CMError result = OpenFromHandle(source, &sourceProfile);
    return FinishTransform(world, result, sourceProfile, destination);
}

CMError myCreateCWTransform(CMWorldRef* world, FSSpec source, FSSpec destination) {
    CMProfileRef sourceProfile = nullptr;
    CMError result = OpenProfileFSSpec(source, &sourceProfile);
    return FinishTransform(world, result, sourceProfile, destination);
}

namespace {
// Converts in place: the last null argument names no separate output bitmap. A pixel is three
// 16-bit channels, 48 bits or 6 bytes, so a row 100 pixels wide takes 600 bytes, and the buffer
// must have no padding between rows.
CMError Match48(CMWorldRef& world, void* buffer, long width, long height, UInt32 space, const char* message) {
    if (world == nullptr)
        return -1;
    CMBitmap bitmap{static_cast<char*>(buffer), width, height, width * 6, 48, space, 0, 0};
    CMError result = CWMatchBitmap(world, &bitmap, nullptr, nullptr, nullptr);
    if (result != noErr)
        ShowResult(message, result);
    CWDisposeColorWorld(world);
    // Clears the caller's variable, so a second call with it returns -1 instead of using a
    // disposed world.
    world = nullptr;
    return result;
}
} // namespace

CMError myMatchRGB48Data(CMWorldRef& world, void* buffer, long width, long height) {
    return Match48(world, buffer, width, height, cmRGB48Space, "Inside myMatchRGB48Data Error: %i");
}

CMError myMatchLAB48Data(CMWorldRef& world, void* buffer, long width, long height) {
    return Match48(world, buffer, width, height, cmLAB48Space, "Inside myMatchLAB48Data Error: %i");
}

// The specification passed in serves first as the folder to search, by its volume and directory
// numbers, and is overwritten only when a file is found.
OSErr myFindProfileByName(FSSpec& spec, ConstStr255Param name) {
    FSSpec found{};
    OSErr err = FSMakeFSSpec(spec.vRefNum, spec.parID, name, &found);
    if (err != noErr) {
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        // The profiles folder is only looked up, not created; if it is missing, that error becomes
        // the result.
        err = FindFolder(kOnSystemDisk, kColorSyncProfilesFolderType, kDontCreateFolder, &vRefNum, &dirID);
        if (err == noErr)
            err = FSMakeFSSpec(vRefNum, dirID, name, &found);
    }
    if (err == noErr) {
        spec = found;
    } else {
        Str255 text;
        const char prefix[] = "Unable to Find the Profile:\r";
        size_t n = sizeof prefix - 1;
        std::memcpy(text + 1, prefix, n);
        // The prefix takes 28 bytes, which leaves 227 of a Pascal string's 255 for the name; a
        // longer name is cut. With a 20-byte name the length byte becomes 48.
        size_t add = std::min<size_t>(name[0], 255 - n);
        std::memcpy(text + 1 + n, name + 1, add);
        text[0] = UInt8(n + add);
        DisplayNormalMessage(ConstStr255Param(text));
    }
    return err;
}

// The search has to stay open while the chooser is shown, because the list fetches its profiles
// from it by number. Each way out after a successful search disposes it.
void MyProfileSearch(OSType profileClass, FSSpec& spec, SInt16, Str255 description) {
    // Every installed profile is listed whatever the class asked for: the search mask is empty. The prompt still
    // follows the class.
    CMSearchRecord record{FOUR_CHAR_CODE("appl"), profileClass, 0, 0, 0};
    CMProfileSearchRef search = nullptr;
    UInt32 count = 0;
    if (CMNewProfileSearch(&record, nullptr, &count, &search) != noErr)
        return;
    if (count == 0) {
        if (FieldIs("prtr", profileClass))
            DisplayNormalMessage(kProfileChooserStrings, 17);
        else if (FieldIs("scnr", profileClass))
            DisplayNormalMessage(kProfileChooserStrings, 18);
        else if (FieldIs("mntr", profileClass))
            DisplayNormalMessage(kProfileChooserStrings, 16);
        CMDisposeProfileSearch(search);
        return;
    }
    TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kProfileChooserViewID, nullptr) : nullptr;
    auto* list = window != nullptr ? dynamic_cast<TProfileListView*>(window->FindSubView(ID("list"))) : nullptr;
    // One test covers three failures: no view server, no window from the template, and no list of
    // the expected class in it.
    if (list == nullptr) {
        if (window != nullptr)
            window->Close();
        CMDisposeProfileSearch(search);
        return;
    }
    if (auto* prompt = dynamic_cast<TStaticText*>(window->FindSubView(ID("text")))) {
        const char* text = FieldIs("prtr", profileClass)   ? "Select An Ouput Profile"
                           : FieldIs("scnr", profileClass) ? "Select An Input Profile"
                           : FieldIs("mntr", profileClass) ? "Select A Display Profile"
                                                           : "Select A Profile";
        prompt->SetText(CStr255_AC(text), true);
    }
    list->InsColLast(1, 35);
    // Rows are counted in 16 bits, hence the limit: 40000 profiles would otherwise turn into
    // -25536 rows.
    list->InsRowLast(SInt16(std::min<UInt32>(count, 32767)), 16);
    list->SetSearch(search);

    const IDType dismisser = window->PoseModally();
    if (dismisser == ID("ok  ")) {
        const SInt16 row = list->LastSelectedCell().v;
        CMProfileRef prof = nullptr;
        // Row numbers serve directly as profile numbers, both counting from 1. A row below 1 means
        // no profile, and both outputs then stay as they were.
        if (row >= 1 && CMSearchGetIndProfile(search, UInt32(row), &prof) == noErr) {
            CMProfileLocation location{};
            // Only a profile kept in a file has a specification to hand back; for another kind the
            // old one stays, while the description is still taken.
            if (CMGetProfileLocation(prof, &location) == noErr && location.locType == cmFileBasedProfile)
                spec = location.u.fileLoc.spec;
            SInt16 script = 0;
            CMGetScriptProfileDescription(prof, description, &script);
            CMCloseProfile(prof);
        }
    } else if (dismisser == ID("none")) {
        // A zero length byte empties each string; the volume and directory numbers in the
        // specification are left alone.
        spec.name[0] = 0;
        description[0] = 0;
    }
    // The window goes before the search, since its list still refers to that search.
    window->Close();
    CMDisposeProfileSearch(search);
}

// The text is emptied first, so a cell whose profile or field cannot be read shows blank. The
// profile is opened anew for each cell and closed at the end, whichever column was asked for.
void TProfileListView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    CMProfileRef prof = nullptr;
    if (fSearch == nullptr || cell.v < 1 || CMSearchGetIndProfile(fSearch, UInt32(cell.v), &prof) != noErr)
        return;
    if (cell.h == 1) {
        CMProfileLocation location{};
        if (CMGetProfileLocation(prof, &location) == noErr && location.locType == cmFileBasedProfile)
            text = CStr255_AC(location.u.fileLoc.spec.name);
    } else if (cell.h == 2) {
        Str255 name;
        SInt16 script = 0;
        if (CMGetScriptProfileDescription(prof, name, &script) == noErr)
            text = CStr255_AC(ConstStr255Param(name));
    } else if (cell.h == 3) {
        CM2Header header{};
        if (CMGetProfileHeader(prof, &header) == noErr) {
            // Unpacks the class code from the highest byte down: 0x70727472 becomes "prtr", and
            // the fifth byte ends the string.
            char code[5] = {char(header.profileClass >> 24), char(header.profileClass >> 16),
                            char(header.profileClass >> 8), char(header.profileClass), 0};
            text = CStr255_AC(code);
        }
    }
    CMCloseProfile(prof);
}

// A click outside a selectable cell does nothing. Selection is not changed here but posted as a
// command; a null event counts as a single click without modifier keys.
void TProfileListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || !CanSelectCell(cell))
        return;
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    if (gApplication != nullptr)
        gApplication->PostCommand(new TRowSelectCommand(this, theMouse, shift, command));
    // A double click ends the chooser as Return does, through the window's default button.
    if (event != nullptr && event->GetClickCount() > 1)
        PostEvent(keyDown, chReturn);
}

MA_DEFINE_CLASS(TProfileListView)

void RegisterColorProfileClasses() {
    RegisterClass_TProfileListView();
}
