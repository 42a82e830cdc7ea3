// The prompt for images of an earlier sitting: the operator types a folder ID and an image ID, the station looks
// the picture up with its neighbours by number, shows them in a grid with their file names, and the ticked ones
// join the current image list.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TButton.h"
#include "widgets/TResizeToScreenWindow.h"

#include <memory>
#include <vector>

class TDummyCameraHandler;
class TFile;

// The view descriptions of the road.
constexpr SInt16 kSelectImageBackdropView = 1256;
constexpr SInt16 kSelectImageNumberView = 1257;
constexpr SInt16 kSelectImageFolderView = 1258;
constexpr SInt16 kSelectImageWindowView = 1270;
constexpr SInt16 kSelectImageSearchProgressView = 9015;
// The thumbnails' picture resources in the icon file: the first picture is 8001.
constexpr SInt16 kSelectImageFirstPicture = 8000;

// The number of pictures the window shows for the stored count: the panel stores the count itself, and only an
// odd count from 1 to 9 has a grid; anything else shows 5.
SInt16 SelectImageCount(SInt16 stored);
// The grid description for a count of 1, 3, 5, 7 or 9.
SInt16 SelectImageGridView(SInt16 count);
// The numbers the single-folder search asks for, in order: the number, then its neighbours from number - s to
// number + s (s = (count - 1) / 2) without the number itself and without those below 1.
std::vector<long> SelectImageFolderNumbers(long number, SInt16 count);

// The window that shows the pictures found; modal and as large as its screen.
class TSelectImageWindow : public TResizeToScreenWindow {
public:
    TSelectImageWindow();
    TSelectImageWindow(const TSelectImageWindow& other);
    ~TSelectImageWindow() override;
    TSelectImageWindow* Clone() const override { return new TSelectImageWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;

    // Searches the number (with its neighbours) under the main images folder, in the folder named `folderID`
    // unless the settings search all folders, and fills the grid; false when nothing was found (the operator is
    // told) or the window has no grid.
    bool SetImageToShowSpecs(const FSSpec& folder, long number, const CStr255_AC& folderID);
    // The ticked pictures join the current input list; the search list is emptied.
    void PutSelectedImagesInMainFileList();

    TDummyCameraHandler* GetSearchHandler() const { return fSearchHandler.get(); }
    // The thumbnail of picture `index` (1-based) as the icon file holds it, or none.
    PicHandle GetThumbnail(SInt16 index) const;
    SInt16 GetImageCount() const { return fCount; }

private:
    void SearchAllFolders(long number);
    void LayOut();
    void LoadThumbnails(Point size, long count);
    void CloseIconFile();

    FSSpec fFolder{};
    long fNumber = 0;
    CStr255_AC fFolderID;
    SInt16 fCount = 5;
    std::unique_ptr<TDummyCameraHandler> fSearchHandler;
    TFile* fIconFile = nullptr;
    std::vector<PicHandle> fThumbnails;
};
MA_DECLARE_CLASS(TSelectImageWindow)

// The grid's holder 'slvw': the chosen icon radio button gets a red frame.
class TSelectImageView : public TView {
public:
    TSelectImageView() = default;
    TSelectImageView(const TSelectImageView&) = default;
    TSelectImageView* Clone() const override { return new TSelectImageView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void CompleteDrawing(const CLongRect_AC& area) override;

    void SetNumberOfImages(SInt16 count) { fNumberOfImages = count; }
    void SetNumberOfColumns(SInt16 count) { fColumns = count; }
    void SetNumberOfRows(SInt16 count) { fRows = count; }
    SInt16 GetNumberOfImages() const { return fNumberOfImages; }
    void SetSelectedButton(TView* button) { fSelected = button; }

private:
    TView* fSelected = nullptr;
    SInt16 fColumns = 3;
    SInt16 fRows = 2;
    SInt16 fNumberOfImages = 0;
};
MA_DECLARE_CLASS(TSelectImageView)

// A grid's picture buttons: the thumbnail the window holds for the button's picture resource, dimmed when the
// button is off, framed when it is on.
class TSelectImageCheckBox : public TIconCheckBox {
public:
    TSelectImageCheckBox() = default;
    TSelectImageCheckBox(const TSelectImageCheckBox&) = default;
    TSelectImageCheckBox* Clone() const override { return new TSelectImageCheckBox(*this); }
    void Draw(const CLongRect_AC& area) override;
};
MA_DECLARE_CLASS(TSelectImageCheckBox)

// Creates (when missing) and opens the thumbnails' temporary file "Icon Resource File" in the station's
// preferences folder; none when it cannot be made.
TFile* OpenIconResourceFile();

// The whole road; false only when refused in customer order mode.
bool gotoSelectImageWindow();

void RegisterSelectImageClasses();
