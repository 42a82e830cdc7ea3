// The keying window's redraw on a 1800 × 2400 picture (an 8 × 10 print at 300 dpi scaled to the display): after a
// click that samples the backdrop (the key reshaped at that point) and after one step of a tuning slider (one spill
// step), the keying view re-keys its working pictures into the output and draws the result picture into its window.
// On one band and on four ("bands:N"; the pool has a worker per core). `bench/compare-key window` runs it beside
// FFmpeg's chromakey filter keying the same picture over the same background.
//
// Extra arguments, before Google Benchmark's own:
//   --write-rgba=FOLDER  write foreground.rgba and background.rgba (raw 8-bit RGBA, for FFmpeg) and exit
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/keyer/KeyerBands.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "widgets/TOffscreenPicture.h"

#include "bench/chromakey/PrintSizeKeyPicture.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using keybench::kHeight;
using keybench::kWidth;

GWorldPtr worldFromMap(const std::vector<pixeli>& map) {
    return keybench::worldFromMap(map, 0xFF);
}

// The keying window's view and result picture in a window of the picture's size, on the picture.
struct Scene {
    SyntheticKeyPicture picture;
    fixcoef block{};
    std::unique_ptr<TApplication> application;
    TWindow* window = nullptr;
    TChromaKeyView* view = nullptr;
};

Scene& scene() {
    static std::unique_ptr<Scene> made = [] {
        auto s = std::make_unique<Scene>();
        s->picture = makeSyntheticKeyPicture(kWidth, kHeight);
        s->block = makeSyntheticKey(s->picture, 0);
        s->application = std::make_unique<TApplication>();
        s->window = new TWindow;
        s->window->SetFrame(CLongRect_AC(0, 0, kWidth, kHeight), false);
        s->view = new TChromaKeyView;
        s->view->SetIdentifier(ID("tool"));
        s->view->SetFrame(CLongRect_AC(0, 0, kWidth, kHeight), false);
        auto* result = new TOffscreenPicture;
        result->SetIdentifier(ID("comp"));
        result->SetFrame(CLongRect_AC(0, 0, kWidth, kHeight), false);
        s->view->AddSubView(result);
        s->window->AddSubView(s->view);
        s->view->HandlePostCreate(nullptr);
        s->window->Open();
        s->view->GetKeyer()->SetParameters(s->block);
        s->view->SetFGImagePtr(worldFromMap(s->picture.foreground), false);
        s->view->SetBGImagePtr(worldFromMap(s->picture.background), false);
        s->view->Refresh(false);
        return s;
    }();
    return *made;
}

void countPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

// Different points of the backdrop, as the operator clicks about.
CLongPoint_AC clickPoint(int click) {
    return CLongPoint_AC(40 + (click % 8) * 20, 60 + (click % 5) * 30);
}

// The keyer in the core-colour mode after a click on the subject, as the tuning window's sliders find it.
TPrimatteMgr2* keyerAtSubject(Scene& s) {
    TPrimatteMgr2* keyer = s.view->GetKeyer();
    keyer->SetParameters(s.block);
    keyer->SetSamplePixel(s.picture.subjectSamples.front());
    keyer->SetOperationMode(kModeCoreColour);
    keyer->Reshape(0, 0, false);
    return keyer;
}

// One step of the spill slider, up and down by turns.
void stepSpill(TPrimatteMgr2* keyer, bool& up) {
    if (up)
        keyer->SpillPlus();
    else
        keyer->SpillMinus();
    up = !up;
}

// A click on the backdrop in the background-selection mode: the command samples there, reshapes and redraws.
void BM_RedrawAfterSample(benchmark::State& state) {
    Scene& s = scene();
    setKeyerBandCount(int(state.range(0)));
    TPrimatteMgr2* keyer = s.view->GetKeyer();
    keyer->SetOperationMode(kModeSelectBackground);
    int click = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keyer->SetParameters(s.block);
        TReshapeCommand command(kReshapeCommandNumber, keyer, s.view, clickPoint(click++), s.view);
        state.ResumeTiming();
        command.DoIt();
    }
    setKeyerBandCount(1);
    countPixels(state);
}

// One step of the spill slider in the tuning window: one spill operation, then the redraw.
void BM_RedrawAfterSliderStep(benchmark::State& state) {
    Scene& s = scene();
    setKeyerBandCount(int(state.range(0)));
    TPrimatteMgr2* keyer = keyerAtSubject(s);
    bool up = true;
    for (auto _ : state) {
        stepSpill(keyer, up);
        keyer->SetReshaped(1);
        s.view->Refresh(false);
    }
    setKeyerBandCount(1);
    countPixels(state);
}

// The parts of a redraw, one band: the reshaping at a click alone, the keyer's pipeline into the output picture
// alone after a sample (the whole key redone) and after a slider step, and the result picture's draw into the
// window alone.
// A click at each iteration, from the key the scene started with; the reshaping alone is timed, or the pipeline
// alone after it.
void partAfterSample(benchmark::State& state, bool pipeline) {
    Scene& s = scene();
    TPrimatteMgr2* keyer = s.view->GetKeyer();
    keyer->SetOperationMode(kModeSelectBackground);
    int click = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keyer->SetParameters(s.block);
        const CLongPoint_AC at = clickPoint(click++);
        if (pipeline)
            keyer->Reshape(SInt16(at.h), SInt16(at.v), true);
        state.ResumeTiming();
        if (pipeline)
            keyer->DisplayImage();
        else
            keyer->Reshape(SInt16(at.h), SInt16(at.v), true);
    }
    countPixels(state);
}

void BM_PartSampleReshape(benchmark::State& state) {
    partAfterSample(state, false);
}

void BM_PartPipelineAfterSample(benchmark::State& state) {
    partAfterSample(state, true);
}

void BM_PartPipelineAfterSliderStep(benchmark::State& state) {
    Scene& s = scene();
    TPrimatteMgr2* keyer = keyerAtSubject(s);
    bool up = true;
    for (auto _ : state) {
        state.PauseTiming();
        stepSpill(keyer, up);
        state.ResumeTiming();
        keyer->DisplayImage();
    }
    countPixels(state);
}

void BM_PartWindowDraw(benchmark::State& state) {
    Scene& s = scene();
    TOffscreenPicture* result = dynamic_cast<TOffscreenPicture*>(s.view->FindSubView(ID("comp")));
    for (auto _ : state) {
        result->ForceRedraw();
        result->Update();
    }
    countPixels(state);
}

BENCHMARK(BM_RedrawAfterSample)->ArgName("bands")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawAfterSliderStep)->ArgName("bands")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartSampleReshape)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartPipelineAfterSample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartPipelineAfterSliderStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartWindowDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return keybench::runKeyBenchmarks(argc, argv);
}
