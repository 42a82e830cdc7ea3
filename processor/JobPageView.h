// What the processor's job state machine asks of the page view of one job, and what the page view asks back of the
// processor while it reads and draws. The state machine (processor/jobs) and the page renderer (processor/render)
// meet only here: the program's start-up hands the state machine a factory that makes the renderer's view, and the
// view gets the host it reports to when it is made. Neither folder includes the other.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <filesystem>
#include <memory>
#include <string>

// The print counts a page handed on makes (the arguments of the print counts).
struct tHandOverCount {
    SInt16 quantity = 0;
    SInt16 countKind = 0;
    SInt16 printerKind = 0;
    SInt16 canvas = 0;
    bool operator==(const tHandOverCount&) const = default;
};

// The processor's side, as the page view sees it: the job's bookkeeping and the controller's status display.
// Every call comes from the job thread, between the main thread's yields.
class TJobPageHost {
public:
    virtual ~TJobPageHost() = default;

    // An image copy the job used: closed and (unless finished jobs are kept) deleted when the job ends.
    virtual void AddFilesToDelete(const FSSpec& file) = 0;
    // The controller's status line, job name, printer and template names and page preview.
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetJobFileName(const std::string& name) = 0;
    virtual void SetPrinterAndTemplate(SInt16 printerKind, const std::string& templateName,
                                       const std::string& packageName) = 0;
    virtual void SetImage(GWorldPtr page, const std::string& name) = 0;
    // Redraw the windows that need it during long drawing (the second only when enough ticks have passed).
    virtual void PollEvent() = 0;
    virtual void PollEventOnTicks() = 0;
    // True while processing is switched on; a sub-job checks it and answers 103 when it was switched off.
    virtual bool IsProcessingActive() const = 0;
    // The job information of the job file, for the job's line of the print log; a host without a log drops it.
    virtual void SetJobInfo(const tJobInfo&) {}
    // Something of the job that went wrong while the job goes on (a picture missing from the images folder): the
    // operator sees it, named with the job, in the processor's log and error list. A host without them drops it.
    virtual void ReportJobProblem(const std::string&) {}
    // The page's file lies complete under its temporary name and is about to take the name under which the print
    // center takes it, after which its prints are counted: the host keeps both on the disk with the job, so that a
    // run that ends before the job is cleaned up neither hands the page on a second time nor leaves it uncounted.
    // False when it could not be kept: the page is then not handed on and the job fails. A host without a job file
    // keeps nothing.
    virtual bool MarkHandOver(const std::filesystem::path&, const tHandOverCount&) { return true; }
    // An output without a file the print center takes (print to file, a print-to-file set, the system printer) is
    // made, its prints about to be counted: kept on the disk with the job as the hand-over above.
    virtual void MarkOutputMade(const tHandOverCount&) {}
};

// One job's page: read from its job file, drawn one layout object per step, finished and handed on.
// The result codes are the job steps' own: 0 go on, 1 object drawn, 99 page complete, 101 read error or no
// objects, 102 an object could not be drawn, 103 processing switched off, 100/105/107/109 and others end the job.
class TJobPageView {
public:
    virtual ~TJobPageView() = default;

    virtual SInt16 ReadObjects(const FSSpec& jobFile) = 0;
    // The job asks to ignore overlays: only its first picture is drawn, and that drawing is the page.
    virtual bool IgnoreOverlays() const = 0;
    virtual SInt16 DrawSpecialJob() = 0;
    // The sub-job's drawing becomes the page.
    virtual void ProcessSubAsOutput() = 0;
    virtual SInt16 CreateOffscreens() = 0;
    virtual bool HasSubJob() const = 0;
    virtual SInt16 DrawSubJob() = 0;
    virtual SInt16 PrinterKind() const = 0;
    virtual bool SaveCKTemplateAsIs() const = 0;
    virtual SInt16 DrawNextObject() = 0;
    virtual SInt16 FinishJob() = 0;
    virtual void ResetJob() = 0;
};

// Makes the page view of a job; the state machine calls it once per job it takes.
using JobPageViewFactory = std::unique_ptr<TJobPageView> (*)(TJobPageHost* host);
