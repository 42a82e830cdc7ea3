// The controls of the Cocoa-side windows on Qt widgets (offscreen): button states, tool tips and actions; text
// fields and views with UTF-8 texts (names read from disk, from property lists and from Mac OS Roman strings
// arriving as they were written), the formatter and the control-key rule; radio groups by tag; the tab
// view's delegate; the progress indicator, colour well and image view; wrappers that outlive their widgets.
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSColorWell.h"
#include "platform/appkit/windows/NSImageView.h"
#include "platform/appkit/windows/NSMatrix.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTabView.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSTextView.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtText.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/testing/TempFolder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace cocoa;

// A window holding the widgets a window description would make; the wrappers only borrow them.
class ControlsTest : public testing::Test {
protected:
    // Passing the window to QVBoxLayout installs it as the window's layout, so layout() in Add is
    // never null.
    ControlsTest() : fWindow(std::make_unique<QWidget>()) { new QVBoxLayout(fWindow.get()); }
    // Adding a widget to the layout makes it a child of fWindow, which then owns it. Tests
    // therefore pass in bare new widgets and need no delete, and the same pointer comes back with
    // its own type for direct checks on the Qt side.
    template <class W> W* Add(W* widget) {
        fWindow->layout()->addWidget(widget);
        return widget;
    }
    // Destroyed after the test body's locals, so in an ordinary test the wrappers go first and the
    // widgets they borrow go last.
    std::unique_ptr<QWidget> fWindow;
};

TEST_F(ControlsTest, ButtonStatesToolTipsAndActions) {
    auto* box = Add(new QCheckBox("Log"));
    // The wrapper's tag comes from a dynamic Qt property named "tag", which has to be on the
    // widget before tag() is asked for.
    box->setProperty("tag", 98);
    NSButton check(ObjectRef(box));
    EXPECT_EQ(check.tag(), 98);
    std::vector<int> seen;
    // Records the state as the action sees it, so both the number of calls and the moment of each
    // call can be checked later.
    check.setAction([&](NSButton& sender) { seen.push_back(sender.state()); });

    // The program may set the mixed state even though setAllowsMixedState has not been called yet;
    // that switch governs clicks only, as the steps below show.
    for (int state : {NSOnState, NSMixedState, NSOffState, NSOnState}) {
        check.setState(state);
        EXPECT_EQ(check.state(), state);
    }
    check.setState(NSOffState);
    check.performClick();
    // One entry after five setState calls and one click also shows that setState does not run the
    // action.
    EXPECT_EQ(seen, std::vector<int>{NSOnState}) << "the action sees the state the click made";
    // From mixed, the first click gives on and the second gives off, which adds NSOnState and
    // NSOffState to the one entry already there.
    check.setState(NSMixedState);
    check.performClick();
    check.performClick();
    EXPECT_EQ(seen, (std::vector<int>{NSOnState, NSOnState, NSOffState})) << "mixed is not the operator's to reach";
    // The state is off here, so with mixed allowed a single click goes from off to mixed rather
    // than to on.
    check.setAllowsMixedState(true);
    check.performClick();
    EXPECT_EQ(check.state(), NSMixedState);
    check.setAllowsMixedState(false);
    // Starts the count again: the click on the enabled box adds one entry and the click on the
    // disabled box must add none.
    seen.clear();
    check.setState(NSOffState);
    check.performClick();
    check.setEnabled(false);
    check.performClick();
    EXPECT_EQ(seen.size(), 1u) << "a disabled button takes no click";
    EXPECT_FALSE(check.isEnabled());

    // The disclosure button: a push button holding off, on and mixed, with a two-line tool tip.
    NSButton disclosure(ObjectRef(Add(new QPushButton("v"))));
    // A QPushButton has no third state of its own, so the mixed value read back here cannot come
    // from its checked flag alone.
    for (int state : {NSOnState, NSMixedState, NSOffState}) {
        disclosure.setState(state);
        EXPECT_EQ(disclosure.state(), state);
    }
    // The carriage return becomes a line feed on the Qt widget, while toolTip() gives the text
    // back with the carriage return it was set with.
    disclosure.setToolTip("Click to OPEN...\rsecond line");
    EXPECT_EQ(QtWidget(disclosure.object())->toolTip(), QStringLiteral("Click to OPEN...\nsecond line"));
    EXPECT_EQ(disclosure.toolTip(), "Click to OPEN...\rsecond line");
    disclosure.setTitle("Caf\xC3\xA9");
    EXPECT_EQ(QtObjectAs<QAbstractButton>(disclosure.object())->text(), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(disclosure.title(), "Caf\xC3\xA9");
}

TEST_F(ControlsTest, TextFieldsEditTheirTextsAndKeepTheFormatter) {
    auto* edit = Add(new QLineEdit);
    NSTextField field(ObjectRef(edit));
    field.setStringValue("12 Caf\xC3\xA9");
    EXPECT_EQ(edit->text(), QString::fromUtf8("12 Caf\xC3\xA9"));
    EXPECT_EQ(field.stringValue(), "12 Caf\xC3\xA9");
    // The leading number is taken and the text after it ignored, so "12 Caf\xC3\xA9" gives 12.
    EXPECT_EQ(field.intValue(), 12);
    field.setIntValue(-14);
    EXPECT_EQ(field.stringValue(), "-14");
    field.setTextColor(NSColor::redColor());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
    field.setEditable(false);
    EXPECT_TRUE(edit->isReadOnly());
    field.setEditable(true);

    // The short-code formatter: at most four characters, letters shown in upper case.
    field.setStringValue("");
    // Set while the field is empty, so the check meets the text only as it grows key by key.
    field.setPartialStringCheck(ShortCodeCheck);
    int edits = 0;
    int ended = 0;
    field.setTextDidChange([&](NSTextField&) { ++edits; });
    // The expectation inside runs only when the action does, which is why the ended counter is
    // checked separately after Return.
    field.setAction([&](NSTextField& sender) {
        ++ended;
        EXPECT_EQ(sender.stringValue(), "AB12");
    });
    fWindow->show();
    edit->setFocus();
    // The text grows as A, AB, AB1, AB12; the x would make a fifth character and is dropped
    // without disturbing the four already there.
    QTest::keyClicks(edit, "ab12x");
    EXPECT_EQ(field.stringValue(), "AB12") << "upper case, and a fifth character refused";
    // Four accepted keys give at least four notices. The lower bound leaves room for more than one
    // notice per key.
    EXPECT_GE(edits, 4);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(ended, 1);

    // The Mac's control key (Meta) leaves the field untouched.
    field.setIgnoresControlKeyEvents(true);
    QTest::keyClick(edit, Qt::Key_Z, Qt::MetaModifier);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::MetaModifier);
    EXPECT_EQ(field.stringValue(), "AB12");
    // The same key without the modifier still deletes, from AB12 to AB1, so only the control-key
    // combinations are held back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(field.stringValue(), "AB1");
}

