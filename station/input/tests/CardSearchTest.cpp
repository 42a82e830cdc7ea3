// The memory-card search over a volume table set by the test, with its wait windows posed on the framework's loop
// and worked with scripted input: a mounted card is taken, several are chosen between, a missing card is waited
// for while the loop goes on serving, and command-control confirms a wait without a card.
#include "station/input/CardSearch.h"

#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/Volumes.h"
#include "platform/files/MountedVolumes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr UInt16 kCommandControl = cmdKey | controlKey;

// A view of a description made in the test.
cocoa::PlistValue describedView(const char* className, const char* id, int left, int top, int width, int height,
                                cocoa::PlistDictionary more = {}) {
    more["class"] = cocoa::PlistValue(className);
    more["id"] = cocoa::PlistValue(id);
    more["frame"] = cocoa::PlistValue(cocoa::PlistArray{left, top, width, height});
    return cocoa::PlistValue(std::move(more));
}

class CardSearchTest : public FrameworkFixture, protected filetest::TempFileTree {
protected:
    CardSearchTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}

    void SetUp() override {
        makeTree("nelv-cards");
        RegisterFrameworkClasses();
        RegisterCardSearchClasses();
        fSitting = *getMyStartSittingPrefs();
        fInputPrefs = *getMyInputPrefs();
        setCardFlag(true);
        getMyInputPrefs()->sourceKind = kFileSourceKind;
        getMyInputPrefs()->memoryCardInput = 0;
        gPCCardVRefNum = 0;
        gNumberOfMountedVolumes = 0;
        // The folders the stored settings keep on volumes: none here, so every removable volume may go.
        StationFolderReaders folders;
        folders.folderVolumes = [] { return std::vector<CStr255_AC>{}; };
        folders.sittingDirectoryVolume = [] { return SInt16(0); };
        InstallStationFolderReaders(folders);
    }
    void TearDown() override {
        *getMyStartSittingPrefs() = fSitting;
        *getMyInputPrefs() = fInputPrefs;
        SetBringApplicationToFront(nullptr);
        ResetShellCalls();
        ResetStationFolderReaders();
        removeTree();
    }

    static void setCardFlag(bool on) { getMyStartSittingPrefs()->wholeCard = on ? 1 : 0; }

    files::MountedVolume card(const std::string& folder, const std::string& name, bool removable = true) {
        files::MountedVolume v;
        v.mountPoint = tree() / "media" / folder;
        fs::create_directories(v.mountPoint);
        v.name = name;
        v.device = "/dev/sd" + folder + "1";
        v.wholeDisk = "/dev/sd" + folder;
        v.fileSystem = "vfat";
        v.removable = removable;
        v.usb = removable;
        return v;
    }
    void mount(std::vector<files::MountedVolume> volumes) {
        volumes.insert(volumes.begin(), filetest::startupVolume());
        fVolumes->setVolumes(std::move(volumes));
    }
    static SInt16 refOf(const std::string& name) {
        Str255 p;
        filetest::setPascal(p, name);
        SInt16 ref = 0;
        EXPECT_EQ(FindVolumeByNameNew(p, &ref), noErr) << name;
        return ref;
    }
    // Runs the change when the clock reaches that many ticks from now.
    void at(UInt64 ticks, std::function<void()> change) {
        fClock.clock().schedule(fClock.clock().ticks() + ticks, std::move(change));
    }
    // Presses the control of the front posed window at that tick: a click on it, as the operator's.
    void clickAt(UInt64 ticks, IDType window, IDType control, UInt16 modifiers = 0) {
        at(ticks, [this, window, control, modifiers] {
            TWindow* w = FindWindowWithIdentifier(window);
            ASSERT_NE(w, nullptr);
            TView* view = w->FindSubView(control);
            ASSERT_NE(view, nullptr);
            fInput.click(CenterOf(view), modifiers);
        });
    }
    // Every wait is ended by a cancel at the latest, so that a search that never finds its card cannot hang.
    void cancelAt(UInt64 ticks) {
        at(ticks, [] {
            if (TWindow* w = FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc")))
                w->Dismiss(FOUR_CHAR_CODE("canc"));
            if (TWindow* w = FindWindowWithIdentifier(FOUR_CHAR_CODE("chcv")))
                w->Dismiss(FOUR_CHAR_CODE("canc"));
        });
    }

    tStartSittingPrefStruct fSitting{};
    tInputPrefs fInputPrefs{};
};

