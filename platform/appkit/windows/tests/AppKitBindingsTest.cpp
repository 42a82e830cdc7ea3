// Key-value observing and the bindings of controls to a controller's properties and to the user defaults'
// "values." key paths; the strings tables of the bundle; the application's attention requests and beep.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLocalizedString.h"
#include "platform/appkit/windows/NSBinding.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/TempFolder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace cocoa;
namespace fs = std::filesystem;

// A sheet controller as the printer sheets have them: text and number properties whose setters announce.
class SheetController : public NSKeyValueObserving {
public:
    SheetController() {
        exposeProperty("StatusMessage", &fStatus);
        exposeProperty("cutterOffset", &fCutter);
        exposeProperty("enabled", &fEnabled);
        // Exposed through a getter and a setter rather than a pointer, so a write by key passes
        // through setWindowTitleName and gets the suffix and the announcements like a direct call.
        exposeProperty(
            "WindowTitleName", [this]() -> std::optional<PlistValue> { return PlistValue(fTitle); },
            [this](const PlistValue& value) { setWindowTitleName(value.string()); });
    }
    void setWindowTitleName(const std::string& name) {
        // Comes before the assignment, while the old title can still be read; the matching call
        // after it lets observers see old and new together.
        willChangeValueForKey("WindowTitleName");
        fTitle = name + " Utility Window";
        didChangeValueForKey("WindowTitleName");
    }
    // A plain pointer property has no setter of its own, so the write goes through setValueForKey,
    // which announces it.
    void setStatusMessage(const std::string& text) { setValueForKey(PlistValue(text), "StatusMessage"); }

    std::string fStatus, fTitle;
    // Not zero, so a field that shows "-14" proves that the binding read the property.
    int fCutter = -14;
    bool fEnabled = false;
};

TEST(KeyValueObserving, ObserversSeeOldAndNewValues) {
    SheetController sheet;
    std::vector<std::string> told;
    const auto token =
        sheet.addObserver("WindowTitleName", [&](const std::string& key, const NSKeyValueChange& change) {
            told.push_back(key + ": " + change.oldValue->string() + " -> " + change.newValue->string());
        });
    sheet.setWindowTitleName("Kodak 9810");
    // The two spaces after the colon are the empty old title between the separators.
    EXPECT_EQ(told, std::vector<std::string>{"WindowTitleName:  -> Kodak 9810 Utility Window"});
    EXPECT_EQ(sheet.valueForKey("WindowTitleName")->string(), "Kodak 9810 Utility Window");
    // "Sony" comes back as "Sony Utility Window", which shows that the write by key used the
    // setter and not the bare field.
    EXPECT_TRUE(sheet.setValueForKey(PlistValue("Sony"), "WindowTitleName")) << "through the special setter";
    EXPECT_EQ(told.back(), "WindowTitleName: Kodak 9810 Utility Window -> Sony Utility Window");

    // Nested announcements pair up, innermost first; an observer may remove itself while being told.
    SheetController other;
    std::vector<long> cutter;
    // Declared before the call because the observer captures it by reference; it holds the real
    // token by the time a change is told.
    NSKeyValueObserving::ObserverToken self = 0;
    self = other.addObserver("cutterOffset", [&](const std::string&, const NSKeyValueChange& change) {
        cutter.push_back(long(change.oldValue->integer()));
        cutter.push_back(long(change.newValue->integer()));
        other.removeObserver(self);
    });
    // The outer announcement opens at -14. The field is then set to 3 without a word, and the
    // inner write goes from 3 to 5, so the observer records 3 and 5 and removes itself. When the
    // outer announcement closes there is no one left to be told of -14 to 5.
    other.willChangeValueForKey("cutterOffset");
    other.fCutter = 3;
    other.setValueForKey(PlistValue(5), "cutterOffset");
    other.didChangeValueForKey("cutterOffset");
    EXPECT_EQ(cutter, (std::vector<long>{3, 5})) << "the inner change, then no more after the removal";

    sheet.removeObserver(token);
    sheet.setWindowTitleName("gone");
    // Two notices in all: one for the direct call, one for the write by key, and none for "gone".
    // The write by key was therefore told once, although the setter makes announcements of its
    // own.
    EXPECT_EQ(told.size(), 2u);
    // An unknown key reads as an empty value and refuses a write, rather than throwing.
    EXPECT_FALSE(sheet.valueForKey("no such key"));
    EXPECT_FALSE(sheet.setValueForKey(PlistValue(1), "no such key"));
}

