// The general-options, customer-order, resizing, prompt-for-images, editable-text and advanced panels from their
// view descriptions: what each shows, which edits count as changes, what Revert, Factory Settings and closing
// write, and the password and overlay-file choices they ask of the station.
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TResizePreferences.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/TFloatText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Ids of the view descriptions that openPanel builds the panels from.
constexpr SInt16 kEditableTextView = 1046;
constexpr SInt16 kResizeView = 1047;
constexpr SInt16 kGeneralView = 1055;
constexpr SInt16 kPromptView = 1063;
constexpr SInt16 kCustomerOrderView = 1074;
constexpr SInt16 kAdvancedView = 1299;

class GeneralPanels : public paneltest::PanelFixture {
protected:
    GeneralPanels() : PanelFixture("nelv-general-panels", "com.nelv.tests.generalpanels", {"Overlays"}) {
        // The password lives in a global outside the records that resetRecords covers, so it is
        // saved whole here and restored in the destructor.
        fPasswordBefore = gPasswordStruct;
        // Setting the hooks returns the ones in force before, which the destructor needs. The
        // lambda reads fPasswordGiven at each call, so a test can change the answer while the
        // panel is open.
        fWindowHooksBefore = SetPreferencesWindowHooks({{}, [this] { return fPasswordGiven; }});
        GeneralPanelHooks hooks;
        hooks.changePassword = [this] {
            fCalls.push_back("change password");
            return SInt16(1);
        };
        // Directory 70 is what the log lines carry: "hide cache files in 70" and "choose from 70"
        // show that the panel passed this folder on.
        hooks.overlayFolder = [] { return FSSpec{7, 70, {}}; };
        hooks.showCacheFiles = [this](const FSSpec& folder, bool show) {
            fCalls.push_back(std::string(show ? "show" : "hide") + " cache files in " + std::to_string(folder.parID));
        };
        // The file goes in holding the folder to start from and comes out holding the choice. With
        // fChosen empty the answer is the error -128 and the file is left alone, which plays a
        // cancelled chooser.
        hooks.chooseOverlayFile = [this](FSSpec* file) {
            fCalls.push_back("choose from " + std::to_string(file->parID));
            if (!fChosen)
                return OSErr(-128);
            *file = *fChosen;
            return OSErr(noErr);
        };
        hooks.validOverlayFile = [this](const FSSpec&) { return fValid; };
        fHooksBefore = SetGeneralPanelHooks(hooks);
    }
    ~GeneralPanels() override {
        SetGeneralPanelHooks(fHooksBefore);
        SetPreferencesWindowHooks(fWindowHooksBefore);
        gPasswordStruct = fPasswordBefore;
    }
    void resetRecords() override {
        setMyGeneralPrefToFactoryDefaults(getMyGeneralPrefs());
        // Zeroing clears the whole record, the overlay file too, which the panel's Factory
        // Settings would leave in place.
        std::memset(getMyCustomerOrderPrefs(), 0, sizeof(tCustomerOrderPref));
        setMyResizePrefToFactoryDefaults(getMyResizePrefs());
        setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
        setMyAdvancedPrefToFactoryDefaults(getMyAdvancedPrefs());
    }

