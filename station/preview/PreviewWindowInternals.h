// What the preview window's sources share: the kinds of mode, the window's messages, alerts and beep through the
// installed calls, and the answers of the print-server and production-station settings.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

class CStr255_AC;
class TImageFileObject;
struct PreviewPrintRequest;
struct PreviewWindowCalls;

namespace previewwindow {

// Modes 3, 5 and 6 show a page view.
bool IsPageMode(SInt16 mode);
// Modes 5 and 6: the one-up template and the chroma-key template.
bool IsTemplateMode(SInt16 mode);
// Closes the window of that identifier when it is open; freed on closing when asked.
void CloseWindowWithIdentifier(IDType id, bool freeOnClosing);

// The calls the station installed.
const PreviewWindowCalls& Calls();

void ShowMessage(const char* text);
// Shows item `index` of string list `list` as a message.
void ShowListMessage(SInt16 list, SInt16 index);
// The item answered; 0 while no alert can be shown (nothing is then done).
SInt16 Alert(SInt16 alertID);
void Beep();
bool BackgroundPrinting();
bool SessionPrinting();
SInt16 PrintRequest(const PreviewPrintRequest& request);
// The production station's record of the picture as printed with package 1, and the question whether it is.
void MarkProcessed(const FSSpec& picture);
bool IsProcessed(const FSSpec& picture);
void ReportToProductionStation();
// The trigger's waits, its school sitting (false when none started) and the slide show's marked-only option.
void WaitTicks(UInt32 ticks);
bool StartSchoolSitting();
bool SlideShowMarkedOnly();
// The print preview's slide window, which takes both pages over (disposed of while there is none): its result.
SInt16 ShowInSlideWindow(GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns, TImageFileObject* firstImage,
                         TImageFileObject* secondImage);
void OpenInImageEditor(const FSSpec& picture);
// The package chooser's dismisser and the package chosen; kNoIdentifier when it cannot be shown.
IDType ChoosePackage(SInt16& package);

} // namespace previewwindow
