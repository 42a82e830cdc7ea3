// The built-in factory canvases of each printer model: layouts that match the model's paper at the model's
// resolution, linked by name to the templates the station installs in its templates folder, and the helpers that
// write them into the canvas lists. The factory reset applies them for every kind, the canvas panel's Factory
// Settings for one kind (after trying the bundle's factory property list).
#pragma once

#include "prefs/PrinterKinds.h"

// For slots 1 to 40: name = the kind's display name + " print " + the slot number, then the fresh values; nothing
// for a kind without a list.
void initializePrinterCanvases(tPrinterType kind);
// Resolution, mirror 0 and colour 1 for all 40 slots.
void setupDefaultCommonPrefs(tNewCanvasSizesVersion14* list, SInt16 resolution);
// Links the canvas to the template of that name in the templates folder and names the canvas after it.
void FillInTemplateLinks(tNewCanvasSizesVersion14* canvas, ConstStr255Param templateName, SInt16 printMode,
                         SInt16 repeat, SInt16 page);

// The shared lists: A (8x10) from slot 1 after the resolution of all 40 slots; B (Kodak and file outputs) after the
// common values; H (Sony UP-D75) over slots 1 to 11.
void setupDefaultSony8x10CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution);
void setupDefaultKodakCanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution);
void setupDefaultPictrographyCanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution);
void setupDefaultSonyUPD75CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution);
void setupDefaultSonyUPD8800CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution);

// The kind's factory procedure. False for the kinds without a built-in list (39, 42, 44 to 47, 14 and unknown
// ones), whose factory canvases come only from the bundle's factory property list. Kind 43 changes no canvas.
bool doPrinterFactoryCanvasSettings(tPrinterType kind);
// Every kind 1..47 with a procedure, then the three retired lists.
void doAllFactoryCanvasSettings();

// The retired Sony lists.
void doSony2500FactorySettings();
void doSony2550FactorySettings();
void doSonyM55FactorySettings();
