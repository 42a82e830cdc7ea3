// The station's colour management: converting a picture from the input profile to the output profile of the
// current printer kind (for printing and for the monitor proof), matching pictures with an embedded profile for
// display, the 48-bit RGB and Lab conversions of the camera path, finding profiles by name, and the profile chooser
// with its list view.
//
// The colour-management settings and the current printer kind are kept by the preference store, which is built
// above the foundation: it installs a reader of them at start-up. Until then colour management is off.
#pragma once

#include "platform/colorsync/ColorSync.h"
#include "platform/macapp/TGridView.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>

// Byte offsets in the colour-management record (47550 bytes) that the matching reads.
constexpr size_t kColorSyncPrefsSize = 47550;
constexpr size_t kColorSyncMasterSwitchOffset = 0;
constexpr size_t kColorSyncInputProfileOffset = 142;
constexpr size_t kColorSyncEmbeddedFlagOffset = 46524;
constexpr size_t kColorSyncMonitorProofOffset = 46526;
constexpr size_t ColorSyncKindFlagOffset(int kind) {
    return 212 + 202 * size_t(kind);
}
constexpr size_t ColorSyncKindProfileOffset(int kind) {
    return 216 + 202 * size_t(kind);
}

// The chooser's window and texts.
enum : SInt16 {
    kProfileChooserViewID = 1192,
    kProfileChooserStrings = 4004,
};

struct ColorSyncReaders {
    std::function<const UInt8*()> colorSyncPrefs; // getMyColorSyncPrefs: the whole record
    std::function<SInt16()> printerType;          // getMyPrinterType
    std::function<void(ConstStr255Param)> status; // the progress indicator's status line
};
// Installs each reader given; an empty one leaves the reader installed before.
void InstallColorSyncReaders(const ColorSyncReaders& readers);
// Takes every reader away (tests); a read then answers nothing and is reported as a read of an empty slot.
void ResetColorSyncReaders();

// True when ColorSync 2.0 or later is present.
Boolean CS2_available();
OSErr OpenProfileFSSpec(FSSpec spec, CMProfileRef* prof);

// Matches the pixel map in place and disposes the world; -1 without ColorSync 2 or with a null world or map.
CMError myCWMatchPixMap(CMWorldRef world, PixMapHandle pixMap);
// From the source profile file to the destination file; the first failing result, 0 on success.
CMError MyMatchBitmap(PixMapHandle pixMap, FSSpec source, FSSpec destination);

// Printing: from the input profile to the output profile of the current printer kind, when colour management is on
// for it. True when the picture was converted.
Boolean matchInputAndOutput(GWorldPtr offscreen);
// The same, only when the monitor-proof flag is set.
Boolean matchImageToMonitorProof(GWorldPtr offscreen);
// Display: a picture that carries its own profile (the bytes in `profile`) is matched from that profile to the
// display's, when the embedded-profile flag is set. A profile that cannot be opened is taken as sRGB.
Boolean applyProfile(GWorldPtr offscreen, Handle profile);
// From the profile (sRGB when null) to the default display profile; closes the profile. -1 without ColorSync 2.
CMError myMatchBitmap2(PixMapHandle pixMap, CMProfileRef profile);
CMError myMatchBitmapTEST(PixMapHandle pixMap, CMProfileRef profile);

// The chain from the source profile (bytes in a handle, or a file) to the destination file, best quality,
// perceptual both ways. 0 or the failing result, which is shown.
CMError myCreateCWTransform(CMWorldRef* world, Handle source, FSSpec destination);
CMError myCreateCWTransform(CMWorldRef* world, FSSpec source, FSSpec destination);

// 48-bit buffers (16-bit channels, 6 × width bytes a row) converted in place. The world is disposed and the
// reference cleared in every case; -1 for a null world.
CMError myMatchRGB48Data(CMWorldRef& world, void* buffer, long width, long height);
CMError myMatchLAB48Data(CMWorldRef& world, void* buffer, long width, long height);

// Finds the profile file `name`, first in the folder of `spec`, then in the system's profiles folder; 0 and the
// found file in `spec`, or the failing result (and a message).
OSErr myFindProfileByName(FSSpec& spec, ConstStr255Param name);

// Lets the operator choose an installed profile (every installed profile is listed, whatever the class; `flag` has
// no effect). OK: the chosen profile's file and description; 'none': both emptied; otherwise unchanged.
void MyProfileSearch(OSType profileClass, FSSpec& spec, SInt16 flag, Str255 description);

// The chooser's list: row n is profile n of the search; columns file name, description, class.
class TProfileListView : public TTextGridView {
public:
    TProfileListView() = default;
    TProfileListView(const TProfileListView&) = default;
    TProfileListView* Clone() const override { return new TProfileListView(*this); }

    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;

    // The search whose profiles are listed (not owned).
    void SetSearch(CMProfileSearchRef search) { fSearch = search; }

private:
    CMProfileSearchRef fSearch = nullptr;
};

// Registers TProfileListView with the class registry.
void RegisterColorProfileClasses();
