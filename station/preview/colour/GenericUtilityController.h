// The colour panel: one slider for each of the ten colour values of the colour chain, each with a text field
// showing its value (the field whose tag is the slider's plus 50, beside it), and the live picture filtered
// through the chain. Moving a slider changes the process-wide value at once and tells the station; the buttons put
// the values back to neutral, load the stored colour defaults or store the current values as the defaults, and
// Cancel restores the values the panel opened with.
#pragma once

#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSSlider.h"
#include "platform/appkit/windows/NSTabView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/files/Files.h"
#include "station/preview/colour/DialogController.h"
#include "station/preview/colour/ImageView.h"

#include <memory>
#include <string>
#include <vector>

constexpr const char* kColorPanelNib = "GenericUtilityDialog";

class GenericUtilityController : public DialogController {
public:
    // The panel from its description, its window loaded; when the description is missing, after the alert that
    // says so, the plain dialog controller; none, after an alert, when it cannot be loaded.
    static std::shared_ptr<DialogController> controller();

    explicit GenericUtilityController(const std::string& nibName);
    ~GenericUtilityController() override;

    // Every slider's range, position and text field from the current values.
    void setupAll() override;
    void setupSaturation();
    void setupBrightness();
    void setupContrast();
    void setupRGB();
    void setupSharpness();
    void setupGamma();
    void setupExposure();
    void setupHue();
    // The text field of the slider (the field tagged the slider's tag plus 50 in the slider's superview) shows
    // the slider's value; nothing without a superview or such a field.
    void updateSlidersTextField(cocoa::NSSlider& slider);

    // Slider actions
    void handleSlider1(cocoa::NSSlider& sender);
    void handleSliderBrightness(cocoa::NSSlider& sender);
    void handleSliderContrast(cocoa::NSSlider& sender);
    void handleSliderHue(cocoa::NSSlider& sender);
    void handleSliderRed(cocoa::NSSlider& sender);
    void handleSliderGreen(cocoa::NSSlider& sender);
    void handleSliderBlue(cocoa::NSSlider& sender);
    void handleSliderSharpness(cocoa::NSSlider& sender);
    void handleSliderGamma(cocoa::NSSlider& sender);
    void handleSliderExposure(cocoa::NSSlider& sender);

    // Buttons
    void handleDefaultButton();
    void handleLoadDefaultsButton();
    void handleSetAsDefaultButton();

    // The outlets, for the preview window and the tests.
    cocoa::NSSlider& slider(const std::string& outlet);
    ImageView& imageView() { return *mImageView; }

private:
    struct SliderOutlet {
        std::string name;
        std::unique_ptr<cocoa::NSSlider> slider;
    };
    // The slider's value into `value` (as a single-precision number) when it differs, the picture redrawn and
    // the station told; an unchanged slider does nothing more than its text field.
    void sliderMoved(cocoa::NSSlider& slider, double& value);
    void setupSlider(const std::string& outlet, double minimum, double maximum, double value);
    void setupPublished(const std::string& outlet, const char* filter, const char* input, double value);
    // The station hears that the colour values changed.
    static void tellStation();

    std::unique_ptr<cocoa::NSTabView> ibTabView;
    std::unique_ptr<cocoa::NSProgressIndicator> ibStatusIndicator;
    std::vector<SliderOutlet> fSliders;
    std::unique_ptr<ImageView> mImageView;
    std::vector<std::unique_ptr<cocoa::NSTextField>> fFields;
};

// Opens the colour panel on a picture as the preview window does: the picture and its orientation transform
// become the panel's, the picture's stored colour settings the values Cancel restores, and the panel shows as a
// window of its own. False when the panel could not be made.
bool OpenColorPanel(imaging::BitmapImageRef picture, CGAffineTransform orientation,
                    const myCocoaImageColorAdjustInfo* stored);
// The same for a picture file: its picture, its orientation transform and its stored colour settings (kept as
// they were when it has none). A file that cannot be read leaves the panel's picture grey.
bool OpenColorPanelForFile(const FSSpec& file);
