// The click-balance window of a Kodak professional raw picture (view 2125): the picture rendered at a quarter of
// its size, a click on a neutral point of it balances it, and the illuminant, Kelvin temperature, exposure, look,
// sharpening, noise reduction, fine colour balance and tone levels change it; after every change it is rendered
// again by the family handler, which keeps the open raw picture's processing state. The small dialogs it opens for
// noise, sharpening, fine balance and tone levels are KodakFineTuning.h.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"

constexpr SInt16 kClickBalanceView = 2125;
constexpr SInt16 kNoiseThresholdView = 2126;
constexpr SInt16 kSharpeningView = 2127;
constexpr SInt16 kNoiseThresholdRadiusView = 2128;
constexpr SInt16 kFineBalanceView = 2129;
constexpr SInt16 kToneLevelsView = 2157;
constexpr SInt16 kStoreKodakDefaultsAlert = 1065;

// The sharpness of an item of the 'shrp' pop-up: 1 → 0, 2 → 33, 3 → 66, 4 → 100, any other item 0.
long SharpnessOfItem(short item);
// A point of the view (a, b) as a point of the picture before the input handler's rotation turned it, for a view of
// size (A, B), both vertical first as the Mac's points are: 90° (B − b − 1, a), 180° (A − a − 1, B − b − 1), 270°
// (b, A − a − 1), otherwise unchanged.
Point ConvertPointForRotation(Point point, Point viewSize, float rotation);

class TClickBalanceView : public TView {
public:
    TClickBalanceView() = default;
    // A copy holds no picture and no handler: the window made from the description is given them.
    TClickBalanceView(const TClickBalanceView& other);
    ~TClickBalanceView() override;
    TClickBalanceView* Clone() const override { return new TClickBalanceView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;
    // A click balances the picture on that point.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The readout under the mouse: the pixel's colour, the window point and the picture point.
    SInt16 GetCursorID() override;

    // Opens the file with the handler and fills the window's controls from it.
    void SetHandler(TBaseKodakProCameraHandler* handler, FSSpec* picture);
    void SetSettings();
    void SetColorBalanceSettings();
    void SetKelvinSliders(short illuminant);
    void SetDefaults();
    void LoadDefaults();
    void ReloadImage();
    void DoBalanceChange(IDType mode);
    Point ConvertMousePoint(const CLongPoint_AC& point) const;
    TBaseKodakProCameraHandler* GetHandler() const { return fHandler; }
    bool GetKelvinEnabled() const { return fKelvinEnabled; }
    GWorldPtr GetPicture() const { return fPicture; }
    const tMetaData& GetMetaData() const { return fMetaData; }

private:
    float CurrentRotation() const;
    void ShowNumber(IDType id, double value);
    void Place();

    GWorldPtr fPicture = nullptr;
    TBaseKodakProCameraHandler* fHandler = nullptr;
    SInt16 fImageIndex = 0;
    tMetaData fMetaData{};
    bool fKelvinEnabled = false;
};

class TClickBalanceWindow : public TWindow {
public:
    TClickBalanceWindow() = default;
    TClickBalanceWindow(const TClickBalanceWindow&) = default;
    TClickBalanceWindow* Clone() const override { return new TClickBalanceWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    TClickBalanceView* View();
    void OpenNoiseDialog(bool withRadius);
    void OpenSharpeningDialog();
    void OpenFineBalanceDialog();
    void OpenToneDialog();
};

// The exposure slider: its number follows the thumb while it is dragged.
class TLiveSlider : public TSlider {
public:
    TLiveSlider() = default;
    TLiveSlider(const TLiveSlider&) = default;
    TLiveSlider* Clone() const override { return new TLiveSlider(*this); }
    void DoControlAction(SInt16 part) override;
};

MA_DECLARE_CLASS(TClickBalanceView)
MA_DECLARE_CLASS(TClickBalanceWindow)
MA_DECLARE_CLASS(TLiveSlider)

// The colour balance of a professional raw picture: the first of the three family readers that can open the file
// poses the click-balance window on it. 'unkn' when none can, 'canc' after "File is write protected!", else the
// window's answer ('done' when the settings were saved into the file).
OSType KodakColorBalance(const FSSpec& file);

void RegisterKodakColorWindowClasses();
