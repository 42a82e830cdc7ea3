/*
 * Turns a chroma key category name into a grid of thumbnails and file names, laid out as a
 * horizontal strip or as vertical lists, and passes a double-clicked template on to the preview.
 * The name is resolved to a folder, the folder's templates become the grid's graphics, and rows or
 * columns are then inserted to match, so that a grid position is also a position in the graphics.
 * Loading empties the old grid before new cells go in. The lists share gLastCategory, which also
 * decides whether a vertical list renders a thumbnail that is missing.
 */
#include "station/editor/ChromaKeyTemplates.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/OneUpPrefs.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/input/ThumbnailResources.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/EventPollHooks.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

MA_DEFINE_CLASS(TCKFolderList)
MA_DEFINE_CLASS(TChromakeyFolderContentsView)
MA_DEFINE_CLASS(TChromakeyFolderContentsView2)
MA_DEFINE_CLASS(TChromakeyFolderContentsView3)
MA_DEFINE_CLASS(TVerticalCKFolderList)

namespace {

// A double-click in the strip accepts a file of either type. The second type is also set on the
// TFile from which a missing thumbnail is made.
constexpr OSType kTemplateType = FOUR_CHAR_CODE("tmpl");
constexpr OSType kChromaKeyTemplateType = FOUR_CHAR_CODE("tmp2");
// The window code finds the same two pop-ups through its own constants, so a changed identifier
// has to be changed there too.
constexpr IDType kSourcePopup = FOUR_CHAR_CODE("fold");
constexpr IDType kDestinationPopup = FOUR_CHAR_CODE("fld2");
constexpr IDType kPreviewWindow = FOUR_CHAR_CODE("prev");
constexpr SInt16 kTemplatesProgressView = 9003;
constexpr SInt16 kRowHeight = 70;
constexpr SInt16 kNameRowHeight = 12;
constexpr SInt16 kNameFont = 3;
constexpr SInt16 kNameSize = 9;
constexpr size_t kLongestCategory = 31;
constexpr size_t kLongestFileName = 63;
constexpr SInt16 kBalloonPlacement = 9;

// The templates of the folder (a folder reference) in catalogue order; with a progress indicator it shows how far
// the listing is among the folder's items.
std::vector<FSSpec> TemplatesIn(const FSSpec& folder, TMyProgressIndicator* progress, SInt16 itemCount) {
    std::vector<FSSpec> templates;
    // CKCategoryFolder answers -1 as parID when it finds no folder, so an unknown category gives
    // an empty list and not an error.
    if (folder.parID <= 0)
        return templates;
    short index = 1;
    // Nothing in the loop body changes index: the lookup itself has to advance it, and the empty
    // name it finally returns ends the listing.
    for (CStr255_AC next = getFileNameOfNextCKFileInFolder(folder, index); !next.IsEmpty();
         next = getFileNameOfNextCKFileInFolder(folder, index)) {
        FSSpec file{folder.vRefNum, folder.parID, {0}};
        file.name[0] = UInt8(std::min<size_t>(next.Length(), kLongestFileName));
        std::memcpy(file.name + 1, next.Ptr() + 1, file.name[0]);
        templates.push_back(file);
        if (progress != nullptr) {
            // Progress counts the templates found against the item count passed in, so 10
            // templates among 40 items leave the bar at 10 of 40.
            progress->SetProgress(long(templates.size()), itemCount, true);
            myApplicationPollEvent();
        }
    }
    return templates;
}

// A file whose Finder info cannot be read gets type 0, which matches neither template type, so the
// strip refuses to open it.
OSType FileTypeOf(const FSSpec& file) {
    FInfo info{};
    return FSpGetFInfo(&file, &info) == noErr ? info.fdType : OSType(0);
}

} // namespace

