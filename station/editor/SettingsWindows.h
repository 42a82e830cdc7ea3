// The object settings windows: one small floating window per kind of layout object, working on the live object of
// the layout open in the editor. Apply copies the controls into the object and announces change 1000 for it, which
// makes the layout view redraw it and mark the layout changed; closing a window without Apply leaves the object as
// it was. The layout view holds at most one such window and closes it when the selection changes.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TFloatWindow.h"
#include "platform/quickdraw/QuickDraw.h"

#include <memory>

class TAttributeObject;
class TBackColorObject;
class TFileOverlayObject;
class TGroupPhotoObject;
class TImageObject;
class TLayoutObject;
class TNodeViewObject;

constexpr SInt16 kAttributeSettingsView = 1135;
constexpr SInt16 kBackColorSettingsView = 1131;
constexpr SInt16 kNodeViewSettingsView = 1114;
constexpr SInt16 kImageSettingsView = 1105;
constexpr SInt16 kGroupPhotoSettingsView = 1133;
constexpr SInt16 kFileOverlaySettingsView = 1122;

// The base: placed at the top right of its screen; tells its layout view when it goes.
class TSettingsWindow : public TFloatWindow {
public:
    TSettingsWindow() = default;
    TSettingsWindow(const TSettingsWindow&) = default;
    // The layout view no longer refers to the window.
    ~TSettingsWindow() override;
    TSettingsWindow* Clone() const override { return new TSettingsWindow(*this); }

    // Right edge on the right edge of the screen holding most of the window, top 15 pixels below that screen's
    // top; the size kept. No owner view yet.
    void DoPostCreate(TDocument* itsDocument) override;
    // The layout view being edited (not owned).
    void SetOwnerView(TView* view) { fOwnerView = view; }
    TView* GetOwnerView() const { return fOwnerView; }

protected:
    // Change 1000 for the object, through its dependable part.
    static void AnnounceChanged(TLayoutObject* object);
    // The colour picker at (100, 100) with the prompt "Pick color", from the colour; the swatch 'clor' redrawn when
    // the operator confirms. True then, with the colour changed.
    bool PickColor(RGBColor& color);
    // The extent of the swatch 'clor' painted in the colour, the ink then black.
    void PaintSwatch(const RGBColor& color);

    TView* fOwnerView = nullptr;
};

// The page-wide options of one layout: how pictures fit their frames and the two saving flags.
class TAttributeSettingsWindow : public TSettingsWindow {
public:
    TAttributeSettingsWindow() = default;
    TAttributeSettingsWindow(const TAttributeSettingsWindow&) = default;
    TAttributeSettingsWindow* Clone() const override { return new TAttributeSettingsWindow(*this); }

    void SetAttributeObject(TAttributeObject* object);
    void Apply();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    TAttributeObject* fObject = nullptr;
};

// The colour of a background rectangle, edited in the window until Apply.
class TBackColorSettingsWindow : public TSettingsWindow {
public:
    TBackColorSettingsWindow() = default;
    TBackColorSettingsWindow(const TBackColorSettingsWindow&) = default;
    TBackColorSettingsWindow* Clone() const override { return new TBackColorSettingsWindow(*this); }

    void SetBackColorObject(TBackColorObject* object);
    void Apply();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Draw(const CLongRect_AC& area) override;
    const RGBColor& GetColor() const { return fColor; }

private:
    TBackColorObject* fObject = nullptr;
    RGBColor fColor{0, 0, 0};
};

// An image frame: how the picture fits and turns, its size option, keying, border and the two print options, and a
// test picture from the test images folder shown in the frame in place of the placeholder ('slfi'). Revert puts
// back only the resize mode.
class TImageSettingsWindow : public TSettingsWindow {
public:
    TImageSettingsWindow() = default;
    TImageSettingsWindow(const TImageSettingsWindow&) = default;
    TImageSettingsWindow* Clone() const override { return new TImageSettingsWindow(*this); }

    // No test picture yet.
    void DoPostCreate(TDocument* itsDocument) override;
    void SetImageObject(TImageObject* object);
    // The operator's choice of a picture in the test images folder, given to the frame at once; a file that is no
    // picture is refused with a message. True when the frame took a picture.
    bool SelectTestImage();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Draw(const CLongRect_AC& area) override;
    // Before the window closes: change 1013 for the object.
    void CloseByUser() override;

private:
    // The free-angle controls ('myvw') shown for rotation item 5, out of sight otherwise.
    void PlaceFreeAngleControls(SInt16 item);

    // The test picture's file, the window's own: a copy starts without one.
    struct TestImageFile {
        std::unique_ptr<TFile> file;
        TestImageFile() = default;
        TestImageFile(const TestImageFile&) {}
        TestImageFile& operator=(const TestImageFile&) {
            file.reset();
            return *this;
        }
    };

