// The thumbnail tools: the remembered find setting, the buttons' layout, the jump-to dialog finding pictures by
// a table of kinds and values (answered through the dialog's own fields and buttons), the paging buttons, the
// progress window holding every event off, the list cleared or kept before pictures are added, and typing past
// the name field's room.
#include "station/preview/ThumbnailTools.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "station/input/InputHandlerHooks.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace thumbnailtoolstest {

namespace fs = std::filesystem;

IDType Code(const char* text) {
    return IDType(UInt32(UInt8(text[0])) << 24 | UInt32(UInt8(text[1])) << 16 | UInt32(UInt8(text[2])) << 8 |
                  UInt32(UInt8(text[3])));
}

class ThumbnailToolsTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    ThumbnailToolsTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        makePreviewTree();
        PreviewWindowCalls calls;
        calls.beep = [this] { ++fBeeps; };
        calls.askAlert = [this](SInt16 id) {
            fAlerts.push_back(id);
            return fAlertAnswer;
        };
        SetPreviewWindowCalls(calls);
        // The naming scheme's image numbers: the third sample carries number 3.
        InputOrderCalls order;
        order.matchImage = [](const CStr255_AC& name, long number) {
            return number == 3 && name.View() == "sunset.jpg";
        };
        InstallInputOrderCalls(order);
        fSavedFind = *getMyFindPrefs();
        setMyFindPrefToFactoryDefaults(getMyFindPrefs());
        addSamplePictures(4);
        // The thumbnail window with the strip beside its grid, the grid one cell wide so each picture is a page.
        fWindow = gViewServer->NewTemplateWindow(1201, nullptr);
        ASSERT_NE(fWindow, nullptr);
        fGrid = dynamic_cast<TN_UPThumbNailView*>(fWindow->FindSubView(ID("n_up")));
        ASSERT_NE(fGrid, nullptr);
        fGrid->SetFrame(CLongRect_AC(0, 0, 110, 106), false);
        fGrid->CalculateConstants();
        fGrid->LoadPage(1);
        fTools = new TThumbnailToolsView;
        fTools->SetIdentifier(ID("tool"));
        fWindow->AddSubView(fTools);
        for (const char* id : {"frst", "prev", "jump", "last", "next", "adfl", "up  ", "down"}) {
            auto* button = new TButton;
            button->SetIdentifier(Code(id));
            fTools->AddSubView(button);
        }
        for (auto [id, h] : {std::pair{"sep1", 60L}, std::pair{"sep2", 70L}}) {
            auto* sep = new TView;
            sep->SetIdentifier(Code(id));
            fTools->AddSubView(sep);
            sep->Locate(CLongPoint_AC(h, 0), false);
        }
        fWindow->Open();
    }
    void TearDown() override {
        if (fWindow != nullptr)
            fWindow->Close();
        *getMyFindPrefs() = fSavedFind;
        SetPreviewWindowCalls({});
        ResetInputOrderCalls();
        removePreviewTree();
    }

    // Poses the jump-to dialog; once it shows, `answer` fills it and a button ends it.
    void Jump(const std::function<void(TWindow*)>& answer, IDType button) {
        fClock->schedule(TickCount() + 5, [answer, button] {
            TWindow* dialog = FindWindowWithIdentifier(ID("wind"));
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
            dialog->Dismiss(button);
        });
        fTools->JumpToImage();
    }
    // Turns a radio of the dialog on as a click does: it reports itself to the cluster and the window.
    static void Choose(TWindow* dialog, IDType radio) {
        auto* r = dynamic_cast<TRadio*>(dialog->FindSubView(radio));
        ASSERT_NE(r, nullptr);
        r->SetState(true, false);
        dialog->FindSubView(ID("clus"))->DoEvent(mRadioHit, r, nullptr);
    }

    TWindow* fWindow = nullptr;
    TN_UPThumbNailView* fGrid = nullptr;
    TThumbnailToolsView* fTools = nullptr;
    tFindStruct fSavedFind{};
    int fBeeps = 0;
    std::vector<SInt16> fAlerts;
    SInt16 fAlertAnswer = 1;
};