// The result is a folder reference, with the folder's own ID in parID and an empty name. parID is
// -1 when the templates folder has no volume, the category is empty or no folder matches, so
// callers have to test it before use.
FSSpec CKCategoryFolder(const CStr255_AC& category) {
    const FSSpec templates = StationOneUpTemplatesFolder();
    // A category's folder is made with its first 31 characters, so a longer name still finds it.
    Str255 name;
    name[0] = UInt8(std::min<size_t>(category.Length(), kLongestCategory));
    std::memcpy(name + 1, category.Ptr() + 1, name[0]);
    const SInt32 id = templates.vRefNum != 0 && !category.IsEmpty() ? findFolder(templates, name) : 0;
    return FSSpec{templates.vRefNum, id > 0 ? id : -1, {0}};
}

std::vector<FSSpec> getCKTemplatesForCategory(const CStr255_AC& category) {
    return TemplatesIn(CKCategoryFolder(category), nullptr, 0);
}

// The strip

void TCKFolderList::LoadTemplates(const CStr255_AC& category, bool templatesFolderToo, bool recordCategory) {
    // kUseTemplateFolder means the templates folder itself only if the caller allows it. The strip
    // does not, so there the same text is looked up as a category.
    const bool templatesFolder = templatesFolderToo && category == CStr255_AC(kUseTemplateFolder);
    TMyProgressIndicator* progress = nullptr;
    FSSpec folder = CKCategoryFolder(category);
    SInt16 itemCount = 0;
    if (templatesFolder) {
        folder = StationTemplatesFolder();
        itemCount = GetNumberOfFilesInDirectory(folder);
        progress = gProgressIndicator;
        // The indicator is started here but stopped in LoadCategory, after the rows are in.
        // Another caller that allows the templates folder has to stop it as well.
        if (progress != nullptr)
            progress->Start(itemCount, kTemplatesProgressView, CStr255_AC("Getting Template Files\xC9"), 0);
    }
    SetGraphics(TemplatesIn(folder, progress, itemCount));
    // The destination list passes false, so loading it leaves the category recorded by the source
    // list in place.
    if (recordCategory) {
        const size_t length = std::min<size_t>(category.Length(), kLongestCategory);
        gLastCategory[0] = UInt8(length);
        std::memcpy(gLastCategory + 1, category.Ptr() + 1, length);
    }
    // Callers insert their rows and columns into an empty grid. If the old ones stayed, going from
    // 8 templates to 5 would leave the strip with 13 columns.
    if (GetNumberOfColumns() > 0)
        DelColFirst(GetNumberOfColumns());
    if (GetNumberOfRows() > 0)
        DelRowFirst(GetNumberOfRows());
}

TCKFolderList::~TCKFolderList() {
    // The application holds the balloons and each balloon was given a pointer to this list, so
    // they have to go before the list does.
    RemoveBalloons();
}

void TCKFolderList::RemoveBalloons() {
    // Each balloon leaves the application before it is deleted, or the application would keep a
    // pointer to freed memory.
    for (const CHandlerRef_AC<TBehavior>& kept : fBalloons)
        if (TBehavior* balloon = kept.Get()) {
            if (gApplication != nullptr)
                gApplication->RemoveBehavior(balloon);
            delete balloon;
        }
    fBalloons.clear();
}

void TCKFolderList::SetCategory(const CStr255_AC& category) {
    // Row 1 takes the pictures and row 2 the names, with one column per template. An empty
    // category still gets both rows but no column.
    LoadTemplates(category, false, true);
    InsRowLast(1, kPictureRowHeight);
    InsRowLast(1, kNameRowHeight);
    if (CountGraphics() > 0)
        InsColLast(CountGraphics(), kColumnWidth);
    // The old balloons point at columns of the previous category, so the whole set is replaced.
    // Each new one is tied to the picture cell of its column.
    RemoveBalloons();
    for (SInt16 column = 1; column <= CountGraphics() && gApplication != nullptr; ++column) {
        auto* balloon = new THGridViewBalloonBehavior(this, kBalloonPlacement, CLongPoint_AC(column, 1));
        gApplication->AddBehavior(balloon);
        fBalloons.push_back(balloon);
    }
    ShowCategoryInPopup(kSourcePopup, category);
    // The pop-up may have changed its item just above. The window is given that item, so its
    // comparison with the last item does not take the change for a new choice and load the
    // category again.
    auto* window = dynamic_cast<TCKFolderWindow*>(GetWindow());
    if (auto* popup = window != nullptr ? dynamic_cast<TPopup*>(window->FindSubView(kSourcePopup)) : nullptr)
        window->SetLastItem(popup->GetCurrentItem());
    ForceRedraw();
}

