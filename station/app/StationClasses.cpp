/*
 * Enters classes into the framework's registry by running a list of calls: first those that each
 * cover a group of classes, then those that cover a single class, and last the set-up of the
 * formatted fields. Nothing is returned or kept here, so the registry itself is the only result.
 * The step belongs before a view is built by class name, which is why InitializeApplication runs
 * it ahead of the splash screen.
 */
#include "station/app/StationClasses.h"

#include "foundation/ColorProfiles.h"
#include "platform/macapp/TApplication.h"
#include "prefspanels/PrefsClasses.h"
#include "station/app/KioskWindows.h"
#include "station/app/NUpPOSViewWindow.h"
#include "station/app/OrderSummaryWindow.h"
#include "station/app/SessionPrintQueue.h"
#include "station/app/ShellClasses.h"
#include "station/app/StartUpSplash.h"
#include "station/app/TEndLogFileWindow.h"
#include "station/app/TMainWindow.h"
#include "station/app/TPasswordView.h"
#include "station/app/TQuendrelPicture.h"
#include "station/app/UtilitiesWindow.h"
#include "station/camera/TMyCanonCameraControlWindow.h"
#include "station/composition/TDropView.h"
#include "station/editor/EditorClasses.h"
#include "station/input/CardSearch.h"
#include "station/input/TBackupWindow.h"
#include "station/input/TFolderListWindow.h"
#include "station/layout/LayoutClasses.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "station/orders/BarcodeThumbnailWindow.h"
#include "station/orders/EmailEntry.h"
#include "station/orders/SelectImageWindow.h"
#include "station/palettes/PaletteClasses.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printcount/TPrintCountWindow.h"
#include "station/printing/CDOutput.h"
#include "station/printing/SystemPrintHandlers.h"
#include "station/printing/TPrintQueueWindow.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

// A new class that a view template names needs its call in this list or in one of the group
// functions; declaring the class elsewhere does not put it here. The calls run unconditionally and
// no result is checked.
void RegisterMacAppClasses() {
    // The first registration of a class wins, so the order matters if two groups ever register the
    // same name: the framework's entry would stay and the later one would be dropped.
    RegisterFrameworkClasses();
    RegisterColorProfileClasses();
    RegisterPrefsClasses();
    RegisterWidgetClasses();
    RegisterLayoutClasses();
    RegisterCardSearchClasses();
    RegisterFolderListClasses();
    RegisterBackupWindowClasses();
    RegisterPreviewClasses();
    RegisterCompositionClasses();
    RegisterKeyingWindowClasses();
    RegisterPaletteClasses();
    RegisterCameraClasses();
    RegisterEditorClasses();
    RegisterEmailEntryClasses();
    RegisterSelectImageClasses();
    RegisterBarcodeThumbnailClasses();
    RegisterSessionPrintClasses();
    RegisterOrderSummaryClasses();
    RegisterNUpPOSViewClasses();
    // Printing and job output.
    RegisterClass_TPrintCountWindow();
    RegisterClass_TPackageTotalsWindow();
    RegisterClass_TPrintQueueWindow();
    RegisterClass_TPrintQueueGridView();
    RegisterClass_TPrintQDeselectScroller();
    RegisterClass_TChooserPrint();
    RegisterClass_TShowBurnedImageWindow();
    // The application shell's own classes.
    RegisterClass_TPasswordView();
    RegisterClass_TMainWindow();
    RegisterClass_TQuendrelPicture();
    RegisterClass_TUtilitiesWindow();
    RegisterClass_TBaseWindow();
    RegisterClass_TIdleWindow();
    RegisterClass_TEmailStartupWindow();
    RegisterClass_TExternalFilePicture();
    RegisterClass_TAboutWindow();
    RegisterClass_TEndLogFileWindow();
    RegisterClass_TLeadingZerosAdorner();
    // Runs after the class calls.
    InitUFields();
}