// Names in several scripts, as UTF-8, and what Mac OS Roman can hold of each ('^' for what it cannot).
struct NamedText {
    // Serves as file name, property list key, property list value and expected screen text alike.
    const char* utf8;
    // The exact bytes expected from UTF8ToMacRoman, one byte for each character.
    const char* macRoman;
};
// A '^' stands for a whole character, not for a UTF-8 byte: the two characters of the fifth name
// take six bytes and become "^^". The letter d is written \x64 because a plain d after a hex
// escape would be read as one more digit of it.
constexpr NamedText kNames[] = {
    {"M\xC3\xBCller", "M\x9Fller"},                  // Müller
    {"H\xC3\xA9l\xC3\xA8ne", "H\x8El\x8Fne"},        // Hélène
    {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "^\x97\x64^"},  // Łódź
    {"\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", "^\x97^^"}, // Żółć
    {"\xE5\x86\x99\xE7\x9C\x9F", "^^"},              // 写真
    {"\xC2\xA9 Nelv", "\xA9 Nelv"},                  // © Nelv
};

TEST_F(ControlsTest, NamesKeepTheirEncodingFromWhereTheyAreReadToTheScreen) {
    TempFolder folder;
    cocoa::PlistDictionary info;
    for (const NamedText& name : kNames) {
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // it is looked up below. Only its name matters, not its content.
        std::ofstream(folder.path() / name.utf8) << "job";
        // Each name is both key and value, so the list has to keep the encoding in both places.
        info[name.utf8] = cocoa::PlistValue(std::string(name.utf8));
    }
    ASSERT_TRUE(cocoa::PlistValue(info).writeToFile(folder.path() / "Info.plist"));
    const std::optional<cocoa::PlistValue> plist = cocoa::PlistValue::fromFile(folder.path() / "Info.plist");
    // Stops the test here if the list did not load, since the loop below dereferences plist.
    ASSERT_TRUE(plist && plist->isDictionary());

    auto* edit = Add(new QLineEdit);
    auto* button = Add(new QPushButton);
    NSTextField field(ObjectRef(edit));
    NSButton title(ObjectRef(button));
    // Wraps the fixture's own window, so a title set through the wrapper can be read from fWindow.
    NSWindow window(ObjectRef(fWindow.get()));
    for (const NamedText& name : kNames) {
        SCOPED_TRACE(name.utf8);
        const QString shown = QString::fromUtf8(name.utf8);
        const std::string fromDisk = std::filesystem::path(folder.path() / name.utf8).filename().string();
        // The name has been through a path and back to a string; finding the file with it shows
        // that its bytes still match those it was created with.
        ASSERT_TRUE(std::filesystem::exists(folder.path() / fromDisk));
        const cocoa::PlistValue* fromPlist = plist->find(name.utf8);
        ASSERT_NE(fromPlist, nullptr);
        // Both sources go through the same checks, so a name must look the same on screen
        // whichever way it arrived.
        for (const std::string& text : {fromDisk, fromPlist->string()}) {
            field.setStringValue(text);
            EXPECT_EQ(edit->text(), shown);
            EXPECT_EQ(field.stringValue(), name.utf8) << "read back as it was given";
            title.setTitle(text);
            EXPECT_EQ(button->text(), shown);
            title.setToolTip(text);
            EXPECT_EQ(button->toolTip(), shown);
            window.setTitle(text);
            EXPECT_EQ(fWindow->windowTitle(), shown);
            EXPECT_EQ(window.title(), name.utf8);
        }
        // A Pascal string of the framework or a Carbon dialog's text: Mac OS Roman, converted once on the way in.
        EXPECT_EQ(UTF8ToMacRoman(name.utf8), name.macRoman);
        // The direct conversion to Qt must agree with the longer way through UTF-8.
        EXPECT_EQ(MacRomanToQt(name.macRoman), QString::fromStdString(MacRomanToUTF8(name.macRoman)));
        // This round trip loses nothing even for names with '^', because the letters were already
        // replaced and '^' is an ordinary character in both encodings.
        EXPECT_EQ(MacRomanFromQt(MacRomanToQt(name.macRoman)), name.macRoman);
    }
    EXPECT_EQ(MacRomanToQt("M\x9Fller"), QString::fromUtf8("M\xC3\xBCller"));
    // \xC3 opens a two-byte sequence that never gets its second byte, so exactly one replacement
    // character is expected.
    EXPECT_EQ(ToQt("\xC3"), QString(QChar::ReplacementCharacter)) << "malformed UTF-8 is shown as such";
}

