/*
 * Runs one keying pass on a manager local to the call, works out the scale that divides the
 * softening radius, and loads a picture picked by the operator. The scale comes from the installed
 * preview query first and from the current canvas second. Defocus, pull-in and shrink are read
 * from the process-wide values, so a picture's settings must be loaded into those before it is
 * keyed.
 */
#include "station/chromakey/ChromaKeyForPrint.h"

#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/ShellDialogs.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrinterKinds.h"
#include "station/chromakey/ChromaKeyGlobals.h"

namespace {

HookSlot<bool()> gPrintPreviewQuery;
[[maybe_unused]] const bool kPrintPreviewQueryRegistered = RegisterHookCall("PrintPreviewQuery", gPrintPreviewQuery);

constexpr float kPreviewResolution = 72.0f;

} // namespace

void SetPrintPreviewQuery(PrintPreviewQuery query) {
    gPrintPreviewQuery = query != nullptr ? HookSlot<bool()>(query) : HookSlot<bool()>();
}

float printKeyingScale() {
    // An empty slot falls through to the canvas. With the default 300 a preview gives 300 / 72,
    // about 4.17, so a defocus of 20 runs as 4.8, cut to 4.
    if (gPrintPreviewQuery && gPrintPreviewQuery())
        return float(gDefaultCKTempateDPI) / kPreviewResolution;
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    // Without a canvas resolution the stored values are taken as they are.
    if (canvas == nullptr || canvas->resolution <= 0)
        return 1.0f;
    // A canvas at 600 gives 300 / 600 = 0.5, which doubles the softening radius; one at 1200 gives
    // 0.25, which SetScalingFactor raises to 0.5.
    return float(gDefaultCKTempateDPI) / float(canvas->resolution);
}

bool doNewChromaKeying2(GWorldPtr& foreground, GWorldPtr& background, GWorldPtr output, const fixcoef& block,
                        const Rect& junkRect, const FSSpec* imageFile, DestRect destination, SourceRect source,
                        SInt16 angle, GWorldPtr exclusionSource, bool hasJunkMask) {
    TPrimatteMgr2 manager;
    manager.SetParameters(block);
    manager.SetFGGWorldPtr(foreground);
    manager.SetBGGWorldPtr(background);
    const int prepared = manager.InitializeNew();
    // What the manager disposed is gone for the caller too.
    foreground = manager.GetFGGWorldPtr();
    background = manager.GetBGGWorldPtr();
    // -2 comes back before the manager touches either offscreen, so both pointers are unchanged
    // here.
    if (prepared == -2)
        return false;
    if (prepared != 0) {
        DisplayNormalMessage("Not enough memory availabe to do Chroma Keying!");
        manager.CleanMemory();
        return false;
    }
    // The output has to be set before SetDoExclusionMask, which places the mask by the output's
    // bounds and returns early without one.
    manager.SetOutGWorldPtr(output);
    const bool junkRectSet = junkRect.top != 0 || junkRect.left != 0 || junkRect.bottom != 0 || junkRect.right != 0;
    manager.SetDoExternalMask(junkRectSet || hasJunkMask);
    manager.SetDoExclusionMask(imageFile, exclusionSource, destination, source, angle, false, kPrintExclusionMaskScale);
    manager.SetScalingFactor(printKeyingScale());
    manager.SetDefocusValues(gDefocusValue, gInwardFlag, gShrinkValue);
    manager.DisplayImage();
    return true;
}

void TestChromaKey() {
    if (gViewServer == nullptr)
        return;
    if (TWindow* window = gViewServer->NewTemplateWindow(kKeyingTestViewID, nullptr))
        window->Open();
}

OSErr PromptAndLoadImage(GWorldPtr& offscreen, FSSpec* file) {
    FSSpec chosen{};
    const OSErr err = ShellChooseImageFile(&chosen);
    if (err != noErr)
        return err;
    GWorldPtr picture = getGWorldFromFileSpec(chosen);
    if (picture == nullptr)
        return ioErr;
    protectTheGworld(picture);
    // A null offscreen is accepted, for a first picture; an old one is given up only now that its
    // replacement has been read.
    if (offscreen != nullptr)
        DisposeGWorld(offscreen);
    offscreen = picture;
    if (file != nullptr)
        *file = chosen;
    return noErr;
}
