// The frame's keying settings kept in the picture's file and in the chroma-key template's companion file: the record
// the picture's settings make, its loading by window mode and its storing, the companion file's records, and the
// station's defaults for a picture without a record.
#include "station/composition/TDropPreviewImageKeying.h"

#include "foundation/Messages.h"
#include "prefs/PreferenceKeys.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/input/ImageListChanges.h"
#include "station/preview/TOneUpPreviewImage.h"
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr OSType kOval = FOUR_CHAR_CODE("oval");
constexpr OSType kRect = FOUR_CHAR_CODE("rect");
constexpr OSType kLargePreview = FOUR_CHAR_CODE("mdpv");
constexpr OSType kAllTools = FOUR_CHAR_CODE("natw");

// The Core Image colour sliders in the colour record's order.
double* const kColourSliders[10] = {&mySaturation, &myBrightness, &myContrast, &myRedness,  &myGreenness,
                                    &myBlueness,   &mySharpness,  &myGamma,    &myExposure, &myHue};

// Passes the two known shape codes through and turns anything else into an oval, the 0 of a zeroed
// record included, so that the masks taken from a record carry one of two shapes.
OSType OvalUnlessKnown(OSType shape) {
    return shape == kOval || shape == kRect ? shape : kOval;
}

// False when the all-tools window is not open or no hook has been set. The hook is tested before
// it is called because its table entry may be empty.
bool AllToolsInSetupMode() {
    TWindow* allTools = FindWindowWithIdentifier(kAllTools);
    return allTools != nullptr && GetDropPreviewKeyingCalls().allToolsInSetupMode &&
           GetDropPreviewKeyingCalls().allToolsInSetupMode(allTools);
}

// The shift as stored: turned back by the frame's quarter turn, so that it means the same in the picture's own
// orientation whichever frame shows it.
Point StoredShift(Point shift, SInt16 start) {
    // Point lists v before h. With a start of 90 a shift of v 10, h 4 is stored as v -4, h 10, and
    // LoadedShift turns it back to v 10, h 4. A start of 0 or 180 leaves the shift alone.
    if (start == 270 || start == -90)
        return Point{shift.h, SInt16(-shift.v)};
    if (start == 90)
        return Point{SInt16(-shift.h), shift.v};
    return shift;
}

// The exact inverse of StoredShift: a change to a sign or an angle in one needs the matching
// change in the other, or a picture drifts each time it is saved and loaded.
Point LoadedShift(Point stored, SInt16 start) {
    if (start == 270 || start == -90)
        return Point{SInt16(-stored.h), stored.v};
    if (start == 90)
        return Point{stored.h, SInt16(-stored.v)};
    return stored;
}

// The stored record's two junk masks are the frame's second and third; an unknown shape is drawn as an oval.
void TakeStoredJunkMasks(const tCKImageProperties& stored, std::array<tJunkMaskStructure, 4>& masks) {
    // Entries 0 and 3 of the frame's array have no place in the record and keep what they hold.
    masks[1] = tJunkMaskStructure{stored.garbageMask1, OvalUnlessKnown(stored.garbageMask1Shape)};
    masks[2] = tJunkMaskStructure{stored.garbageMask2, OvalUnlessKnown(stored.garbageMask2Shape)};
}

