#include "processor/program/ProcessorHooks.h"

#include "processor/jobs/TPrintJobTaskManager.h"

#include <memory>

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

} // namespace

void InstallProcessorHooks() {
    InstallJobPageViewFactory(MakeUnreadJobPageView);
}
