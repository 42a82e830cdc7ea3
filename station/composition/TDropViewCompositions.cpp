// The page composed off the screen: for printing and its preview, for the chroma-key print, with a picture for the
// chroma-key preview, and dragged into another view; the canvas being printed.
#include "station/composition/TDropView.h"

#include "foundation/Messages.h"
#include "foundation/Rotation.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropTextView.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/printing/PrinterHandlers.h"
#include "widgets/TMyProgressIndicator.h"

#include <cmath>
#include <cstring>
#include <string>

// Foreground compositions

GWorldPtr TDropView::Draw4Printing(bool preview, bool) {
    // Resolution 0 tells Compose to take both the canvas and its resolution from
    // CanvasBeingPrinted, and the stop checks stay on.
    return Compose(Composition{preview, 0, ImageDrawing::current, 0, true});
}

GWorldPtr TDropView::Draw4PrintingWithFileToPrint(bool preview, bool, SInt16 imageIndex) {
    // Sized like Draw4Printing, but imageIndex is handed to each frame's drawing call in place of
    // the plain printing call.
    return Compose(Composition{preview, 0, ImageDrawing::fileToPrint, imageIndex, true});
}

GWorldPtr TDropView::Draw4CKPrinting(SInt16 resolution) {
    // A resolution above 0 makes Compose keep the current canvas for the finish instead of
    // re-reading the one being printed.
    return Compose(Composition{false, resolution, ImageDrawing::current, 0, true});
}

GWorldPtr TDropView::Draw4CKPrintingNew(SInt16 resolution) {
    // Differs from Draw4CKPrinting in two ways: the frames go through the always-current drawing
    // call, and neither Command-period nor the progress window's Stop is looked at, so the
    // composition cannot be interrupted.
    return Compose(Composition{false, resolution, ImageDrawing::alwaysCurrent, 0, false});
}

