// What the layout editor's tests share: a station folder tree in a temporary folder, the editor's shell answered
// by the test (save question, save dialog), a recording progress indicator, and helpers that write layout files,
// press keys, click on the page and drive trackers as the framework does.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TTracker.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/quickdraw/FixMath.h"
#include "platform/testing/TempFolder.h"
#include "station/editor/EditorClasses.h"
#include "station/editor/EditorNeighbours.h"
#include "station/editor/EditorShell.h"
#include "station/editor/LayoutTrackers.h"
#include "station/editor/SizeWindows.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TFloatText.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace editortest {

namespace fs = std::filesystem;

constexpr unsigned long kTmpl = FOUR_CHAR_CODE("tmpl");
constexpr unsigned long kTrpr = FOUR_CHAR_CODE("trpr");
constexpr unsigned long kTmp2 = FOUR_CHAR_CODE("tmp2");

inline CLongRect_AC Points(long left, long top, long right, long bottom) {
    return CLongRect_AC(Long2Fix(SInt32(left)), Long2Fix(SInt32(top)), Long2Fix(SInt32(right)),
                        Long2Fix(SInt32(bottom)));
}

inline FSSpec FolderRef(const fs::path& folder) {
    FSSpec spec{};
    SInt32 dirID = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &dirID)) << folder;
    spec.parID = dirID;
    return spec;
}

inline FSSpec FileIn(const FSSpec& folder, const std::string& name) {
    FSSpec spec = folder;
    spec.name[0] = UInt8(name.size());
    std::memcpy(spec.name + 1, name.data(), name.size());
    return spec;
}

// A stamp of a kind.
inline TLayoutObject* Stamp(const CLongRect_AC& bounds, SInt16 kind) {
    TStampObject* stamp = TStampObject::New(bounds);
    stamp->fStringNumber = kind;
    return stamp;
}

// Writes a layout file of the objects (freed afterwards); `withInches` also writes the page's size in inches, as the
// editor does (a node's page is composed from it).
inline void WriteLayout(const fs::path& path, long width, long height, std::vector<TLayoutObject*> objects,
                        bool withInches = false) {
    CList_AC list;
    for (TLayoutObject* object : objects)
        list.InsertLast(object);
    tLayoutPage page;
    page.pageWidth = SInt32(width);
    page.pageHeight = SInt32(height);
    if (withInches) {
        page.widthInches = Float32(width) / 72;
        page.heightInches = Float32(height) / 72;
    }
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, page, list);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetBuffer().size()));
    for (TLayoutObject* object : objects)
        delete object;
}

// Every change the view announces to a dependent.
class ChangeRecorder : public MDependable_AC {
public:
    void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
        fChanges.push_back(change);
        fObjects.push_back(object);
    }
    std::vector<long> fChanges;
    std::vector<void*> fObjects;
};

// The progress windows' titles.
class TitleRecordingIndicator : public TMyProgressIndicator {
public:
    void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32 delay) override {
        fTitles.emplace_back(reinterpret_cast<const char*>(title.Ptr() + 1), title.Length());
        TMyProgressIndicator::Start(max, windowID, title, delay);
    }
    std::vector<std::string> fTitles;
};

// Drives a tracker as the framework would for a press at `anchor`, moves through `steps` and a release at the last.
// Drives a tracker as the framework would for a press at `anchor`, moves through `steps` and a release at the
// last; answers the tracker done (the test owns it), or null when it did nothing at the release.
inline TCommand* TrackDone(TCommand* command, CLongPoint_AC anchor, const std::vector<CLongPoint_AC>& steps) {
    auto* tracker = dynamic_cast<TTracker*>(command);
    EXPECT_NE(tracker, nullptr);
    if (tracker == nullptr)
        return nullptr;
    CLongPoint_AC previous = anchor, next = anchor;
    tracker->TrackMouse(trackBegin, anchor, previous, next, false);
    for (const CLongPoint_AC& step : steps) {
        next = step;
        tracker->TrackMouse(trackContinue, anchor, previous, next, true);
        previous = next;
    }
    TTracker* result = tracker->TrackMouse(trackEnd, anchor, previous, next, false);
    if (result == nullptr) {
        delete tracker;
        return nullptr;
    }
    result->DoIt();
    return result;
}
inline void Track(TCommand* command, CLongPoint_AC anchor, const std::vector<CLongPoint_AC>& steps) {
    delete TrackDone(command, anchor, steps);
}

// The layout file the view would write now.
inline std::vector<UInt8> LayoutBytes(const TLayoutView& view) {
    CBufferStream_AC stream;
    view.WriteTo(&stream);
    return stream.GetBuffer();
}

