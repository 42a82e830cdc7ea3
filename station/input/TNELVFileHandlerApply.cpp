// Copying the settings of one picture (shift and zoom, crop, colour, the Core Image colour record, the keying)
// into the per-image records of all or the marked pictures of the list. Each record of each chosen picture is
// read once and written once.
#include "platform/macapp/TFile.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/PerImageRecords.h"

#include <cstring>
#include <memory>

namespace {

// The four methods that pose a window go on only with this dismisser. The default answer given by
// Ask when no window can be posed carries another one, so they then write nothing.
constexpr OSType kOK = FOUR_CHAR_CODE("ok  ");
constexpr OSType kAnyOrientation = FOUR_CHAR_CODE("anyo");

// The keying part of a chroma-key record: the bytes after the image-properties head up to the template name, and
// the defocus, inward and shrink values.
constexpr size_t kKeyingStart = sizeof(tImageProperties);
// These are byte counts and offsets into the stored record, not counts of fields. The bytes from
// the template name up to offset 10916 belong to neither block, so a picture that receives the
// keying keeps its own template name.
constexpr size_t kKeyingLength = 10696;
constexpr size_t kKeyingTailStart = 10916;
constexpr size_t kKeyingTailLength = 8;
// The copying works on raw bytes, so a field added or resized ahead of either place would shift
// what is copied without any type error. These checks stop the build instead; the lengths have to
// be changed along with the structure.
static_assert(kKeyingStart + kKeyingLength == offsetof(tCKImageProperties, templateName));
static_assert(kKeyingTailStart == offsetof(tCKImageProperties, defocus));

// Asks the choice window; 'canc' when none can be asked.
tChoiceAnswer Ask(SInt16 view, OSType preset, const CStr255_AC& title = CStr255_AC()) {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (!calls.poseWindow)
        return tChoiceAnswer{};
    tChoiceAnswer question;
    question.selection = preset;
    return calls.poseWindow(view, question, title);
}

} // namespace

// Asking and copying are separate, so the copying can also be run with an answer obtained
// elsewhere. A null source is caught in the second step, after the window has been answered.
void TNELVFileHandler::ApplyCKSettingsToAllImages(const tCKImageProperties* source, const FSSpec& sourceFile) {
    const tChoiceAnswer choice = Ask(kApplyCKWindow, PresetSelection());
    if (choice.dismisser == kOK)
        ApplyCKSettingsToChosenImages(source, sourceFile, choice);
}

// The three boxes are independent: box1 copies shift and zoom, box2 the colour values, box3 the
// keying. With none of them set a chosen picture's record is still written back, so a picture that
// had none gains a factory record.
void TNELVFileHandler::ApplyCKSettingsToChosenImages(const tCKImageProperties* source, const FSSpec& sourceFile,
                                                     const tChoiceAnswer& choice) {
    if (source == nullptr)
        return;
    myCocoaImageColorAdjustInfo sourceColor{};
    // The source's colour record is read only when box2 asks for it. If it can't be loaded, the
    // colour values inside the main record are still copied and the targets' separate colour
    // records stay as they are.
    const bool hasSourceColor = choice.box2 && loadColorAdjustFromFile(sourceFile, &sourceColor);
    // One buffer of more than 10,900 bytes serves the whole loop. Each pass must fill it
    // completely before changing parts of it, or values of the previous picture would be saved
    // into the next.
    auto record = std::make_unique<tCKImageProperties>();
    auto* bytes = reinterpret_cast<UInt8*>(record.get());
    const auto* sourceBytes = reinterpret_cast<const UInt8*>(source);
    InputProgress progress(long(fFileList->GetSize()), kSavingSettingsProgressView,
                           CStr255_AC("Saving Zoom/Shift/Color Settings to All Images\xC9"));
    // The list counts from 1, so its last index is the size itself.
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (!IsChosen(image, choice.selection))
            continue;
        // A picture without a record of its own starts from the factory record, so that what is stored is fully
        // defined whichever parts are copied.
        if (!loadCKPropertiesFromFile(image->GetFile(), record.get()))
            FactoryCKImageProperties(record.get());
        if (choice.box1) {
            record->head.shift = source->head.shift;
            record->head.zoom = source->head.zoom;
        }
        if (choice.box2) {
            record->head.colorAdjust = source->head.colorAdjust;
            if (hasSourceColor)
                saveColorAdjustToFile(image->GetFile(), &sourceColor);
            fFileList->Changed(kSettingsApplied, image);
        }
        // Two copies are needed because the template name lies between the blocks. Source and
        // target are separate records, so the ranges can't overlap as long as the caller's source
        // is not this buffer, which it can't be.
        if (choice.box3) {
            std::memcpy(bytes + kKeyingStart, sourceBytes + kKeyingStart, kKeyingLength);
            std::memcpy(bytes + kKeyingTailStart, sourceBytes + kKeyingTailStart, kKeyingTailLength);
        }
        saveCKPropertiesToFile(image->GetFile(), record.get());
        progress.Advance();
    }
}

