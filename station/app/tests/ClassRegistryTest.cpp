// The station's class registration: which of the station's classes a view description can name so far (the names
// not registered yet are printed, for the work still to come, and do not fail the test), every registered one
// creates an instance of its own class by name, and a second registration changes nothing.
#include "cmake/TestPaths.h"
#include "station/app/StationClasses.h"

#include "foundation/StationFolders.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/CanvasCodec.h"

#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Every class the station registers by name, grouped by the library that owns it.
const char* const kStationClassNames[] = {
    // Foundation utilities
    "TTestThreadView",
    "TTestThreadWindow",
    "TCustomFileNameWindow",
    "TProfileListView",
    // Preference store
    "TNelv1000Preferences",
    "TNelv1000PrefBehavior",
    // Interface widgets
    "TPictureButton",
    "TCheckNumberText",
    "TTopBarWindow",
    "TProgressView2",
    "TMyModalWindow",
    "THoldMouseDownButton",
    "TIncreaseFontSizePopup",
    "TLayoutObjectListWindow",
    "TOffscreenPicture",
    "TFramedOffscreenPicture",
    "TColorAdjustWindow",
    "TNoTouchWindow",
    "TLayoutSizeInfoWindow",
    "TCoordinatesWindow",
    "TNoDashEditText",
    "TPathClickStaticText",
    "TEditLabelsWindow",
    "TEditStringsWindow",
    "TPredefStringsWindow",
    "TPredefStringsList",
    "TClickStaticText",
    "TAlignWindow",
    "TResizeToScreenWindow",
    "TIconPopupButton",
    "TPopupButton",
    "TFolderIcon",
    "TMasterDirectoryWindow",
    "TFloatingPopup",
    "TPopupControl",
    "TPopupTargetControl",
    "TPopupStaysTargetControl",
    "TInFrameAdorner",
    "T3DFrameAdorner",
    "T3DButtonAdorner",
    "TTargetControl",
    "TStaysTargetControl",
    "TNoBoxCluster",
    "TIconSelect",
    "TProgressWindow",
    "TNameEditText",
    "TNoEmptyStringEditText",
    "TDeselectCellScroller",
    // Preferences window and general settings
    "TColorControl",
    "TDatabasePreferences",
    "TSepiatonePrefs",
    "TCustomerOrderPrefs",
    "TMyChasingArrows",
    "THotFolderOptionsWindow",
    "TNewOneUpPrefs",
    "TCustomizeBackupWindow",
    "TSelectOverlayfolderPrefs",
    "TPreviewImagePrefs",
    "TSelectImagePrefs",
    "TBaseNameWindow",
    "TCreateSittingFolderWindow",
    "TCroppingMarkWindow",
    "TPredefinedTextPrefs",
    "TConfirmSaveView",
    "TPreviewWindowPrefs",
    "TCustomCopyPrefWindow",
    "TSelectFolderWindow",
    "TPreferencesListView",
    "TPreferencesWindow",
    "TPreferencesView",
    "TInputPreferences",
    "TStartSittingPrefs",
    "TResizePreferences",
    "TCanvasPrefs",
    "TSonyPrinterPrefs",
    "TOutputPreferences",
    "TSittingPreferences",
    "TGeneralPreferences",
    "TAdvancedPreferences",
    "TArrowsControl",
    "TPopupEditText",
    "TPrinterPopup",
    // Printer and output settings
    "TAdvanced2Preferences",
    "TFlashCardWritePrefs",
    "TDNPDS40MediaSettingsWindow",
    "TDNPPrinterPrefs",
    "TMitsubishi3800MediaSettingsWindow",
    "TPrintToFileSettingsWindow",
    "TBarcodeAppPreferences",
    "TOldTimePhotoPrefs",
    "TOlmecOP800PrinterPrefs",
    "TCombineSittingPopupView",
    "TCombineSittingPrefs",
    "TNoritsuPrinterPrefs",
    "TCDBurnPrefs",
    "TLogFilePrefs",
    "TShinkoPrinterPrefs",
    "TMitsuMediaWindow",
    "TMitsubishiPrinterPrefs",
    "TCDWriteWindow",
    "TCDWritePrefWindow",
    "TCDWritePreferences",
    "TCustomFolderNameWindow",
    "TPrintToFilePrefs",
    "TFujiPrinterPrefs",
    "TPrintingPrefs",
    "TKodakPrinterPrefs",
    "TChooserPreferences",
    "TColorSyncPreferences",
    // Application shell
    "TLeadingZerosAdorner",
    "TPasswordView",
    "TEndLogFileWindow",
    "TExternalFilePicture",
    "TIdleWindow",
    "TBaseWindow",
    "TEmailStartupWindow",
    "TFileInfoWindow",
    "TTestWindowBarView",
    "TQuendrelPicture",
    "TMainWindow",
    "TUtilitiesWindow",
    "TAboutWindow",
    // Layout model
    "TAttributeObject",
    "TDatabaseObject",
    "TGroupPhotoObject",
    "TBackColorObject",
    "TFileOverlayObject",
    "TNodeViewObject",
    "TStampObject",
    "TTextObject",
    "TOverlayObject",
    "TImageObject",
    "TLayoutObject",
    "TEditTextObject",
    // Input handlers and sittings
    "TCheck4AppleEventsWindow",
    "TFindFlashCardWindow",
    "TFindPCCardWindow",
    "TSelectOneFolderWindow",
    "TBackupWindow",
    "TFolderListView",
    "TFolderListWindow",
    // Preview and display
    "TCIFilterColorAdjustView",
    "TMyCIFilterColorAdjustView",
    "TNoHighLightPicture",
    "TConfigureSlideShowWindow",
    "TSlideShowMainView",
    "TShowPreviewWindow",
    "TNoHighLightControl",
    "TVideoMonitorStampWindow",
    "TNewFontStyleSettingsView",
    "TJumpToWindow",
    "TShiftAndZoomWindow",
    "TOneUpPreviewImage",
    "TSlideShowView",
    "TSlideShowWindow",
    "TSlideShowPrefs",
    "TSlideControlWindow",
    "TPrintToolbarSchoolWindow",
    "TThumbnailToolsView",
    "TPreviewColorAdjustView",
    "TExternalVideoPrefs",
    "TExternalVideoWindow",
    "TColorAdjustView",
    "TPrintPreviewWindow",
    "TCameraPreviewImage",
    "THideNameView",
    "TPrintToolbarWindow",
    "TPreviewImageWindow",
    "TPreviewImage",
    "TThumbNailWindow",
    "TN_UPThumbNailView",
    "TThumbNailView",
    // Printing and job output
    "TPackageTotalsWindow",
    "TShowBurnedImageWindow",
    "TAnyBackgroundAdorner",
    "TBlackButton",
    "TBlackBackgroundAdorner",
    "TPrintCountPrefs",
    "TPrintCountWindow",
    "TPrintQDeselectScroller",
    "TPrintView",
    "TPrintServerPrefs",
    "TChooserPrint",
    "TPrintQueueGridView",
    "TPrintQueueWindow",
    // Camera capture
    "TMyCanonCameraControlWindow",
    "TFineBalanceWindow",
    "TToneSliderWindow",
    "TFineTuneWindow",
    "TNikonCameraControlWindow",
    "TKodakUtilWindow",
    "TSharpeningWindow",
    "TNoiseThresholdWindow",
    "TClickBalanceWindow",
    "TClickBalanceView",
    "TWhiteBalanceWindow",
    "TChooseImageView",
    "TWhiteBalanceView",
    "TLiveSlider",
    "TCameraStatusWindow",
    // Page composition
    "TMySmallTabbedView",
    "TNewAllToolsWindow",
    "TRotateAnyAngleScrollBar",
    "TNewCKColorAdjustView",
    "TNewCKToolWindow",
    "TDragDropColorAdjustView",
    "TShowValueScrollBar",
    "TRGBValuesWindow",
    "TRGBValuesView",
    "TDragAndDropToolWindow",
    "TDropPreviewImage",
    "TDropView",
    // Chroma key
    "TExclusionMaskView",
    "TJunkMaskWindow",
    "TJunkMaskView",
    "TMyCKColorAdjustView",
    "TMyImageToolsView",
    "TModalPreviewImageWindow",
    "TCKView",
    "T_NUPCKViewWindow",
    "TVerticalCKFolderList",
    "TChromakeyTemplateSelectWindow",
    "TExclusionMaskWindow",
    "TCompositeMaskPicture",
    "TChromakeyFolderContentsView3",
    "TChromakeyFolderWindow",
    "TChromakeyFolderContentsView2",
    "TChromakeyFolderContentsView",
    "TCKFolderWindow",
    "TCKFolderList",
    "TMyIconRadio",
    "TChromaKeyWindow",
    "TMyScrollbar",
    "TColorTuningWindow",
    "TChromaKeyTools",
    "TChromaKeyView",
    // Layout editor
    "TAttributeSettingsWindow",
    "TDatabaseSettingsWindow",
    "TGroupPhotoSettingsWindow",
    "TBackColorSettingsWindow",
    "TGraphicsFolderPopupView",
    "TPickOverlayWindow",
    "TOneUpOverlayList",
    "TFolderOverlayList",
    "TFolderOverlayWindow",
    "TDropOverlayWindow",
    "TCopyToSpoolerWindow",
    "TSelectOverlayFolderView",
    "TSelectOverlayFolderWindow",
    "TFileOverlaySettingsWindow",
    "THorizontalOverlayWindow",
    "THorizontalOverlayList",
    "TFontStyleSettingsView",
    "TIconRadioChoice",
    "TLayoutObjectListView",
    "TOverlayView",
    "TInfoScroller",
    "TNodeViewSettingsWindow",
    "TObjectSizeWindow",
    "TSettingsWindow",
    "TLayoutSizeWindow",
    "TTemplateView",
    "TStampSettingsWindow",
    "TImageSettingsWindow",
    "TOverlayListView",
    "TOverlayWindow",
    "TEditTextSettingsWindow",
    "TTextSettingsWindow",
    "TOutlineView",
    "TScalableView",
    "TPaletteIcon",
    "TPaletteIconCluster",
    "TDesignWindow",
    "TLayoutView",
    "TPackageWindow",
    "TPackageListView",
    "TPackageEditWindow",
    "TPackageItemGridView",
    "TCanvasEditWindow",
    "TOldLayoutView",
    "TStyleCluster",
    "TRadioCheckBox",
    // Customers, orders and point of sale
    "T_NUP_POSViewWindow",
    "TSpecialEditText",
    "TAuthorizationWindow",
    "TBigSessionWindow",
    "TBigSessionGridView",
    "TSessionPrintGridView",
    "TSessionPrintWindow",
    "TMyThumbnailListWindow",
    "TThumbnailListView",
    "TMyThumbNailView",
    "TConfirmDbWindow",
    "TDatabaseTabbedView",
    "TOrderView",
    "TOrderListView",
    "TOrderSummaryWindow",
    "TImportListView",
    "TLabelListView",
    "TImportFileWindow",
    "TSelectImageView",
    "TSelectImageWindow",
    "TStudentBarcodeWindow",
    "TPackageQuantityWindow",
    "TPackageQuantityView",
    "TPackageButtonView",
    "TSchoolPhotographyWindow",
    "TSchoolPhotographyView",
    "TEnterEmailWindow",
};

