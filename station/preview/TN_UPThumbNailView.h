// The thumbnail strip above the preview window ('n_up' in the thumbnail window 'tnwd'): as many cells as fit its
// width, each showing one picture of the current input list with its number and file name; the operator pages
// through the list, jumps to a picture and scrolls by a page or a picture. The strip follows the image list's
// change messages: a folder's files added at once redraw it once, at the end.
#pragma once

#include <memory>
#include <set>

#include "platform/macapp/TView.h"
#include "station/preview/ThumbnailMaker.h"
#include "station/preview/ThumbnailPaging.h"
#include "widgets/TOffscreenPicture.h"

// One cell's picture ('pict'): the thumbnail the input list holds for the picture, framed for a group photo, a
// yearbook photo or a selected picture.
class TThumbNailView : public TOffscreenPicture {
public:
    TThumbNailView();
    TThumbNailView* Clone() const override { return new TThumbNailView(*this); }
    void SetThumbNailNumber(SInt16 image);
    SInt16 GetThumbNailNumber() const { return fImage; }
    void Draw(const CLongRect_AC& area) override;
    // A click picks the picture by hand and asks for it to be shown; held, it drags the picture ('prim') to the view
    // it is let go on. A quick second click of a double click does nothing more.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The picture's own commands: turn, mark, delete, move, rename, save or show it.
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber command) override;

private:
    // After the hold time: the drag while the button is still down, else the picture shown.
    void PickOrDrag(const CLongPoint_AC& theMouse, UInt32 holdTicks);

    SInt16 fImage = 0;
    UInt32 fLastClick = 0;
};

class TN_UPThumbNailView : public TView {
public:
    TN_UPThumbNailView() = default;
    TN_UPThumbNailView(const TN_UPThumbNailView& other);
    ~TN_UPThumbNailView() override;
    TN_UPThumbNailView* Clone() const override { return new TN_UPThumbNailView(*this); }

    // Follows the current input handler's image list from now on.
    void DoPostCreate(TDocument* itsDocument) override;
    void SetNumberOfThumbNails(SInt16 count) { fPaging.images = count; }
    // Adds cells for the images from `first` up to a page's worth (cells are never more than fit the strip).
    virtual void CreateThumbNailViews(SInt16 first, SInt16 count, bool visible);
    void CalculateConstants();
    // Shows and draws the cells' pictures one by one; Escape or Command-period asks (alert 1036) whether to stop,
    // and a stop leaves the later cells' pictures hidden.
    void DrawThumbNails();
    // Shows the page that holds firstImage as its first cell (0: the current page); the last page is full.
    void LoadPage(long firstImage);
    // A jump outside the list beeps and changes nothing.
    void JumpTo(long image);
    void ScrollTo(IDType command, bool toEnd);
    void ResetCounter();
    void DrawFileName(TView* cell, SInt16 image);
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

    // Asks the workers for the picture's thumbnail once; it is drawn when it comes.
    void RequestThumbnail(SInt16 image);
    // Takes the finished thumbnails into the image list and redraws their cells.
    bool DoIdle(IdlePhase phase) override;
    // Thumbnails asked for and not yet taken in.
    size_t PendingThumbnails() const { return fRequested.size(); }

    const ThumbnailPaging& GetPaging() const { return fPaging; }
    // The cells in order (each identified 'tnt0' + the image it shows).
    const std::vector<TView*>& GetCells() const { return fCells; }
    // How many times the strip was laid out again (a bulk addition lays it out once).
    int GetReloadCount() const { return fReloads; }

    static IDType CellIdentifier(SInt16 image) { return IDType(FOUR_CHAR_CODE("tnt0") + image); }
    // The cell description of a thumbnail size (1 to 3; any other size is 1's), with or without file names.
    static SInt16 CellViewDescription(SInt16 size, bool fileNames);

private:
    void ShowCell(TView* cell, SInt16 image);
    void DeleteCellsBeyond(SInt16 count);

    ThumbnailPaging fPaging;
    bool fFolderAdding = false;
    bool fReloadOnRemoval = true;
    bool fScrolling = false;
    bool fFollowing = false;
    int fReloads = 0;
    std::unique_ptr<ThumbnailMaker> fMaker;
    std::set<SInt16> fRequested;
    std::set<const void*> fUnreadable; // pictures whose thumbnail could not be made
    std::vector<TView*> fCells;        // subviews of the strip, freed with it
};

// How many workers make the strip's thumbnails.
inline constexpr unsigned kThumbnailWorkers = 4;

// Set while the strip loads a page: the customer and production-station operations wait for it.
extern bool gThumbnailIsBusy;

void RegisterThumbnailClasses();
