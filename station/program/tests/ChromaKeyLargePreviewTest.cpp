// The large preview of a keyed result of the chroma-key order window through the station's real start-up: a double
// click on the result edits it, posed modally over the result's template with the real page composition; OK stores
// the picture's new placement in its file and rebuilds the result, Cancel leaves file and result as they were (also
// after the frame's own stores on a hold's release and a reset). The tools step, zoom and show the placement.
#include "station/layoutkeying/ChromaKeyLargePreview.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/program/tests/StationTestFixture.h"
#include "widgets/PictureButtons.h"

#include <functional>
#include <optional>

namespace {

class ChromaKeyLargePreview : public StationStartUp {
protected:
    void SetUp() override {
        StartUp();
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        fPictures = AddPictures({"first.jpg", "second.jpg"});
        fTemplate = WriteChromaKeyTemplate("Portrait CK");
    }
    void TearDown() override {
        if (fOrders != nullptr) {
            fOrders->SetFreeOnClosing(true);
            fOrders->Close();
        }
    }
    static FSSpec Spec(const fs::path& folder, const char* name) {
        SInt16 volume = 0;
        SInt32 folderID = 0;
        EXPECT_TRUE(files::FolderID(folder, &volume, &folderID));
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC(name), &spec), noErr) << name;
        return spec;
    }
    void OpenOrderWindow() { fOrders = OpenChromaKeyOrderWindow(fTemplate, 2); }
    TOffscreenPicture* Result(SInt16 n) {
        return dynamic_cast<TOffscreenPicture*>(fOrders->FindSubView(ResultPictureID(n)));
    }
    // The operator's double click on the result's picture.
    void DoubleClick(TView* view) {
        EventRecord record{};
        record.what = mouseDown;
        record.when = TickCount();
        TToolboxEvent click(record, 2);
        CLongPoint_AC where(5, 5);
        view->DoMouseCommand(where, &click, CPoint_AC(0, 0));
    }
    // The stored settings of the picture's file (the list gives each picture the defaults when it takes it in);
    // none without a record.
    std::optional<tCKImageProperties> Stored(const char* name) {
        tCKImageProperties record{};
        if (!loadCKPropertiesFromFile(Spec(fPictures, name), &record))
            return std::nullopt;
        return record;
    }
    // The stored bytes of the picture's file.
    std::string StoredBytes(const char* name) {
        const std::optional<tCKImageProperties> record = Stored(name);
        EXPECT_TRUE(record) << name;
        return record ? std::string(reinterpret_cast<const char*>(&*record), sizeof *record) : std::string();
    }
    static std::string Text(TWindow& window, IDType id) {
        auto* text = dynamic_cast<TStaticText*>(window.FindSubView(id));
        return text != nullptr ? text->GetText().ToString() : "<none>";
    }
    // A report of the tools' control, as the control sends it.
    static void Report(TWindow& window, IDType control, EventNumber event) {
        auto* tools = dynamic_cast<TMyImageToolsView*>(window.FindSubView(TMyImageToolsView::kIdentifier));
        ASSERT_NE(tools, nullptr);
        TView* source = window.FindSubView(control);
        ASSERT_NE(source, nullptr) << "no control of that identifier";
        tools->DoEvent(event, source, nullptr);
    }
    // The large preview from its description (not posed) on the template with the picture.
    TModalPreviewImageWindow* NewLargePreview(SInt16 picture) {
        auto* window =
            dynamic_cast<TModalPreviewImageWindow*>(gViewServer->NewTemplateWindow(cCorvanelLargePreview, nullptr));
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            window->SetFreeOnClosing(true);
            window->SetNewCKTemplate(fTemplate, picture);
        }
        return window;
    }
    static TDropPreviewImage* FrameOf(TWindow& window) {
        auto* preview = dynamic_cast<TModalPreviewImageWindow*>(&window);
        const std::vector<TPreviewImage*> frames =
            preview != nullptr ? preview->Frames() : std::vector<TPreviewImage*>{};
        return frames.size() == 1 ? dynamic_cast<TDropPreviewImage*>(frames.front()) : nullptr;
    }

    fs::path fPictures;
    FSSpec fTemplate{};
    T_NUPCKViewWindow* fOrders = nullptr;
};

