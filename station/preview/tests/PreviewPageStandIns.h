// Stand-ins for the page composition's drop view and its frames, which sit above this library: a page and picture
// views that the preview window reaches through its page interfaces. They answer what the test sets and log, in
// order, the commands the window gave them (queries are not logged).
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/testing/TempFileTree.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace previewtest {

// One command: the view it was given to and what it was ("mask 1248", "reset" …).
struct PageCall {
    TView* view = nullptr;
    std::string what;
    bool operator==(const PageCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const PageCall& call) {
    return out << "{" << static_cast<const void*>(call.view) << ", " << call.what << "}";
}
inline std::vector<PageCall> gPageCalls;

// What the logged commands were, whichever view took them.
inline std::vector<std::string> pageCallTexts() {
    std::vector<std::string> texts;
    for (const PageCall& call : gPageCalls)
        texts.push_back(call.what);
    return texts;
}

// The logged commands whose text starts so.
inline std::vector<PageCall> pageCallsStartingWith(const std::string& start) {
    std::vector<PageCall> calls;
    for (const PageCall& call : gPageCalls)
        if (call.what.rfind(start, 0) == 0)
            calls.push_back(call);
    return calls;
}

// The last page built from a template.
struct PageDrawn {
    TView* page = nullptr;
    FSSpec templateFile{};
    bool useOneUpFolder = false;
};
inline PageDrawn gPageDrawn;

// What every stand-in page answers: the window makes its pages itself, so these are the test's to set.
struct StandInPageAnswers {
    SInt16 imageObjects = 0;
    OSType tool = FOUR_CHAR_CODE("mous");
    TPreviewPictureView* selected = nullptr;
    GWorldPtr drawing = nullptr;
    // The page composed keyed is a new offscreen of this size (the caller's), none when it is empty.
    Rect keyedBounds{};
    // What building the page from its template adds to it (its frames).
    std::function<void(TView& page)> built;
};
inline StandInPageAnswers gPageAnswers;

inline void resetStandInPages() {
    gPageCalls.clear();
    gPageDrawn = PageDrawn{};
    gPageAnswers = StandInPageAnswers{};
}

class TStandInPicture : public TView, public TPreviewPictureView {
public:
    TStandInPicture() { SetIdentifier(FOUR_CHAR_CODE("pict")); }

    SInt16 GetImageNumber() const override { return fImage; }
    void LoadImage(SInt16 image, bool) override {
        fImage = image;
        log("load " + std::to_string(image));
    }
    bool GetPictureFile(FSSpec& file) const override {
        if (!fFile)
            return false;
        file = *fFile;
        return true;
    }
    GWorldPtr GetPicture() const override { return fPicture; }
    void Rotate(long command) override { log("turn " + std::to_string(command)); }
    bool EditPictureAgain() override {
        log("edit");
        return true;
    }
    Point GetShift() const override { return fShift; }
    SInt16 GetZoomLevel() const override { return fZoomLevel; }
    void SetSelected(bool selected) override { log(selected ? "selected" : "deselected"); }
    void SaveCKPropertiesToFile() override { log("keying saved"); }
    void ApplyCKPropertiesToAllFiles() override { log("keying applied"); }
    void SaveMask(long command) override { log("mask " + std::to_string(command)); }

    // What the picture view shows.
    SInt16 fImage = 0;
    std::optional<FSSpec> fFile;
    GWorldPtr fPicture = nullptr;
    Point fShift{0, 0};
    SInt16 fZoomLevel = 0;

private:
    void log(std::string what) { gPageCalls.push_back({this, std::move(what)}); }
};

class TStandInPage : public TView, public TPreviewPageView {
public:
    void DrawViews(const CLongRect_AC&, const FSSpec& templateFile, bool useOneUpFolder) override {
        gPageDrawn = PageDrawn{this, templateFile, useOneUpFolder};
        if (gPageAnswers.built)
            gPageAnswers.built(*this);
    }
    void FillAsDefault() override { log("fill"); }
    void LoadNextPage() override { log("next page"); }
    void LoadPreviousPage() override { log("previous page"); }
    void ResetTemplate() override { log("reset"); }
    void ClearTemplate() override { log("clear"); }
    void SetFirstDragDone(bool done) override { log(done ? "first drag done" : "first drag forgotten"); }
    std::vector<SInt32> GetImagesUsed() const override { return fImagesUsed; }
    void SetImagesUsed(const std::vector<SInt32>& images) override {
        std::string what = "images";
        for (SInt32 image : images)
            what += " " + std::to_string(image);
        log(what);
    }
    SInt16 GetNumberOfImageObjects() const override { return gPageAnswers.imageObjects; }
    TPreviewPictureView* FirstPictureView() override {
        return dynamic_cast<TPreviewPictureView*>(FindSubView(FOUR_CHAR_CODE("pict")));
    }
    TPreviewPictureView* SelectedPictureView() const override { return gPageAnswers.selected; }
    OSType GetCurrentTool() override { return gPageAnswers.tool; }
    GWorldPtr GetDrawOffscreen() const override { return gPageAnswers.drawing; }
    GWorldPtr Draw4CKPrintingNew(SInt16 resolution) override {
        log("composed at " + std::to_string(resolution));
        const Rect& bounds = gPageAnswers.keyedBounds;
        return bounds.right > bounds.left ? myNewGWorld(&bounds) : nullptr;
    }
    void SaveKeyingSettings() override { log("kept"); }
    void LoadCKPropertiesFromTemplateFile(const FSSpec& templateFile) override {
        log("keying from " + filetest::nameOf(templateFile));
    }
    void UpdateRelativeGraphics() override { log("relative graphics"); }
    void GetGraphicToChange() override { log("graphics offered"); }

    // What the page answers GetImagesUsed with.
    std::vector<SInt32> fImagesUsed;

private:
    void log(std::string what) { gPageCalls.push_back({this, std::move(what)}); }
};

// The stand-in page is made under the drop view's class name, as the preview window's view descriptions name it.
inline MStreamable_AC* makeStandInPage() {
    return new TStandInPage;
}
inline void registerStandInPage() {
    CClassRegistration_AC::RegisterClass_AC("TDropView", &makeStandInPage, typeid(TStandInPage).name());
}

// The system printer's print view (view 1009) is the printing library's; a plain view stands in for it under its
// class name.
class TStandInPrintView : public TView {
public:
    TStandInPrintView* Clone() const override { return new TStandInPrintView(*this); }
};
inline MStreamable_AC* makeStandInPrintView() {
    return new TStandInPrintView;
}
inline void registerStandInPrintView() {
    CClassRegistration_AC::RegisterClass_AC("TChooserPrint", &makeStandInPrintView, typeid(TStandInPrintView).name());
}

// The window's stand-in page in its current mode, none outside the page modes.
inline TStandInPage* standInPageOf(TPreviewImageWindow* window) {
    TView* main = window != nullptr ? window->GetPreviewMainView(window->GetMode()) : nullptr;
    return main != nullptr ? dynamic_cast<TStandInPage*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
}

// A picture view added to the page.
inline TStandInPicture* addStandInPicture(TView& page, SInt16 image = 0) {
    auto* picture = new TStandInPicture;
    picture->fImage = image;
    page.AddSubView(picture);
    return picture;
}

} // namespace previewtest
