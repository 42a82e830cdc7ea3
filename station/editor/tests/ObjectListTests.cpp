// The object list window: its rows show the objects top first; a click on a row selects the object and opens its
// settings window; a row dragged onto another exchanges the two objects in the drawing order and marks the layout
// changed; a release outside the list or on the same row changes nothing; each row shows a picture of its object's
// kind, and the rows follow the objects and their selection.
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TToolboxEvent.h"
#include "station/editor/LayoutObjectDrawing.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TTextObject.h"

namespace {

using namespace editortest;

// Base for the tests below: its static helpers find the list in an editor's object list window,
// turn a row number into a point to press, and read back the drawing order as names.
class ObjectList : public LayoutEditor {
protected:
    // Gives null when the window is absent, when it has no subview with this identifier, or when
    // that subview is of another class. The tests therefore assert the result before they use it.
    static TLayoutObjectListView* ListOf(TLayoutView& view) {
        TWindow* window = view.GetObjectListWindow();
        return window != nullptr ? dynamic_cast<TLayoutObjectListView*>(window->FindSubView(ID("layo"))) : nullptr;
    }
    // Rows count from 1, so the row above contributes (row - 1) full heights and the 8 puts the
    // point inside the row: row 1 gives y = 8, row 3 gives y = 2 * kRowHeight + 8.
    static CLongPoint_AC RowPoint(SInt16 row) {
        return CLongPoint_AC(20, (row - 1) * TLayoutObjectListView::kRowHeight + 8);
    }
    // Walks the objects from index 1 upwards, which is back to front and so the reverse of the
    // rows on screen. Expected orders compared with this result must be written the same way.
    static std::vector<std::string> Names(TLayoutView& view) {
        std::vector<std::string> names;
        CList_AC* objects = view.GetLayoutObjects();
        for (ArrayIndex_AC i = 1; i <= objects->GetSize(); ++i) {
            CStr255_AC name;
            GetObjectListName(view, *static_cast<TLayoutObject*>(objects->At(i)), name);
            names.push_back(name.ToString());
        }
        return names;
    }
};

TEST_F(ObjectList, AClickOnARowSelectsItsObjectAndOpensItsSettingsWindow) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    auto* colour = TBackColorObject::New(Points(300, 300, 400, 400));
    auto* attribute = TAttributeObject::New(Points(10, 10, 110, 110));
    view.AddObject(colour);
    view.AddObject(attribute);
    // Starts from an empty selection, so what is selected later comes from the clicks.
    view.SelectAll(false);
    TLayoutObjectListView* list = ListOf(view);
    ASSERT_NE(list, nullptr);
    // The top row is the last object.
    EXPECT_EQ(list->ObjectIndexOfRow(1), 2);
    // Two objects fill two rows, so a point in a third row is past the end. The answer 0 can mean
    // "no row" because rows start at 1.
    EXPECT_EQ(list->RowAt(RowPoint(3)), 0);

    // Row 2 of two rows is object index 1, the colour object that was added first.
    CLongPoint_AC point = RowPoint(2);
    list->DoMouseCommand(point, nullptr, CPoint_AC());
    EXPECT_TRUE(view.IsObjectSelected(colour));
    EXPECT_FALSE(view.IsObjectSelected(attribute));
    ASSERT_NE(view.GetObjectSettingsWindow(), nullptr);
    EXPECT_EQ(view.GetObjectSettingsWindow()->GetIdentifier(), IDType(FOUR_CHAR_CODE("bkco")));

    // A shift-click adds the other object and opens its window in place of the first one.
    EventRecord record{};
    // The record is zeroed first, so shift is the one modifier set in this click; the click above
    // passed no event at all.
    record.what = mouseDown;
    record.modifiers = shiftKey;
    TToolboxEvent shifted(record);
    point = RowPoint(1);
    list->DoMouseCommand(point, &shifted, CPoint_AC());
    EXPECT_TRUE(view.IsObjectSelected(colour));
    EXPECT_TRUE(view.IsObjectSelected(attribute));
    ASSERT_NE(view.GetObjectSettingsWindow(), nullptr);
    EXPECT_EQ(view.GetObjectSettingsWindow()->GetIdentifier(), IDType(FOUR_CHAR_CODE("attr")));
    CloseUnchanged(editor);
}