// Paints the objects in list order into one new offscreen, which the caller then owns. A null page
// is the single sign of failure: it ends the loop, skips the finish and is what the caller gets,
// whether the operator stopped, an object failed or no offscreen could be made.
GWorldPtr TDropView::Compose(const Composition& how) {
    // A stamp shows the name of the last frame drawn before it. Clearing the name keeps a stamp
    // that precedes every frame from showing one left by an earlier composition.
    fStampFileName.clear();
    TNELVFileHandler* handler = getCurrentInputHandler();
    // The canvas the page is composed for: the current one, or for packages and orders the one re-read from the
    // printer's list. Its own mirror, colour and tone finish the page, so that every page of a package with two
    // canvases is finished as its own canvas says.
    tNewCanvasSizesVersion14 canvas{};
    if (const tNewCanvasSizesVersion14* current = getCurrentCanvas())
        canvas = *current;
    SInt16 r = how.resolution;
    if (r == 0) {
        // This replaces the whole canvas, not just the resolution, because FinishPage uses it
        // again at the end.
        canvas = CanvasBeingPrinted();
        r = canvas.resolution;
        if (how.preview) {
            if (handler != nullptr)
                handler->SetPreview(true);
            // Only the resolution changes for a preview; the finish still follows the canvas being
            // printed. With high-resolution preview off, a canvas of 300 dpi is composed at 72.
            r = getMyPreviewPrefs()->highResPrintPreview != 0 ? getMyPreviewPrefs()->printPreviewDpi : SInt16(72);
        }
    }
    GWorldPtr page = nullptr;
    try {
        GWorldPtr savedPort = nullptr;
        GDHandle savedDevice = nullptr;
        GetGWorld(&savedPort, &savedDevice);
        // The page size in inches times the resolution, rounded: a page 6 inches wide and 4 high
        // at 300 dpi gives right 1800 and bottom 1200. Both must fit a Rect's 16-bit coordinates,
        // so at most 32767.
        const Rect bounds{0, 0, SInt16(std::lround(double(r) * fHeightInches)),
                          SInt16(std::lround(double(r) * fWidthInches))};
        // A zero resolution or an empty page size leaves the page null, and the method then
        // returns null without a message of its own.
        if (r > 0 && bounds.bottom > 0 && bounds.right > 0)
            page = myNewGWorld(&bounds);
        const CList_AC& objects = Objects();
        // The progress window's Stop is asked about once; answered "go on", it is not asked again.
        bool goOn = false;
        // The list counts from 1, and its order is the stacking order: a later object paints over
        // an earlier one.
        for (ArrayIndex_AC i = 1; page != nullptr && i <= objects.GetSize(); ++i) {
            // goOn silences only the Stop button. Command-period is polled before every object and
            // can bring the alert up again.
            if (how.abortCheck && (checkForCmdDot(false) ||
                                   (!goOn && gProgressIndicator != nullptr && gProgressIndicator->WasCancelled()))) {
                // The progress window must not idle while the alert is up; it resumes only when
                // the operator goes on.
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->StopIdling();
                if (MacAppAlert(1035) == 1) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                goOn = true;
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->StartIdling();
            }
            TLayoutObject* object = dropview::objectAt(objects, i);
            if (object->fType == kImageObjectType) {
                // The cast is unchecked and relies on fType naming the object's real class, as do
                // the casts below.
                auto& frame = *static_cast<TImageObject*>(object);
                Str255 name{0};
                SInt16 drawn = kFrameNotDrawn;
                switch (how.images) {
                case ImageDrawing::current:
                    drawn = ::Draw4DragAndDropPrinting(frame, page, r, name);
                    break;
                case ImageDrawing::fileToPrint:
                    drawn = ::Draw4DragAndDropPrintingWithFileToPrint(frame, page, r, name, how.imageIndex);
                    break;
                case ImageDrawing::alwaysCurrent:
                    drawn = ::Draw4DragAndDropPrintingAlwaysCurrent(frame, page, r, name);
                    break;
                }
                // A picture that cannot be read or resized ends the composition: no page with an empty frame
                // goes to the printer.
                if (drawn == kPictureUnreadable || drawn == kResizeFailed) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                // Kept for the stamps that follow. With the list frame A, stamp, frame B, stamp,
                // the first stamp shows A's name and the second B's.
                fStampFileName = dropview::pascalText(name);
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
                continue;
            }
            if (object->fType == kNodeObjectType) {
                auto& node = *static_cast<TNodeViewObject*>(object);
                // The node is composed as a unit, and its failure ends the page just as an
                // unreadable picture does.
                if (!DrawNodeForPrinting(node, page, r)) {
                    page = myDisposeGWorld(page, false);
                    break;
                }
                if (node.fNodeDrawn && gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
                continue;
            }
            if (object->fType == kStampObjectType) {
                auto& stamp = *static_cast<TStampObject*>(object);
                stamp.SetFileName(CStr255_AC(fStampFileName));
                stamp.Draw4DragAndDropPrinting(page, r);
                continue;
            }
            // All remaining kinds draw through the virtual call; false from any of them gives up
            // the page.
            if (!object->Draw4Printing(page, r, this)) {
                page = myDisposeGWorld(page, false);
                break;
            }
        }
        // Every break out of the loop arrives here too, so a stopped or failed composition also
        // gives the caller its port and device back.
        SetGWorld(savedPort, savedDevice);
        // The handler outlives this call, so its preview flag is cleared here and in the exception
        // path; left set, it would carry over into the next print.
        if (handler != nullptr)
            handler->SetPreview(false);
        if (page != nullptr) {
            // Done after the last object, because the finish applies to the whole page and not to
            // single objects.
            FinishPage(page, canvas);
            if (gProgressIndicator != nullptr)
                gProgressIndicator->SetImage(page);
        }
        DisposeCurrentImageGWorldPtr();
    } catch (const CException_AC&) {
        // The page is still null when the exception came from making the offscreen itself.
        if (page != nullptr)
            page = myDisposeGWorld(page, false);
        DisposeCurrentImageGWorldPtr();
        if (handler != nullptr)
            handler->SetPreview(false);
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return nullptr;
    }
    return page;
}

// Composes the template with one given picture in its frames. With readTemplate false, the object
// list and page size must already be those of the template, since the file is then only checked
// for existence.
GWorldPtr TDropView::DrawPreviewForCKWithImage(const FSSpec& templateFile, SInt16 imageIndex,
                                               const CStr255_AC& fileName, bool readTemplate, bool highResolution) {
    // The lookup and the read work on this copy, so the caller's reference stays as it was.
    FSSpec spec = templateFile;
    if (!IsExistingTemplateFile2(spec)) {
        DisplayNormalMessage("Could not find template\xC9");
        return nullptr;
    }
    if (readTemplate) {
        // The old layout goes before the read, so the template's objects do not join it. When the
        // read then fails, the earlier layout is already gone.
        CleanUp();
        if (ReadObjects(spec) != 0)
            return nullptr;
    }
    // A template 4 inches wide and 6 high becomes 1200 by 1800 pixels at 300 dpi, or 288 by 432 at
    // 72.
    const SInt16 r = highResolution ? 300 : 72;
    const Rect bounds{0, 0, SInt16(std::lround(double(r) * fHeightInches)),
                      SInt16(std::lround(double(r) * fWidthInches))};
    GWorldPtr page = nullptr;
    try {
        if (bounds.bottom > 0 && bounds.right > 0)
            page = myNewGWorld(&bounds);
        const CList_AC& objects = Objects();
        for (ArrayIndex_AC i = 1; page != nullptr && i <= objects.GetSize(); ++i) {
            TLayoutObject* object = dropview::objectAt(objects, i);
            if (object->fType == kStampObjectType) {
                auto& stamp = *static_cast<TStampObject*>(object);
                // Every stamp shows the name the caller passed, wherever it stands in the list,
                // unlike in Compose, where it follows the frame before it.
                stamp.SetFileName(fileName);
                stamp.Draw4DragAndDropPrinting(page, r);
            } else if (object->fType == kImageObjectType) {
                ::Draw4CKPreview(*static_cast<TImageObject*>(object), page, imageIndex, r);
                if (gProgressIndicator != nullptr)
                    gProgressIndicator->SetImage(page);
            } else if (object->fType == kFileOverlayObjectType) {
                // The result is not looked at here, so an overlay that fails to draw does not end
                // the preview, while a failure of the kinds handled below does.
                if (highResolution)
                    object->Draw4Printing(page, r, nullptr);
                else
                    object->Draw4Preview(page);
            } else if (!object->Draw4Printing(page, r, this)) {
                page = myDisposeGWorld(page, false);
            }
        }
        if (page != nullptr && gProgressIndicator != nullptr)
            gProgressIndicator->SetImage(page);
        DisposeCurrentImageGWorldPtr();
    } catch (const CException_AC&) {
        if (page != nullptr)
            page = myDisposeGWorld(page, false);
        DisposeCurrentImageGWorldPtr();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return nullptr;
    }
    return page;
}

// Makes this hidden canvas's objects into views on the target, passing each the node's offset,
// rotation and size. Kinds without a branch here, such as stamps and nested nodes, place nothing.
SInt16 TDropView::Draw4DragAndDrop(TView* target, CPoint_AC offset, SInt16 rotation, bool colour, bool mirror,
                                   ConstStr255Param nodeName, SInt16 markedImageNumber, SInt16 tone) {
    // The node's size at 72 per inch, width first: 2 by 3 inches gives 144 by 216.
    const CPoint_AC nodeSize(SInt16(std::lround(72.0 * fWidthInches)), SInt16(std::lround(72.0 * fHeightInches)));
    auto* page = dynamic_cast<TDropView*>(target);
    // A target that is not a drop page has no display factor, so its objects are placed at scale
    // 1.
    const float factor = page != nullptr ? page->GetFactor() : 1.0f;
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        TLayoutObject* object = dropview::objectAt(objects, i);
        // Frames are given 72 as their resolution where the other kinds get the display factor.
        if (object->fType == kImageObjectType)
            static_cast<TImageObject*>(object)->Draw4DragAndDrop(target, 72, offset, rotation, colour, mirror, nodeName,
                                                                 nodeSize, markedImageNumber, tone);
        else if (object->fType == kGroupPhotoObjectType)
            static_cast<TGroupPhotoObject*>(object)->Draw4DragAndDrop(target, factor, offset, rotation, nodeSize,
                                                                      colour, mirror, tone);
        else if (dropview::isTextType(object->fType)) {
            auto& text = *static_cast<TBaseTextObject*>(object);
            // The text's own rotation travels beside the node's, so that both can be applied when
            // it is placed.
            TDropTextView::Placement placement{factor, rotation, nodeSize,
                                               colour, mirror,   degreesToConstant(text.fRotation)};
            PlaceTextOnDropPage(target, text, placement, offset);
        } else if (object->fType == kFileOverlayObjectType)
            dropview::PlaceFileOverlay(target, *static_cast<TFileOverlayObject*>(object), factor, offset, rotation,
                                       nodeSize, colour, mirror, tone);
        else if (object->fType == kBackColorObjectType)
            static_cast<TBackColorObject*>(object)->Draw4DragAndDrop(target, factor, offset, rotation, nodeSize);
    }
    return 0;
}

