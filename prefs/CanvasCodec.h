// The stored forms of canvases: the user-defaults value of one canvas (its fields streamed in order), the canvas
// lists of every printer kind under "OutputCanvases NN", the current kind and canvas under "generalDefaultsPref",
// the printer flags under "usePrinterDefaultsPref", and the byte-order conversion of the 178-byte image kept in the
// legacy preference files.
#pragma once

#include "platform/macapp/CStream_AC.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrinterKinds.h"

#include <functional>
#include <string>

// The legacy image is big-endian: the tone, the nine words at 70 to 86, the two floats and the six words at 96 to
// 106 are turned; names, flags, the template's name and its directory ID stay as stored. The read side turns only
// on a little-endian processor; the write side whenever its flag is set.
void swapCanvasPrefs(tNewCanvasSizesVersion14* canvas);
void swapFromHost_CanvasPrefs(tNewCanvasSizesVersion14* canvas, bool flag);

// The stored form of one canvas in the user defaults: a value of 114 bytes plus the lengths of the two names, the
// flags written as the bytes the record holds. The canvas panel's own stream operations are these.
void WriteCanvasValue(CStream_AC& stream, const tNewCanvasSizesVersion14& canvas);
// Reads the same order; a name longer than 31 characters or a value that ends early raises paramErr and leaves the
// fields read so far in the canvas.
void ReadCanvasValue(CStream_AC& stream, tNewCanvasSizesVersion14& canvas);

// "OutputCanvases " and the kind as two digits.
std::string OutputCanvasesKey(tPrinterType kind);
constexpr long kCanvasInitialBuffer = 178;

// Writes the list of every kind 1..47 that has one: an array of 40 canvas values, slot 1 first.
void myWriteOutputCanvases(bool synchronize);
void myWriteOutputCanvasesForPrinter(tPrinterType kind, bool synchronize);
// Reads every kind's list. An array of fewer than 40 entries gives that kind its factory canvases and the other kinds
// are read on; a canvas value cut short is reported and leaves that slot's later fields, and every other slot and
// kind, as they were read. Answers whether everything stored was read whole.
bool myReadOutputCanvases();
PrefReadResult myReadOutputCanvasesForPrinter(tPrinterType kind);

// "generalDefaultsPref": the current kind and the current canvas item, 4 bytes. The read changes nothing while the
// preview window is open; a stored kind or canvas out of range gives the factory ones.
constexpr tPrinterType kFactoryPrinterType = 1;
constexpr SInt16 kFactoryCanvasSize = 1;
void myWriteGeneralDefaultsPref(bool synchronize);
PrefReadResult myReadGeneralDefaultsPref();
// Whether the preview window is open; installed by the shell's preferences-window hooks at start-up, which look for
// a window 'prev' (none installed: closed, reported as a read of an empty slot).
void SetPreviewWindowOpenQuery(std::function<bool()> query);
bool IsPreviewWindowOpen();

// "usePrinterDefaultsPref": the 100 printer flags, raw both ways.
void myWriteUsePrinterDefaultsPref(bool synchronize);
PrefReadResult myReadUsePrinterDefaultsPref();