// Without preferences all six values are zero. The positions must match the order in which
// SetSettingsAsDefault writes ckValues: red, green, blue, dark, light, gamma.
myImageColorAdjustInfo OneUpColourValues(const tNewOneUpPrefStruct* oneUp) {
    if (oneUp == nullptr)
        return myImageColorAdjustInfo{};
    const SInt16* v = oneUp->ckValues;
    return myImageColorAdjustInfo{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Copies the global sliders by position, narrowing each double to Float32.
// LoadCKColorAdjustPropertiesFromTemplateFile reads them back through the same table, so
// reordering kColourSliders would change the meaning of files already written.
void FillColourRecord(myCocoaImageColorAdjustInfo* colour) {
    std::memset(colour, 0, sizeof *colour);
    for (int i = 0; i < 10; ++i)
        colour->values[i] = Float32(*kColourSliders[i]);
}
} // namespace

// Derives the companion's name from the preview window's template by adding ".ck" to the Pascal
// string. The output is filled before the length is checked, so a caller must not use it after a
// false result.
bool CurrentCKCompanionFile(FSSpec& companion) {
    const TPreviewImageWindow* preview = dropimage::PreviewWindow();
    if (preview == nullptr)
        return false;
    companion = preview->GetTemplateSpec();
    const size_t length = companion.name[0];
    // An unnamed template has no companion. The other limit keeps the three added characters
    // inside the name field: in a 64-byte field a name of 60 characters still fits, one of 61 is
    // refused.
    if (length == 0 || length + 3 > sizeof companion.name - 1)
        return false;
    // For a name of 5 characters the suffix lands in bytes 6 to 8 and the length byte becomes 8. A
    // Pascal string needs no terminator.
    std::memcpy(companion.name + 1 + length, ".ck", 3);
    companion.name[0] = UInt8(length + 3);
    return true;
}

// Works only in chroma-key template mode and needs both outputs. A false result does not mean that
// both are untouched, since one of the two reads may have succeeded.
bool loadFromTemplateFile(tCKImageProperties* record, myCocoaImageColorAdjustInfo* colour) {
    const TPreviewImageWindow* preview = dropimage::PreviewWindow();
    FSSpec companion{};
    if (record == nullptr || colour == nullptr || preview == nullptr ||
        preview->GetMode() != kPreviewModeChromaKeyTemplate || !CurrentCKCompanionFile(companion))
        return false;
    // Both reads are made before their results are combined, so a missing keying record does not
    // keep the colours from being read.
    const bool keying = loadCKPropertiesFromTemplateFile(companion, record);
    const bool colours = loadColorAdjustFromFile(companion, colour);
    return keying && colours;
}

// Overwrites just the fields that have a default; the template name, rotation and free angle, for
// example, stay as the caller left them. If a preference record is missing, its fields stay too.
void loadFromDefault(tCKImageProperties* record) {
    if (record == nullptr)
        return;
    if (const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs()) {
        record->head.shift = Point{oneUp->ckOffsetV, oneUp->ckOffsetH};
        record->head.zoom = oneUp->ckZoom;
        record->head.colorAdjust = OneUpColourValues(oneUp);
    }
    if (const tPreviewPrefStruct* prefs = getMyPreviewPrefs()) {
        record->head.cropKind = prefs->cropMarkKind;
        record->head.hScale = Float32(prefs->customCropWidth);
        record->head.vScale = Float32(prefs->customCropHeight);
        // The record's mode field carries the crop anchor, the same field that FillCKProperties
        // fills from fZoomAnchor.
        record->head.mode = prefs->cropAnchor;
    }
    record->garbageMask1Shape = kOval;
    record->garbageMask2Shape = kOval;
    // The default key also sets the matte values and the exclusion mask it was stored with.
    getDefaultChromaKeySettings(&record->coefficients);
    // These globals must be read after the default key has been fetched; read earlier, they would
    // put the previous key's softening and mask beside the new parameters.
    record->defocus = gDefocusValue;
    record->inward = gInwardFlag;
    record->shrink = gShrinkValue;
    record->exclusionMask = tJunkMaskStructure{gExclusionMaskRect.rect, gExclusionMaskRect.flag};
}

// Stored settings

OSType TDropPreviewImage::KeyingWindow(SInt16* mode) const {
    *mode = 0;
    TWindow* window = GetWindow();
    if (window == nullptr)
        return 0;
    // The large preview is recognised by its identifier before the class is looked at, and it
    // reports mode 0. Callers therefore have to check the returned window as well as the mode.
    if (window->GetIdentifier() == kLargePreview)
        return kLargePreview;
    if (auto* preview = dynamic_cast<TPreviewImageWindow*>(window)) {
        *mode = preview->GetMode();
        return TPreviewImageWindow::kIdentifier;
    }
    return 0;
}

// Builds the record from the frame's present state. The picture's own file gets the shift turned
// back to the picture's orientation; the companion file gets it as the frame holds it, hence
// turnShift.
void TDropPreviewImage::FillCKProperties(tCKImageProperties* record, bool turnShift) {
    // Fields that are not set below must have fixed contents, because SaveCKPropertiesWithCKFile
    // compares whole records byte by byte.
    std::memset(record, 0, sizeof *record);
    record->head.shift = turnShift ? StoredShift(fShift, fRotationStart) : fShift;
    record->head.zoom = fZoomLevel;
    if (const TImageFileObject* file = ImageFile())
        record->head.rotation = file->GetRotation();
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // Without preferences the crop kind is 1 and both scales are 1.
    record->head.cropKind = prefs != nullptr ? prefs->cropMarkKind : SInt16(1);
    record->head.hScale = prefs != nullptr ? Float32(prefs->customCropWidth) : 1.0f;
    record->head.vScale = prefs != nullptr ? Float32(prefs->customCropHeight) : 1.0f;
    record->head.mode = fZoomAnchor;
    record->head.colorAdjust = fColorAdjust;
    if (fViewOffscreen != nullptr) {
        const Rect prepared = myGetPortRect(fViewOffscreen);
        // Height goes into v and width into h, so a prepared picture 600 wide and 400 high gives v
        // 400, h 600. Without a prepared picture the size stays 0, 0.
        record->head.pictureSize =
            Point{SInt16(prepared.bottom - prepared.top), SInt16(prepared.right - prepared.left)};
    }
    record->coefficients = fKeyer->GetParameters();
    if (const TPreviewImageWindow* preview = dropimage::PreviewWindow()) {
        const FSSpec& chromaKeyTemplate = preview->GetTemplateSpec();
        // The name is cut to 63 characters, and the length byte is written from the cut value so
        // that it agrees with the characters copied.
        const UInt8 length = std::min<UInt8>(chromaKeyTemplate.name[0], 63);
        record->templateName[0] = length;
        std::memcpy(record->templateName + 1, chromaKeyTemplate.name + 1, length);
    }
    record->garbageMask1 = fJunkMasks[1].rect;
    record->garbageMask1Shape = fJunkMasks[1].shape;
    record->defocus = fDefocus;
    record->inward = fInward;
    record->shrink = fShrink;
    record->garbageMask2 = fJunkMasks[2].rect;
    record->garbageMask2Shape = fJunkMasks[2].shape;
    record->freeRotation1 = fAngle;
    // The direction doubles as the sign that an angle was stored: TakeStoredKeying ignores
    // freeRotation1 when this is 0.
    record->freeRotation2 = fAngleDirection;
    record->exclusionMask = fExclusionMask;
}

// Writes only from the large preview or from a preview window in one of the two template modes,
// and only for a frame with a file. Other callers may call it freely; it then does nothing.
void TDropPreviewImage::SaveCKPropertiesToFile() {
    SInt16 mode = 0;
    const OSType window = KeyingWindow(&mode);
    const bool preview = window == TPreviewImageWindow::kIdentifier &&
                         (mode == kPreviewModeTemplateOneUp || mode == kPreviewModeChromaKeyTemplate);
    if ((window != kLargePreview && !preview) || !fHasFile)
        return;
    // LoadCKPropertiesFromFile stops in the same state, so while the template's defaults are being
    // set up the picture's record is neither read nor replaced.
    if (mode == kPreviewModeChromaKeyTemplate && AllToolsInSetupMode())
        return;
    auto record = std::make_unique<tCKImageProperties>();
    FillCKProperties(record.get(), true);
    saveCKPropertiesToFile(fFileSpec, record.get());
}

// SaveCKPropertiesToFile would accept the large preview, so the exclusion has to be made here:
// changes there stay in the frame until something saves them directly.
void TDropPreviewImage::StoreChangedSettings() {
    SInt16 mode = 0;
    if (KeyingWindow(&mode) != kLargePreview)
        SaveCKPropertiesToFile();
}

// Null asks for the station's defaults. These cover the junk masks, key, softening and exclusion
// mask, but not shift, zoom or angle, which the caller must have set beforehand. fRotationStart
// must be right before a record is taken, as the shift is turned by it.
void TDropPreviewImage::TakeStoredKeying(const tCKImageProperties* stored) {
    if (stored != nullptr) {
        fShift = LoadedShift(stored->head.shift, fRotationStart);
        fZoomLevel = stored->head.zoom;
        fKeyer->SetParameters(stored->coefficients);
        TakeStoredJunkMasks(*stored, fJunkMasks);
        fDefocus = stored->defocus;
        fInward = stored->inward;
        fShrink = stored->shrink;
        fColorAdjust = stored->head.colorAdjust;
        // A direction of 0 means that the record has no free angle, and the frame keeps the one it
        // already has.
        if (stored->freeRotation2 != 0)
            SetDoOtherAngle(fAngleOn, stored->freeRotation1, stored->freeRotation2, false);
        fExclusionMask = stored->exclusionMask;
    } else {
        fJunkMasks[1] = tJunkMaskStructure{Rect{0, 0, 0, 0}, kOval};
        fJunkMasks[2] = tJunkMaskStructure{Rect{0, 0, 0, 0}, kOval};
        // The station's default key brings its matte values and exclusion mask with it.
        auto block = std::make_unique<fixcoef>();
        // If there is no default key the keyer keeps its parameters. The call comes before the
        // globals below are read because it also sets them.
        if (getDefaultChromaKeySettings(block.get()))
            fKeyer->SetParameters(*block);
        fKeyer->SetReshaped(1);
        fDefocus = gDefocusValue;
        fInward = gInwardFlag;
        fShrink = gShrinkValue;
        // An unknown flag falls back to a rectangle here, whereas an unknown junk mask shape falls
        // back to an oval.
        const OSType shape = gExclusionMaskRect.flag == kOval || gExclusionMaskRect.flag == kRect
                                 ? OSType(gExclusionMaskRect.flag)
                                 : kRect;
        fExclusionMask = tJunkMaskStructure{gExclusionMaskRect.rect, shape};
    }
    // Done for both branches, so that the keyer and the frame's own fields never disagree after a
    // load.
    fKeyer->SetDefocusValues(fDefocus, fInward, fShrink);
}

// Takes as much of the picture's record as the window mode calls for. The large preview and the
// one-up mode take everything, drag and drop takes the junk masks and key, and chroma-key template
// mode takes everything but the zoom anchor.
void TDropPreviewImage::LoadCKPropertiesFromFile() {
    SInt16 mode = 0;
    const OSType window = KeyingWindow(&mode);
    const bool largePreview = window == kLargePreview;
    const bool inPreview = window == TPreviewImageWindow::kIdentifier;
    auto stored = std::make_unique<tCKImageProperties>();
    if ((largePreview || (inPreview && mode == kPreviewModeTemplateOneUp)) && fHasFile) {
        const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
        // The preferences go in first so that a picture without a record still gets a shift and
        // zoom; a record that loads then replaces them. The offsets are used unturned, just as
        // SetSettingsAsDefault saves them.
        if (oneUp != nullptr) {
            fShift = Point{oneUp->ckOffsetV, oneUp->ckOffsetH};
            fZoomLevel = oneUp->ckZoom;
            fColorAdjust = OneUpColourValues(oneUp);
        }
        // The frame's first angle is the starting point, and it gives way only to a record with a
        // free angle of its own.
        if (fFirstAngleSet) {
            fAngle = fFirstAngle;
            fAngleDirection = fFirstAngleDirection;
        }
        if (loadCKPropertiesFromFile(fFileSpec, stored.get())) {
            fZoomAnchor = stored->head.mode;
            TakeStoredKeying(stored.get());
        } else {
            TakeStoredKeying(nullptr);
        }
    } else if (inPreview && mode == kPreviewModeDragAndDrop && fHasFile) {
        fJunkMasks[1] = tJunkMaskStructure{Rect{0, 0, 0, 0}, kOval};
        // Shift, zoom and softening are left alone in this mode, even when the record holds them.
        if (loadCKPropertiesFromFile(fFileSpec, stored.get())) {
            TakeStoredJunkMasks(*stored, fJunkMasks);
            fKeyer->SetParameters(stored->coefficients);
        }
    } else if (inPreview && mode == kPreviewModeChromaKeyTemplate) {
        // While the all-tools window sets up the template's defaults the picture keeps what it shows.
        if (AllToolsInSetupMode())
            return;
        // A frame without a file is treated like a picture without a record, and both get the
        // station's defaults.
        const bool loaded = fHasFile && loadCKPropertiesFromFile(fFileSpec, stored.get());
        TakeStoredKeying(loaded ? stored.get() : nullptr);
        // The window is handed this frame only after the keying has been taken, so the frame
        // already holds its loaded key by then.
        if (TWindow* allTools = FindWindowWithIdentifier(kAllTools);
            allTools != nullptr && GetDropPreviewKeyingCalls().setOwnerView)
            GetDropPreviewKeyingCalls().setOwnerView(allTools, this);
    }
    // A page picture's colour lives in the Core Image sliders; the six stored values are not applied.
    fColorAdjust = myImageColorAdjustInfo{};
    // Reached from each path except the return in setup mode, including window modes that loaded
    // nothing.
    UpdateDropImage();
}

// Writes the frame's keying and the colour sliders to the template's companion file. With compare
// set, the operator is asked before a differing record is replaced.
void TDropPreviewImage::SaveCKPropertiesWithCKFile(bool compare) {
    SInt16 mode = 0;
    if (KeyingWindow(&mode) != TPreviewImageWindow::kIdentifier || mode != kPreviewModeChromaKeyTemplate || !fHasFile)
        return;
    FSSpec companion{};
    if (!CurrentCKCompanionFile(companion))
        return;
    auto record = std::make_unique<tCKImageProperties>();
    // The shift goes in unturned, as the frame shows it.
    FillCKProperties(record.get(), false);
    auto colour = std::make_unique<myCocoaImageColorAdjustInfo>();
    FillColourRecord(colour.get());
    if (compare) {
        auto held = std::make_unique<tCKImageProperties>();
        std::memset(held.get(), 0, sizeof *held);
        // If no record can be read there is nothing to lose, and the save goes ahead without a
        // question.
        if (loadCKPropertiesFromTemplateFile(companion, held.get())) {
            if (std::memcmp(held.get(), record.get(), sizeof *held) == 0)
                return;
            // Cancelling leaves the companion file as it was; any other answer goes on to the
            // save.
            if (MacAppAlert(kCKTemplateRecordDiffersAlertID) == kCKTemplateRecordDiffersCancelItem)
                return;
        }
    }
    saveCKPropertiesToTemplateFile(companion, record.get());
    saveColorAdjustToFile(companion, colour.get());
}

// Copies the companion's keying record into the picture's own file. The frame does not change by
// this; it shows the copied settings only once they are loaded from the picture's file.
void TDropPreviewImage::LoadCKPropertiesFromTemplateFile() {
    SInt16 mode = 0;
    if (KeyingWindow(&mode) != TPreviewImageWindow::kIdentifier || mode != kPreviewModeChromaKeyTemplate || !fHasFile)
        return;
    FSSpec companion{};
    auto record = std::make_unique<tCKImageProperties>();
    std::memset(record.get(), 0, sizeof *record);
    // The record is written only when the companion was found and read, so a failed read cannot
    // replace the picture's settings with a zeroed record.
    if (CurrentCKCompanionFile(companion) && loadCKPropertiesFromTemplateFile(companion, record.get()))
        saveCKPropertiesToFile(fFileSpec, record.get());
}

// Needs no picture file, unlike its neighbours, because the values go to the global sliders and
// not into a picture's record.
void TDropPreviewImage::LoadCKColorAdjustPropertiesFromTemplateFile() {
    SInt16 mode = 0;
    if (KeyingWindow(&mode) != TPreviewImageWindow::kIdentifier || mode != kPreviewModeChromaKeyTemplate)
        return;
    FSSpec companion{};
    auto colour = std::make_unique<myCocoaImageColorAdjustInfo>();
    if (!CurrentCKCompanionFile(companion) || !loadColorAdjustFromFile(companion, colour.get()))
        return;
    for (int i = 0; i < 10; ++i)
        *kColourSliders[i] = double(colour->values[i]);
    // The sliders are plain globals, so a change to them has to be announced. It goes out through
    // the current input's file list and is skipped when there is none.
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList() != nullptr)
        handler->GetFileList()->Changed(kShownColorAdjustChanged, nullptr);
}