void TNELVFileHandler::ApplyZoomShiftColorSettingsToAllImages(TImageFileObject* source) {
    if (source == nullptr)
        return;
    const SInt16 orientation = source->GetOrientation();
    // The title only tells the user of the limit. The pictures are held to one orientation by the
    // cluster test in the copying method.
    const CStr255_AC title = orientation == 2 ? CStr255_AC("Portrait Only") : CStr255_AC();
    const tChoiceAnswer choice = Ask(kApplyZoomShiftWindow, PresetSelection(), title);
    if (choice.dismisser == kOK)
        ApplyZoomShiftColorSettingsToChosenImages(source, choice);
}

// The source's whole properties record replaces that of each chosen picture, rotation and crop
// included. ApplyShiftZoomSettingsToChosenImages is the one to use where the rotation and colour
// of the targets must survive.
void TNELVFileHandler::ApplyZoomShiftColorSettingsToChosenImages(TImageFileObject* source,
                                                                 const tChoiceAnswer& choice) {
    if (source == nullptr)
        return;
    const SInt16 orientation = source->GetOrientation();
    tImageProperties properties{};
    // Both records are read once, ahead of the loop, and either may be absent. A missing one is
    // not written, so the targets keep their own values for that part.
    const bool hasProperties = loadPropertiesFromFile(source->GetFile(), &properties);
    myCocoaImageColorAdjustInfo color{};
    const bool hasColor = loadColorAdjustFromFile(source->GetFile(), &color);
    InputProgress progress(long(fFileList->GetSize()), kSavingSettingsProgressView,
                           CStr255_AC("Saving Zoom/Shift/Color Settings to All Images\xC9"));
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (!IsChosen(image, choice.selection))
            continue;
        // With any answer but 'anyo' a picture must share the source's orientation. For a source
        // of orientation 2, a picture of orientation 1 is passed over before anything is written
        // to it.
        if (choice.cluster != kAnyOrientation && image->GetOrientation() != orientation)
            continue;
        if (hasProperties)
            savePropertiesToFile(image->GetFile(), &properties);
        if (hasColor)
            saveColorAdjustToFile(image->GetFile(), &color);
        fFileList->Changed(kImageSettingsChanged, image);
        progress.Advance();
    }
}

// The unnamed flag has no effect: which pictures are changed follows from the selection made in
// the window.
void TNELVFileHandler::ApplyNewColorAdjustSettingsToAllImages(TImageFileObject* source, bool) {
    const tChoiceAnswer choice = Ask(kApplyNewColorWindow, PresetSelection());
    if (choice.dismisser == kOK)
        ApplyNewColorAdjustSettingsToChosenImages(source, choice);
}

void TNELVFileHandler::ApplyNewColorAdjustSettingsToChosenImages(TImageFileObject* source,
                                                                 const tChoiceAnswer& choice) {
    myCocoaImageColorAdjustInfo color{};
    // Without a source record there is nothing to spread, so the method leaves before the progress
    // display is set up.
    if (source == nullptr || !loadColorAdjustFromFile(source->GetFile(), &color))
        return;
    InputProgress progress(long(fFileList->GetSize()), kSavingSettingsProgressView,
                           CStr255_AC("Saving New Color Adjust Settings to All Images\xC9"));
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (!IsChosen(image, choice.selection))
            continue;
        const myCocoaImageColorAdjustInfo copy = color;
        saveColorAdjustToFile(image->GetFile(), &copy);
        fFileList->Changed(kSettingsApplied, image);
        progress.Advance();
    }
}