// Gives both tests a running framework plus fixed answers to what some registered classes ask
// while they are being constructed: whether a preview window is open, and where the template
// folders are. The constructor installs the answers before a test body runs, so they are in place
// when RegisterMacAppClasses and CreateObject are called. They are installed through free
// functions and not held by the fixture, so the destructor has to take them out again or they
// would stay for the next test in the program.
class StationClasses : public FrameworkFixture {
protected:
    // The resource folder is built from the source directory set at build time, so the test does
    // not depend on the directory it is started in. The base class is constructed with it before
    // anything in this body runs.
    StationClasses() : FrameworkFixture(std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        // Has to be in place before the first CreateObject, because the question comes while an
        // object is being built, when the test can no longer step in.
        SetPreviewWindowOpenQuery([] { return false; }); // the canvas panel asks; no preview window here
        // The preview window finds its template folders as it is made; here there are none to find.
        StationFolderReaders folders;
        // The four readers share one signature, so the loop assigns each through a pointer to its
        // field in the local struct. The answer is a value-initialised FSSpec: volume 0, folder 0
        // and a name of length 0. A new folder reader of the same type can simply be added to this
        // list.
        for (std::function<FSSpec()>* folder : {&folders.applicationFolder, &folders.templatesFolder,
                                                &folders.oneUpTemplatesFolder, &folders.nodesFolder})
            *folder = [] { return FSSpec{}; };
        // This reader answers a name and not a folder reference, so it has a different type and
        // cannot join the loop above.
        folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK Templates"); };
        // Volume 0 agrees with the volume number in the empty references above, so the answers do
        // not contradict each other.
        folders.sittingDirectoryVolume = [] { return SInt16(0); };
        // The element type is spelled out so that the lambda returns exactly the list type the
        // reader promises. The list is empty, which is a valid answer and different from having no
        // reader set.
        folders.folderVolumes = [] { return std::vector<CStr255_AC>{}; };
        // Called after the last assignment, so the set that is handed over already holds all seven
        // answers.
        InstallStationFolderReaders(folders);
    }
    // Runs before the base class destructor, so both hooks are gone by the time the framework
    // itself is taken down. Objects made by a test are held in local pointers of the test body and
    // have been deleted before this point.
    ~StationClasses() override {
        // A null query undoes the one set in the constructor; the lambda there has no captures, so
        // nothing else needs releasing.
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
    }
};

