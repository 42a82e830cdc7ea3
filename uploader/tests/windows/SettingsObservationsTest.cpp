// The settings observations on Qt's offscreen platform: the path fields turn black or red with their validity
// flags (and red when the source folder changes), the order-check box follows its setting with the controls that
// keep their state, a change made on another thread reaches the views on the main thread, the tab refresh of the
// validity flags, and the end of the observations with the controller.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using cocoa::NSColor;

cocoa::NSUserDefaultsController& values() {
    return cocoa::NSUserDefaultsController::sharedUserDefaultsController();
}

// What the main window and the settings panel would hold: three path fields and the order settings view, whose
// box "nsbox1" has a check box, a field tagged -99, the reveal button, a label tagged -100 and a nested group.
struct Views {
    // Builds the widgets, then wraps four of them for the controller. The layouts hand each widget
    // to its parent, so the raw pointers own nothing and the whole tree goes away with window.
    Views() {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit** field : {&sourceEdit, &mirrorEdit, &alternateEdit})
            layout->addWidget(*field = new QLineEdit);
        auto* pref3 = new QWidget;
        layout->addWidget(pref3);
        auto* pref3Layout = new QVBoxLayout(pref3);
        // The capitals differ from the "nsbox1" in the expected console message, so the
        // order-check test passes only if the box is found without regard to case.
        auto* box = new QGroupBox("NSBox1");
        pref3Layout->addWidget(box);
        auto* other = new QGroupBox("nsbox2");
        pref3Layout->addWidget(other);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(check = new QCheckBox("Check Orders"));
        boxLayout->addWidget(kept = new QLineEdit);
        kept->setProperty("tag", -99);
        boxLayout->addWidget(reveal = new QPushButton("Reveal"));
        // Unlike the field above, the button has no tag, so the test that it keeps its state
        // covers a second kind of exemption.
        reveal->setProperty("image", "downloadREVEAL");
        boxLayout->addWidget(label = new QLabel("Minutes"));
        label->setProperty("tag", -100);
        auto* nested = new QWidget;
        boxLayout->addWidget(nested);
        (new QVBoxLayout(nested))->addWidget(combo = new QComboBox);
        (new QVBoxLayout(other))->addWidget(otherCheck = new QCheckBox("Elsewhere"));
        source = std::make_unique<cocoa::NSTextField>(cocoa::ObjectRef(sourceEdit));
        mirror = std::make_unique<cocoa::NSTextField>(cocoa::ObjectRef(mirrorEdit));
        alternate = std::make_unique<cocoa::NSTextField>(cocoa::ObjectRef(alternateEdit));
        pref3View = std::make_unique<cocoa::NSView>(cocoa::ObjectRef(pref3));
    }
    // The controller receives plain pointers into this struct, so a Views object has to outlive
    // the observations made with it.
    SettingsObservationViews observed() const { return {source.get(), mirror.get(), alternate.get(), pref3View.get()}; }

    // Declared first and so destroyed last: the wrappers further down are gone before the widgets
    // they refer to.
    QWidget window;
    QLineEdit *sourceEdit = nullptr, *mirrorEdit = nullptr, *alternateEdit = nullptr, *kept = nullptr;
    QCheckBox *check = nullptr, *otherCheck = nullptr;
    QPushButton* reveal = nullptr;
    QLabel* label = nullptr;
    QComboBox* combo = nullptr;
    std::unique_ptr<cocoa::NSTextField> source, mirror, alternate;
    std::unique_ptr<cocoa::NSView> pref3View;
};

// Gives each test its own temporary folder, defaults, views and controller, and clears the
// process-wide paths and console sink afterwards.
class SettingsObservationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocoa::SetMainThreadToCurrent();
        root = fs::weakly_canonical(folder.path());
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // A failure here ends SetUp early. Google Test then skips the test body but still runs
        // TearDown, where resetting the null controller is harmless.
        ASSERT_TRUE(
            setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"));
        // Lines may arrive from a worker thread, hence the lock. The lambda holds this, so
        // TearDown has to replace the sink before the fixture goes away.
        cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        });
        controller = std::make_unique<AppController>();
        controller->observeSettings(views.observed());
    }
    void TearDown() override {
        // The controller goes first, while the views and settings it observes still exist. The run
        // loop is reset next, so that work left waiting does not carry over into the next test.
        controller.reset();
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::SetConsoleSink({});
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }
    // Being static, it can be called from a thread's lambda without capturing the fixture. When
    // the write is refused, ASSERT_TRUE leaves just this helper and the calling test carries on.
    static void set(const std::string& key, const cocoa::PlistValue& value) {
        ASSERT_TRUE(values().setValueForKey(value, "values." + key));
    }
    std::string consoleText() {
        std::lock_guard lock(consoleLock);
        return console;
    }

    TempFolder folder;
    fs::path root;
    Views views;
    std::unique_ptr<AppController> controller;
    std::mutex consoleLock;
    std::string console;
};

