// What the input handlers read of the settings and ask of the parts of the station above them: the settings'
// flags that steer adding, rotating, printing follow-up and sitting start-up, and the application shell's and the
// camera side's calls. The parts above are built after this folder, so they install their answers at start-up;
// until one does, a reader answers what the station did before that part existed.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <string>

struct tCKImageProperties;

// The fields of the input, one-up, printing, start-sitting and preview records that the input handlers read. The
// station installs a reader that copies every field from the preference store's records on every read
// (SetInputHandlerSettingsReader); without one (tests) the fields hold what was set here.
struct tInputHandlerSettings {
    // Input record
    SInt16 rotationCode = 3;       // default rotation: 1 is 270 degrees, 2 is 90, 3 none, 4 is 180
    bool markNewImages = false;    // 'auma'
    bool rotateByMetadata = false; // 'meta'
    bool sourceIsHotFolder = true; // source kind 'came' (a hot folder), else 'file' (files and cards)
    bool cardInput = false;        // memory-card input
    float takeDelaySeconds = 0;    // 'dlay': the wait before new files are taken
    bool deleteOldAtStart = false; // 'strt'
    bool deleteAtEnd = false;      // 'rtrn'
    bool trimHotFolder = false;    // 'drng'
    bool deleteAfterCopy = false;  // 'diim'
    // One-up record
    bool ckReadOnly = false; // 'rdon'
    // Printing record
    bool savePrintedIntoSitting = false; // 'ausa'
    // Start-sitting record
    bool deleteEmptySittingFolder = false; // 'dfol'
    bool copyIntoSittingFolder = false;    // 'copy'
    bool onlyNewPictures = false;          // 'cpnw': the sitting folder's pictures are not listed at start
    SInt16 sittingMode = 0;                // 5: the barcode unit's
    bool scanWholeFolder = false;          // 'sesu'
    bool schoolPhotography = false;        // school-photography mode
    bool makeSubFolders = false;           // 'crsf'
    bool askPhotographerID = false;        // 'ask1'
    bool askCardID = false;                // 'ask2'
    bool useStoredBaseName = false;        // 'dnpr'
    // The base-name record's number option: 2 from the photographer and card IDs; 1 after the pictures of the
    // sitting folder.
    SInt16 numberingMode = 0;
    SInt16 backupEntries[5] = {0, 0, 0, 0, 0}; // enabled when 5500 + its number
    bool backupEnto = false;                   // 'ento'
    // Preview record
    // 'usth', and the preview settings' thumbnail size is not the large one (3): thumbnails of other formats come
    // from the file's own thumbnail or preview picture.
    bool useFileThumbnails = false;
    bool keepImagesAtEnd = false; // 'wabd' (the check box shows it inverted): never offer the erase at the end
    // The defaults a new image-properties record is built from: the one-up offset and zoom, the crop-mark kind,
    // the two custom crop ratio values and the crop anchor.
    Point defaultShift{0, 0};
    SInt16 defaultZoom = 0;
    SInt16 defaultCropKind = 1;
    double defaultHScale = 1;
    double defaultVScale = 1;
    SInt16 defaultMode = 1;
};

tInputHandlerSettings& InputHandlerSettings();

// Refreshes the fields it knows before each read of InputHandlerSettings; answers the reader replaced. An empty
// reader leaves the fields as they were set.
using InputHandlerSettingsReader = std::function<void(tInputHandlerSettings&)>;
InputHandlerSettingsReader SetInputHandlerSettingsReader(InputHandlerSettingsReader reader);
// The reader of the preference store: every field above from its record (input, one-up 'rdon', printing 'ausa',
// start-sitting with its copy-images and base-name sub-records and backup choices, preview).
void ReadInputHandlerSettingsFromPrefs(tInputHandlerSettings& settings);

// A modal window's answer and the clusters it was left with.
struct tChoiceAnswer {
    OSType dismisser = FOUR_CHAR_CODE("canc");
    OSType selection = FOUR_CHAR_CODE("alli"); // 'sele': 'alli', 'mari' or 'curi'
    bool box1 = false, box2 = false, box3 = false;
    OSType cluster = 0; // 'rota'
    SInt32 number1 = 0; // 'num1', 'stno'
    SInt32 number2 = 0; // 'num2'
    SInt32 number3 = 0; // 'num3'
    CStr255_AC text;    // 'bsnm', the rename window's 'curn' and 'name'
    // The text in UTF-8 where a window shows it in its own letters (the erase window's path); empty: `text`.
    std::string unicodeText;
    FSSpec file{}; // the picture the group-photo confirmation shows ('pict')
    // Where the window is placed (all zeros: where its view description puts it), and where it was left.
    Rect frame{0, 0, 0, 0};
};