TEST_F(ControlsTest, TextViewShowsMacLineBreaks) {
    auto* edit = Add(new QPlainTextEdit);
    NSTextView log(ObjectRef(edit));
    int changes = 0;
    log.setTextDidChange([&](NSTextView&) { ++changes; });
    // Both "\r" and "\r\n" count as one line break. Reading back gives "\r" for each, so the pair
    // does not return as it was written.
    log.setString("first\rsecond\r\nthird");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("first\nsecond\nthird"));
    EXPECT_EQ(log.string(), "first\rsecond\rthird");
    EXPECT_EQ(changes, 0) << "the program's own text is not the operator's edit";
    log.setEditable(false);
    EXPECT_FALSE(log.isEditable());
    // There is no result to compare; the call only has to work on a view that is not editable.
    log.scrollToEndOfDocument();
}

TEST_F(ControlsTest, RadioGroupSelectsByTag) {
    auto* group = Add(new QGroupBox);
    auto* layout = new QVBoxLayout(group);
    const std::vector<int> tags = {0, 1, 2};
    for (int tag : tags) {
        auto* radio = new QRadioButton(QString::number(tag), group);
        radio->setProperty("tag", tag);
        layout->addWidget(radio);
    }
    // Built after the buttons are in the group, each already carrying its tag.
    NSMatrix deleteJobButtons(ObjectRef(group));
    EXPECT_EQ(deleteJobButtons.tags(), (std::vector<long>{0, 1, 2}));
    // No button is checked yet, and -1 stands for that.
    EXPECT_EQ(deleteJobButtons.selectedTag(), -1);
    // Starts at -2, which is neither a tag nor the -1 of an empty selection, so a value of 0 later
    // can only come from the action.
    long chosen = -2;
    deleteJobButtons.setAction([&](NSMatrix& sender) { chosen = sender.selectedTag(); });

    EXPECT_TRUE(deleteJobButtons.selectCellWithTag(2));
    EXPECT_EQ(deleteJobButtons.selectedTag(), 2);
    EXPECT_FALSE(deleteJobButtons.selectCellWithTag(7));
    EXPECT_EQ(deleteJobButtons.selectedTag(), 2) << "an unknown tag keeps the selection";

    auto radios = group->findChildren<QRadioButton*>();
    radios[0]->click();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(deleteJobButtons.selectedTag(), 0);
    // The selection moved from tag 2 to tag 0, and the button left behind must have gone off.
    EXPECT_EQ(std::count_if(radios.begin(), radios.end(), [](QRadioButton* r) { return r->isChecked(); }), 1);
    radios[0]->click();
    EXPECT_TRUE(radios[0]->isChecked()) << "clicking the button that is on keeps it on";

    // Without tags, a button's place is its tag.
    auto* plain = Add(new QWidget);
    // A bare QWidget serves as a group as well as a QGroupBox does; the wrapper only needs the
    // radio buttons inside it.
    auto* plainLayout = new QVBoxLayout(plain);
    for (int i = 0; i < 2; ++i)
        plainLayout->addWidget(new QRadioButton(QString::number(i), plain));
    NSMatrix places(ObjectRef(plain));
    EXPECT_EQ(places.tags(), (std::vector<long>{0, 1}));
}

