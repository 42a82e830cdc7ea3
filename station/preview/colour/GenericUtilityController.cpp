/*
 * Builds the colour panel from its window description and keeps three things in step: the slider
 * positions, the text fields beside them and the process-wide colour values that the filter chain
 * reads. A slider's action goes through its handler into sliderMoved, which stores the value, asks
 * for a redraw and tells the station. The reset and load buttons run the other way, changing the
 * values first and then pushing them into the sliders with setupAll. The functions that open the
 * panel must fill the shared picture, transform and restore values before it is shown, because
 * drawing and Cancel take them from there.
 */
#include "station/preview/colour/GenericUtilityController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/imaging/CIFilterAttributes.h"
#include "station/input/CImageFile.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// A slider waits less for the station than Cancel: the operator is still moving it.
constexpr UInt32 kSliderTimeoutTicks = 2;
// The text field of a slider is tagged the slider's tag plus this.
constexpr long kFieldTagOffset = 50;

// The constructor pairs this list by index with its handlers array: entry 3, mHueSlider, gets
// handleSliderHue. A name added or moved here needs the same change there, otherwise a slider
// would write another one's colour value.
const char* const kSliderOutlets[] = {"mSaturationSlider", "mBrightnessSlider", "mContrastSlider", "mHueSlider",
                                      "mRedSlider",        "mGreenSlider",      "mBlueSlider",     "mSharpnessSlider",
                                      "mGammaSlider",      "mExposureSlider"};

// The list goes to the base constructor, so the load itself rejects a description that lacks one
// of these names or has it with another class. That is why the constructor can wrap its controls
// without checking them.
std::vector<cocoa::NSConnection> PanelConnections() {
    std::vector<cocoa::NSConnection> list = DialogController::DismisserConnections();
    for (cocoa::NSConnection outlet :
         {cocoa::Outlet<cocoa::NSTabView>("ibTabView"), cocoa::Outlet<cocoa::NSProgressIndicator>("ibStatusIndicator"),
          cocoa::Outlet<cocoa::NSCustomView>("mImageView")})
        list.push_back(outlet);
    for (const char* outlet : kSliderOutlets)
        list.push_back(cocoa::Outlet<cocoa::NSSlider>(outlet));
    for (const char* button : {"defaultButton", "loadDefaultsButton", "setAsDefaultButton"})
        list.push_back(cocoa::ActionSender(button));
    return list;
}

void ShowPanelAlert(const std::string& title, const std::string& message) {
    cocoa::NSRunAlertPanel(title, message, "OK", "", "");
}

// The value as the field shows it.
std::string SliderFieldText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// Making the panel

std::shared_ptr<DialogController> GenericUtilityController::controller() {
    // Headless (tests, the demonstration) there is nothing to show the panel on.
    if (!cocoa::WindowsAvailable()) {
        cocoa::NSLog("The colour panel needs a display");
        return nullptr;
    }
    // The alerts name the description with the ending .nib, while the file looked for is the one
    // DescriptionPath gives.
    const std::string nibFile = std::string(kColorPanelNib) + ".nib";
    // Looking for the file before loading it separates the two failures: a missing description
    // falls back to the plain dialog, one that is there but does not load gives no controller at
    // all.
    if (!cocoa::NSFileManager::defaultManager().fileExistsAtPath(
            cocoa::NSWindowController::DescriptionPath(kColorPanelNib).string())) {
        ShowPanelAlert("Unable to Find The Required Nib File:", nibFile);
        return DialogController::controller();
    }
    try {
        // The controller holds itself through a shared_ptr while its dialog is up, so it has to be
        // created inside one and not on the stack or with a bare new.
        return std::make_shared<GenericUtilityController>(kColorPanelNib);
    } catch (const std::exception& error) {
        // The cause goes to the log only; the operator's alert names just the file.
        cocoa::NSLog(error.what());
        ShowPanelAlert("Problem With Loading the Nib File:", nibFile);
        return nullptr;
    }
}