// What the input handlers ask of the parts above them. An empty call answers as the station did before that part
// existed: no sitting folder is made (so no sitting starts), no idle frequency is set, there is no camera side,
// no backup runs, every window answers 'canc' (nothing is changed) and the preview window's mode is 0.
struct InputHandlerCalls {
    // The application shell: creates the sitting folder (CreateCustomFolder) and its sub-folders.
    HookSlot<bool()> createCustomFolder;
    HookSlot<void(const FSSpec& sittingFolder)> createAllInFolders;
    // The application's idle frequency for the input handler's calls.
    HookSlot<void(SInt32 ticks)> setIdleFrequency;
    // The camera side: whether one exists, its base name, its extension and its start value.
    HookSlot<bool()> hasCameraSide;
    HookSlot<CStr255_AC()> cameraBaseName;
    HookSlot<CStr255_AC()> cameraExtension;
    HookSlot<void(SInt32)> setCameraStartValue;
    // A backup entry (1 to 5) run at once over the current image list.
    HookSlot<void(SInt16 entry, bool flag)> runBackup;
    // A sitting folder handed to the backup program (myJumpToBackupAppWithFile): 0 when it took it. Empty: not
    // handed over (-1).
    HookSlot<OSErr(const FSSpec& folder)> backupFolder;
    // The "Write To CD Script" of the scripts folder, run after the last folder was handed over.
    HookSlot<void()> runWriteToCDScript;
    // A modal window by its view id, with the presets of its clusters and fields ('sele', 'num1' or 'stno' in
    // number1, 'bsnm' or the ID window's prompt in text) and a title ('defo' of window 1810, 'txt2' of window
    // 1281; empty to leave it); the answer it was left with.
    HookSlot<tChoiceAnswer(SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title)> poseWindow;
    // The preview window's mode (getAppMode): 3 takes the image's own scaling factor.
    HookSlot<SInt16()> previewMode;
    // The print counts (addToPrintCount): quantity, count kind (8 is the pictures taken), and two more values.
    HookSlot<void(SInt32 quantity, SInt16 kind, SInt32, SInt32)> addToPrintCount;
    // The shell releases the memory card (DeletePCCardAndUnmount).
    HookSlot<void()> releaseCard;
    // The barcode unit's sitting: whether its helper program runs, opening a folder with it (LaunchTheDocument2),
    // clearing its done flag and the abort request, whether the abort was requested, and the sitting start's last
    // step (DoFinalStep, 0 when it succeeded). Empty: no helper runs or can be opened, nothing was aborted, and the
    // last step fails.
    HookSlot<bool()> barcodeHelperRunning;
    HookSlot<OSErr(const FSSpec& folder)> openWithBarcodeHelper;
    HookSlot<void(bool done, bool abort)> clearBarcodeFlags;
    HookSlot<bool()> barcodeAborted;
    HookSlot<SInt16()> doFinalStep;
    // The keying record of a picture that has none yet: the preview window's chroma-key template gives it (and its
    // colour record, written into the picture here), else the station's defaults. Empty: the factory record.
    HookSlot<void(const FSSpec& picture, tCKImageProperties& record)> newPictureKeyingRecord;
    // The camera side's reader of the professional raw files (Kodak ".dcr"): the picture at resolution 0 (full
    // size), 1 (half) or 2 (a quarter), the full size given to the current input handler. Empty: no picture.
    HookSlot<GWorldPtr(const FSSpec& file, UInt16 resolution)> professionalRawImage;
    // The camera side's colour balance of a professional raw file: the four-character answer of its window ('done'
    // when the file's settings were changed, 'canc', or 'unkn' for a file it does not balance). Empty: 'unkn'.
    HookSlot<OSType(const FSSpec& file)> professionalRawColorBalance;
    // The external monitors show a kept hot-folder picture under its file name; the caller keeps the picture.
    // Empty: not shown.
    HookSlot<void(const CStr255_AC& name, GWorldPtr picture)> showOnExternalMonitors;
};

// Installs the calls; answers the ones replaced. An empty call answers as below.
InputHandlerCalls SetInputHandlerCalls(InputHandlerCalls calls);
const InputHandlerCalls& GetInputHandlerCalls();

// The application's input-polling flag: the idle routine calls the handler only while it is set.
bool InputPollingFlag();
void SetInputPollingFlag(bool on);