TEST_F(ThumbnailToolsTest, FindSettingDefaultsAndButtonLayout) {
    tFindStruct find;
    std::memset(&find, 0xAB, sizeof find);
    setMyFindPrefToFactoryDefaults(&find);
    EXPECT_EQ(find.searchKind, ID("noty"));
    EXPECT_EQ(find.listPosition, 1);
    EXPECT_EQ(find.imageNumber, 1);
    EXPECT_EQ(find.fileName[0], 0);
    for (UInt8 b : find.reserved)
        ASSERT_EQ(b, 0);

    struct Case {
        long top, bottom;
        long height; // of each button
    };
    // Taller than 200 is laid out as 200 high: (200 - 12) / 3.
    for (const Case c : {Case{0, 300, 62}, Case{0, 200, 62}, Case{0, 150, 46}, Case{10, 100, 26}}) {
        fTools->CalculateButtonLocations(CLongRect_AC(0, c.top, 140, c.bottom));
        struct Place {
            const char* id;
            long left;
            int row;
        };
        for (const Place p : {Place{"frst", 3, 0}, Place{"prev", 3, 1}, Place{"jump", 3, 2}, Place{"last", 74, 0},
                              Place{"next", 74, 1}, Place{"adfl", 74, 2}}) {
            CLongRect_AC frame;
            fTools->FindSubView(Code(p.id))->GetFrame(frame);
            EXPECT_EQ(frame.left, p.left) << p.id;
            EXPECT_EQ(frame.GetWidth(), 54) << p.id; // sep1 at 60, less twice the gap
            EXPECT_EQ(frame.top, 3 + p.row * (c.height + 3)) << p.id << " bottom " << c.bottom;
            EXPECT_EQ(frame.GetHeight(), c.height) << p.id << " bottom " << c.bottom;
        }
    }
    CLongRect_AC frame;
    fTools->FindSubView(ID("up  "))->GetFrame(frame);
    EXPECT_EQ(frame.GetHeight(), 0); // stays where the description put it
}

TEST_F(ThumbnailToolsTest, TheJumpFindsPicturesByATable) {
    struct Case {
        const char* what;
        IDType kind;
        long position, number;
        const char* name;
        IDType button;
        SInt16 shownFirst; // 0: the grid stays
        int beeps;
    };
    const Case cases[] = {
        {"by position", ID("noty"), 3, 1, "", ID("ok  "), 3, 0},
        {"by name", ID("naty"), 1, 1, "forest.jpg", ID("ok  "), 2, 0},
        {"by a name in other case", ID("naty"), 1, 1, "SNOW.JPG", ID("ok  "), 4, 0},
        {"position past the list", ID("noty"), 9, 1, "", ID("ok  "), 0, 1},
        {"position 0", ID("noty"), 0, 1, "", ID("ok  "), 0, 1},
        {"a name not in the list", ID("naty"), 1, 1, "lake.jpg", ID("ok  "), 0, 1},
        {"by number", ID("spty"), 1, 3, "", ID("ok  "), 3, 0},
        {"a number no file carries", ID("spty"), 1, 77, "", ID("ok  "), 0, 1},
        {"cancelled", ID("naty"), 1, 1, "snow.jpg", ID("cncl"), 0, 0},
    };
    for (const Case& c : cases) {
        fGrid->LoadPage(1);
        fBeeps = 0;
        const tFindStruct before = *getMyFindPrefs();
        Jump(
            [&](TWindow* dialog) {
                Choose(dialog, c.kind);
                // Only the chosen kind's field shows.
                for (auto [radio, field] : {std::pair{ID("noty"), ID("indx")}, std::pair{ID("spty"), ID("numb")},
                                            std::pair{ID("naty"), ID("name")}})
                    EXPECT_EQ(dialog->FindSubView(field)->IsShown(), radio == c.kind) << c.what;
                dynamic_cast<TNumberText*>(dialog->FindSubView(ID("indx")))->SetValue(c.position, false);
                dynamic_cast<TNumberText*>(dialog->FindSubView(ID("numb")))->SetValue(c.number, false);
                dynamic_cast<TEditText*>(dialog->FindSubView(ID("name")))->SetText(CStr255_AC(c.name), false);
            },
            c.button);
        EXPECT_EQ(FindWindowWithIdentifier(ID("wind")), nullptr) << c.what;
        EXPECT_EQ(fGrid->GetPaging().firstShown, c.shownFirst == 0 ? 1 : c.shownFirst) << c.what;
        EXPECT_EQ(fBeeps, c.beeps) << c.what;
        const tFindStruct& after = *getMyFindPrefs();
        if (c.button == ID("cncl")) {
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << c.what;
            continue;
        }
        EXPECT_EQ(after.searchKind, c.kind) << c.what;
        EXPECT_EQ(after.listPosition, c.position) << c.what;
        EXPECT_EQ(after.imageNumber, c.number) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.fileName + 1), after.fileName[0]), c.name);
    }
}