TEST_F(CardSearchTest, AMountedCardIsTakenAtOnceAndSeveralAreChosenBetween) {
    // One card: no window at all.
    mount({card("b", "EOS_DIGITAL")});
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchFound);
    EXPECT_EQ(gPCCardVRefNum, refOf("EOS_DIGITAL"));

    // Two cards: two named buttons, the other three hidden and disabled; the second one is picked.
    mount({card("b", "EOS_DIGITAL"), card("c", "NIKON D5")});
    std::vector<std::string> titles;
    std::vector<bool> shown, enabled;
    at(20, [&] {
        TWindow* chooser = FindWindowWithIdentifier(FOUR_CHAR_CODE("chcv"));
        ASSERT_NE(chooser, nullptr);
        for (SInt16 n = 1; n <= 5; ++n) {
            const IDType id = FOUR_CHAR_CODE("but0") + IDType(n);
            auto* button = dynamic_cast<TButton*>(chooser->FindSubView(id));
            ASSERT_NE(button, nullptr);
            CStr255_AC title;
            button->GetTitle(title);
            titles.push_back(title.ToString());
            shown.push_back(button->IsShown());
            enabled.push_back(button->IsViewEnabled());
        }
    });
    clickAt(30, FOUR_CHAR_CODE("chcv"), FOUR_CHAR_CODE("but2"));
    cancelAt(600);
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchFound);
    EXPECT_EQ(gPCCardVRefNum, refOf("NIKON D5"));
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[0], "EOS_DIGITAL");
    EXPECT_EQ(titles[1], "NIKON D5");
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("chcv")), nullptr) << "the chooser is freed after its run";

    // Cancel answers 2 and leaves the card reference alone.
    gPCCardVRefNum = 0;
    clickAt(10, FOUR_CHAR_CODE("chcv"), FOUR_CHAR_CODE("canc"));
    cancelAt(600);
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchCancelled);
    EXPECT_EQ(gPCCardVRefNum, 0);
}

TEST_F(CardSearchTest, SixCardsAreCountedButOnlyFiveHaveAButton) {
    std::vector<files::MountedVolume> cards;
    for (char c = 'b'; c <= 'h'; ++c)
        cards.push_back(card(std::string(1, c), std::string("CARD_") + char(c - 'b' + '1')));
    mount(cards);
    std::vector<std::string> titles;
    at(20, [&] {
        TWindow* chooser = FindWindowWithIdentifier(FOUR_CHAR_CODE("chcv"));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->FindSubView(FOUR_CHAR_CODE("but6")), nullptr);
        for (SInt16 n = 1; n <= 5; ++n) {
            const IDType id = FOUR_CHAR_CODE("but0") + IDType(n);
            auto* button = dynamic_cast<TButton*>(chooser->FindSubView(id));
            ASSERT_NE(button, nullptr);
            CStr255_AC title;
            button->GetTitle(title);
            titles.push_back(title.ToString());
            EXPECT_TRUE(button->IsShown()) << n;
        }
    });
    clickAt(30, FOUR_CHAR_CODE("chcv"), FOUR_CHAR_CODE("but5"));
    cancelAt(600);
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchFound);
    EXPECT_EQ(titles, (std::vector<std::string>{"CARD_1", "CARD_2", "CARD_3", "CARD_4", "CARD_5"}));
    EXPECT_EQ(gPCCardVRefNum, refOf("CARD_5"));
}