class LayoutEditor : public FrameworkFixture {
protected:
    LayoutEditor() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterLayoutClasses();
        RegisterEditorClasses();
        InitUFields();
        for (const char* folder : {"Nodes", "Templates", "CK Templates", "CK Templates/Studio"})
            fs::create_directories(fTemp.path() / folder);
        fNodes = FolderRef(fTemp.path() / "Nodes");
        fTemplates = FolderRef(fTemp.path() / "Templates");
        fChromaKey = FolderRef(fTemp.path() / "CK Templates");
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return fTemplates; };
        readers.nodesFolder = [this] { return fNodes; };
        readers.oneUpTemplatesFolder = [this] { return fChromaKey; };
        readers.applicationFolder = [this] { return FolderRef(fTemp.path()); };
        InstallStationFolderReaders(readers);
        EditorShellCalls shell;
        shell.showUtilitiesWindow = [this](bool show) { fUtilities.push_back(show); };
        shell.openLayoutFile = [this](unsigned long type, const FSSpec& file, TWindow* returnWindow) {
            fOpened.push_back(OpenLayoutFileEditor(type, type == kTrpr ? 1102 : 1112, file, returnWindow));
        };
        shell.navigationServicesAvailable = [this] { return fNavigation; };
        shell.askSaveChanges = [this](const CStr255_AC& name) {
            fAskedFor.emplace_back(reinterpret_cast<const char*>(name.Ptr() + 1), name.Length());
            const SInt16 answer = fAnswers.empty() ? SInt16(kAnswerSave) : fAnswers.front();
            if (!fAnswers.empty())
                fAnswers.pop_front();
            return answer;
        };
        shell.chooseLayoutSaveFile = [this](unsigned long, const CStr255_AC& title, const FSSpec& folder,
                                            FSSpec& file) {
            fSaveTitles.emplace_back(reinterpret_cast<const char*>(title.Ptr() + 1), title.Length());
            if (fSaveName.empty())
                return false;
            file = FileIn(folder, fSaveName);
            return true;
        };
        fPreviousShell = SetEditorShellCalls(shell);
        fPreviousIndicator = gProgressIndicator;
        gProgressIndicator = &fProgress;
    }
    ~LayoutEditor() override {
        gProgressIndicator = fPreviousIndicator;
        SetEditorShellCalls(fPreviousShell);
        ResetStationFolderReaders();
    }

    // A new node editor of 360 x 504 points (5 x 7 inches), or a template's.
    TDesignWindow* NewEditor(unsigned long type = kTrpr, long width = 360, long height = 504) {
        TDesignWindow* window = OpenNewLayoutEditor(type, type == kTrpr ? 1102 : 1112, width, height, 72);
        EXPECT_NE(window, nullptr);
        return window;
    }
    static TLayoutView& ViewOf(TDesignWindow* window) { return *window->GetLayoutView(); }
    // Closes the editor with nothing to save (deselecting marks a layout changed, as selecting does).
    static void CloseUnchanged(TDesignWindow* window) {
        ViewOf(window).SelectAll(false);
        ViewOf(window).SetChanged(false);
        window->Close();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : fAlerts->requests())
            texts.push_back(request.message);
        return texts;
    }
    static std::string CoordinateText(TLayoutView& view, const char (&id)[5]) {
        auto* text = dynamic_cast<TStaticText*>(view.GetCoordinatesWindow()->FindSubView(ID(id)));
        if (text == nullptr)
            return "?";
        const CStr255_AC value = text->GetText();
        return std::string(reinterpret_cast<const char*>(value.Ptr() + 1), value.Length());
    }
    // Presses the key with the character on the view, and runs what it posted.
    void Key(TLayoutView& view, unsigned char character) {
        EventRecord record{};
        record.what = keyDown;
        record.message = character;
        TToolboxEvent event(record);
        view.DoKeyEvent(&event);
        Serve(1);
    }
    // A click on a point of the page (in points, at 100 %).
    static void Click(TLayoutView& view, long h, long v, bool shift = false, bool option = false, SInt16 clicks = 1) {
        CLongPoint_AC point(Long2Fix(SInt32(h)), Long2Fix(SInt32(v)));
        view.Real2ViewPt(point);
        view.MouseWithTool(point, shift, option, clicks, false);
    }

    TempFolder fTemp;
    FSSpec fNodes{}, fTemplates{}, fChromaKey{};
    std::vector<bool> fUtilities;
    std::vector<TDesignWindow*> fOpened;
    bool fNavigation = true;
    std::deque<SInt16> fAnswers;
    std::vector<std::string> fAskedFor, fSaveTitles;
    std::string fSaveName;
    EditorShellCalls fPreviousShell;
    TitleRecordingIndicator fProgress;
    TMyProgressIndicator* fPreviousIndicator = nullptr;
};

} // namespace editortest