TEST(Bindings, TextFieldShowsThePropertyAndWritesEditsBack) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    auto* number = new QLineEdit;
    auto* status = new QPlainTextEdit;
    auto* title = new QLineEdit;
    // Adding the widgets to the layout makes them children of the window, which frees them at the
    // end of the test.
    for (QWidget* w : std::initializer_list<QWidget*>{edit, number, status, title})
        layout->addWidget(w);
    window.show();
    SheetController sheet;
    NSTextField statusField(ObjectRef(edit)), cutterField(ObjectRef(number)), titleField(ObjectRef(title));
    NSTextView statusView(ObjectRef(status));
    {
        // The four bindings live until this block closes. The check after the block relies on
        // that: their end must cut the fields off from the controller.
        auto a = Bind(statusField, sheet, "StatusMessage");
        auto b = Bind(cutterField, sheet, "cutterOffset");
        auto c = Bind(statusView, sheet, "StatusMessage");
        NSBindingOptions transformed;
        transformed.valueTransformer = [](const std::optional<PlistValue>& value) {
            return value && !value->string().empty() ? "[" + value->string() + "]" : std::string("<none>");
        };
        auto d = Bind(titleField, sheet, "WindowTitleName", transformed);
        EXPECT_EQ(number->text(), QStringLiteral("-14")) << "the value at the time of binding";
        EXPECT_EQ(title->text(), QStringLiteral("<none>"));

        // One property feeds two controls of different kinds, and a single change must reach both.
        sheet.setStatusMessage("Reading Adjustment Values From Printer...");
        EXPECT_EQ(statusField.stringValue(), "Reading Adjustment Values From Printer...");
        EXPECT_EQ(statusView.string(), "Reading Adjustment Values From Printer...");
        sheet.setWindowTitleName("Kodak 9810");
        EXPECT_EQ(title->text(), QStringLiteral("[Kodak 9810 Utility Window]"));

        // The operator's edits go back through the setters; a number stays a number.
        number->selectAll();
        number->setFocus();
        // The "-14" is selected, so the typed digits replace it instead of joining it. Return
        // commits the edit, and the text "22" arrives in the int field as the number 22.
        QTest::keyClicks(number, "22");
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(sheet.fCutter, 22);
        title->setFocus();
        // The field now holds an edited text, yet the property must keep its title: the shown text
        // has been through the transformer and cannot be turned back.
        QTest::keyClicks(title, "x");
        QTest::keyClick(title, Qt::Key_Return);
        EXPECT_EQ(sheet.fTitle, "Kodak 9810 Utility Window") << "a transformed binding is one-way";

        // A change made on another thread reaches the field on the main thread.
        std::thread([&] { sheet.setStatusMessage("from the printing thread"); }).join();
        // The other thread has been joined, so the property is already set. The field follows only
        // once this thread runs its events, hence the wait with event processing.
        EXPECT_TRUE(ProcessEventsUntil([&] { return statusField.stringValue() == "from the printing thread"; }));
    }
    sheet.setStatusMessage("after the binding ended");
    // Gives a late update the chance to arrive, so the check would notice a binding that was still
    // alive.
    QApplication::processEvents();
    EXPECT_EQ(statusField.stringValue(), "from the printing thread");
}