// OK: the frame shows the double-clicked result's picture, the tools move and zoom it, and the picture's file takes
// its new shift and zoom; the result is composed anew and counts as edited.
TEST_F(ChromaKeyLargePreview, ADoubleClickOnAResultEditsItAndOKStoresThePlacement) {
    OpenOrderWindow();
    ASSERT_EQ(Result(2)->GetOffscreen(), nullptr);
    const std::string first = StoredBytes("first.jpg"), second = StoredBytes("second.jpg");
    struct Seen {
        bool posed = false;
        SInt16 picture = 0;
        std::string file;
        Point shift{0, 0};
        SInt16 zoom = 0;
        std::string shown[3];
    } seen;
    WhenPosed(
        kLargePreviewWindowID,
        [this, &seen, &second](TWindow& window) {
            seen.posed = true;
            TDropPreviewImage* frame = FrameOf(window);
            ASSERT_NE(frame, nullptr);
            seen.picture = frame->GetImageNumber();
            seen.file = Text(window, ID("file"));
            EXPECT_TRUE(frame->IsSelected());
            EXPECT_TRUE(frame->IsTarget());
            Report(window, ID("righ"), kHoldBegins);
            EXPECT_TRUE(frame->IsDragging());
            Report(window, ID("righ"), kHoldRepeat);
            Report(window, ID("righ"), kHoldRepeat);
            Report(window, ID("righ"), kHoldReleased);
            EXPECT_FALSE(frame->IsDragging());
            Report(window, ID("down"), kPictureButtonStep);
            Report(window, ID("zmin"), kHoldRepeat);
            Report(window, ID("zmin"), kHoldRepeat);
            seen.shift = frame->GetShift();
            seen.zoom = frame->GetZoomLevel();
            seen.shown[0] = Text(window, ID("hshi"));
            seen.shown[1] = Text(window, ID("vshi"));
            seen.shown[2] = Text(window, ID("zmvl"));
            EXPECT_EQ(StoredBytes("second.jpg"), second) << "nothing reaches the file before OK";
            // The OK button, as its click reports it: the frame keeps the target, OK still ends the window.
            window.DoEvent(mButtonHit, window.FindSubView(ID("ok  ")), nullptr);
        },
        std::chrono::seconds(30));
    DoubleClick(Result(2));
    ASSERT_TRUE(seen.posed);
    EXPECT_EQ(seen.picture, 2);
    EXPECT_EQ(seen.file, "second.jpg");
    EXPECT_GT(seen.shift.h, 0);
    EXPECT_GT(seen.shift.v, 0);
    EXPECT_EQ(seen.zoom, 2);
    EXPECT_EQ(seen.shown[0], std::to_string(seen.shift.h));
    EXPECT_EQ(seen.shown[1], std::to_string(seen.shift.v));
    EXPECT_EQ(seen.shown[2], "2");
    EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
    EXPECT_EQ(FindWindowWithIdentifier(kLargePreviewWindowID), nullptr) << "freed when the edit ends";

    const std::optional<tCKImageProperties> stored = Stored("second.jpg");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->head.shift.h, seen.shift.h);
    EXPECT_EQ(stored->head.shift.v, seen.shift.v);
    EXPECT_EQ(stored->head.zoom, 2);
    EXPECT_EQ(StoredBytes("first.jpg"), first);
    auto* result = dynamic_cast<TCKView*>(Result(2)->GetSuperView());
    EXPECT_NE(Result(2)->GetOffscreen(), nullptr) << "rebuilt";
    EXPECT_TRUE(result->WasEdited());
    EXPECT_EQ(Result(1)->GetOffscreen(), nullptr);
}

// Cancel after a hold's release, a reset and an arrow key (where the frame stores its settings elsewhere): the file's
// record is unchanged, the result is not rebuilt, and the view still counts as edited; the 'edit' event and a double
// click on the view itself open the same preview, a single click does not.
TEST_F(ChromaKeyLargePreview, CancelLeavesTheFileAndTheResultAsTheyWere) {
    OpenOrderWindow();
    const std::string before = StoredBytes("first.jpg");
    auto* result = dynamic_cast<TCKView*>(Result(1)->GetSuperView());
    // A single click on the view itself is no edit.
    EventRecord record{};
    record.what = mouseDown;
    TToolboxEvent single(record, 1);
    CLongPoint_AC where(2, 2);
    result->DoMouseCommand(where, &single, CPoint_AC(0, 0));
    EXPECT_FALSE(result->WasEdited());
    EXPECT_EQ(FindWindowWithIdentifier(kLargePreviewWindowID), nullptr);

    auto edit = std::make_unique<TButton>();
    edit->SetIdentifier(ID("edit"));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the edit event", [&] { result->DoEvent(mButtonHit, edit.get(), nullptr); }},
        {"a double click on the view", [&] { DoubleClick(result); }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        bool posed = false;
        WhenPosed(
            kLargePreviewWindowID,
            [&posed](TWindow& window) {
                posed = true;
                TDropPreviewImage* frame = FrameOf(window);
                ASSERT_NE(frame, nullptr);
                Report(window, ID("left"), kHoldBegins);
                Report(window, ID("left"), kHoldRepeat);
                Report(window, ID("left"), kHoldReleased);
                EXPECT_LT(frame->GetShift().h, 0);
                Report(window, ID("rshz"), mButtonHit);
                EXPECT_EQ(frame->GetShift().h, 0);
                EXPECT_EQ(Text(window, ID("hshi")), "0");
                EXPECT_EQ(Text(window, ID("zmvl")), "0");
                Report(window, ID("zmot"), kHoldRepeat);
                // The right-arrow key, which stores at once on the template page.
                frame->DoShiftZoom(29);
                window.DoEvent(mButtonHit, window.FindSubView(ID("cncl")), nullptr);
            },
            std::chrono::seconds(30));
        open();
        ASSERT_TRUE(posed);
        EXPECT_EQ(StoredBytes("first.jpg"), before);
        EXPECT_EQ(Result(1)->GetOffscreen(), nullptr) << "not rebuilt";
        EXPECT_TRUE(result->WasEdited());
        EXPECT_EQ(FindWindowWithIdentifier(kLargePreviewWindowID), nullptr);
    }
}