TEST_F(ObjectList, ARowDraggedOntoAnotherExchangesTheTwoObjects) {
    struct Case {
        const char* what;
        SInt16 from;
        CLongPoint_AC release;
        std::vector<std::string> order; // back to front
    };
    // Every case starts with Background Colour in row 1, Attributes in row 2 and Image A in row 3.
    // The first case tells an exchange from an insertion: swapping indexes 3 and 1 leaves
    // Attributes in the middle, while moving the top object to the back would give Background
    // Colour, Image A, Attributes.
    const std::vector<Case> cases = {
        {"top row onto the bottom one", 1, RowPoint(3), {"Background Colour", "Attributes", "Image A"}},
        {"middle row onto the top one", 2, RowPoint(1), {"Image A", "Background Colour", "Attributes"}},
        {"released on its own row", 2, RowPoint(2), {"Image A", "Attributes", "Background Colour"}},
        {"released below the rows", 1, CLongPoint_AC(20, 200), {"Image A", "Attributes", "Background Colour"}},
        {"released outside the list", 1, CLongPoint_AC(-30, 8), {"Image A", "Attributes", "Background Colour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own editor, so an exchange in one does not alter the starting order
        // of the next.
        TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
        TLayoutView& view = ViewOf(editor);
        view.AddObject(TImageObject::New(Points(10, 10, 110, 110)));
        view.AddObject(TAttributeObject::New(Points(200, 10, 300, 110)));
        view.AddObject(TBackColorObject::New(Points(400, 10, 500, 110)));
        view.SelectAll(false);
        // Clears the mark after the setup, so that IsChanged below reports the drag and not the
        // added objects.
        view.SetChanged(false);
        TLayoutObjectListView* list = ListOf(view);
        ASSERT_NE(list, nullptr);
        // Looked up before the drag, because after an exchange the same row stands for the other
        // object.
        auto* dragged = static_cast<TLayoutObject*>(view.GetLayoutObjects()->At(list->ObjectIndexOfRow(c.from)));
        Track(list->NewRowDragger(RowPoint(c.from)), RowPoint(c.from), {c.release});
        EXPECT_EQ(Names(view), c.order);
        // This literal is the starting order and must agree with the AddObject calls above; a case
        // that expects any other order counts as a move.
        const bool moved = c.order != std::vector<std::string>{"Image A", "Attributes", "Background Colour"};
        EXPECT_EQ(view.IsChanged(), moved);
        if (moved) {
            EXPECT_TRUE(view.IsObjectSelected(dragged));
            EXPECT_EQ(view.GetSelection()->GetSize(), 1);
        }
        CloseUnchanged(editor);
    }
}

} // namespace

namespace {

using namespace editortest;

// Every kind's row shows a picture of its kind: the list's picture for the row is the kind's own resource and
// draws something in its cell.
TEST_F(ObjectList, EachRowShowsThePictureOfItsKind) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    // Each object is paired with the picture resource expected for its kind. The table is in
    // drawing order, back to front.
    const std::vector<std::pair<TLayoutObject*, SInt16>> objects = {
        {TTextObject::New(Points(10, 10, 100, 40)), 141},
        {TImageObject::New(Points(10, 50, 100, 150)), 143},
        {Stamp(Points(10, 160, 100, 190), TStampObject::kStampDate), 144},
        {TEditTextObject::New(Points(10, 200, 100, 230)), 145},
        {TFileOverlayObject::New(Points(10, 240, 100, 330)), 147},
        {TBackColorObject::New(Points(110, 10, 200, 100)), 148},
        {TGroupPhotoObject::New(Points(110, 110, 200, 200)), 1218},
        {TDatabaseObject::New(Points(110, 210, 200, 240)), 152},
        {TAttributeObject::New(Points(110, 250, 200, 340)), 154},
    };
    for (const auto& [object, picture] : objects)
        view.AddObject(object);
    view.SelectAll(false);
    TLayoutObjectListView* list = ListOf(view);
    ASSERT_NE(list, nullptr);
    // Must stop the test on a mismatch: the loop below computes an index from the row number, and
    // a surplus row would make the unsigned subtraction wrap round.
    ASSERT_EQ(list->GetNumberOfRows(), SInt16(objects.size()));
    EXPECT_EQ(list->GetNumberOfColumns(), 3);
    EXPECT_EQ(list->GetRowHeight(1), TLayoutObjectListView::kRowHeight);
    for (SInt16 row = 1; row <= list->GetNumberOfRows(); ++row) {
        // Turns the top-first row into a table index: with nine objects, row 1 is entry 8 and row
        // 9 is entry 0.
        const auto& [object, pictureID] = objects[objects.size() - size_t(row)];
        SCOPED_TRACE(ObjectKindName(object->fType));
        EXPECT_EQ(KindPictureID(object->fType), pictureID);
        PicHandle picture = list->GetPictureHandle(GridCell(1, row));
        ASSERT_NE(picture, nullptr) << "resource " << pictureID;
        const Rect cell{0, 0, 36, 36};
        GWorldPtr world = myNewGWorld(&cell);
        ASSERT_NE(world, nullptr);
        {
            KeptGWorld kept;
            SetGWorld(world, nullptr);
            // Gives the cell a plain background first, so that leftover pixels are not counted as
            // ink.
            EraseRect(&cell);
            const Rect drawn = TBaseImportList::PictureRect(cell, 32, 32);
            DrawPicture(picture, &drawn);
            // QDError reports on the latest QuickDraw call, so it has to follow DrawPicture
            // directly.
            EXPECT_EQ(QDError(), noErr);
        }
        KillPicture(picture);
        int ink = 0;
        PixMapHandle pm = GetGWorldPixMap(world);
        for (int y = 0; y < 36; ++y) {
            // Steps by the row bytes of the pixel map, since a row may be padded beyond 36 * 4
            // bytes.
            const auto* bytes = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm) + y * GetPixRowBytes(pm));
            // Takes four bytes to a pixel and tests one colour channel, the second byte: x = 5
            // reads byte 21. A value under 128 counts as ink, and white does not.
            for (int x = 0; x < 36; ++x)
                ink += bytes[4 * x + 1] < 128 ? 1 : 0;
        }
        myDisposeGWorld(world, false);
        // More than 20 of the 1296 pixels must be dark, which shows that something was drawn
        // without fixing how it looks.
        EXPECT_GT(ink, 20);
        CStr255_AC name;
        list->GetText(GridCell(3, row), name);
        EXPECT_FALSE(name.IsEmpty());
        // The string still holds the name from column 3, so GetText must clear it for this check
        // to pass.
        list->GetText(GridCell(2, row), name);
        EXPECT_TRUE(name.IsEmpty()) << "the middle column stays empty";
    }
    // A kind that is not known gets a picture of its own number, one that no entry in the table
    // uses.
    EXPECT_EQ(KindPictureID(FOUR_CHAR_CODE("xxxx")), 149);
    CloseUnchanged(editor);
}