PicHandle TCKFolderList::TemplatePicture(SInt16 position, bool render) {
    if (!HasGraphic(position))
        return nullptr;
    const FSSpec& file = GraphicAt(position);
    // Without render, a missing thumbnail is simply null. With it, the thumbnail is made and the
    // file read a second time, and callers still have to expect null.
    if (PicHandle picture = GetThumbnailResourceFromFile(file, false); picture != nullptr || !render)
        return picture;
    TFile layout(file);
    layout.SetFileType(kChromaKeyTemplateType);
    createThumbnail4CKTemplateFile(&layout);
    return GetThumbnailResourceFromFile(file, false);
}

PicHandle TCKFolderList::GetPictureHandle(const GridCell& cell) {
    return TemplatePicture(cell.h, true);
}

void TCKFolderList::OpenTemplate(SInt16 position) {
    if (!HasGraphic(position))
        return;
    // With no preview window open the template goes nowhere, but the closing preference below
    // applies all the same.
    if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindow)))
        preview->SetNewCKTemplate(GraphicAt(position));
    // The close is posted and not carried out here, because this list, which sits in that window,
    // is still handling the click.
    if (getMyNewOneUpPrefs()->closeAfterTemplateChoice != 0 && gApplication != nullptr && GetWindow() != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, GetWindow()));
}

void TCKFolderList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || !CanSelectCell(cell) || gApplication == nullptr)
        return;
    // The selection is posted before the click count is looked at, so a double-click selects its
    // column as well as opening the template.
    gApplication->PostCommand(new TColumnSelectCommand(this, theMouse, event != nullptr && event->IsShiftKeyPressed(),
                                                       event != nullptr && event->IsCommandKeyPressed()));
    if (event == nullptr || event->GetClickCount() < 2 || !HasGraphic(cell.h))
        return;
    const OSType type = FileTypeOf(GraphicAt(cell.h));
    if (type != kTemplateType && type != kChromaKeyTemplateType) {
        DisplayNormalMessage("This is not a valid Chromakey Template!");
        return;
    }
    OpenTemplate(cell.h);
}

// The vertical lists

void TChromakeyFolderContentsView::LoadCategory(const CStr255_AC& category, SInt16 nameWidth, IDType popupID,
                                                bool recordCategory) {
    // Column 1 holds the picture and column 2 the name, with a row per template: 5 templates give
    // five rows of 70.
    LoadTemplates(category, true, recordCategory);
    InsColLast(1, kColumnWidth);
    InsColLast(1, nameWidth);
    if (CountGraphics() > 0)
        InsRowLast(CountGraphics(), kRowHeight);
    ShowCategoryInPopup(popupID, category);
    if (category == CStr255_AC(kUseTemplateFolder) && gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    ForceRedraw();
}

void TChromakeyFolderContentsView::SetCategory(const CStr255_AC& category) {
    LoadCategory(category, kNameColumnWidth, kSourcePopup, true);
}

PicHandle TChromakeyFolderContentsView::GetPictureHandle(const GridCell& cell) {
    // For the templates folder only thumbnails already stored are shown. In a category a missing
    // one is rendered when its cell is drawn.
    return TemplatePicture(cell.v, CStr255_AC(ConstStr255Param(gLastCategory)) != CStr255_AC(kUseTemplateFolder));
}

void TChromakeyFolderContentsView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = cell.h == 2 && HasGraphic(cell.v) ? CStr255_AC(ConstStr255Param(GraphicAt(cell.v).name)) : CStr255_AC();
}

