// The settings windows of the text kinds: each opens from a click on its object, changes the object only on Apply
// (closing it leaves the object as it was), and what it applied survives saving and reopening; the style panel
// keeps 'Plai' on exactly while no style box is; the font and size pop-ups show what they can of the object's
// style; Revert goes back to what the object held when the window was first filled; the editable text's strings
// and the stamp's kind controls follow the pop-ups.
#include "foundation/TimeStrings.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/testing/ScriptedColorPicker.h"
#include "station/editor/TextSettingsWindows.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/editor/tests/SettingsWindowActions.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/PredefinedStrings.h"

#include <functional>
#include <unistd.h>

namespace {

using namespace editortest;

constexpr OSType kTextKind = FOUR_CHAR_CODE("text");
constexpr OSType kDatabaseKind = FOUR_CHAR_CODE("dtbs");
constexpr OSType kEditTextKind = FOUR_CHAR_CODE("edtx");
constexpr OSType kStampKind = FOUR_CHAR_CODE("stmp");

class TextSettingsWindows : public LayoutEditor {
protected:
    TextSettingsWindows()
        : fDefaults(fs::temp_directory_path() / ("nelv-text-settings-" + std::to_string(::getpid()))) {
        fs::remove_all(fDefaults);
        fs::create_directories(fDefaults);
        cocoa::SetUserDefaultsFolder(fDefaults);
        cocoa::SetApplicationDomain("com.nelv.tests.textsettings");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }
    ~TextSettingsWindows() override {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        fs::remove_all(fDefaults);
    }

    static TLayoutObject* NewObject(OSType kind) {
        const CLongRect_AC bounds = Points(20, 20, 320, 80);
        switch (kind) {
        case kDatabaseKind:
            return TDatabaseObject::New(bounds);
        case kEditTextKind:
            return TEditTextObject::New(bounds);
        case kStampKind:
            return TStampObject::New(bounds);
        default:
            return TTextObject::New(bounds);
        }
    }
    // The item of the font pop-up that names the font.
    static SInt16 FontItem(TWindow& window, const char* name) {
        auto* fonts = dynamic_cast<TPopup*>(window.FindSubView(ControlCode("PUFN")));
        if (fonts == nullptr)
            return -1;
        for (SInt16 item = 1; item <= fonts->CountItems(); ++item) {
            CStr255_AC text;
            fonts->GetItemText(item, text);
            if (text.ToString() == name)
                return item;
        }
        return -1;
    }
    // A template with one object of the kind, its window opened by a click on it.
    TWindow* OpenOn(TDesignWindow*& editor, TLayoutObject* object) {
        editor = NewEditor(kTmpl, 720, 576);
        TLayoutView& view = ViewOf(editor);
        view.AddObject(object);
        view.SelectAll(false);
        Click(view, 100, 50);
        return view.GetObjectSettingsWindow();
    }