// Writes down each delegate call as text, in order, so that one comparison covers which calls
// came, for which tab and in what sequence.
class RecordingTabDelegate : public NSTabViewDelegate {
public:
    // Records the question before answering it, so a refused tab leaves a "should" entry with no
    // "will" or "did" after it.
    bool tabViewShouldSelectTabViewItem(NSTabView&, const NSTabViewItem& item) override {
        events.push_back("should " + item.identifier);
        return item.index != 0 && item.index != 3; // the history and printing tabs are refused
    }
    void tabViewWillSelectTabViewItem(NSTabView&, const NSTabViewItem& item) override {
        events.push_back("will " + item.identifier);
    }
    // Asks the view for its selected index during the call, which shows that the selection has
    // already changed when "did" arrives.
    void tabViewDidSelectTabViewItem(NSTabView& view, const NSTabViewItem& item) override {
        events.push_back("did " + item.identifier + " " + std::to_string(view.indexOfSelectedTabViewItem()));
    }
    std::vector<std::string> events;
};

TEST_F(ControlsTest, TabViewAsksItsDelegate) {
    auto* tabs = Add(new QTabWidget);
    const char* names[] = {"history", "identification", "adjustments", "printing", "firmware"};
    for (const char* name : names) {
        auto* page = new QWidget;
        // The object name serves as the page's identifier where no "identifier" property is set.
        page->setObjectName(name);
        tabs->addTab(page, QString::fromLatin1(name).toUpper());
    }
    // The identifier "3" sits on the page at index 4, so a mix-up of identifier and index would
    // show in the events.
    tabs->widget(4)->setProperty("identifier", "3");
    // Placed inside a page that is not the current one, so viewWithTag has to look into hidden
    // pages too.
    auto* tagged = new QLineEdit(tabs->widget(2));
    tagged->setProperty("tag", 887);
    NSTabView view(ObjectRef(tabs));
    RecordingTabDelegate delegate;
    // Set after the pages are added; the selection of the first page by QTabWidget itself
    // therefore leaves no event.
    view.setDelegate(&delegate);
    EXPECT_EQ(view.numberOfTabViewItems(), 5);
    EXPECT_EQ(view.tabViewItemAtIndex(4).identifier, "3") << "the page's identifier property first";
    EXPECT_EQ(view.tabViewItemAtIndex(1).label, "IDENTIFICATION");
    // An index outside the tabs gives an item whose index is -1.
    EXPECT_EQ(view.tabViewItemAtIndex(9).index, -1);
    EXPECT_EQ(QtObject(view.viewWithTag(887)), tagged);
    EXPECT_EQ(QtObject(view.viewWithTag(5)), nullptr);

    view.selectTabViewItemAtIndex(2);
    EXPECT_EQ(view.indexOfSelectedTabViewItem(), 2);
    view.selectTabViewItemAtIndex(3);
    EXPECT_EQ(view.indexOfSelectedTabViewItem(), 2) << "a refused tab leaves the current one";
    // This changes the Qt widget without going through the wrapper. The delegate is still asked,
    // and on its refusal the widget returns to tab 2.
    tabs->setCurrentIndex(0); // as the operator's click does
    EXPECT_EQ(view.indexOfSelectedTabViewItem(), 2);
    view.selectTabViewItemAtIndex(4);
    // Tab 2 passes all three calls, tabs 3 and 0 stop at "should", and tab 4 passes under its
    // identifier "3". Going back to tab 2 after the refused click adds no events of its own.
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"should adjustments", "will adjustments", "did adjustments 2",
                                        "should printing", "should history", "should 3", "will 3", "did 3 4"}));
}

