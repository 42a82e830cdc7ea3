// What the page composition's display tests share over the preview window's: the layout and composition classes
// with the composition's hooks, the current canvas kept and put back around each test, and templates written into
// the tree's application folder.
#pragma once

#include "platform/macapp/CStream_AC.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

namespace compositiondisplay {

class CompositionDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void registerClasses() override {
        RegisterLayoutClasses();
        RegisterPreviewClasses();
        RegisterCompositionClasses();
        InstallCompositionHooks();
    }
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSavedCanvas = *getCurrentCanvas();
    }
    void TearDown() override {
        if (onDisplay()) {
            *getCurrentCanvas() = fSavedCanvas;
            InstallImageDropViewMaker(nullptr);
        }
        PreviewDisplayTest::TearDown();
    }

    static void writeLayout(const std::filesystem::path& file, const tLayoutPage& page, CList_AC& objects) {
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        DeleteLayoutObjectList(&objects);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
    }
    static TImageObject* frameAt(long left, long top, long right, long bottom) {
        auto* frame = new TImageObject;
        frame->IImageObject(CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(right), LayoutFixed(bottom)));
        return frame;
    }
    // A template of 8 by 6 inches of frames of 3.5 by 2.5 inches with those top left corners, in that order.
    FSSpec writeFramesTemplate(const char* name, std::initializer_list<std::pair<long, long>> corners) {
        CList_AC objects;
        for (const auto& [left, top] : corners)
            objects.InsertLast(frameAt(left, top, left + 252, top + 180));
        return writeTemplate(name, objects);
    }
    // A template of 8 by 6 inches of those objects (freed here), in the templates folder under that name.
    FSSpec writeTemplate(const char* name, CList_AC& objects) {
        tLayoutPage page;
        page.pageWidth = 576;
        page.pageHeight = 432;
        page.widthInches = 8;
        page.heightInches = 6;
        writeLayout(tree() / "app" / name, page, objects);
        FSSpec spec{};
        spec.name[0] = UInt8(std::strlen(name));
        std::memcpy(spec.name + 1, name, spec.name[0]);
        return spec;
    }

    // The preview window in its drag-and-drop mode over the template, printed once a page (not yet on the display).
    TPreviewImageWindow* makeDragAndDropWindow(const FSSpec& templateFile) {
        getCurrentCanvas()->templateFile = templateFile;
        getCurrentCanvas()->printMode = 3;
        getCurrentCanvas()->repeat = 0;
        return makePreviewWindow(kPreviewModeDragAndDrop);
    }

    // The page's frames, in the order of its subviews.
    static std::vector<TDropPreviewImage*> framesOf(TDropView& page) {
        std::vector<TDropPreviewImage*> frames;
        for (TView* sub : page.GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(sub))
                frames.push_back(frame);
        return frames;
    }

    tNewCanvasSizesVersion14 fSavedCanvas{};
};

} // namespace compositiondisplay