    fs::path fDefaults;
    ScopedScriptedColorPicker fPicker;
};

TBaseTextObject& Text(TLayoutObject& object) {
    return dynamic_cast<TBaseTextObject&>(object);
}
TStampObject& StampOf(TLayoutObject& object) {
    return dynamic_cast<TStampObject&>(object);
}

// Each window changes one field on Apply; the template is saved, reopened and the field read back from the file.
TEST_F(TextSettingsWindows, WhatAWindowAppliesIsSavedWithTheLayout) {
    struct Case {
        const char* what;
        OSType kind;
        std::function<void(TWindow&)> change;
        std::function<long(TLayoutObject&)> readBack;
        long expected;
    };
    const auto font = [](TLayoutObject& o) { return long(Text(o).fTextInfo.font); };
    const auto style = [](TLayoutObject& o) { return long(Text(o).fTextInfo.style); };
    const auto justification = [](TLayoutObject& o) { return long(Text(o).fTextInfo.justification); };
    const auto size = [](TLayoutObject& o) { return long(Text(o).fTextInfo.size); };
    const auto number = [](TLayoutObject& o) { return long(Text(o).fStringNumber); };
    const std::vector<Case> cases = {
        {"font Times", kTextKind, [](TWindow& w) { Choose(w, "PUFN", FontItem(w, "Times")); }, font, kFontIDTimes},
        {"application font", kTextKind, [](TWindow& w) { Choose(w, "PUFN", 2); }, font, applFont},
        {"size 24", kTextKind, [](TWindow& w) { Choose(w, "PUSZ", 8); }, size, 24},
        {"colour", kTextKind,
         [this](TWindow& w) {
             fPicker->answer(RGBColor{0xC000, 0x2000, 0x1000});
             Press(w, "clor");
         },
         [](TLayoutObject& o) { return long(Text(o).fTextInfo.red) + Text(o).fTextInfo.blue; }, 0xC000L + 0x1000},
        {"bold italic", kTextKind, [](TWindow& w) { Hit(w, "Bold"), Hit(w, "Ital"); }, style, bold | italic},
        {"underlined, extended", kTextKind, [](TWindow& w) { Hit(w, "Ulin"), Hit(w, "Xten"); }, style,
         underline | extend},
        {"centred", kTextKind, [](TWindow& w) { Hit(w, "jcen"); }, justification, 1},
        {"right", kTextKind, [](TWindow& w) { Hit(w, "jrgt"); }, justification, -1},
        {"half turn", kTextKind, [](TWindow& w) { Choose(w, "rota", 3); },
         [](TLayoutObject& o) { return long(Text(o).fRotation); }, 180},
        {"the text", kTextKind, [](TWindow& w) { TypeText(w, "ftxt", "Class of 2026"); },
         [](TLayoutObject& o) { return long(Text(o).fText.ToString() == "Class of 2026"); }, 1},
        {"database field 7", kDatabaseKind, [](TWindow& w) { Choose(w, "prdf", 7); }, number, 7},
        {"database field in Courier", kDatabaseKind, [](TWindow& w) { Choose(w, "PUFN", FontItem(w, "Courier")); },
         font, kFontIDCourier},
        {"predefined string 4", kEditTextKind, [](TWindow& w) { Choose(w, "prdf", 4); }, number, 4},
        {"not counted", kEditTextKind, [](TWindow& w) { Tick(w, "load", true); },
         [](TLayoutObject& o) { return long(dynamic_cast<TEditTextObject&>(o).fLoadFlag); }, 1},
        {"editable text turned", kEditTextKind, [](TWindow& w) { Choose(w, "rota", 4); },
         [](TLayoutObject& o) { return long(Text(o).fRotation); }, 270},
        {"folder stamp", kStampKind, [](TWindow& w) { Choose(w, "pstm", 4); }, number, 4},
        {"extension hidden", kStampKind, [](TWindow& w) { Tick(w, "hiex", true); },
         [](TLayoutObject& o) { return long(StampOf(o).fStripExtension); }, 1},
        {"number hidden", kStampKind, [](TWindow& w) { Tick(w, "hiin", true); },
         [](TLayoutObject& o) { return long(StampOf(o).fStripNumber); }, 1},
        {"names swapped", kStampKind, [](TWindow& w) { Tick(w, "swap", true); },
         [](TLayoutObject& o) { return long(StampOf(o).fSwapNames); }, 1},
        {"date format", kStampKind, [](TWindow& w) { Choose(w, "dtfm", 5); },
         [](TLayoutObject& o) { return long(StampOf(o).fDateFormat); }, 4},
        {"folder part", kStampKind, [](TWindow& w) { Choose(w, "pstm", 4), Choose(w, "fosc", 3); },
         [](TLayoutObject& o) { return long(StampOf(o).fFolderPart); }, 3},
        {"file part", kStampKind, [](TWindow& w) { Choose(w, "pstm", 9), Choose(w, "fnch", 2); },
         [](TLayoutObject& o) { return long(StampOf(o).fFilePart); }, 2},
        {"spaces to lines", kStampKind, [](TWindow& w) { Tick(w, "rpsp", true); },
         [](TLayoutObject& o) { return long(StampOf(o).fSpacesToReturns); }, 1},
        {"stamp size 36", kStampKind, [](TWindow& w) { Choose(w, "PUSZ", 10); }, size, 36},
        {"stamp shadowed", kStampKind, [](TWindow& w) { Hit(w, "Shad"); }, style, shadow},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDesignWindow* editor = nullptr;
        TLayoutObject* object = NewObject(c.kind);
        TWindow* window = OpenOn(editor, object);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetIdentifier(), IDType(c.kind));
        EXPECT_TRUE(window->IsShown());
        c.change(*window);
        EXPECT_NE(c.readBack(*object), c.expected) << "nothing before Apply";
        Press(*window, "appl");
        EXPECT_EQ(c.readBack(*object), c.expected) << "applied to the live object";
        EXPECT_TRUE(ViewOf(editor).IsChanged());
        fSaveName = "Text " + std::to_string(++n);
        ASSERT_EQ(ViewOf(editor).SaveChanges(false, false), kSaveSaved);
        CloseUnchanged(editor);

        TDesignWindow* reopened = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, fSaveName), nullptr);
        ASSERT_NE(reopened, nullptr);
        TLayoutObject* read = FindObject(ViewOf(reopened), c.kind);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(c.readBack(*read), c.expected) << "read back from the file";
        CloseUnchanged(reopened);
    }
}

