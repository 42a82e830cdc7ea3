// The barcode thumbnail window of a school picture day: a scanned student ID shows, in three rows of thumbnails,
// the pictures of the folder whose names carry that ID (and, with one ID a name, those of the neighbouring IDs);
// the operator marks pictures, steps from ID to ID, and on OK the marked pictures replace the current list.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <memory>
#include <vector>

class TFile;

constexpr SInt16 kThumbnailListWindowView = 8000;
constexpr SInt16 kThumbnailIDDialogView = 8003;
constexpr SInt16 kThumbnailItemView = 1317;
constexpr SInt16 kThumbnailSearchProgressView = 9003;

// A row's pictures; the list owns its file objects until they are handed over.
using ThumbnailFileList = std::vector<std::unique_ptr<TFile>>;

// The files of one folder, in catalogue order, leaving out folders, invisible files and student order files,
// whose names carry the ID text as field 1, 2 or 3 of three IDs of its length, each of the first two followed by
// one separator (only the first occurrence of the text counts).
ThumbnailFileList getAllFilesInFolderWithBaseName3(const FSSpec& folder, const CStr255_AC& IDText, SInt16 field);
// The same for the files whose student name (the text before the first "_", else before the last ".") is the ID
// text: an ID is never matched inside a longer one.
ThumbnailFileList getAllFilesInFolderWithBaseName2(const FSSpec& folder, const CStr255_AC& IDText);
// The part of a name before its first "_", or the whole name.
CStr255_AC getBaseNameBeforeUnderscore(const CStr255_AC& name);
// The thumbnail of a picture file (its preview, else its thumbnail resource), turned upright; none when it has
// neither.
GWorldPtr getThumbnailOffscreen(const FSSpec& file);

// One search of the three rows for an ID.
class TMyBarcodeClass {
public:
    explicit TMyBarcodeClass(UInt32 ID) : fID(ID) {}
    // Three-ID names: row k holds the pictures that carry the ID as field k.
    void FindImageMethod1(const FSSpec& folder);
    // One-ID names: row 1 the ID's pictures (or those of the next ID up that has any, within the tries), row 2
    // those of the nearest lower ID that has any, row 3 those of the nearest higher ID after row 1's.
    void FindImageMethod2(const FSSpec& folder);
    // The list of row 1, 2 or 3, taken out of the search; none for another row.
    ThumbnailFileList* GetImageList(SInt16 row);

private:
    UInt32 fID;
    SInt16 fTries = 10;
    ThumbnailFileList fRows[3];
};

// One row of thumbnails; its items are 'tn01', 'tn02', … built from description 1317.
class TThumbnailListView : public TView {
public:
    TThumbnailListView() = default;
    TThumbnailListView(const TThumbnailListView&);
    TThumbnailListView* Clone() const override { return new TThumbnailListView(*this); }

    void SetImageList(ThumbnailFileList list) { fList = std::move(list); }
    const ThumbnailFileList& GetImageList() const { return fList; }
    void CreateThumbNailViews(SInt16 count);
    bool IsAnyFileMarked();
    // The marked pictures are handed to the current input handler, in row order.
    void AddMarkedFiles();
    void MarkAll(bool on);
    // Removes the row's items (at most the first 100) and frees the pictures not handed over.
    void RemoveViews();
    SInt16 CountItems();

private:
    ThumbnailFileList fList;
};
MA_DECLARE_CLASS(TThumbnailListView)

// The picture of one item: the row's picture of the item's number, as large as fits, drawn from a cached
// thumbnail.
class TMyThumbNailView : public TPicture {
public:
    TMyThumbNailView() = default;
    TMyThumbNailView(const TMyThumbNailView& other);
    ~TMyThumbNailView() override;
    TMyThumbNailView* Clone() const override { return new TMyThumbNailView(*this); }
    void Draw(const CLongRect_AC& area) override;

private:
    GWorldPtr fOffscreen = nullptr;
    bool fTried = false;
};
MA_DECLARE_CLASS(TMyThumbNailView)

class TMyThumbnailListWindow : public TWindow {
public:
    TMyThumbnailListWindow() = default;
    TMyThumbnailListWindow(const TMyThumbnailListWindow&) = default;
    TMyThumbnailListWindow* Clone() const override { return new TMyThumbnailListWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;

    // Fills the three rows for the ID, which becomes the current one.
    void DoSearch(UInt32 ID);
    // Asks for an ID and searches it.
    void FindImage();
    UInt32 GetCurrentID() const { return fCurrentID; }
    TThumbnailListView* Row(SInt16 row);

private:
    UInt32 fCurrentID = 0;
};
MA_DECLARE_CLASS(TMyThumbnailListWindow)

void RegisterBarcodeThumbnailClasses();