// The rows follow the layout: one per object (an added object on top, a removed one taking the last row), and the
// selection of the layout's objects in the rows; selecting every object does not go row by row.
TEST_F(ObjectList, TheRowsFollowTheObjectsAndTheirSelection) {
    TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
    TLayoutView& view = ViewOf(editor);
    auto* back = TBackColorObject::New(Points(10, 10, 100, 100));
    auto* frame = TImageObject::New(Points(200, 10, 300, 100));
    view.AddObject(back);
    view.AddObject(frame);
    view.SelectAll(false);
    TLayoutObjectListView* list = ListOf(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNumberOfRows(), 2);
    // The first object added is at the back, so selecting it must mark row 2 of the two rows and
    // leave row 1 alone.
    view.SelectObject(back, true, false);
    EXPECT_TRUE(list->IsRowSelected(2));
    EXPECT_FALSE(list->IsRowSelected(1));
    view.SelectObject(back, false, false);
    EXPECT_FALSE(list->AnyCellSelected());
    view.SelectAll(true);
    EXPECT_TRUE(list->IsRowSelected(1) && list->IsRowSelected(2));
    view.SelectAll(false);
    EXPECT_FALSE(list->AnyCellSelected());

    auto* text = TTextObject::New(Points(10, 200, 100, 230));
    view.AddObject(text);
    EXPECT_EQ(list->GetNumberOfRows(), 3);
    EXPECT_EQ(list->ObjectIndexOfRow(1), 3u) << "the new object on top";
    view.SelectAll(false);
    // DelObject takes the object out of the layout without freeing it, so the test deletes it
    // afterwards. The order matters: deleted first, the object would still be listed in the view.
    view.DelObject(text);
    delete text;
    EXPECT_EQ(list->GetNumberOfRows(), 2);
    CloseUnchanged(editor);
}

} // namespace