// Without Apply nothing reaches the object: closing the window leaves the layout's bytes as they were.
TEST_F(TextSettingsWindows, AWindowClosedWithoutApplyLeavesTheObjectAsItWas) {
    for (OSType kind : {kTextKind, kDatabaseKind, kEditTextKind, kStampKind}) {
        SCOPED_TRACE(kind);
        TDesignWindow* editor = nullptr;
        TWindow* window = OpenOn(editor, NewObject(kind));
        ASSERT_NE(window, nullptr);
        ViewOf(editor).SelectAll(false);
        const std::vector<UInt8> before = LayoutBytes(ViewOf(editor));
        Choose(*window, "PUFN", FontItem(*window, "Helvetica"));
        Choose(*window, "PUSZ", 9);
        Choose(*window, "rota", 2);
        Hit(*window, "Bold");
        Hit(*window, "jrgt");
        fPicker->answer(RGBColor{0xFFFF, 0, 0});
        Press(*window, "clor");
        if (kind != kStampKind)
            TypeText(*window, "ftxt", "Changed");
        else
            Choose(*window, "pstm", 2), Tick(*window, "hiex", true);
        window->CloseByUser();
        EXPECT_EQ(ViewOf(editor).GetObjectSettingsWindow(), nullptr);
        ViewOf(editor).SelectAll(false);
        EXPECT_EQ(LayoutBytes(ViewOf(editor)), before);
        CloseUnchanged(editor);
    }
}

// Switching a style box on switches 'Plai' off; switching the last one off switches 'Plai' on again; 'Plai' itself
// clears the style; the window's style follows the boxes.
TEST_F(TextSettingsWindows, PlainIsOnExactlyWhileNoStyleBoxIs) {
    TDesignWindow* editor = nullptr;
    TWindow* window = OpenOn(editor, NewObject(kTextKind));
    ASSERT_NE(window, nullptr);
    auto& text = dynamic_cast<TTextSettingsWindow&>(*window);
    const auto on = [&](const char* id) {
        auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(ControlCode(id)));
        return box != nullptr && box->IsOn();
    };
    ASSERT_TRUE(on("Plai"));
    Hit(*window, "Bold");
    EXPECT_FALSE(on("Plai"));
    Hit(*window, "Cond");
    EXPECT_EQ(text.GetTextInfo().style, bold | condense);
    Hit(*window, "Bold");
    EXPECT_FALSE(on("Plai")) << "condense is still on";
    EXPECT_EQ(text.GetTextInfo().style, condense);
    Hit(*window, "Cond");
    EXPECT_TRUE(on("Plai"));
    EXPECT_EQ(text.GetTextInfo().style, 0);
    Hit(*window, "Plai");
    EXPECT_TRUE(on("Plai")) << "plain cannot be switched off alone";
    Hit(*window, "Ital");
    Hit(*window, "Olin");
    Hit(*window, "Plai");
    EXPECT_TRUE(on("Plai"));
    EXPECT_FALSE(on("Ital"));
    EXPECT_FALSE(on("Olin"));
    EXPECT_EQ(text.GetTextInfo().style, 0);
    CloseUnchanged(editor);
}

