// The input handler of a tethered Kodak professional DCS camera (input type 7): a camera handler and an input
// handler at once. A sitting's start looks for a camera family after family; the camera's events (or, failing
// them, a look into its memory at every idle pass) say that a picture waits, and the idle pass copies it from
// camera memory into the sitting folder under the capture naming rules, with the stored Kodak settings, and adds it
// to the image list.
#pragma once

#include "station/camera/kodak/TBaseKodakProCameraHandler.h"
#include "station/input/TCameraInputHandler.h"

#include <array>
#include <memory>

constexpr SInt16 kKodakReadyIcon = 1210;

class TKodakCameraHandler : public TCameraInputHandler {
public:
    TKodakCameraHandler();
    ~TKodakCameraHandler() override;

    // Camera side
    SInt16 FindCamera() override;
    bool CopyImageToFolder(FSSpec* destination, bool deleteFirst) override;
    CStr255_AC GetExtension() override;
    CStr255_AC GetBaseName() override { return CStr255_AC("DCS"); }
    GWorldPtr GetPreviewImageFromCameraNew(FSSpec* destination) override;
    void CleanupImageFromCameraBody() override;
    SInt16 ProcessFunction6() override;
    SInt16 ProcessFunction10() override { return 0; }
    void ApplyColorSettings(FSSpec* file) override;
    SInt16 GrabImage() override;
    GWorldPtr GetImageFromCamera(bool, bool) override { return nullptr; }
    CStr255_AC GetCameraSettingsString() override { return CStr255_AC("Kodak Color Balance"); }
    void DeleteTempFiles() override {}

    // Input side
    // The list takes the camera's raw pictures besides what the all-files handler takes (the camera side's school
    // filter applies to both).
    bool IsValidFile(TFile* file) override;
    bool Check4NewFiles() override;
    bool Check4NewFilesOnly() override;
    bool DoHandleMyKeys(TToolboxEvent* event) override;
    SInt16 GetIconAndStatusText(CStr255_AC& text) override;

    // One family's camera search: -2 without a handler of that family.
    SInt16 FindSpecificCamera(SInt32 family);
    SInt16 GetFindCameraSortOrder();
    const std::array<SInt32, 10>& GetSearchOrder() const { return fSearchOrder; }
    // The waiting picture into the sitting.
    void SaveImage();
    // The family handlers: 3-series SLR, digital back, 4-series SLR.
    TBaseKodakProCameraHandler* GetFamilyHandler(eKodakCameraFamily family) const;
    bool AnyFamilyHasCamera() const;

private:
    template <typename F> void EachWithCamera(F&& f) const {
        for (const auto& h : fFamilies)
            if (h && h->HasCamera())
                f(*h);
    }

    std::array<std::unique_ptr<TBaseKodakProCameraHandler>, 3> fFamilies;
    std::array<SInt32, 10> fSearchOrder{};
};

// The raw files of every input handler: a Kodak raw picture decoded at a resolution (none when it cannot be).
GWorldPtr DecodeKodakRawFile(const FSSpec& file, UInt16 resolution);