GenericUtilityController::GenericUtilityController(const std::string& nibName)
    : DialogController(nibName, PanelConnections()) {
    ibTabView = control<cocoa::NSTabView>("ibTabView");
    ibStatusIndicator = control<cocoa::NSProgressIndicator>("ibStatusIndicator");
    ibStatusIndicator->stopAnimation();
    mImageView = std::make_unique<ImageView>(windowController().findObject("mImageView"));
    using Handler = void (GenericUtilityController::*)(cocoa::NSSlider&);
    // Same order as kSliderOutlets, since the loop below joins the two by index.
    const Handler handlers[] = {
        &GenericUtilityController::handleSlider1,        &GenericUtilityController::handleSliderBrightness,
        &GenericUtilityController::handleSliderContrast, &GenericUtilityController::handleSliderHue,
        &GenericUtilityController::handleSliderRed,      &GenericUtilityController::handleSliderGreen,
        &GenericUtilityController::handleSliderBlue,     &GenericUtilityController::handleSliderSharpness,
        &GenericUtilityController::handleSliderGamma,    &GenericUtilityController::handleSliderExposure};
    for (std::size_t i = 0; i < std::size(kSliderOutlets); ++i) {
        fSliders.push_back({kSliderOutlets[i], control<cocoa::NSSlider>(kSliderOutlets[i])});
        // The handler is captured by value because the array is gone once the constructor returns.
        // Capturing `this` ties the action to the controller, which also owns the slider.
        fSliders.back().slider->setAction(
            [this, handler = handlers[i]](cocoa::NSSlider& sender) { (this->*handler)(sender); });
    }
    cocoa::NSWindowController& wc = windowController();
    connectDismissers();
    wc.connectAction("defaultButton", [this] { handleDefaultButton(); });
    wc.connectAction("loadDefaultsButton", [this] { handleLoadDefaultsButton(); });
    wc.connectAction("setAsDefaultButton", [this] { handleSetAsDefaultButton(); });
}

GenericUtilityController::~GenericUtilityController() = default;

cocoa::NSSlider& GenericUtilityController::slider(const std::string& outlet) {
    for (SliderOutlet& entry : fSliders)
        if (entry.name == outlet)
            return *entry.slider;
    throw std::invalid_argument("the colour panel has no slider " + outlet);
}

// Setting up

void GenericUtilityController::setupAll() {
    setupSaturation();
    setupBrightness();
    setupContrast();
    setupRGB();
    setupSharpness();
    setupGamma();
    setupExposure();
    setupHue();
}

// The range goes in before the value, so that the position is set against the new range and not
// the one left from before. The text field comes last because its text is read back from the
// slider.
void GenericUtilityController::setupSlider(const std::string& outlet, double minimum, double maximum, double value) {
    cocoa::NSSlider& control = slider(outlet);
    control.setMinValue(minimum);
    control.setMaxValue(maximum);
    control.setDoubleValue(value);
    updateSlidersTextField(control);
}

void GenericUtilityController::setupPublished(const std::string& outlet, const char* filter, const char* input,
                                              double value) {
    const std::optional<imaging::CISliderRange> range = imaging::CIFilterSliderRange(filter, input);
    // The names come from the calls in this class, so a missing range is a programming mistake and
    // is raised as a logic_error instead of leaving the slider with its old range.
    if (!range)
        throw std::logic_error(std::string("Core Image publishes no slider range for ") + filter + " " + input);
    setupSlider(outlet, range->sliderMin, range->sliderMax, value);
}

void GenericUtilityController::setupSaturation() {
    setupPublished("mSaturationSlider", "CIColorControls", "inputSaturation", mySaturation);
}

void GenericUtilityController::setupBrightness() {
    setupPublished("mBrightnessSlider", "CIColorControls", "inputBrightness", myBrightness);
}

void GenericUtilityController::setupContrast() {
    setupPublished("mContrastSlider", "CIColorControls", "inputContrast", myContrast);
}

void GenericUtilityController::setupRGB() {
    // The neutral value 1 sits in the middle of this range, leaving as much track for weakening a
    // colour as for strengthening it.
    setupSlider("mRedSlider", 0.0, 2.0, myRedness);
    setupSlider("mGreenSlider", 0.0, 2.0, myGreenness);
    setupSlider("mBlueSlider", 0.0, 2.0, myBlueness);
}

void GenericUtilityController::setupSharpness() {
    setupPublished("mSharpnessSlider", "CISharpenLuminance", "inputSharpness", mySharpness);
}

void GenericUtilityController::setupGamma() {
    setupPublished("mGammaSlider", "CIGammaAdjust", "inputPower", myGamma);
}

void GenericUtilityController::setupExposure() {
    setupSlider("mExposureSlider", -2.0, 2.0, myExposure);
}

void GenericUtilityController::setupHue() {
    // Hue is neutral at 0, the middle of the track.
    setupSlider("mHueSlider", -1.0, 1.0, myHue);
}

void GenericUtilityController::updateSlidersTextField(cocoa::NSSlider& control) {
    const cocoa::NSView superview = control.superview();
    if (!superview.exists())
        return;
    // A slider tagged 3, for example, belongs to the field tagged 53. The first view with that tag
    // wins, so the tags must be unique among the views of one superview.
    for (const cocoa::NSView& view : superview.subviews())
        if (view.tag() == control.tag() + kFieldTagOffset) {
            cocoa::NSTextField field(view.object());
            field.setStringValue(SliderFieldText(control.doubleValue()));
            return;
        }
}

// Sliders

void GenericUtilityController::tellStation() {
    // The result is dropped on purpose of the call's use here: without a running station the panel
    // still changes its values and picture. Two ticks are about a thirtieth of a second, the
    // longest a slider move waits for the answer.
    mySendAppleEventWithDataStringNoReply(kColorsChangedReceiver, kSelfEventClass, kSelfEventID, kColorsChangedCommand,
                                          kSliderTimeoutTicks);
}