TEST_F(ControlsTest, ProgressColourWellAndImageView) {
    auto* bar = Add(new QProgressBar);
    NSProgressIndicator indicator(ObjectRef(bar));
    EXPECT_TRUE(indicator.isIndeterminate());
    indicator.setDisplayedWhenStopped(false);
    // Showing the window must not bring back a bar that was hidden explicitly.
    fWindow->show();
    EXPECT_TRUE(bar->isHidden()) << "stopped and not displayed when stopped";
    indicator.startAnimation();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 0) << "Qt's busy bar";
    indicator.stopAnimation();
    EXPECT_TRUE(bar->isHidden());
    indicator.setDisplayedWhenStopped(true);
    indicator.setIndeterminate(false);
    indicator.setMaxValue(200);
    indicator.setDoubleValue(50);
    // The bar counts in thousandths of the range: 50 of 200 is a quarter, hence 250.
    EXPECT_EQ(bar->value(), 250);
    indicator.setDoubleValue(500);
    EXPECT_EQ(indicator.doubleValue(), 200) << "held within the range";

    NSColorWell well(ObjectRef(Add(new QPushButton)));
    int changes = 0;
    well.setAction([&](NSColorWell& sender) {
        ++changes;
        EXPECT_EQ(sender.color(), NSColor::redColor());
    });
    well.setColor(NSColor::whiteColor());
    EXPECT_EQ(changes, 0) << "the program's own colour is not the operator's choice";
    // Stands for the operator's choice and so runs the action, unlike setColor above.
    well.chooseColor(NSColor::redColor());
    EXPECT_EQ(changes, 1);
    // The button shows the chosen colour as its icon.
    EXPECT_FALSE(static_cast<QPushButton*>(QtWidget(well.object()))->icon().isNull());

    TempFolder bundle;
    // Pictures are looked up in Contents/Resources, found from an executable path in
    // Contents/MacOS, so the folder needs the layout of a bundle.
    const auto resources = bundle.path() / "Test.app/Contents/Resources";
    std::filesystem::create_directories(resources);
    std::filesystem::create_directories(bundle.path() / "Test.app/Contents/MacOS");
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((resources / "aboutLogo.png").string())));
    // This file exists but cannot be decoded, a different failure from the missing file tried
    // later.
    std::ofstream(resources / "broken.jpg") << "not a picture";
    SetExecutablePath(bundle.path() / "Test.app/Contents/MacOS/Test");

    auto* label = Add(new QLabel);
    label->setFixedSize(100, 100);
    NSImageView logo(ObjectRef(label));
    EXPECT_TRUE(logo.setImageNamed("aboutLogo.png"));
    EXPECT_TRUE(logo.hasImage());
    ASSERT_FALSE(label->pixmap().isNull());
    EXPECT_LE(label->pixmap().width(), 100) << "scaled down to fit, proportions kept";
    // The 400 by 200 picture has to fit a 100 by 100 label, so 100 by 50 is the largest size that
    // keeps its proportions.
    EXPECT_EQ(label->pixmap().width(), 2 * label->pixmap().height());
    EXPECT_FALSE(logo.setImageNamed("broken.jpg"));
    // A failed load also takes away the picture shown before.
    EXPECT_FALSE(logo.hasImage());
    // This path would lead to the picture that loaded above, so the refusal comes from its form
    // and not from a missing file.
    EXPECT_FALSE(logo.setImageNamed("../Resources/aboutLogo.png")) << "a name, not a path";
    EXPECT_FALSE(logo.setImageNamed("missing.png"));
    // Clears the path while the temporary bundle still exists, so later tests do not look for
    // resources in a deleted folder.
    SetExecutablePath({});
}

TEST_F(ControlsTest, WrappersOutliveTheirWidgets) {
    auto* box = Add(new QCheckBox);
    auto* edit = Add(new QLineEdit);
    NSButton check(ObjectRef(box));
    NSTextField field(ObjectRef(edit));
    // Deleting a child takes it out of its window, so fWindow will not delete it again. The
    // wrappers have to notice by themselves that their widgets are gone.
    delete box;
    delete edit;
    check.setState(NSOnState);
    check.setToolTip("gone");
    check.performClick();
    field.setStringValue("gone");
    // The setState call above had nothing to act on; reads now give the resting values: off, empty
    // text and hidden.
    EXPECT_EQ(check.state(), NSOffState);
    EXPECT_EQ(field.stringValue(), "");
    EXPECT_TRUE(check.isHidden());
}

} // namespace