// The pop-ups show what they have of the object's style: a font they do not list leaves the font pop-up where it
// was; a size they do not list selects item 1 while 'Size' shows the size itself; item 3 stands for no font.
TEST_F(TextSettingsWindows, TheFontAndSizePopupsShowWhatTheyList) {
    auto* object = dynamic_cast<TTextObject*>(NewObject(kTextKind));
    object->fTextInfo.font = kFontIDCourier;
    object->fTextInfo.size = 13;
    TDesignWindow* editor = nullptr;
    TWindow* window = OpenOn(editor, object);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Item(*window, "PUFN"), FontItem(*window, "Courier"));
    EXPECT_EQ(Item(*window, "PUSZ"), 1);
    auto* shown = dynamic_cast<TNumberText*>(window->FindSubView(ControlCode("Size")));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetValue(), 13);
    // The installed families follow the classic names.
    EXPECT_GT(FontItem(*window, "DejaVu Sans"), FontItem(*window, "Times"));

    window->CloseByUser();
    object->fTextInfo.font = 999; // a number no font has
    object->fTextInfo.size = 48;
    Click(ViewOf(editor), 100, 50);
    window = ViewOf(editor).GetObjectSettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Item(*window, "PUFN"), 1) << "left on the item it had";
    CStr255_AC text;
    dynamic_cast<TPopup*>(window->FindSubView(ControlCode("PUSZ")))->GetItemText(Item(*window, "PUSZ"), text);
    EXPECT_EQ(text.ToString(), "48");
    auto* fonts = window->FindSubView(ControlCode("PUFN"));
    dynamic_cast<TPopup*>(fonts)->SetCurrentItem(3, false);
    EXPECT_EQ(TTextSettingsWindow::GetFontNum(fonts), -1);
    dynamic_cast<TPopup*>(fonts)->SetCurrentItem(FontItem(*window, "DejaVu Sans"), false);
    SInt16 dejaVu = 0;
    GetFNum(CStr255_AC("DejaVu Sans").Ptr(), &dejaVu);
    EXPECT_EQ(TTextSettingsWindow::GetFontNum(fonts), dejaVu);
    CloseUnchanged(editor);
}

// Revert after two Applies goes back to the text and style of the moment the window was first filled; the
// rotation stays as applied.
TEST_F(TextSettingsWindows, RevertGoesBackToTheFirstFillingButKeepsTheTurn) {
    auto* object = dynamic_cast<TTextObject*>(NewObject(kTextKind));
    object->fText = "Original";
    TDesignWindow* editor = nullptr;
    TWindow* window = OpenOn(editor, object);
    ASSERT_NE(window, nullptr);
    const tTextInfo original = object->fTextInfo;
    TypeText(*window, "ftxt", "First");
    Hit(*window, "Bold");
    Choose(*window, "rota", 2);
    Press(*window, "appl");
    TypeText(*window, "ftxt", "Second");
    Choose(*window, "PUSZ", 11);
    Press(*window, "appl");
    EXPECT_EQ(object->fText.ToString(), "Second");
    Press(*window, "rvrt");
    EXPECT_EQ(object->fText.ToString(), "Original");
    EXPECT_EQ(TextOf(*window, "ftxt"), "Original");
    EXPECT_EQ(object->fTextInfo.style, original.style);
    EXPECT_EQ(object->fTextInfo.size, original.size);
    EXPECT_EQ(Item(*window, "PUSZ"), 5) << "12 points shown again";
    EXPECT_EQ(object->fRotation, 90) << "not reverted";
    CloseUnchanged(editor);
}