void GenericUtilityController::sliderMoved(cocoa::NSSlider& control, double& value) {
    // The field is brought up to date before the comparison, so it follows the slider even when
    // the move ends in the early return.
    updateSlidersTextField(control);
    const float moved = control.floatValue();
    // Both sides are compared in single precision. A value of 1.234 set as a double differs from
    // the slider's float reading of it, and a comparison in doubles would report a change nobody
    // made. NaN on either side counts as a change.
    if (moved == float(value) && !std::isnan(moved) && !std::isnan(value))
        return;
    // The value has to be stored before the redraw and the notice, since both the picture and the
    // station work from it.
    value = moved;
    mImageView->setNeedsDisplay();
    tellStation();
}

// The action of the saturation slider. The handlers that follow differ from it just in the value
// they pass by reference for sliderMoved to overwrite.
void GenericUtilityController::handleSlider1(cocoa::NSSlider& sender) {
    sliderMoved(sender, mySaturation);
}

void GenericUtilityController::handleSliderBrightness(cocoa::NSSlider& sender) {
    sliderMoved(sender, myBrightness);
}

void GenericUtilityController::handleSliderContrast(cocoa::NSSlider& sender) {
    sliderMoved(sender, myContrast);
}

void GenericUtilityController::handleSliderHue(cocoa::NSSlider& sender) {
    sliderMoved(sender, myHue);
}

void GenericUtilityController::handleSliderRed(cocoa::NSSlider& sender) {
    sliderMoved(sender, myRedness);
}

void GenericUtilityController::handleSliderGreen(cocoa::NSSlider& sender) {
    sliderMoved(sender, myGreenness);
}

void GenericUtilityController::handleSliderBlue(cocoa::NSSlider& sender) {
    sliderMoved(sender, myBlueness);
}

void GenericUtilityController::handleSliderSharpness(cocoa::NSSlider& sender) {
    sliderMoved(sender, mySharpness);
}

void GenericUtilityController::handleSliderGamma(cocoa::NSSlider& sender) {
    sliderMoved(sender, myGamma);
}

void GenericUtilityController::handleSliderExposure(cocoa::NSSlider& sender) {
    sliderMoved(sender, myExposure);
}

// Buttons

void GenericUtilityController::handleDefaultButton() {
    // The values change first because setupAll reads them. Unlike a slider move there is no
    // comparison, so each press tells the station even when the values were neutral already.
    ResetColorValuesToNeutral();
    setupAll();
    mImageView->setNeedsDisplay();
    tellStation();
}

void GenericUtilityController::handleLoadDefaultsButton() {
    SetDefaultFromPrefs();
    setupAll();
    mImageView->setNeedsDisplay();
    tellStation();
}

void GenericUtilityController::handleSetAsDefaultButton() {
    // The current values stay as they are, so there is nothing to redraw and nothing to tell the
    // station.
    SetNewColorDefaults(true);
}

bool OpenColorPanel(imaging::BitmapImageRef picture, CGAffineTransform orientation,
                    const myCocoaImageColorAdjustInfo* stored) {
    // The shared picture and transform are replaced even when no panel comes up afterwards.
    mImage = std::move(picture);
    myCTM = orientation;
    // Without stored settings the restore values are left alone, so the caller must have set them
    // if Cancel is to bring back something meaningful.
    if (stored != nullptr)
        for (int i = 0; i < 10; ++i)
            tmpColorSettings[i] = stored->values[i];
    std::shared_ptr<DialogController> panel = GenericUtilityController::controller();
    // The local pointer ends with this function; the panel lives on through its own hold until it
    // is dismissed. The plain dialog standing in for a missing description also counts as success.
    return panel != nullptr && panel->beginSheetModalForWindow(nullptr, nullptr, nullptr);
}

bool OpenColorPanelForFile(const FSSpec& file) {
    FSRef ref{};
    imaging::BitmapImageRef picture;
    CGAffineTransform orientation = CGAffineTransformIdentity;
    // When the file cannot be resolved the picture stays null and the transform the identity, and
    // the panel opens all the same on its grey ground.
    if (FSpMakeFSRef(&file, &ref) == noErr) {
        CImageFile image(&ref);
        GWorldPtr offscreen = image.TakeImage();
        picture = BitmapImageFromGWorld(offscreen);
        // The offscreen is this function's to dispose of. That is possible at once because the
        // bitmap made from it is a copy of the pixels.
        if (offscreen != nullptr)
            DisposeGWorld(offscreen);
        orientation = image.GetImageTransform();
    }
    myCocoaImageColorAdjustInfo stored{};
    const bool hasStored = loadColorAdjustFromFile(file, &stored);
    // The zero-filled record is passed on only when the file really had settings; otherwise ten
    // zeros would become the values Cancel restores.
    return OpenColorPanel(std::move(picture), orientation, hasStored ? &stored : nullptr);
}