TEST_F(ThumbnailToolsTest, PagingButtonsProgressWindowAndClearingTheList) {
    // The paging buttons move the grid a page, all the way with Option held; they do not reach the framework.
    ASSERT_EQ(fGrid->GetPaging().cellsPerPage, 1);
    struct Page {
        const char* button;
        UInt16 modifiers;
        SInt16 first;
    };
    for (const Page p : {Page{"last", 0, 2}, Page{"next", 0, 3}, Page{"frst", 0, 2}, Page{"last", optionKey, 4},
                         Page{"prev", 0, 3}, Page{"frst", optionKey, 1}}) {
        fInput.setModifiers(p.modifiers);
        fTools->DoEvent(mButtonHit, fTools->FindSubView(Code(p.button)), nullptr);
        EXPECT_EQ(fGrid->GetPaging().firstShown, p.first) << p.button << " " << p.modifiers;
    }
    fInput.setModifiers(0);

    // While the progress window shows, 'adfl' does nothing (the list would otherwise be cleared first).
    getMyPreviewPrefs()->removeImagesFirst = 1;
    getMyPreviewPrefs()->promptBeforeRemove = 0;
    getMyPreviewPrefs()->previewImagesAction = 9; // adds nothing
    getTMyProgressIndicator()->Start(-1, 9003, CStr255_AC("Loading"), 0);
    fTools->DoEvent(mButtonHit, fTools->FindSubView(ID("adfl")), nullptr);
    EXPECT_EQ(fHandler.GetFileList()->GetSize(), 4u);
    getTMyProgressIndicator()->Stop();

    // Asked first, item 2 keeps the list; item 1 clears it.
    struct Case {
        SInt16 answer;
        std::size_t left;
    };
    getMyPreviewPrefs()->promptBeforeRemove = 1;
    for (const Case c : {Case{2, 4}, Case{1, 0}}) {
        fAlertAnswer = c.answer;
        fAlerts.clear();
        fTools->DoEvent(mButtonHit, fTools->FindSubView(ID("adfl")), nullptr);
        EXPECT_EQ(fAlerts, std::vector<SInt16>{TThumbnailToolsView::kClearListAlert});
        EXPECT_EQ(fHandler.GetFileList()->GetSize(), c.left) << "answer " << c.answer;
    }
}

} // namespace thumbnailtoolstest

namespace thumbnailtoolstest {

TEST_F(ThumbnailToolsTest, TheDialogOpensOnTheStoredSetting) {
    // An unknown stored kind is taken as the list position; the stored values fill the fields.
    getMyFindPrefs()->searchKind = ID("what");
    getMyFindPrefs()->imageNumber = 77;
    Jump(
        [](TWindow* dialog) {
            EXPECT_EQ(dynamic_cast<TCluster*>(dialog->FindSubView(ID("clus")))->GetCurrentChoice(), ID("noty"));
            EXPECT_TRUE(dialog->FindSubView(ID("indx"))->IsShown());
            EXPECT_FALSE(dialog->FindSubView(ID("name"))->IsShown());
            EXPECT_EQ(dynamic_cast<TNumberText*>(dialog->FindSubView(ID("numb")))->GetValue(), 77);
        },
        ID("cncl"));
    EXPECT_EQ(getMyFindPrefs()->searchKind, ID("noty"));
    EXPECT_EQ(fBeeps, 0);
}

// The name field holds 31 characters, the most a find setting keeps: typing 45 stops at 31 with a beep for each
// key refused, and OK then finds by the name typed; a stored length byte past 31 fills the field with 31 only.
TEST_F(ThumbnailToolsTest, TypingPastTheNameFieldsRoomIsRefusedKeyByKey) {
    const std::string typed = "a-name-much-longer-than-the-field-can-hold.jpg";
    ASSERT_EQ(typed.size(), 46u);
    input::ResetBeepCount();
    std::string held;
    Jump(
        [&](TWindow* dialog) {
            Choose(dialog, ID("naty"));
            auto* name = dynamic_cast<TEditText*>(dialog->FindSubView(ID("name")));
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(name->IsTarget());
            for (char c : typed) {
                EventRecord record{};
                record.what = keyDown;
                record.message = UInt32(UInt8(c));
                TToolboxEvent key(record);
                name->DoKeyEvent(&key);
            }
            held = name->GetText().ToString();
        },
        ID("ok  "));
    EXPECT_EQ(held, typed.substr(0, 31));
    EXPECT_EQ(input::BeepCount(), int(typed.size() - 31));
    EXPECT_EQ(FindWindowWithIdentifier(ID("wind")), nullptr) << "OK ended the dialog";
    const tFindStruct& find = *getMyFindPrefs();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(find.fileName + 1), find.fileName[0]), typed.substr(0, 31));

    getMyFindPrefs()->fileName[0] = 200;
    Jump(
        [&](TWindow* dialog) {
            held = dynamic_cast<TEditText*>(dialog->FindSubView(ID("name")))->GetText().ToString();
        },
        ID("cncl"));
    EXPECT_EQ(held.size(), 31u);
}

} // namespace thumbnailtoolstest
