/*
 * Edits the print-server record through three switches and a folder button, which reach the record
 * at different times. The switches live in their views until the destructor stores them, and
 * fSnapshot, taken at opening, serves them in Revert and IsChanged. A chosen folder is written to
 * the record inside DoEvent, is announced through the installed call and is then shown by
 * ShowFolder, which reads the record and not the views.
 */
#include "prefspanels/TPrintServerPrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/ReaderSlots.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PanelHelpers.h"
#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TMasterDirectoryWindow.h"

#include <cstring>

MA_DEFINE_CLASS(TPrintServerPrefs)

using namespace panelviews;

namespace {

constexpr IDType kBackgroundPrinting = ID("enbp");
constexpr IDType kAutoLaunch = ID("autl");
constexpr IDType kCreateMissing = ID("crsf");
constexpr IDType kAutoStart = ID("ausq");
constexpr IDType kDeleteFinished = ID("dljf");
constexpr IDType kChooseSpool = ID("chps");
constexpr IDType kFolderText = ID("psfl");
constexpr IDType kVolumeText = ID("psvl");

std::function<void()> gSpoolFolderChosen;
// The constant exists for the side effect of its initializer, which registers the slot during
// static initialization. The lambda looks at gSpoolFolderChosen each time it is asked, so a call
// installed later is still reported as present.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("SpoolFolderChosenCall", [] { return bool(gSpoolFolderChosen); });
    return true;
}();

} // namespace

// Replaces whatever was installed before; an empty function makes the registered check report
// false again.
void SetSpoolFolderChosenCall(std::function<void()> call) {
    gSpoolFolderChosen = std::move(call);
}

TPrintServerPrefs::~TPrintServerPrefs() {
    tPrintServerPrefs* r = getMyPrintServerPrefs();
    r->backgroundPrinting = CheckValue(this, kBackgroundPrinting, r->backgroundPrinting);
    r->autoLaunchProcessor = CheckValue(this, kAutoLaunch, r->autoLaunchProcessor);
    r->createMissingSpoolFolder = CheckValue(this, kCreateMissing, r->createMissingSpoolFolder);
}

void TPrintServerPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyPrintServerPrefs();
    SetSettings(getMyPrintServerPrefs());
    ShowFolder();
}

void TPrintServerPrefs::SetSettings(const tPrintServerPrefs* record) {
    SetCheck(this, kBackgroundPrinting, record->backgroundPrinting);
    SetCheck(this, kAutoLaunch, record->autoLaunchProcessor);
    SetCheck(this, kCreateMissing, record->createMissingSpoolFolder);
}

// The stored volume name, and the folder's own name while it exists ("<Root>" for a volume's root); a folder that
// exists is also brought up to date in the stored reference.
void TPrintServerPrefs::ShowFolder() {
    tPrintServerPrefs& r = *getMyPrintServerPrefs();
    Str255 volume;
    // The stored name is loaded first so that a folder that can't be found still shows its volume.
    // The copy takes the whole field, length byte included, so the field must not be larger than a
    // Str255.
    std::memcpy(volume, r.spoolFolderSpec.volumeName, sizeof r.spoolFolderSpec.volumeName);
    // These labels stand only when the folder doesn't exist: a spoolDirID of -9999 means none was
    // chosen, while a number such as 1200 that leads nowhere gives the "can not find" text.
    CStr255_AC label(r.spoolDirID != -9999 ? "[Can not find directory]" : "No directory selected");
    if (IsExistingDirectory(r.spoolVRefNum, r.spoolDirID)) {
        Str255 name;
        getFolderName(r.spoolVRefNum, r.spoolDirID, name, volume);
        label = CStr255_AC(ConstStr255Param(name));
        FSSpec spec;
        if (GetFolderFSSpec(r.spoolVRefNum, r.spoolDirID, &spec) == noErr)
            r.spoolFolderSpec.spec = spec;
    }
    const CStr255_AC volumeLabel{ConstStr255Param(volume)};
    // A volume's root directory bears the name of the volume, so equal strings are shown as the
    // root.
    SetText(this, kFolderText, label == volumeLabel ? CStr255_AC("<Root>") : label);
    SetText(this, kVolumeText, volumeLabel);
}

void TPrintServerPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mButtonHit && id == kChooseSpool) {
        tPrintServerPrefs& r = *getMyPrintServerPrefs();
        // The dialog gets copies, and the record takes them over only when a folder was chosen, so
        // a cancelled dialog leaves both numbers as they were.
        SInt16 volume = r.spoolVRefNum;
        SInt32 directory = r.spoolDirID;
        const bool chosen = ChooseFolderWithShell(volume, directory, true, kSpoolFolderPrompt);
        if (chosen) {
            r.spoolVRefNum = volume;
            r.spoolDirID = directory;
            Str255 name;
            Str255 volumeName;
            getFolderName(volume, directory, name, volumeName);
            CopyToField(CStr255_AC(ConstStr255Param(volumeName)), r.spoolFolderSpec.volumeName,
                        sizeof r.spoolFolderSpec.volumeName);
            // The call takes no arguments, so the new folder numbers and the volume name have to
            // be in the record before it runs.
            CallIfInstalled("SpoolFolderChosenCall", gSpoolFolderChosen);
        }
        // This has to come before HoldFolderAlias: ShowFolder refreshes spoolFolderSpec.spec from
        // the new numbers, and the alias is held for that spec. In the other order it would be
        // held for the spec of the earlier folder.
        ShowFolder();
        if (chosen)
            HoldFolderAlias(r.spoolFolderSpec.spec, kPrintServerFolderAliasID);
    }
    TPreferencesView::DoEvent(eventNumber, source, event);
}

bool TPrintServerPrefs::IsChanged() {
    return CheckValue(this, kBackgroundPrinting, fSnapshot.backgroundPrinting) != fSnapshot.backgroundPrinting ||
           CheckValue(this, kAutoLaunch, fSnapshot.autoLaunchProcessor) != fSnapshot.autoLaunchProcessor ||
           CheckValue(this, kCreateMissing, fSnapshot.createMissingSpoolFolder) != fSnapshot.createMissingSpoolFolder;
}

void TPrintServerPrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TPrintServerPrefs::SetFactorySettings() {
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    SetSettings(getMyPrintServerPrefs());
}

void TPrintServerPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // A layout may lack some of these views, hence the test of each lookup. 'ausq' and 'dljf' are
    // only enabled or dimmed here; the panel neither fills them nor stores them.
    for (IDType id : {kBackgroundPrinting, kAutoStart, kAutoLaunch, kCreateMissing, kChooseSpool, kDeleteFinished})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}
