// The camera handler and input handler at once, as every tethered camera handler is: the camera side's questions
// about the current sitting (its image list, folder, start handler, idle frequency and counts) answered by the
// input side, so that the capture road and the save-confirmation window of the camera side work on the real list.
#pragma once

#include "station/camerabase/TCameraHandler.h"
#include "station/input/TAllFilesHandler.h"

class TCameraInputHandler : public TCameraHandler, public TAllFilesHandler {
public:
    // By name, a combined handler answers as an input handler; the camera side's own answer (which the input side
    // asks first) is the current camera handler's.
    using TAllFilesHandler::IsValidFile;

protected:
    // Where the next captured picture goes: the sitting folder (the current folder outside a sitting), under the
    // capture naming of picture number count + 1 (1 when the sitting numbers every picture 1); that name becomes
    // the current file, and the destination answered takes a free name.
    FSSpec NextCaptureDestination();

    bool NameFromStartSittingHandler(long number, CStr255_AC& name) override;
    SInt16 NumberOfImagesInList() override { return GetNumberOfFiles(); }
    bool InSitting() override { return IsStartSitting(); }
    CStr255_AC CustomerFromInfoFile(const FSSpec& file) override;
    void TellAcquiring() override;
    void TellShowStatusText() override;
    CStr255_AC InputFolderText() override;
    void MarkNeedToPrint() override { fNeedToPrint = true; }
    void SetApplicationIdleFrequency(SInt32 ticks) override;
    GWorldPtr PreviewOfFile(const FSSpec& file) override;
    void ShowOnExternalMonitors(const CStr255_AC& name, GWorldPtr picture) override;
    bool SittingFolder(FSSpec& folder) override;
    bool BaseNameFromStartSittingHandler(CStr255_AC& base) override;
    SInt16 RotationCodeFromMetadata(const FSSpec& file) override;
    void SaveEmptyImageProperties(const FSSpec& file) override;
    void AddToPrintCount(SInt16 quantity, SInt16 kind, SInt16 printerKind, SInt16 canvas) override;
};