// No window is posed here; the flag alone decides between the marked pictures and the whole list.
// A picture can be announced as changed twice, once for each of the two records written.
void TNELVFileHandler::ApplyColorAdjustSettingsToAllImages(TImageFileObject* source, bool onlyMarked) {
    if (source == nullptr)
        return;
    tImageProperties sourceProperties{};
    const bool hasProperties = loadPropertiesFromFile(source->GetFile(), &sourceProperties);
    myCocoaImageColorAdjustInfo color{};
    const bool hasColor = loadColorAdjustFromFile(source->GetFile(), &color);
    InputProgress progress(long(fFileList->GetSize()), kSavingSettingsProgressView,
                           CStr255_AC("Saving Zoom/Shift Settings to All Images\xC9"));
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (onlyMarked && !image->IsImageMarked())
            continue;
        tImageProperties properties{};
        // The target's own record is loaded first so that its shift, zoom, crop and rotation go
        // back unchanged around the new colour values. A picture without a record is given none,
        // but can still receive the separate colour record below.
        if (hasProperties && loadPropertiesFromFile(image->GetFile(), &properties)) {
            properties.colorAdjust = sourceProperties.colorAdjust;
            savePropertiesToFile(image->GetFile(), &properties);
            fFileList->Changed(kSettingsApplied, image);
        }
        if (hasColor) {
            const myCocoaImageColorAdjustInfo copy = color;
            saveColorAdjustToFile(image->GetFile(), &copy);
            fFileList->Changed(kColorSettingsApplied, image);
        }
        progress.Advance();
    }
}

void TNELVFileHandler::ApplyShiftZoomSettingsToAllImages(TImageFileObject* source) {
    if (source == nullptr)
        return;
    const SInt16 orientation = source->GetOrientation();
    const CStr255_AC title = orientation == 2 ? CStr255_AC("Portrait Only") : CStr255_AC();
    const tChoiceAnswer choice = Ask(kApplyZoomShiftWindow, PresetSelection(), title);
    if (choice.dismisser == kOK)
        ApplyShiftZoomSettingsToChosenImages(source, choice);
}

void TNELVFileHandler::ApplyShiftZoomSettingsToChosenImages(TImageFileObject* source, const tChoiceAnswer& choice) {
    if (source == nullptr)
        return;
    tImageProperties sourceProperties{};
    // This is tested before the loop, because going on with the empty record would reset the crop
    // of the chosen pictures.
    if (!loadPropertiesFromFile(source->GetFile(), &sourceProperties))
        return;
    const SInt16 orientation = source->GetOrientation();
    InputProgress progress(long(fFileList->GetSize()), kSavingSettingsProgressView,
                           CStr255_AC("Saving Zoom/Shift Settings to All Images\xC9"));
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (!IsChosen(image, choice.selection))
            continue;
        if (choice.cluster != kAnyOrientation && image->GetOrientation() != orientation)
            continue;
        // Advancing before the load counts the pictures that turn out to have no record. Those are
        // left without one, unlike in ApplyCKSettingsToChosenImages, where a factory record is
        // made for them.
        progress.Advance();
        tImageProperties properties{};
        if (!loadPropertiesFromFile(image->GetFile(), &properties))
            continue;
        // The rotation and the colour values stay the picture's own.
        properties.shift = sourceProperties.shift;
        properties.zoom = sourceProperties.zoom;
        // The crop kind, both scales and the mode travel with shift and zoom, since
        // MakeCroppedCopy works out the visible part of a picture from these values together.
        properties.cropKind = sourceProperties.cropKind;
        properties.hScale = sourceProperties.hScale;
        properties.vScale = sourceProperties.vScale;
        properties.mode = sourceProperties.mode;
        savePropertiesToFile(image->GetFile(), &properties);
    }
}
