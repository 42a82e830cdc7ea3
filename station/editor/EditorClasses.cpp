/*
 * Gathers the class registration of the layout editor into one function, which calls one
 * registration function per class or, for a family of related classes, one group function. Classes
 * registered singly are known here only by name, through the MA_DECLARE_CLASS lines, while the
 * group functions come from the included headers. A class added to the single calls therefore
 * needs its declaration line here as well as its call.
 */
#include "station/editor/EditorClasses.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "station/editor/CanvasEditWindow.h"
#include "station/editor/ChromaKeyTemplates.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/PackageWindows.h"
#include "station/editor/WhiteBalanceTestWindow.h"

// These lines need only the class names, so no header is included for the classes themselves.
// TLayoutObjectListView, for example, has its matching MA_DEFINE_CLASS in EditorNeighbours.cpp; a
// registration call whose definition is in no source file fails at link time.
MA_DECLARE_CLASS(TScalableView)
MA_DECLARE_CLASS(TLayoutView)
MA_DECLARE_CLASS(TTemplateView)
MA_DECLARE_CLASS(TDesignWindow)
MA_DECLARE_CLASS(TInfoScroller)
MA_DECLARE_CLASS(TLayoutObjectListView)
MA_DECLARE_CLASS(TObjectSizeWindow)
MA_DECLARE_CLASS(TLayoutSizeWindow)
MA_DECLARE_CLASS(TOutlineView)
MA_DECLARE_CLASS(TPaletteIconCluster)
MA_DECLARE_CLASS(TPaletteIcon)
MA_DECLARE_CLASS(TIconRadioChoice)
MA_DECLARE_CLASS(TSettingsWindow)
MA_DECLARE_CLASS(TAttributeSettingsWindow)
MA_DECLARE_CLASS(TBackColorSettingsWindow)
MA_DECLARE_CLASS(TNodeViewSettingsWindow)
MA_DECLARE_CLASS(TImageSettingsWindow)
MA_DECLARE_CLASS(TGroupPhotoSettingsWindow)
MA_DECLARE_CLASS(TFileOverlaySettingsWindow)
MA_DECLARE_CLASS(TRadioCheckBox)
MA_DECLARE_CLASS(TStyleCluster)
MA_DECLARE_CLASS(TFontStyleSettingsView)
MA_DECLARE_CLASS(TTextSettingsWindow)
MA_DECLARE_CLASS(TDatabaseSettingsWindow)
MA_DECLARE_CLASS(TEditTextSettingsWindow)
MA_DECLARE_CLASS(TStampSettingsWindow)

void RegisterEditorClasses() {
    RegisterWhiteBalanceTestClasses();
    RegisterClass_TScalableView();
    RegisterClass_TLayoutView();
    RegisterClass_TTemplateView();
    RegisterClass_TDesignWindow();
    RegisterClass_TInfoScroller();
    RegisterClass_TLayoutObjectListView();
    RegisterClass_TObjectSizeWindow();
    RegisterClass_TLayoutSizeWindow();
    RegisterClass_TOutlineView();
    RegisterClass_TPaletteIconCluster();
    RegisterClass_TPaletteIcon();
    RegisterClass_TIconRadioChoice();
    RegisterClass_TSettingsWindow();
    RegisterClass_TAttributeSettingsWindow();
    RegisterClass_TBackColorSettingsWindow();
    RegisterClass_TNodeViewSettingsWindow();
    RegisterClass_TImageSettingsWindow();
    RegisterClass_TGroupPhotoSettingsWindow();
    RegisterClass_TFileOverlaySettingsWindow();
    // From here to the overlay browsers the calls go to group functions, so a class added to one
    // of these families is registered in its own source file and needs no change here.
    RegisterPackageWindowClasses();
    RegisterCanvasWindowClasses();
    RegisterOverlayFolderClasses();
    RegisterChromaKeyTemplateClasses();
    RegisterOverlayBrowserClasses();
    RegisterClass_TRadioCheckBox();
    RegisterClass_TStyleCluster();
    RegisterClass_TFontStyleSettingsView();
    RegisterClass_TTextSettingsWindow();
    RegisterClass_TDatabaseSettingsWindow();
    RegisterClass_TEditTextSettingsWindow();
    RegisterClass_TStampSettingsWindow();
}