// Sorts the table into two groups: a name the registry does not know goes to the missing list, a
// known one is taken through a round trip from name to object to type and back to name. Only a
// broken round trip, a changed table length or an absent name from the short list at the end fails
// the test; the length of the missing list does not.
TEST_F(StationClasses, ListsTheRegisteredNamesAndEachCreatesItsOwnClass) {
    // Each test registers for itself, so either can be run alone or in any order. That this may
    // happen twice in one program is what the second test checks.
    RegisterMacAppClasses();
    // Guards the table against a name lost or added by accident. Whoever changes the table on
    // purpose has to change this number as well. The literal is unsigned because std::size gives
    // an unsigned count.
    EXPECT_EQ(std::size(kStationClassNames), 309u);
    // Filled in table order, so the printed list keeps the grouping by library.
    std::vector<std::string> missing;
    size_t registered = 0;
    for (const char* name : kStationClassNames) {
        // An unknown name is noted and skipped before CreateObject is reached, which keeps a class
        // that is still to come from counting as a failure.
        if (!CClassRegistration_AC::IsRegistered(name)) {
            missing.push_back(name);
            continue;
        }
        // Counts only names the registry knows, so this number and the size of the missing list
        // add up to the table length.
        ++registered;
        // The pointer takes ownership and is local to the loop body, so each object is deleted
        // before the next name is tried. A class added to the table must therefore survive being
        // created and deleted with nothing else set up than this fixture.
        std::unique_ptr<MStreamable_AC> object(CClassRegistration_AC::CreateObject(name));
        // An assertion and not an expectation, because the next line dereferences the pointer. It
        // ends the whole test, so the names after it are not tried and the summary is not printed;
        // the message gives the name that stopped it.
        ASSERT_NE(object, nullptr) << name;
        // Applied to a reference to a polymorphic object, typeid gives the class that was really
        // created and not MStreamable_AC. The separate reference also keeps the expression inside
        // typeid free of an operator call on the smart pointer.
        const MStreamable_AC& made = *object;
        // The text from typeid depends on the compiler and need not look like the class name, so
        // it is not compared directly. The registry translates it back: "TPasswordView" creates an
        // object, and the type of that object has to lead to "TPasswordView" again.
        const char* className = CClassRegistration_AC::GetClassNameFromType(typeid(made).name());
        // Null would mean that the registry has no name for the created type. It must be ruled out
        // here, since building a std::string from a null pointer is undefined.
        ASSERT_NE(className, nullptr) << name;
        // Catches a name tied to the wrong class: if "TCKView" created a TDropView, the name found
        // here would be "TDropView". One side is made a std::string so that the characters are
        // compared and not two pointers.
        EXPECT_EQ(std::string(className), name);
    }
    // The three numbers belong together: with 300 names registered the line would read 300 of 309
    // and 9 not registered yet. It is printed on success too, so progress can be read from the
    // test output.
    std::printf("%zu of %zu station classes registered; not registered yet (%zu):\n", registered,
                std::size(kStationClassNames), missing.size());
    // The names are std::string copies, so c_str is needed for the printf format.
    for (const std::string& name : missing)
        std::printf("  %s\n", name.c_str());
    // What this library and the ones below it build is registered.
    for (const char* name : {"TPasswordView", "TPreferencesView", "TColorSyncPreferences", "TNelv1000Preferences",
                             "TNelv1000PrefBehavior", "TProfileListView", "TMyModalWindow"})
        EXPECT_TRUE(CClassRegistration_AC::IsRegistered(name)) << name;
}

// Takes the list of names after the first registration, registers again and compares. A duplicate
// entry, a lost one or a changed order would all show, because comparing vectors looks at length,
// content and position. The object made afterwards shows that lookup by name and by type still
// agree.
TEST_F(StationClasses, ASecondRegistrationAddsNothing) {
    RegisterMacAppClasses();
    // Held as a vector of its own and not as a reference, so the second registration cannot change
    // what it is compared with.
    const std::vector<std::string> first = CClassRegistration_AC::RegisteredClassNames();
    RegisterMacAppClasses();
    EXPECT_EQ(CClassRegistration_AC::RegisteredClassNames(), first);
    // Created only after the second registration; an object made earlier would say nothing about
    // the state the registry is left in.
    std::unique_ptr<MStreamable_AC> object(CClassRegistration_AC::CreateObject("TPasswordView"));
    // Stops here on null, since the object is dereferenced on the next line.
    ASSERT_NE(object, nullptr);
    const MStreamable_AC& made = *object;
    // EXPECT_STREQ compares the characters and fails cleanly on a null pointer, so the separate
    // null check of the first test is not needed here.
    EXPECT_STREQ(CClassRegistration_AC::GetClassNameFromType(typeid(made).name()), "TPasswordView");
}

} // namespace