    TView* view(const char (&id)[5]) { return fPanel->FindSubView(ID(id)); }
    // Reads a check box or a radio button by id. An id that is neither records a failure and gives
    // false; without that failure, an EXPECT_FALSE on a missing control would pass unnoticed.
    bool on(const char (&id)[5]) {
        if (auto* box = dynamic_cast<TCheckBox*>(view(id)))
            return box->IsOn();
        auto* radio = dynamic_cast<TRadio*>(view(id));
        EXPECT_NE(radio, nullptr) << id;
        return radio != nullptr && radio->IsOn();
    }
    // Sets the box and then sends the hit, as a user's click would. The panel may set the box
    // again while handling it, as it does when the password is refused, so read the result with
    // on().
    void click(const char (&id)[5], bool state) {
        auto* box = dynamic_cast<TCheckBox*>(view(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetState(state, true);
        fPanel->DoEvent(mCheckBoxHit, box, nullptr);
    }
    // The cluster gets the new choice first, so the panel already finds it when the radio's hit
    // arrives.
    void choose(const char (&cluster)[5], const char (&radio)[5]) {
        auto* c = dynamic_cast<TCluster*>(view(cluster));
        ASSERT_NE(c, nullptr) << cluster;
        c->SetCurrentChoice(ID(radio), true);
        fPanel->DoEvent(mRadioHit, view(radio), nullptr);
    }
    void press(const char (&id)[5]) { fPanel->DoEvent(mButtonHit, view(id), nullptr); }
    // Gives -1 when there is no such field, a value none of the tests expects.
    double floatShown(const char (&id)[5]) {
        double value = -1;
        if (auto* field = dynamic_cast<TFloatText*>(view(id)))
            field->GetValue(value);
        return value;
    }
    // Sends no event, so a change check that should notice the number has to read the field
    // itself.
    void typeFloat(const char (&id)[5], double value) {
        auto* field = dynamic_cast<TFloatText*>(view(id));
        ASSERT_NE(field, nullptr) << id;
        field->SetValue(value, true);
    }
    SInt16 item(const char (&id)[5]) {
        auto* popup = dynamic_cast<TPopup*>(view(id));
        return popup != nullptr ? popup->GetCurrentItem() : SInt16(-1);
    }
    // A missing pop-up ends only this helper, with a failure recorded; the calling test goes on.
    void setItem(const char (&id)[5], SInt16 value) {
        auto* popup = dynamic_cast<TPopup*>(view(id));
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(value, true);
        fPanel->DoEvent(mPopupHit, popup, nullptr);
    }
    long number(const char (&id)[5]) {
        auto* field = dynamic_cast<TNumberText*>(view(id));
        return field != nullptr ? field->GetValue() : -1;
    }
    void typeNumber(const char (&id)[5], long value) {
        auto* field = dynamic_cast<TNumberText*>(view(id));
        ASSERT_NE(field, nullptr) << id;
        field->SetValue(value, true);
    }

    bool fPasswordGiven = false;
    std::optional<FSSpec> fChosen;
    bool fValid = true;
    // Nothing here empties the log, so a test's expected list holds all calls since its start, in
    // order.
    std::vector<std::string> fCalls;
    tPasswordStruct fPasswordBefore{};
    PreferencesWindowHooks fWindowHooksBefore;
    GeneralPanelHooks fHooksBefore;
};

TEST_F(GeneralPanels, TheGeneralOptionsChooseSpeedOrMemoryAndGuardThePasswordSwitch) {
    // Speed choice 0 is the memory button, 'memo'.
    getMyGeneralPrefs()->speedChoice = 0;
    // The password box shows this global flag, not a field of the general record.
    gPasswordStruct.flag = 1;
    auto* panel = openPanel<TGeneralPreferences>(kGeneralView);
    EXPECT_TRUE(on("memo"));
    EXPECT_TRUE(on("enpw"));
    EXPECT_FALSE(panel->IsChanged());
    choose("clu2", "spee");
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_TRUE(on("memo"));
    panel->SetFactorySettings();
    EXPECT_TRUE(on("spee")) << "Factory Settings selects speed";

    // Unchecking with a wrong password leaves it checked; with the password the flag follows.
    fPasswordGiven = false;
    // The panel asks for the password while handling the hit, and on a refusal switches the box
    // back on and leaves the flag at 1.
    click("enpw", false);
    EXPECT_TRUE(on("enpw"));
    EXPECT_EQ(gPasswordStruct.flag, 1);
    fPasswordGiven = true;
    click("enpw", false);
    EXPECT_FALSE(on("enpw"));
    // The flag is cleared at once, while the panel is still open.
    EXPECT_EQ(gPasswordStruct.flag, 0);

    press("chpw");
    // The list has one entry, so switching the password off did not call changePassword.
    EXPECT_EQ(fCalls, std::vector<std::string>{"change password"});
    choose("clu2", "memo");
    // Set while the panel is open: closing must write its own field into the live record, since
    // writing back a copy taken at opening would lose this value.
    getMyGeneralPrefs()->spare = 0x42;
    closePanel();
    EXPECT_EQ(getMyGeneralPrefs()->speedChoice, 0);
    EXPECT_EQ(getMyGeneralPrefs()->spare, 0x42);
}

TEST_F(GeneralPanels, TheCustomerOrderPanelCountsOnlyItsSwitchesAndStoresTheOverlayAtOnce) {
    tCustomerOrderPref& r = *getMyCustomerOrderPrefs();
    // In order: show all pictures off, mark ordered pictures on, tax 6.25, shipping 3.5. These
    // fractions are exact in a float, so they can be compared as doubles.
    SetCustomerOrderFields(r, {0, 1, 6.25f, 3.5f});
    FSSpec old{1, 10, {}};
    // The name is a Pascal string: a length byte of 7, then the seven characters of "old.png".
    // Eight bytes are copied, leaving out the C terminator.
    std::memcpy(old.name, "\x07old.png", 8);
    SetCustomerOrderOverlayFile(r, old);
    auto* panel = openPanel<TCustomerOrderPrefs>(kCustomerOrderView);
    EXPECT_FALSE(on("shem"));
    EXPECT_TRUE(on("auto"));
    EXPECT_DOUBLE_EQ(floatShown("stax"), 6.25);
    EXPECT_DOUBLE_EQ(floatShown("shah"), 3.5);
    EXPECT_EQ(dynamic_cast<TStaticText*>(view("file"))->GetText().ToString(), "old.png");

    // Only the tax changed: Revert stays off.
    typeFloat("stax", 8.5);
    EXPECT_FALSE(panel->IsChanged());
    click("shem", true);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(on("shem"));

    // A cancelled chooser and a file outside the graphics folder change nothing; the cache files are hidden while
    // choosing and shown again whatever happened.
    EXPECT_FALSE(panel->SelectOverlayFile());
    fChosen = FSSpec{2, 20, {}};
    std::memcpy(fChosen->name, "\x07new.png", 8);
    fValid = false;
    press("chng");
    EXPECT_EQ(GetCustomerOrderOverlayFile(r).parID, 10);
    // Two rounds of three calls, the first cancelled and the second refused by fValid. In both,
    // the show comes after the choice, so the cache files do not stay hidden on a failure.
    EXPECT_EQ(fCalls, (std::vector<std::string>{"hide cache files in 70", "choose from 70", "show cache files in 70",
                                                "hide cache files in 70", "choose from 70", "show cache files in 70"}));
    // A valid file is stored at once, and Revert keeps it, shown and stored.
    fValid = true;
    // fChosen still holds new.png in directory 20; only the validity answer has changed.
    EXPECT_TRUE(panel->SelectOverlayFile());
    EXPECT_EQ(GetCustomerOrderOverlayFile(r).parID, 20);
    panel->Revert();
    EXPECT_EQ(dynamic_cast<TStaticText*>(view("file"))->GetText().ToString(), "new.png");
    EXPECT_EQ(GetCustomerOrderOverlayFile(r).parID, 20);

    // The tax typed last is written back, though it never enabled Revert.
    typeFloat("stax", 8.5);
    EXPECT_FALSE(panel->IsChanged());
    closePanel();
    // Read after the close: the tax is the typed 8.5 although IsChanged was false, while the
    // shipping and both switches have their starting values, the click on 'shem' having been
    // reverted.
    const CustomerOrderFields written = GetCustomerOrderFields(r);
    EXPECT_FLOAT_EQ(written.salesTax, 8.5f);
    EXPECT_FLOAT_EQ(written.shipping, 3.5f);
    EXPECT_EQ(written.showAllPictures, 0);
    EXPECT_EQ(written.markOrderedPictures, 1);

    // The record holds tax 8.5 and 'auto' on at this point, so both checks below see a real
    // change.
    openPanel<TCustomerOrderPrefs>(kCustomerOrderView)->SetFactorySettings();
    EXPECT_FALSE(on("auto"));
    EXPECT_DOUBLE_EQ(floatShown("stax"), 0);
    closePanel();
    EXPECT_EQ(GetCustomerOrderOverlayFile(r).parID, 20) << "the factory values leave the overlay file";
}

TEST_F(GeneralPanels, TheResizingPanelShowsAndWritesBothMethods) {
    // The two fields hold item numbers as they stand: fields[0] is shown by 'out1' and fields[1]
    // by 'out2'.
    getMyResizePrefs()->fields[0] = 1;
    getMyResizePrefs()->fields[1] = 4;
    auto* panel = openPanel<TResizePreferences>(kResizeView);
    EXPECT_EQ(item("out1"), 1);
    EXPECT_EQ(item("out2"), 4);
    EXPECT_FALSE(panel->IsChanged());
    setItem("out2", 3);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_EQ(item("out2"), 4);
    EXPECT_FALSE(panel->IsChanged());
    panel->SetFactorySettings();
    EXPECT_EQ(item("out1"), 2);
    // Changed after Factory Settings, so the close has to store a factory value, 2, beside one
    // chosen by hand, 3.
    setItem("out2", 3);
    closePanel();
    EXPECT_EQ(getMyResizePrefs()->fields[0], 2);
    EXPECT_EQ(getMyResizePrefs()->fields[1], 3);
}

TEST_F(GeneralPanels, ThePromptPanelStoresTheCountOfPicturesItsButtonNames) {
    setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
    auto* panel = openPanel<TSelectImagePrefs>(kPromptView);
    // The factory count is 3, and the digit in a button's id is the count it stores.
    EXPECT_TRUE(on("up_3"));
    EXPECT_FALSE(panel->IsChanged());
    choose("prim", "up_7");
    EXPECT_TRUE(panel->IsChanged());
    closePanel();
    EXPECT_EQ(getMySelectImagePrefs()->picturesPerPage, 7);
    EXPECT_EQ(promptPicturesPerPage(getMySelectImagePrefs()->picturesPerPage), 7);
    panel = openPanel<TSelectImagePrefs>(kPromptView);
    EXPECT_TRUE(on("up_7")) << "reopening selects the stored count";
    // Moves all three switches away from their factory states, so the checks after
    // SetFactorySettings see each one come back.
    click("allf", true);
    click("auto", false);
    click("auzo", true);
    EXPECT_TRUE(panel->IsChanged());
    panel->SetFactorySettings();
    EXPECT_TRUE(on("up_3"));
    EXPECT_FALSE(on("allf"));
    EXPECT_FALSE(on("auzo"));
    EXPECT_TRUE(on("auto"));
    closePanel();

    // A stored value no button stands for (from an old file) is kept, and the window then shows five pictures.
    getMySelectImagePrefs()->picturesPerPage = 2;
    openPanel<TSelectImagePrefs>(kPromptView);
    closePanel();
    EXPECT_EQ(getMySelectImagePrefs()->picturesPerPage, 2);
    // A count with a button, such as 7 above, passes through unchanged; 2 has none and gives five.
    // The substitute is worked out on reading and is not written to the record.
    EXPECT_EQ(promptPicturesPerPage(2), 5);
}

TEST_F(GeneralPanels, TheEditableTextPanelHasNothingToResetAndItsRevertDoesNothing) {
    auto* panel = openPanel<TPredefinedTextPrefs>(kEditableTextView);
    ASSERT_NE(view("edlb"), nullptr);
    ASSERT_NE(view("edst"), nullptr);
    EXPECT_TRUE(panel->IsChanged()) << "the base's change check: Revert stays enabled";
    // Both calls must be harmless on this panel even though Revert is offered.
    panel->Revert();
    panel->SetFactorySettings();
    panel->ViewsEnable(false);
    EXPECT_FALSE(view("edlb")->IsViewEnabled());
    EXPECT_FALSE(view("edst")->IsViewEnabled());
}

TEST_F(GeneralPanels, TheAdvancedPanelKeepsItsLayoutOptionsInMemory) {
    *getMyAdvancedPrefs() = {1, 1, 12, -3};
    // The record holds orientation 1, the switch on and offsets 12 and -3, so the sign of an
    // offset has to survive being shown.
    auto* panel = openPanel<TAdvancedPreferences>(kAdvancedView);
    EXPECT_TRUE(on("horz"));
    EXPECT_TRUE(on("shst"));
    EXPECT_EQ(number("xoff"), 12);
    EXPECT_EQ(number("yoff"), -3);
    EXPECT_FALSE(panel->IsChanged());
    typeNumber("yoff", 40);
    EXPECT_TRUE(panel->IsChanged()) << "an offset alone enables Revert";
    panel->Revert();
    EXPECT_EQ(number("yoff"), -3);
    EXPECT_FALSE(panel->IsChanged());
    panel->SetFactorySettings();
    // Factory Settings picks 'vert', which the close below stores as orientation 2.
    EXPECT_TRUE(on("vert"));
    EXPECT_FALSE(on("shst"));
    EXPECT_EQ(number("xoff"), 0);
    // Typed over the factory offset 0, so the record ends as 2, 0, 5, 0: three factory values and
    // one typed.
    typeNumber("xoff", 5);
    closePanel();
    const tAdvancedPrefs written = *getMyAdvancedPrefs();
    EXPECT_EQ(written.orientation, 2);
    EXPECT_EQ(written.showSwitch, 0);
    EXPECT_EQ(written.horizontalOffset, 5);
    EXPECT_EQ(written.verticalOffset, 0);

    // An orientation no button stands for leaves the cluster, and closing with neither on keeps the value.
    getMyAdvancedPrefs()->orientation = 3;
    panel = openPanel<TAdvancedPreferences>(kAdvancedView);
    closePanel();
    EXPECT_EQ(getMyAdvancedPrefs()->orientation, 3);
}

} // namespace