// Which wait each setting poses, and what ends it: the table gives the settings, what is mounted before, what is
// mounted during the wait, and the volume whose reference the search must answer.
TEST_F(CardSearchTest, AMissingCardIsWaitedForWhileTheLoopGoesOnServing) {
    struct Case {
        const char* what;
        bool cardFlag;
        OSType sourceKind;
        SInt16 memoryCardInput;
        const char* settingsName; // the start-sitting settings' card volume name
        const char* before;       // a card mounted before the search that must not end it, or null
        bool beforeEjected;       // the search ejects that card first
        bool nonCardFirst;        // a fixed disk is mounted first, which must not end the wait
        const char* inserted;
        bool insertedIsCard;
    };
    const Case cases[] = {
        {"any card, files as the source", true, kFileSourceKind, 0, "UNTITLED", nullptr, false, true, "EOS_DIGITAL",
         true},
        {"any card, the camera's memory card", true, FOUR_CHAR_CODE("came"), 1, "UNTITLED", nullptr, false, true,
         "EOS_DIGITAL", true},
        {"a new volume, other sources", true, FOUR_CHAR_CODE("came"), 0, "UNTITLED", "OLD_CARD", true, false, "BACKUP",
         false},
        {"the named card", false, kFileSourceKind, 0, "SITTING", "OTHER", false, true, "SITTING", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCardFlag(c.cardFlag);
        getMyInputPrefs()->sourceKind = c.sourceKind;
        getMyInputPrefs()->memoryCardInput = c.memoryCardInput;
        filetest::setPascal(getMyStartSittingPrefs()->cardVolumeName, c.settingsName);
        std::vector<files::MountedVolume> mounted;
        if (c.before != nullptr)
            mounted.push_back(card("a", c.before));
        mount(mounted);
        if (c.beforeEjected)
            mounted.clear();
        gPCCardVRefNum = 0;
        const size_t unmountedBefore = fVolumes->unmounted().size();
        std::string shownName;
        long progressBefore = -1, progressAfter = -1;
        int served = 0;
        at(30, [&] {
            TWindow* wait = FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc"));
            ASSERT_NE(wait, nullptr);
            CStr255_AC text;
            if (auto* volu = dynamic_cast<TStaticText*>(wait->FindSubView(FOUR_CHAR_CODE("volu"))))
                volu->GetText(text);
            shownName = text.ToString();
            progressBefore = dynamic_cast<TProgressIndicator*>(wait->FindSubView(FOUR_CHAR_CODE("pbar")))->GetValue();
            if (c.nonCardFirst) {
                mounted.push_back(card("x", "Scratch", false));
                mount(mounted);
            }
        });
        // Other work goes on being done by the loop while the window waits.
        gApplication->PostCommand(new TCountingCommand(served));
        at(120, [&] {
            EXPECT_NE(FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc")), nullptr) << "still waiting";
            mounted.push_back(card("b", c.inserted, c.insertedIsCard));
            mount(mounted);
        });
        at(119, [&] {
            progressAfter = dynamic_cast<TProgressIndicator*>(
                                FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc"))->FindSubView(FOUR_CHAR_CODE("pbar")))
                                ->GetValue();
        });
        cancelAt(1200);
        const UInt64 start = fClock.clock().ticks();
        EXPECT_EQ(myNewCheckForPCCard(), kCardSearchFound);
        EXPECT_LT(fClock.clock().ticks() - start, 200u) << "found within two idle calls of the insertion";
        EXPECT_EQ(gPCCardVRefNum, refOf(c.inserted));
        EXPECT_EQ(shownName, c.settingsName);
        EXPECT_EQ(served, 1);
        // Every ten ticks an idle call advanced the bar.
        EXPECT_GE(progressAfter - progressBefore, 7);
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc")), nullptr);
        const bool ejected =
            fVolumes->unmounted().size() == unmountedBefore + 1 && fVolumes->unmounted().back() == tree() / "media/a";
        EXPECT_EQ(ejected, c.beforeEjected);
        if (c.beforeEjected) {
            EXPECT_EQ(gNumberOfMountedVolumes, 1) << "the start-up volume alone was left";
        }
    }
}

TEST_F(CardSearchTest, CommandControlConfirmsTheWaitWithoutACardAndCancelEndsIt) {
    mount({});
    // Command and control with shift: still disabled; without shift: enabled, and a click confirms.
    bool enabledWithShift = true, enabledWithout = false, enabledAtStart = true;
    at(15, [&] {
        enabledAtStart = FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc"))->FindSubView(ID("ok  "))->IsViewEnabled();
        fInput.setModifiers(kCommandControl | shiftKey);
    });
    at(40, [&] {
        enabledWithShift = FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc"))->FindSubView(ID("ok  "))->IsViewEnabled();
        fInput.setModifiers(kCommandControl);
    });
    at(60, [&] {
        enabledWithout = FindWindowWithIdentifier(FOUR_CHAR_CODE("fpcc"))->FindSubView(ID("ok  "))->IsViewEnabled();
    });
    clickAt(70, FOUR_CHAR_CODE("fpcc"), ID("ok  "), kCommandControl);
    cancelAt(1200);
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchConfirmed);
    EXPECT_FALSE(enabledAtStart);
    EXPECT_FALSE(enabledWithShift);
    EXPECT_TRUE(enabledWithout);
    fInput.setModifiers(0);

    // Without the keys the OK button takes no click; Cancel ends the wait with 2.
    clickAt(30, FOUR_CHAR_CODE("fpcc"), ID("ok  "));
    clickAt(60, FOUR_CHAR_CODE("fpcc"), FOUR_CHAR_CODE("canc"));
    cancelAt(1200);
    EXPECT_EQ(myNewCheckForPCCard(), kCardSearchCancelled);
}

// The flash-card wait of a description made for the test (no station window uses it yet).
TEST_F(CardSearchTest, TheFlashCardWaitFindsAVolumeOfItsTypeAndKeepsItsName) {
    mount({});
    const cocoa::PlistValue window = describedView(
        "TFindFlashCardWindow", "ffcw", 100, 100, 240, 80,
        {{"subviews",
          cocoa::PlistArray{
              describedView("TProgressIndicator", "prog", 10, 10, 200, 16, {{"maximum", cocoa::PlistValue(100000)}}),
              describedView("TButton", "ok  ", 10, 40, 80, 20, {{"dismisses", cocoa::PlistValue(true)}})}}});
    auto* wait =
        dynamic_cast<TFindFlashCardWindow*>(gViewServer->CreateViewsFromDescription(window, 9901, nullptr, nullptr));
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsOpen());
    EXPECT_EQ(wait->GetIdleFreq(), kCardWaitIdleTicks);
    wait->SetVolumeType(kFlashCardVolumeType);
    EXPECT_EQ(wait->GetVolumeRefNum(), kNoCardVolume);
    at(50, [&] { mount({card("b", "NO NAME")}); });
    cancelAt(1200);
    EXPECT_EQ(wait->PoseModally(), FOUR_CHAR_CODE("foun"));
    EXPECT_EQ(wait->GetVolumeRefNum(), refOf("NO NAME"));
    Str255 name;
    wait->GetVolumeName(name);
    EXPECT_EQ(filetest::pascal(name), "NO NAME");
    EXPECT_EQ(wait->GetIdleFreq(), kMaxIdleTime) << "the wait stops idling once found";
    std::unique_ptr<TFindFlashCardWindow> copy(wait->Clone());
    EXPECT_EQ(copy->GetVolumeRefNum(), wait->GetVolumeRefNum());
    EXPECT_EQ(copy->GetVolumeType(), kFlashCardVolumeType);
    copy->GetVolumeName(name);
    EXPECT_EQ(filetest::pascal(name), "NO NAME");
    wait->SetFreeOnClosing(true);
    wait->Close();
}

TEST_F(CardSearchTest, TheAppleEventWaitRedrawsTheWindowsAndBringsTheBarcodeHelperForward) {
    int redraws = 0;
    ShellCalls shell;
    shell.redrawAllWindows = [&] { ++redraws; };
    InstallShellCalls(shell);
    std::vector<std::pair<OSType, OSType>> fronted;
    SetBringApplicationToFront([&](OSType signature, OSType type) { fronted.emplace_back(signature, type); });
    const cocoa::PlistValue window =
        describedView("TCheck4AppleEventsWindow", "c4ae", 100, 100, 240, 80,
                      {{"subviews", cocoa::PlistArray{describedView("TButton", "ok  ", 10, 40, 80, 20,
                                                                    {{"dismisses", cocoa::PlistValue(true)}})}}});
    auto* wait = dynamic_cast<TCheck4AppleEventsWindow*>(
        gViewServer->CreateViewsFromDescription(window, 9902, nullptr, nullptr));
    ASSERT_NE(wait, nullptr);
    clickAt(100, FOUR_CHAR_CODE("c4ae"), ID("ok  "));
    at(1200, [&] { wait->Dismiss(FOUR_CHAR_CODE("canc")); });
    EXPECT_EQ(wait->PoseModally(), ID("ok  "));
    EXPECT_EQ(fronted, (std::vector<std::pair<OSType, OSType>>{{kBarcodeHelperSignature, kApplicationType}}));
    EXPECT_GE(redraws, 5) << "the windows were redrawn while it stayed up";
    wait->SetFreeOnClosing(true);
    wait->Close();
}

// The hot-folder handler's folder for a sitting: the card's own folder, the folder its path names on the card, the
// stored folder when the path names none, or the operator's choice when asked for or when nothing was found.
TEST_F(CardSearchTest, TheWatchedFolderIsTheCardsTheOneItsPathNamesOrTheOperatorsChoice) {
    files::MountedVolume eos = card("b", "EOS_DIGITAL");
    fs::create_directories(eos.mountPoint / "DCIM" / "100CANON");
    mount({eos});
    auto idOf = [&](const fs::path& folder) {
        SInt16 volume = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &volume, &id)) << folder;
        return id;
    };
    const SInt32 canon = idOf(eos.mountPoint / "DCIM" / "100CANON");
    const SInt32 chosen = idOf(tree());
    SInt16 chosenVolume = 0;
    SInt32 unused = 0;
    ASSERT_TRUE(files::FolderID(tree(), &chosenVolume, &unused));
    SetInputHandlerSettingsReader(ReadInputHandlerSettingsFromPrefs);
    int asked = 0;
    bool confirm = true;
    InstallInputHandlerDialogs({nullptr, [&](const FSSpec&, SInt16 prompt, SInt16& volume, SInt32& dirID) {
                                    ++asked;
                                    EXPECT_EQ(prompt, kChooseCardFolderPrompt);
                                    volume = chosenVolume;
                                    dirID = chosen;
                                    return confirm;
                                }});
    struct Case {
        const char* what;
        bool wholeCard;   // 'unfp'
        const char* path; // the card path text
        SInt16 ask;       // 'shod'
        bool operatorConfirms;
        SInt16 result;
        SInt32 watched; // 0: the card's root
        int asks;
    };
    const Case cases[] = {
        {"the whole card", true, "DCIM/100CANON", 0, true, 0, 0, 0},
        {"the path on the card", false, "DCIM:100CANON", 0, true, 0, canon, 0},
        {"a path that names nothing: the stored folder", false, "DCIM/200NIKON", 0, true, 0, 0, 0},
        {"climbing out of the card is no path", false, "../..", 0, true, 0, 0, 0},
        {"'shod' asks the operator", true, "", 1, true, 0, chosen, 1},
        {"a cancelled choice", true, "", 1, false, -1, 0, 1},
    };
    for (const Case& c : cases) {
        setCardFlag(c.wholeCard);
        filetest::setPascal(getMyStartSittingPrefs()->cardFolderPath, c.path);
        getMyStartSittingPrefs()->cardFolderDirID = fsRtDirID;
        getMyStartSittingPrefs()->askCardFolder = c.ask;
        // As the program starts, and as a whole-card sitting leaves it.
        gPCCardDirID = 0;
        confirm = c.operatorConfirms;
        asked = 0;
        // Without the card flag the search waits for the card of the settings' name, which is mounted.
        filetest::setPascal(getMyStartSittingPrefs()->cardVolumeName, "EOS_DIGITAL");
        cancelAt(300);
        TDummyCameraHandler handler;
        EXPECT_EQ(handler.FindCamera(), c.result) << c.what;
        EXPECT_EQ(asked, c.asks) << c.what;
        if (c.result != 0)
            continue;
        FSSpec watched{};
        handler.GetCurrentFolderFSSpec(watched);
        // Copies: the record's fields are packed.
        const SInt16 volume = watched.vRefNum;
        const SInt32 folder = watched.parID;
        EXPECT_EQ(volume, c.asks != 0 ? chosenVolume : gPCCardVRefNum) << c.what;
        EXPECT_EQ(gPCCardVRefNum, refOf("EOS_DIGITAL")) << c.what;
        EXPECT_EQ(folder, c.watched != 0 ? c.watched : idOf(eos.mountPoint)) << c.what;
        EXPECT_EQ(gPCCardDirID, 0) << c.what << ": reset for later";
    }
    // No card and no confirmation: nothing to watch.
    mount({});
    cancelAt(30);
    TDummyCameraHandler handler;
    EXPECT_EQ(handler.FindCamera(), -1);
    SetInputHandlerSettingsReader({});
    ResetInputHandlerDialogs();
}

} // namespace