TEST(Bindings, ButtonsAndRadioGroupsFollowTheUserDefaults) {
    TempFolder folder;
    // Folder and application domain are set before the reset, so the defaults used from here on
    // belong to this test alone.
    SetUserDefaultsFolder(folder.path());
    SetApplicationDomain("com.nelv.appkit.bindings");
    NSUserDefaults::resetStandardUserDefaults();
    NSUserDefaultsController& controller = NSUserDefaultsController::sharedUserDefaultsController();
    // Written before the bindings are made, so the first checks show that a control takes up the
    // stored value when bound.
    NSUserDefaults::standardUserDefaults().setObject(PlistValue(false), "prefDoCheckOrders");
    NSUserDefaults::standardUserDefaults().setObject(PlistValue(1), "spoolJobMode");

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox("Check orders");
    layout->addWidget(box);
    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    for (int tag : {0, 1}) {
        auto* radio = new QRadioButton(QString::number(tag));
        // The tag links a radio button to a stored number: with "spoolJobMode" at 1, the button
        // tagged 1 is the one selected.
        radio->setProperty("tag", tag);
        groupLayout->addWidget(radio);
    }
    layout->addWidget(group);
    NSButton check(ObjectRef(box));
    NSMatrix mode(ObjectRef(group));
    std::vector<std::string> observed;
    // The observer writes to the local `observed`, and the controller is shared and outlives this
    // test, so the token has to be given back before the end.
    const auto token =
        controller.addObserver("values.prefDoCheckOrders", [&](const std::string& key, const NSKeyValueChange& change) {
            observed.push_back(key + (change.newValue->boolean() ? " on" : " off"));
        });
    auto checkBinding = Bind(check, controller, "values.prefDoCheckOrders");
    auto modeBinding = Bind(mode, controller, "values.spoolJobMode");
    EXPECT_EQ(check.state(), NSOffState);
    EXPECT_EQ(mode.selectedTag(), 1);

    // One click must both store the value and be told once to the controller's observer, under the
    // key with its "values." prefix.
    box->click();
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().objectForKey("prefDoCheckOrders")->boolean());
    EXPECT_EQ(observed, std::vector<std::string>{"values.prefDoCheckOrders on"});
    // The first radio button made is the one tagged 0, so the stored mode goes from 1 to 0.
    group->findChildren<QRadioButton*>()[0]->click();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("spoolJobMode")->integer(), 0);

    // The other direction: a write through the controller has to clear the checkbox.
    controller.setValueForKey(PlistValue(false), "values.prefDoCheckOrders");
    EXPECT_EQ(check.state(), NSOffState);
    NSUserDefaults::standardUserDefaults().setObject(PlistValue(1), "spoolJobMode");
    // The write above went straight to the defaults, not through the controller. The announcement
    // takes the key without the "values." prefix.
    controller.noteValueChanged("spoolJobMode");
    EXPECT_EQ(mode.selectedTag(), 1) << "a write made elsewhere, announced";

    // The stored value is false at this point, so the checkbox can only turn on if the revert
    // really brings the initial value back.
    controller.setInitialValues({{"prefDoCheckOrders", PlistValue(true)}});
    controller.revertToInitialValues();
    EXPECT_EQ(check.state(), NSOnState);
    controller.removeObserver(token);
    // The controller and the defaults are shared by the whole process, so initial values, folder
    // and domain are all cleared for the tests that follow.
    controller.setInitialValues({});
    SetUserDefaultsFolder({});
    SetApplicationDomain("");
    NSUserDefaults::resetStandardUserDefaults();
}

