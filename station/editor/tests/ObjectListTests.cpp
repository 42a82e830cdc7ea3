// The object list window: its rows show the objects top first; a click on a row selects the object and opens its
// settings window; a row dragged onto another exchanges the two objects in the drawing order and marks the layout
// changed; a release outside the list or on the same row changes nothing.
#include "platform/macapp/TToolboxEvent.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"

namespace {

using namespace editortest;

class ObjectList : public LayoutEditor {
protected:
    static TLayoutObjectListView* ListOf(TLayoutView& view) {
        TWindow* window = view.GetObjectListWindow();
        return window != nullptr ? dynamic_cast<TLayoutObjectListView*>(window->FindSubView(ID("layo"))) : nullptr;
    }
    static CLongPoint_AC RowPoint(SInt16 row) {
        return CLongPoint_AC(20, (row - 1) * TLayoutObjectListView::kRowHeight + 8);
    }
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
    view.SelectAll(false);
    TLayoutObjectListView* list = ListOf(view);
    ASSERT_NE(list, nullptr);
    // The top row is the last object.
    EXPECT_EQ(list->ObjectIndexOfRow(1), 2);
    EXPECT_EQ(list->RowAt(RowPoint(3)), 0);

    CLongPoint_AC point = RowPoint(2);
    list->DoMouseCommand(point, nullptr, CPoint_AC());
    EXPECT_TRUE(view.IsObjectSelected(colour));
    EXPECT_FALSE(view.IsObjectSelected(attribute));
    ASSERT_NE(view.GetObjectSettingsWindow(), nullptr);
    EXPECT_EQ(view.GetObjectSettingsWindow()->GetIdentifier(), IDType(FOUR_CHAR_CODE("bkco")));

    // A shift-click adds the other object and opens its window in place of the first one.
    EventRecord record{};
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
    const std::vector<Case> cases = {
        {"top row onto the bottom one", 1, RowPoint(3), {"Background Colour", "Attributes", "Image A"}},
        {"middle row onto the top one", 2, RowPoint(1), {"Image A", "Background Colour", "Attributes"}},
        {"released on its own row", 2, RowPoint(2), {"Image A", "Attributes", "Background Colour"}},
        {"released below the rows", 1, CLongPoint_AC(20, 200), {"Image A", "Attributes", "Background Colour"}},
        {"released outside the list", 1, CLongPoint_AC(-30, 8), {"Image A", "Attributes", "Background Colour"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDesignWindow* editor = NewEditor(kTmpl, 720, 720);
        TLayoutView& view = ViewOf(editor);
        view.AddObject(TImageObject::New(Points(10, 10, 110, 110)));
        view.AddObject(TAttributeObject::New(Points(200, 10, 300, 110)));
        view.AddObject(TBackColorObject::New(Points(400, 10, 500, 110)));
        view.SelectAll(false);
        view.SetChanged(false);
        TLayoutObjectListView* list = ListOf(view);
        ASSERT_NE(list, nullptr);
        auto* dragged = static_cast<TLayoutObject*>(view.GetLayoutObjects()->At(list->ObjectIndexOfRow(c.from)));
        Track(list->NewRowDragger(RowPoint(c.from)), RowPoint(c.from), {c.release});
        EXPECT_EQ(Names(view), c.order);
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