// Reads the settings back from the picture's file instead of using the frame's fields, so changes
// not yet saved are not passed on. Without a stored record nothing is applied.
void TDropPreviewImage::ApplyCKPropertiesToAllFiles() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (!fHasFile || handler == nullptr)
        return;
    auto record = std::make_unique<tCKImageProperties>();
    if (loadCKPropertiesFromFile(fFileSpec, record.get()))
        handler->ApplyCKSettingsToAllImages(record.get(), fFileSpec);
}

void TDropPreviewImage::SetSettingsAsDefault() {
    if (MacAppAlert(kSetAsDefaultAlertID) != kSetAsDefaultAgreeItem)
        return;
    if (tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs()) {
        // The shift is saved as the frame shows it, without the turn made for a picture's file;
        // the loading side uses it the same way.
        oneUp->ckOffsetV = fShift.v;
        oneUp->ckOffsetH = fShift.h;
        oneUp->ckZoom = fZoomLevel;
        const myImageColorAdjustInfo& c = fColorAdjust;
        // This order is the one OneUpColourValues expects when it reads the six values back.
        const SInt16 values[6] = {c.red, c.green, c.blue, c.dark, c.light, c.gamma};
        std::copy(std::begin(values), std::end(values), oneUp->ckValues);
        myWriteChromaKeyPrefs(true);
    }
    // Independent of the block above: it runs in this mode even if the preferences were not
    // available.
    if (getAppMode() == 6)
        SetNewColorDefaults(false);
}