    TestImageFile fTestImage;
    TImageObject* fObject = nullptr;
    SInt16 fSavedResizeMode = 1;
    SInt16 fLastRotationItem = 1;
    RGBColor fColor{0, 0, 0};
};

// A graphic from a category folder of the graphics folder laid over the page: its file, whether it takes the
// current category or stays as it is, and its kind. A file chosen is applied at once.
class TFileOverlaySettingsWindow : public TSettingsWindow {
public:
    TFileOverlaySettingsWindow() = default;
    TFileOverlaySettingsWindow(const TFileOverlaySettingsWindow&) = default;
    TFileOverlaySettingsWindow* Clone() const override { return new TFileOverlaySettingsWindow(*this); }

    void SetFileOverlayObject(TFileOverlayObject* object);
    // The operator's choice of a graphic in the graphics folder (its cache files hidden meanwhile); true when a
    // valid one was taken.
    bool SelectOverlayFile();
    // Whether the file's folder has the name of a folder directly inside the graphics folder (only the name is
    // compared, not where the folder is); otherwise the operator is told where to choose from.
    static bool validateFSSpec(const FSSpec& file);
    void SetSettings();
    // The flags and kind into the object; a new file (or one never loaded) is loaded and the object refitted to
    // the largest frame of the graphic's proportions inside its old one, from its top-left corner.
    void Apply();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    FSSpec fFile{-999, -999, {0}};
    Str31 fCategory{0};
    TFileOverlayObject* fObject = nullptr;
    bool fUseCurrentCategory = false;
    bool fStatic = false;
    SInt16 fKind = 1;
};

// A group photo: one of the numbered files "Group Photo <n>" of the graphics folder's "GROUP PHOTO FILES", chosen
// by number. Opening the window writes the file of the number shown back into the object.
class TGroupPhotoSettingsWindow : public TSettingsWindow {
public:
    TGroupPhotoSettingsWindow() = default;
    TGroupPhotoSettingsWindow(const TGroupPhotoSettingsWindow&) = default;
    TGroupPhotoSettingsWindow* Clone() const override { return new TGroupPhotoSettingsWindow(*this); }

    void SetGroupPhotoObject(TGroupPhotoObject* object);
    // The number a file name gives: "GROUP PHOTO " (any case) then one or two digits; 1 for any other name.
    static SInt16 NumberFromFileName(const CStr255_AC& name);
    // Shows the file and its folder (the category), when there is a file.
    void SetSettings();
    // The file of the number chosen becomes the window's and the object's (with the number); nothing is announced.
    void Apply();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    FSSpec fFile{-999, -999, {0}};
    Str31 fCategory{0};
    TGroupPhotoObject* fObject = nullptr;
};

// A node placed on a template: the picture it shows, its turn and its tones. Revert puts back what the object held
// when the window was filled.
class TNodeViewSettingsWindow : public TSettingsWindow {
public:
    TNodeViewSettingsWindow() = default;
    TNodeViewSettingsWindow(const TNodeViewSettingsWindow&) = default;
    TNodeViewSettingsWindow* Clone() const override { return new TNodeViewSettingsWindow(*this); }

    // The events a control of the window sends to step the image number up and down.
    static constexpr EventNumber kImageNumberUp = 100;
    static constexpr EventNumber kImageNumberDown = 101;

    void SetNodeViewObject(TNodeViewObject* object);
    // The rotation code of a 'torn' item: 1 none (3), 2 a quarter (2), 3 a half (4), 4 three quarters (1).
    static SInt16 GetRotationFromIndex(SInt16 item);
    // Whether the node, turned as 'torn' shows now, lies inside the page.
    bool Check4Boundaries();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

private:
    void SetRotationItem(SInt16 item);
    // The previews made again for the object's settings, and the view told.
    void Rerender();

    TNodeViewObject* fObject = nullptr;
    SInt16 fSavedRotation = 3;
    SInt16 fSavedImageNumber = 0;
    bool fSavedMirror = false;
    bool fSavedColour = true;
    bool fSavedSepia = false;
    SInt16 fSavedOtherPhoto = 0;
    SInt16 fSavedTransparent = 1;
    SInt16 fLastRotationItem = 1;
    CLongRect_AC fBoundsScratch;
};

// The window of a view description (none when it cannot be built), and a settings window made the layout view's
// current one with the view as its owner.
TWindow* NewSettingsWindowOfView(SInt16 viewID);
void RegisterSettingsWindow(TSettingsWindow& window, TView& layoutView);
// The settings window of the view description, registered; none when the description makes no such window.
template <class Window> Window* NewSettingsWindow(SInt16 viewID, TView& layoutView) {
    auto* window = dynamic_cast<Window*>(NewSettingsWindowOfView(viewID));
    if (window != nullptr)
        RegisterSettingsWindow(*window, layoutView);
    return window;
}

// Opens the settings window of the object's kind on the layout view, registered as its current one; kinds without
// a window open none.
void OpenObjectSettingsWindow(TLayoutObject& object, TView& layoutView);
