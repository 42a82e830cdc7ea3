#include "processor/program/ProcessorHooks.h"

#include "foundation/ColorProfiles.h"
#include "foundation/ImageImportExport.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/TApplication.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrintPackages.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintJobTaskManager.h"

#include <memory>
#include <optional>

namespace {

// FIXME: the page renderer (processor/render) installs its page view here once it is built; until then every job
// is read by this least form, which answers "Read File Error!", so each job ends in the unknown-jobs folder.
class TUnreadJobPageView : public TJobPageView {
public:
    SInt16 ReadObjects(const FSSpec&) override { return kJobReadError; }
    bool IgnoreOverlays() const override { return false; }
    SInt16 DrawSpecialJob() override { return kJobReadError; }
    void ProcessSubAsOutput() override {}
    SInt16 CreateOffscreens() override { return kJobReadError; }
    bool HasSubJob() const override { return false; }
    SInt16 DrawSubJob() override { return kJobReadError; }
    SInt16 PrinterKind() const override { return 0; }
    bool SaveCKTemplateAsIs() const override { return false; }
    SInt16 DrawNextObject() override { return kJobReadError; }
    SInt16 FinishJob() override { return kJobReadError; }
    void ResetJob() override {}
};

std::unique_ptr<TJobPageView> MakeUnreadJobPageView(TJobPageHost*) {
    return std::make_unique<TUnreadJobPageView>();
}

// What the station's shell answers in the station, as the processor has it: its application folder, no templates,
// nodes or sitting folders of its own, no splash, and the event loop served only from the main thread (the job
// thread's long steps keep the windows drawn through myPollEvent instead).
void InstallShellAnswers() {
    StationFolderReaders folders;
    folders.applicationFolder = [] { return FSSpec{processor::appvRefNum, processor::appDirID, {}}; };
    folders.templatesFolder = [] { return FSSpec{}; };
    folders.oneUpTemplatesFolder = [] { return FSSpec{}; };
    folders.nodesFolder = [] { return FSSpec{}; };
    InstallStationFolderReaders(folders);
    ShellCalls shell;
    shell.serveEventsOnce = [] {
        if (gApplication != nullptr && CCooperativeThread_AC::GetCurrentThread() == nullptr)
            gApplication->PollEvent(false);
    };
    shell.redrawAllWindows = [] { myApplicationPollEvent(); };
    shell.splashStatus = [](TView*, ConstStr255Param) {};
    InstallShellCalls(shell);
    // The progress indicator's status line is the status window's (the controller's) in the processor.
    ColorSyncReaders colorSync;
    colorSync.status = [](ConstStr255Param text) {
        if (gPrintBGBehavior != nullptr)
            gPrintBGBehavior->SetStatus(CStr255_AC(text).ToString());
    };
    InstallColorSyncReaders(colorSync);
    // The processor imports pictures whole: it shows no thumbnails.
    ImageFileReaders imageFiles;
    imageFiles.thumbnailSize = [] { return Point{0, 0}; };
    InstallImageFileReaders(imageFiles);
}

// The station's parts the processor does not have.
void InstallAnswersOfPartsNotInTheProcessor() {
    NamingSettingsReaders naming;
    naming.currentSittingFolderName = [] { return CStr255_AC(""); };
    // FIXME: the processor's image-file handler (its test of picture names) is not built; until it is, every name
    // counts as a picture's.
    naming.isPictureFile = [](const CStr255_AC&) { return true; };
    InstallNamingSettingsReaders(naming);
    SetPreviewWindowOpenQuery([] { return false; });
    SetMarkedPictureCountQuery([] { return SInt16(0); });
    SetHelperFolderReader([](SInt16) { return std::optional<FSSpec>(); });
    SetEmailBufferLoader([](const char*, size_t) {});
    // FIXME: the processor's settings import is not built; until it is, a wholesale replacement is refused.
    SetSettingsReplaceGate([] { return false; });
}

} // namespace

void InstallProcessorHooks() {
    // The preference store's records: naming, folder volumes, colour settings, JPEG quality.
    InstallPrefsFoundationReaders();
    InstallShellAnswers();
    InstallAnswersOfPartsNotInTheProcessor();
    InstallJobPageViewFactory(MakeUnreadJobPageView);
}