TEST_F(SettingsObservationsTest, PathFieldsFollowTheirValidityFlags) {
    const NSColor red = NSColor::redColor(), black = NSColor::blackColor();
    struct Case {
        const char* key;
        cocoa::PlistValue value;
        cocoa::NSTextField* field;
        NSColor colour;
    };
    // The rows run in order on the same fields, so their order matters: source is black, turns red
    // when its folder changes, then black again through "YES". The flags are given as booleans,
    // strings in either case and an integer, which all have to be read as yes or no.
    const Case cases[] = {
        {"prefIsValidLocalSourceUploadFolder", true, views.source.get(), black},
        {"prefLocalSourceUploadFolder", std::string("/Photos/New Source"), views.source.get(), red},
        {"prefIsValidLocalSourceUploadFolder", std::string("YES"), views.source.get(), black},
        {"prefIsValidLocalMasterMirrorSiteFolder", false, views.mirror.get(), red},
        {"prefIsValidLocalMasterMirrorSiteFolder", std::string("yes"), views.mirror.get(), black},
        {"prefIsValidQelHiResAlternatePath1", std::string("no"), views.alternate.get(), red},
        {"prefIsValidQelHiResAlternatePath1", std::int64_t(1), views.alternate.get(), black},
    };
    for (const Case& c : cases) {
        set(c.key, c.value);
        EXPECT_EQ(c.field->textColor(), c.colour) << c.key;
        // Looks at the Qt palette as well, so a colour kept in the wrapper but not applied to the
        // widget fails.
        EXPECT_EQ(cocoa::QtObjectAs<QLineEdit>(c.field->object())->palette().color(QPalette::Text),
                  QColor::fromRgbF(float(c.colour.red), float(c.colour.green), float(c.colour.blue)))
            << c.key;
    }
    // A setting nobody observes changes no field.
    views.mirror->setTextColor(black);
    set("prefAutoSynchronize", true);
    EXPECT_EQ(views.mirror->textColor(), black);
}

TEST_F(SettingsObservationsTest, OrderCheckBoxFollowsItsSettingExceptTheControlsThatKeepTheirState) {
    views.otherCheck->setEnabled(true);
    set("prefDoCheckOrders", false);
    EXPECT_FALSE(views.check->isEnabled());
    EXPECT_FALSE(views.combo->isEnabled()) << "controls inside nested views too";
    EXPECT_FALSE(views.label->isEnabled());
    EXPECT_TRUE(views.kept->isEnabled()) << "tag -99 keeps its state";
    EXPECT_TRUE(views.reveal->isEnabled()) << "the reveal button keeps its state";
    EXPECT_TRUE(views.otherCheck->isEnabled()) << "only the box named nsbox1";
    // Tag -100 does not exempt the label: it is disabled, its text turns mid grey, and it goes
    // back to black with the next change.
    EXPECT_EQ(views.label->palette().color(QPalette::WindowText), QColor::fromRgbF(0.5f, 0.5f, 0.5f));

    set("prefDoCheckOrders", true);
    EXPECT_TRUE(views.check->isEnabled());
    EXPECT_TRUE(views.combo->isEnabled());
    EXPECT_EQ(views.label->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The layout made the box the check box's parent, so it can be reached from there. With the
    // title changed the lookup finds nothing, the controls keep the enabled state from the step
    // above, and a console line reports it.
    static_cast<QGroupBox*>(views.check->parentWidget())->setTitle("renamed");
    set("prefDoCheckOrders", false);
    EXPECT_TRUE(views.check->isEnabled()) << "without the box nothing changes";
    EXPECT_NE(consoleText().find("no \"nsbox1\""), std::string::npos);
}

TEST_F(SettingsObservationsTest, AChangeOnAnotherThreadReachesTheViewsOnTheMainThread) {
    views.mirror->setTextColor(NSColor::blackColor());
    // join() returns after the write is complete, so a field that is still black on the next line
    // shows a change waiting in the queue, not a thread that has yet to run.
    std::thread([] { set("prefIsValidLocalMasterMirrorSiteFolder", false); }).join();
    EXPECT_EQ(views.mirror->textColor(), NSColor::blackColor()) << "not before the main thread runs";
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    EXPECT_EQ(views.mirror->textColor(), NSColor::redColor());
}

// Three kinds of path are tried: a plain file, a missing name and an existing folder. The
// alternate field stays red through items 1 and 2 although its folder exists, and turns black at
// item 3, which refreshes its flag.
TEST_F(SettingsObservationsTest, SelectingATabRefreshesItsValidityFlags) {
    const fs::path file = root / "a file, not a folder.txt";
    testing_support::WriteBytes(file, {'x'});
    Preferences::setText(kPrefLocalSourceUploadFolder, file.string());
    Preferences::setText(kPrefLocalMasterMirrorSiteFolder, (root / "missing").string());
    Preferences::setText(kPrefQelHiResAlternatePath1, root.string());
    set("prefIsValidQelHiResAlternatePath1", false);

    controller->tabViewWillSelectTabViewItem(1);
    EXPECT_EQ(views.alternate->textColor(), NSColor::redColor()) << "another tab refreshes nothing";
    controller->tabViewWillSelectTabViewItem(2);
    EXPECT_TRUE(Preferences::getBoolean("prefIsValidLocalSourceUploadFolder")) << "existence is enough";
    EXPECT_EQ(views.source->textColor(), NSColor::blackColor());
    EXPECT_FALSE(Preferences::getBoolean("prefIsValidLocalMasterMirrorSiteFolder"));
    EXPECT_EQ(views.mirror->textColor(), NSColor::redColor());
    EXPECT_EQ(views.alternate->textColor(), NSColor::redColor());
    controller->tabViewWillSelectTabViewItem(3);
    EXPECT_EQ(views.alternate->textColor(), NSColor::blackColor());
}

TEST_F(SettingsObservationsTest, TheObservationsEndWithTheController) {
    set("prefIsValidLocalMasterMirrorSiteFolder", true);
    // The field is black from the line above. This change is queued and would turn it red on the
    // next pass if the controller lived on; the final check shows that neither it nor the later
    // write got through.
    std::thread([] { set("prefIsValidLocalMasterMirrorSiteFolder", false); }).join();
    controller.reset(); // with the change to the field still waiting for the main thread
    set("prefIsValidLocalMasterMirrorSiteFolder", false);
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    EXPECT_EQ(views.mirror->textColor(), NSColor::blackColor());
}

} // namespace