// The tools by event and control: steps move by 3 pixels (more for a cropped picture) and zoom by one level only on
// a step or a repeat; a single press, or a plain button report, does nothing; event 26 shows the placement again.
// A picture number beyond the list leaves the frame and the tools empty.
TEST_F(ChromaKeyLargePreview, TheToolsStepOnlyOnStepsAndRepeats) {
    TModalPreviewImageWindow* window = NewLargePreview(1);
    ASSERT_NE(window, nullptr);
    TDropPreviewImage* frame = FrameOf(*window);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetImageNumber(), 1);
    EXPECT_EQ(Text(*window, ID("file")), "first.jpg");
    struct Row {
        const char* name;
        IDType control;
        EventNumber event;
        int h, v, zoom; // the sign of the change
    };
    const Row rows[] = {
        {"left step", ID("left"), kPictureButtonStep, -1, 0, 0},
        {"right repeat", ID("righ"), kHoldRepeat, 1, 0, 0},
        {"up repeat", ID("up  "), kHoldRepeat, 0, -1, 0},
        {"down step", ID("down"), kPictureButtonStep, 0, 1, 0},
        {"zoom in repeat", ID("zmin"), kHoldRepeat, 0, 0, 1},
        {"zoom out step", ID("zmot"), kPictureButtonStep, 0, 0, -1},
        {"left single press", ID("left"), kHoldPressed, 0, 0, 0},
        {"zoom in button report", ID("zmin"), mButtonHit, 0, 0, 0},
        {"down hold begins", ID("down"), kHoldBegins, 0, 0, 0},
    };
    auto sign = [](int d) { return (d > 0) - (d < 0); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Point before = frame->GetShift();
        const SInt16 zoom = frame->GetZoomLevel();
        Report(*window, row.control, row.event);
        EXPECT_EQ(sign(frame->GetShift().h - before.h), row.h);
        EXPECT_EQ(sign(frame->GetShift().v - before.v), row.v);
        EXPECT_EQ(sign(frame->GetZoomLevel() - zoom), row.zoom);
        if (row.h != 0) {
            EXPECT_EQ(std::abs(frame->GetShift().h - before.h) % 3, 0);
        }
        frame->SetDragging(false);
    }
    EXPECT_EQ(Text(*window, ID("hshi")), std::to_string(frame->GetShift().h));
    // Moved from elsewhere (the mouse), the texts follow on event 26.
    frame->OffsetRect(CPoint_AC(Point{0, 12}));
    EXPECT_NE(Text(*window, ID("hshi")), std::to_string(frame->GetShift().h));
    Report(*window, ID("hshi"), 26);
    EXPECT_EQ(Text(*window, ID("hshi")), std::to_string(frame->GetShift().h));

    window->SetNewCKTemplate(fTemplate, 3);
    frame = FrameOf(*window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetImageNumber(), 0) << "no third picture";
    auto* tools = dynamic_cast<TMyImageToolsView*>(window->FindSubView(TMyImageToolsView::kIdentifier));
    EXPECT_NE(tools->GetPreviewImage(), static_cast<TPreviewImage*>(frame));
    window->Close();
}

// The colour sliders adjust the frame's picture: Apply redraws it with their values, which the frame keeps.
TEST_F(ChromaKeyLargePreview, TheColourSlidersAdjustTheFramesPicture) {
    TModalPreviewImageWindow* window = NewLargePreview(2);
    ASSERT_NE(window, nullptr);
    TDropPreviewImage* frame = FrameOf(*window);
    ASSERT_NE(frame, nullptr);
    auto* red = dynamic_cast<TCtlMgr*>(window->FindSubView(ID("red ")));
    auto* gamma = dynamic_cast<TCtlMgr*>(window->FindSubView(ID("gamm")));
    ASSERT_NE(red, nullptr);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(red->GetValue(), 0);
    red->SetValue(12, false);
    gamma->SetValue(-5, false);
    TView* apply = window->FindSubView(ID("appl"));
    ASSERT_NE(apply, nullptr);
    apply->HandleEvent(mButtonHit, apply, nullptr);
    EXPECT_EQ(frame->GetColorValues().red, 12);
    EXPECT_EQ(frame->GetColorValues().gamma, -5);
    EXPECT_EQ(frame->GetColorValues().green, 0);
    // A new picture brings its own values to the sliders.
    window->SetNewCKTemplate(fTemplate, 1);
    EXPECT_EQ(dynamic_cast<TCtlMgr*>(window->FindSubView(ID("red ")))->GetValue(), 0);
    window->Close();
}

} // namespace