// Choosing another predefined string first keeps the edited text under the number shown, then shows the chosen
// one; Apply stores the text under the object's number; the strings window edits the string shown.
TEST_F(TextSettingsWindows, AnotherPredefinedStringSavesTheEditedOneFirst) {
    auto* object = dynamic_cast<TEditTextObject*>(NewObject(kEditTextKind));
    object->fStringNumber = 2;
    object->fText = getPredefinedString(2);
    TDesignWindow* editor = nullptr;
    TWindow* window = OpenOn(editor, object);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Item(*window, "prdf"), 2);
    TypeText(*window, "ftxt", "Smith Family");
    Choose(*window, "prdf", 5);
    EXPECT_EQ(getPredefinedString(2).ToString(), "Smith Family");
    EXPECT_EQ(TextOf(*window, "ftxt"), "String 5");
    Choose(*window, "prdf", 5);
    EXPECT_EQ(TextOf(*window, "ftxt"), "String 5") << "the same item again changes nothing";
    TypeText(*window, "ftxt", "Class 5B");
    Press(*window, "appl");
    EXPECT_EQ(object->fStringNumber, 5);
    EXPECT_EQ(getPredefinedString(5).ToString(), "Class 5B");
    Press(*window, "rvrt");
    EXPECT_EQ(object->fStringNumber, 2);
    EXPECT_EQ(Item(*window, "prdf"), 2);

    // The strings window changes the string shown: ended with OK the field shows it again, cancelled it stays.
    for (const char* answer : {"ok  ", "canc"}) {
        fApp->PostCommand(new TWhileModal(
            [answer] {
                TWindow* strings = gApplication->GetModalWindow();
                if (strings == nullptr || strings->GetIdentifier() != FOUR_CHAR_CODE("edst"))
                    return false;
                if (auto* field = dynamic_cast<TEditText*>(strings->FindSubView(PredefinedFieldID(2))))
                    field->SetText(CStr255_AC(answer[0] == 'o' ? "Jones Family" : "Not Kept"), false);
                strings->Dismiss(ControlCode(answer));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        Press(*window, "edit");
        EXPECT_EQ(TextOf(*window, "ftxt"), "Jones Family") << answer;
    }
    CloseUnchanged(editor);
}

// The stamp window shows the controls of its kind only: the folder part for kind 4, the file part for kind 9,
// the name options for file names and the date format for dates.
TEST_F(TextSettingsWindows, TheStampWindowShowsTheControlsOfItsKind) {
    struct Case {
        SInt16 kind;
        bool folderPart, filePart, nameOptions, dateFormat;
    };
    const Case cases[] = {{4, true, false, false, false},
                          {9, false, true, false, false},
                          {3, false, false, true, false},
                          {1, false, false, false, true},
                          {6, false, false, false, false}};
    auto* stamp = dynamic_cast<TStampObject*>(NewObject(kStampKind));
    stamp->fStringNumber = 4;
    TDesignWindow* editor = nullptr;
    TWindow* window = OpenOn(editor, stamp);
    ASSERT_NE(window, nullptr);
    const auto shown = [&](const char* id) {
        TView* view = window->FindSubView(ControlCode(id));
        return view != nullptr && view->IsShown();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.kind != 4)
            Choose(*window, "pstm", c.kind);
        EXPECT_EQ(shown("fosc"), c.folderPart);
        EXPECT_EQ(shown("fnch"), c.filePart);
        EXPECT_EQ(shown("vw02"), c.nameOptions);
        EXPECT_EQ(shown("view"), c.dateFormat);
    }
    EXPECT_EQ(stamp->fStringNumber, 4) << "the kind waits for Apply";
    Choose(*window, "dtfm", 5);
    EXPECT_EQ(TextOf(*window, "dtst"), getCurrentDateString(4).ToString());
    // Revert brings the kind of the first filling back, with its controls.
    Press(*window, "appl");
    EXPECT_EQ(stamp->fStringNumber, 6);
    Press(*window, "rvrt");
    EXPECT_EQ(stamp->fStringNumber, 4);
    EXPECT_EQ(Item(*window, "pstm"), 4);
    EXPECT_TRUE(shown("fosc"));
    CloseUnchanged(editor);
}

} // namespace