TEST(StringsTables, ParseTheFormat) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> entries;
    };
    // The cases cover comments of both kinds, spacing around "=", the escapes for quote, line
    // break, backslash and tab, a \U escape with four hex digits that becomes two UTF-8 bytes, and
    // a key alone that stands for itself. An empty text is a valid table without entries, not a
    // failure.
    for (const Case& c : {
             Case{"\"NelvToolLabel_Run\" = \"Run\";", {{"NelvToolLabel_Run", "Run"}}},
             Case{"/* a comment */\n\"a\" = \"1\"; // another\n\"b\"=\"2\";", {{"a", "1"}, {"b", "2"}}},
             Case{"\"q\" = \"say \\\"hi\\\"\\n\\\\\";", {{"q", "say \"hi\"\n\\"}}},
             Case{"\"e\" = \"\\U00e9\\t\";", {{"e", "\xC3\xA9\t"}}},
             Case{"\"alone\";", {{"alone", "alone"}}},
             Case{"", {}},
         }) {
        std::string error;
        const auto table = ParseStringsTable(c.text, &error);
        // A fatal check, because the next line dereferences the table.
        ASSERT_TRUE(table) << c.text << ": " << error;
        EXPECT_EQ(*table, c.entries) << c.text;
    }
    // In turn: a missing ';' between entries, an unclosed string, an unclosed comment, a key
    // without quotes and a \U escape with too few digits. Each has to fail with a message that
    // names a line.
    for (const char* broken :
         {"\"a\" = \"1\"\n\"b\" = \"2\";", "\"a\" = \"open", "/* open", "a = \"1\";", "\"e\" = \"\\U00\";"}) {
        std::string error;
        EXPECT_FALSE(ParseStringsTable(broken, &error)) << broken;
        EXPECT_NE(error.find("line "), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ParseStringsTable("\"a\" = \"1\"\n\n\"b\" = \"2\";", &error));
    EXPECT_EQ(error.substr(0, 7), "line 3:") << "the line of the entry that lacks its ';'";
    // UTF-16 with its byte-order mark.
    const std::string wide("\xFF\xFE\"\0k\0\"\0=\0\"\0v\0\"\0;\0", 18);
    // The length 18 is given because the text holds zero bytes: two for the byte-order mark, then
    // eight characters of two bytes each. The call also shows that the error argument may be left
    // out.
    EXPECT_EQ(ParseStringsTable(wide).value_or(std::map<std::string, std::string>{}),
              (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST(StringsTables, LookUpInTheBundle) {
    TempFolder bundle;
    const fs::path resources = bundle.path() / "Test.app/Contents/Resources";
    // A small bundle is built on disk: a table at the top of Resources, a German one in de.lproj,
    // and one that breaks off in the middle of an entry.
    fs::create_directories(resources / "de.lproj");
    fs::create_directories(bundle.path() / "Test.app/Contents/MacOS");
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before any lookup reads it.
    std::ofstream(resources / "myLocal.strings")
        << "\"NelvToolLabel_Run\" = \"Run\";\n\"dots\" = \"More\xE2\x80\xA6\";\n";
    std::ofstream(resources / "de.lproj" / "myLocal.strings") << "\"NelvToolLabel_Run\" = \"Start\";\n";
    std::ofstream(resources / "broken.strings") << "\"a\" = ";
    // Resources are found from the program's place inside the bundle; the path need not name a
    // real file, and none is made here.
    SetExecutablePath(bundle.path() / "Test.app/Contents/MacOS/Test");
    const char* lang = std::getenv("LANG");
    // Copied into a string because the pointer from getenv may no longer hold once setenv changes
    // the variable.
    const std::string saved = lang != nullptr ? lang : "";
    // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules, so they are
    // removed to let LANG alone decide the language.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");

    setenv("LANG", "C.UTF-8", 1);
    // Needed after each change of LANG, so the next lookup does not answer from tables loaded for
    // the former language.
    ResetLocalizedStringTables();
    EXPECT_EQ(LocalizedStringForKey("NelvToolLabel_Run", "Run?", "myLocal"), "Run");
    EXPECT_EQ(LocalizedStringForKey("dots", "", "myLocal"), "More\xC9") << "Mac OS Roman's ellipsis";
    // The table exists but lacks this key, so the given default is answered; the next call has no
    // default and gets the key itself.
    EXPECT_EQ(LocalizedStringForKey("NelvToolTip_Run", "Run Printer Loop", "myLocal"), "Run Printer Loop");
    EXPECT_EQ(NSLocalizedStringFromTable("NelvToolTip_Run", "myLocal"), "NelvToolTip_Run");
    // A table that cannot be parsed acts like a missing one: the caller gets the fallback and no
    // error.
    EXPECT_EQ(LocalizedStringForKey("a", "fallback", "broken"), "fallback");
    // A table name that leads out of Resources also ends in the fallback.
    EXPECT_EQ(LocalizedStringForKey("a", "fallback", "../myLocal"), "fallback");
    // An empty default counts as none, so the key comes back.
    EXPECT_EQ(LocalizedStringForKey("a", "", "missing"), "a");

    setenv("LANG", "de_DE.UTF-8", 1);
    ResetLocalizedStringTables();
    EXPECT_EQ(LocalizedStringForKey("NelvToolLabel_Run", "Run?", "myLocal"), "Start") << "the user's language";

    // An empty copy stands for a variable that was not set, so it is removed rather than set to an
    // empty text.
    if (saved.empty())
        unsetenv("LANG");
    else
        setenv("LANG", saved.c_str(), 1);
    ResetLocalizedStringTables();
    SetExecutablePath({});
}

TEST(ApplicationOnQt, AttentionActivationAndBeep) {
    NSApplication& app = NSApplication::sharedApplication();
    // The application object is shared by the whole process; without the reset, counts left by
    // other tests would spoil the exact numbers below.
    app.reset();
    QWidget window;
    window.show();
    input::ResetBeepCount();
    NSBeep();
    EXPECT_EQ(input::BeepCount(), 1);
    const int request = app.requestUserAttention(NSInformationalRequest);
    app.cancelUserAttentionRequest(request);
    app.activateIgnoringOtherApps(true);
    // Still 1 after the cancellation: the count is of requests made, not of those pending.
    EXPECT_EQ(app.userAttentionRequestCount(), 1);
    EXPECT_EQ(app.activationCount(), 1);
    // From another thread the work reaches Qt's thread later.
    std::thread([&] { app.requestUserAttention(NSCriticalRequest); }).join();
    // Runs what the other thread queued while the window still exists, before the count is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(app.userAttentionRequestCount(), 2);
    app.reset();
}

} // namespace