// Composes the node's objects into an offscreen of the node's own size, which the caller owns. The
// caller's port and device are restored on each return.
GWorldPtr TDropView::Draw4DragAndDropPrinting(GWorldPtr outer, SInt16 resolution, const CRect_AC& outerRect,
                                              SInt16 copyBackground) {
    GWorldPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    const Rect bounds{0, 0, SInt16(std::lround(double(resolution) * fHeightInches)),
                      SInt16(std::lround(double(resolution) * fWidthInches))};
    GWorldPtr node = bounds.bottom > 0 && bounds.right > 0 ? myNewGWorld(&bounds) : nullptr;
    if (node == nullptr) {
        SetGWorld(savedPort, savedDevice);
        return nullptr;
    }
    // The background goes in before any object, so that the objects paint over it. outerRect is in
    // the outer page's pixels, and the copy scales it to the node's bounds when the sizes differ.
    if (copyBackground != 0 && outer != nullptr) {
        const Rect from = outerRect;
        myCopyBits(outer, node, &from, &bounds, srcCopy, nullptr);
    }
    std::string fileName;
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; node != nullptr && i <= objects.GetSize(); ++i) {
        TLayoutObject* object = dropview::objectAt(objects, i);
        if (object->fType == kImageObjectType) {
            Str255 name{0};
            const SInt16 drawn =
                ::Draw4DragAndDropPrinting(*static_cast<TImageObject*>(object), node, resolution, name);
            if (drawn == kPictureUnreadable || drawn == kResizeFailed) {
                node = myDisposeGWorld(node, false);
                break;
            }
            // Unlike Compose, the stamp name depends on the result: a frame without a picture
            // gives "No File", a result of 0 an empty name, anything else the picture's name.
            fileName = drawn == kNoPictureIndex ? std::string("No File")
                       : drawn != 0             ? dropview::pascalText(name)
                                                : std::string();
            continue;
        }
        if (object->fType == kStampObjectType) {
            auto& stamp = *static_cast<TStampObject*>(object);
            stamp.SetFileName(CStr255_AC(fileName));
            stamp.Draw4DragAndDropPrinting(node, resolution);
            continue;
        }
        // Disposing the node makes the loop condition fail, so no further object is drawn.
        if (!object->Draw4Printing(node, resolution, this))
            node = myDisposeGWorld(node, false);
    }
    fStampFileName = fileName;
    SetGWorld(savedPort, savedDevice);
    return node;
}

// Starts from the current canvas, or from all zeros when there is none. A zero resolution then
// makes Compose return no page, except for a preview, which sets its own resolution.
tNewCanvasSizesVersion14 TDropView::CanvasBeingPrinted() {
    tNewCanvasSizesVersion14 canvas{};
    if (const tNewCanvasSizesVersion14* current = getCurrentCanvas())
        canvas = *current;
    const tPrinterType kind = getMyPrinterType();
    // The list entry is found by canvas number, not by position. Without a handler, with nothing
    // above 0 being printed or without a list, the current canvas stands.
    if (gCurrentPrintHandler != nullptr && gCurrentPrintHandler->WhatIsBeingPrinted() > 0)
        if (const tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
            getCanvasFromMasterList(kind, SlotOfCanvasNumber(list, getCurrentCanvasNumber()), &canvas);
    return canvas;
}