Rect TChromakeyFolderContentsView::NameRect(const Rect& cell, SInt16 textHeight, SInt16 firstRowHeight,
                                            SInt16 textWidth) {
    // Centres the text in the row. With a row of 70 and a text height of 17 the inset is 26, which
    // leaves a box 18 high; a name wider than kTwoLineNameWidth gets 10 more above and below, so
    // 38.
    const SInt16 inset = SInt16((firstRowHeight - textHeight) / 2);
    Rect r{SInt16(cell.top + inset), cell.left, SInt16(cell.bottom - inset), SInt16(cell.right - 1)};
    if (textWidth > kTwoLineNameWidth) {
        r.top -= 10;
        r.bottom += 10;
    }
    return r;
}

void TChromakeyFolderContentsView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    const Rect area = ViewToQD(rect);
    if (cell.h == 1) {
        PicHandle picture = GetPictureHandle(cell);
        if (picture == nullptr)
            return;
        Rect frame{};
        QDGetPictureBounds(picture, &frame);
        const Rect drawn = ResizeToFit(area, frame);
        DrawPicture(picture, &drawn);
        // The picture is released after each drawing, so every redraw fetches it again through
        // GetPictureHandle.
        KillPicture(picture);
        return;
    }
    CStr255_AC text;
    GetText(cell, text);
    // Font and size have to be set first, since GetFontInfo and StringWidth below measure with the
    // port's current font.
    TextFont(kNameFont);
    TextSize(kNameSize);
    ForeColor(blackColor);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 height = SInt16(info.ascent + info.descent + info.leading + 5);
    MADrawString(text, CRect_AC(NameRect(area, height, GetRowHeight(1), StringWidth(text.Ptr()))), teFlushLeft);
    PenNormal();
}

// Clicks are ignored here, so this list only displays. TChromakeyFolderContentsView2 gets
// selection back by calling TBaseImportList directly.
void TChromakeyFolderContentsView::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {}

void TChromakeyFolderContentsView::RemoveTemplate(SInt16 row) {
    if (!HasGraphic(row))
        return;
    // Rows count from 1 and the vector from 0, so removing row 3 erases element 2 and the old
    // fourth template becomes row 3. The selection is cleared, or it would then stand on that next
    // template. Graphics and rows must shrink together to stay in step.
    std::vector<FSSpec> templates = Graphics();
    templates.erase(templates.begin() + (row - 1));
    SetGraphics(std::move(templates));
    DeselectAll(false);
    DelRowAt(row, 1);
    ForceRedraw();
}

void TChromakeyFolderContentsView2::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event,
                                                   CPoint_AC hysteresis) {
    TBaseImportList::DoMouseCommand(theMouse, event, hysteresis);
}

CStr255_AC TChromakeyFolderContentsView2::GetFileNameOfSelectedCell() const {
    const GridCell cell = LastSelectedCell();
    // An empty string means that nothing is selected or that the selected row has no template.
    if (!AnyCellSelected() || !HasGraphic(cell.v))
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(GraphicAt(cell.v).name));
}

void TChromakeyFolderContentsView3::SetCategory(const CStr255_AC& category) {
    LoadCategory(category, kNameColumnWidth, kDestinationPopup, false);
}

void TChromakeyFolderContentsView3::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {}

void TVerticalCKFolderList::SetCategory(const CStr255_AC& category) {
    LoadCategory(category, kNarrowNameColumnWidth, kSourcePopup, true);
}

void TVerticalCKFolderList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // The base list handles the click first, because OpenTemplate may post the closing of the
    // window.
    TBaseImportList::DoMouseCommand(theMouse, event, hysteresis);
    GridCell cell;
    if (event != nullptr && event->GetClickCount() >= 2 && IdentifyPoint(theMouse, cell))
        OpenTemplate(cell.v);
}

void RegisterChromaKeyTemplateListClasses() {
    RegisterClass_TCKFolderList();
    RegisterClass_TChromakeyFolderContentsView();
    RegisterClass_TChromakeyFolderContentsView2();
    RegisterClass_TChromakeyFolderContentsView3();
    RegisterClass_TVerticalCKFolderList();
}
