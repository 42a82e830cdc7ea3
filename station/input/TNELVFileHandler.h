// The root of the input handlers: the one object through which the station takes pictures in and keeps the
// current image list, with the current file and folder, the sitting state, and the package and graphics names the
// job writers read. Exactly one handler exists at a time (getCurrentInputHandler); the subclasses override the
// virtual operations whose base behaviour is given here.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileList.h"

#include <memory>

struct AEDescList;

class TFile;
class TImageFileObject;
class TStartSittingHandler;
class TToolboxEvent;
class TWindow;
struct tCKImageProperties;

constexpr SInt32 kNeverIdle = 0x7FFFFFFF;
constexpr SInt16 kHandlerStatusIcon = 1216;

// Commands of the menus the application shell routes to the handler.
enum : long {
    kUnmarkAllCommand = 1163,
    kMarkAllCommand = 1164,
    kDeleteUnmarkedCommand = 1187,
    kDeleteMarkedCommand = 1188,
    kDeleteAllCommand = 1242,
    kRemoveUnmarkedCommand = 1193,
    kRemoveMarkedCommand = 1194,
    kRemoveAllCommand = 1243,
    kSaveAllAsCommand = 1190,
    kSaveMarkedAsCommand = 1191,
};

// Alerts and windows of the removal operations.
enum : SInt16 {
    kShownImageDeleteAlert = 1014,
    kDeleteImageAlert = 1045,
    kDeleteMarkedAlert = 1046,
    kDeleteUnmarkedAlert = 1047,
    kDeleteAllAlert = 1077,
    kEraseWindow = 1023,
    kEraseDoubleCheckWindow = 1036,
    kEraseTripleCheckWindow = 1037,
    kApplyZoomShiftWindow = 1810,
    kApplyCKWindow = 1813,
    kApplyNewColorWindow = 1825,
    kCustomRotationWindow = 1247,
    kSortByDbFieldWindow = 1820,
    kAddedFilesSummaryWindow = 1214,
    kRenameWindow = 1007,
    kGettingFilesProgressView = 9012,
    kLoadingImagesProgressView = 9007,
    kSavingSettingsProgressView = 9003,
    kSavingFilesProgressView = 9003,
    // The pop-up menu of the sort window's fields: the 20 labels of the predefined strings.
    kSortFieldMenu = 1064,
    // Navigation prompts (string list 4112): choosing folders or files, choosing a folder with its sub-folders.
    kChooseFolderOrFilesPrompt = 12,
    kChooseFolderAndSubFoldersPrompt = 27,
    kSaveAllOrMarkedAsPrompt = 15,
    kSaveAsPrompt = 40,
    kSaveForChromaKeyPrompt = 34,
    kUploadFolderNotEmptyAlert = 1049,
    kUploadPauseAlert = 1050,
    kUploadProgressView = 9013,
    kEmailProgressView = 9009,
    kLoadingImagesResourceView = 9014,
};

class TNELVFileHandler {
public:
    TNELVFileHandler();
    // Frees the image objects with the lists; a virtual destructor is harmless where the concrete class is the one
    // destroyed.
    virtual ~TNELVFileHandler();
    TNELVFileHandler(const TNELVFileHandler&) = delete;
    TNELVFileHandler& operator=(const TNELVFileHandler&) = delete;

    // Pictures (the base handler has none)
    virtual GWorldPtr GetPreviewImage() { return nullptr; }
    virtual GWorldPtr GetThumbnailImage() { return nullptr; }
    virtual GWorldPtr GetFullSizeImage() { return nullptr; }
    virtual bool IsValidFile(TFile*) { return false; }
    virtual void GetCurrentFolderFSSpec(FSSpec& spec);
    virtual bool Check4NewFiles();
    virtual SInt16 GetNumberOfFiles() const;
    virtual SInt32 GetIdleFreq() const { return 30; }
    virtual bool HasColorBalanceSettings() const { return false; }
    virtual void SetStartSitting(bool on);
    virtual TWindow* OpenDeleteWindow();
    virtual void EraseImages();
    // What the erase window shows: the path of the first image's file ('fldr'), cut at the end to 680 pixels.
    tChoiceAnswer EraseWindowPreset() const;
    // Menus and keys: the base installs nothing and handles nothing.
    virtual void InstallMenu() {}
    virtual void UnInstallMenu() {}
    virtual void DoSetupMyMenus() {}
    virtual bool DoHandleMyMenus(long command);
    virtual bool DoHandleMyKeys(TToolboxEvent*) { return false; }
    virtual void SetPreview(bool on) { fPreviewMode = on; }
    virtual void ExitToMain() {}
    virtual void GetPreviewMessageString(CStr255_AC& text) { text = CStr255_AC(); }
    virtual SInt16 GetIconAndStatusText(CStr255_AC& text);
    virtual void MarkTaggedImages() {}
    // Lets a subclass drop the file from lists of its own before the image leaves the list.
    virtual void RemoveFromOtherLists(TFile*) {}
    virtual bool Check4NewFilesOnly() { return false; }
    virtual OSType DoColorBalance() { return FOUR_CHAR_CODE("canc"); }
    virtual void LoadColorSettings();

    // Current file and folder
    TImageFileList* GetFileList() const { return fFileList.get(); }
    TImageFileObject* ImageAt(SInt16 index) const;
    void SetCurrentFile(SInt16 index);
    void SetCurrentFile(const FSSpec& spec) { fCurrentSpec = spec; }
    SInt16 GetCurrentFile() const { return fCurrentIndex; }
    SInt16 GetCurrentFile(FSSpec* spec) const;
    CStr255_AC GetFileName() const;
    void GetPathName(CStr255_AC& path) const;
    void GetFolderInfo(CStr255_AC& name, Str63 volume);
    void GetStartSittingFolderInfo(CStr255_AC& name, Str63 volume) const;
    bool IsStartSitting() const { return fStartSitting; }
    bool IsPrintPreview() const { return fPreviewMode; }
    void SetStartSittingFSSpec(const FSSpec& spec);
    const FSSpec& GetStartSittingFSSpec() const { return fStartSittingSpec; }
    void SetHotFolderFSSpec(const FSSpec& spec) { fHotFolderSpec = spec; }
    const FSSpec& GetHotFolderFSSpec() const { return fHotFolderSpec; }
    bool SetStartSittingHandler(TStartSittingHandler* handler);
    TStartSittingHandler* GetStartSittingHandler() const { return fStartSittingHandler; }

    // Idle polling
    void StartIdle();
    void StopIdle();

    // Rotation and scale
    void SetRotation(SInt16 code);
    void SetRotationFloat(float degrees);
    float GetRotation() const { return fRotation; }
    GWorldPtr RotateImage(GWorldPtr offscreen);
    void SetScalingFactor(SInt16 factor);
    SInt16 GetScalingFactor() const;

    // Values carried for other parts
    void SetCurrentCustomerBuffer(const char* buffer);
    void GetCurrentCustomerBuffer(char* buffer) const;
    bool SetCurrentPathForFile(const FSSpec& spec);
    void GetCurrentPath(char* path) const;
    void SetPackageName(const CStr255_AC& name) { fPackageName = name; }
    void GetPackageName(CStr255_AC& name) const { name = fPackageName; }
    void SetPackageNoToPrint(SInt16 n) { fPackageNumber = n; }
    void SetPackageQuantity(SInt16 n) { fPackageQuantity = n; }
    void SetTotalNumberOfSheets(SInt16 n) { fTotalSheets = n; }
    SInt16 GetPackageNoToPrint() const { return fPackageNumber; }
    SInt16 GetPackageQuantity() const { return fPackageQuantity; }
    SInt16 GetTotalNumberOfSheets() const { return fTotalSheets; }
    void SetGraphicsName(const CStr255_AC& name) { fGraphicsName = name; }
    CStr255_AC GetGraphicsName() const { return fGraphicsName; }
    void SetFileSize(Point size) { fFileSize = size; }
    void GetFileSize(Point& size) const { size = fFileSize; }
    UInt32 GetFileSize() const;
    void SetOverwriteUploadFiles(bool on) { fOverwriteUploadFiles = on; }

    // Adding single files
    bool AddToList(TFile* file);
    bool AddFileToList(TFile* file);
    bool AddFileToList(const FSSpec& spec);
    bool AddFileToList(ConstStr255Param name);

    // Filling from folders
    SInt16 PutFilesInList(SInt16 vRefNum, SInt32 dirID, bool onlyIfChanged);
    SInt16 PutFilesInList4Check(SInt16 vRefNum, SInt32 dirID, bool);
    SInt16 AddFilesSortedList(SInt16 vRefNum, SInt32 dirID, CSortedList_AC* sorted);
    // Adds the files and folders of a navigation dialog's selection, all of them in the order of their names:
    // a folder gives its accepted files, a file is taken when the current input handler accepts it.
    void InsertFilesFromReplyRecord(const AEDescList& selection);
    // Add the files or folders the operator chooses in a navigation dialog that opens in the main images folder
    // (AddFilesFromOtherFolder), or every picture of a chosen folder and its sub-folders
    // (AddFilesFromFolderAndSubFolder); with `showSummary` the summary window (1214) tells how many were added.
    void AddFilesFromOtherFolder(bool showSummary);
    void AddFilesFromFolderAndSubFolder(bool showSummary);
    bool AddFilesFromCurrentFolder();
    UInt32 InvalidateFolderModDate(bool stepBack);
    void ClearFileList();

    // Ordering
    void RetileImages();
    // Sorts once by two customer-database fields chosen in window 1820 ('fld1', 'fld2'), then restores the
    // default fields; SortByDbFields does it for fields already chosen (0 to 40).
    void SortByDbField();
    void SortByDbFields(SInt16 primary, SInt16 secondary);
    void MoveToTop(SInt16 index);
    void MoveToBottom(SInt16 index);

    // Finding
    SInt16 FindImageName(const CStr255_AC& name) const;
    // The position of the first image whose file name carries the image number under the current naming scheme;
    // -1 when none.
    SInt16 FindImageSpecialNumber(long number) const;
    SInt16 GetNumberOfMarkedImages() const;
    SInt16 GetNumberOfNonStaticFiles() const;
    SInt16 GetMarkedImageNumber(SInt16 n) const;
    SInt16 FindNextMarkedFile(SInt16 start) const;
    // The list position of the first marked image of page `page` (perPage marked images a page); -1 when the list
    // ends before it.
    SInt16 FindFirstMarkedFileForPage(SInt16 perPage, SInt16 page) const;

    // Marking and per-image values
    void MarkAllImages(bool mark, bool announce);
    void MarkRange(bool mark, SInt16 from, SInt16 to, bool announce);
    void SetEmailForMarked(ConstStr255Param address);
    // Rotates the current image (`index`), all images or the marked ones by a rotation command, as the rotation
    // window chose (its 'sele' and 'rota' clusters).
    void CustomRotation(SInt16 index);
    void ApplyRotation(SInt16 index, OSType selection, long command);

    // Removing and deleting
    SInt16 CheckIfDelete(SInt16 index, SInt16 alert);
    OSErr MoveImageToTrash(SInt16 index, bool ask);
    OSErr DeleteImage(SInt16 index, bool ask);
    OSErr DeleteAssociatedFiles(TImageFileObject* image);
    void RemoveImageFromList(SInt16 index);
    void DeleteMarkedImages(long command);
    void RemoveMarkedImages(long command);
    void RemoveAllImages();
    void CheckIfDeleteAllImages();
    OSType DoubleCheckBeforeDeletingPreviewFolder();

    // Copies of images into other folders (positions 1-based; one beyond the list writes nothing): the file with
    // its per-image records under its own name, the data fork under a new name, a converted copy of a save-as type,
    // and the copy a background print job takes (its spec in `saved`; never over an existing file).
    void SaveToFolder(SInt16 vRefNum, SInt32 dirID, long index, bool showProgress);
    void SaveToFolderWithNewName(SInt16 vRefNum, SInt32 dirID, long index, bool showProgress, const CStr255_AC& name);
    // With `copies`, a file object of each copy is inserted into it (the caller's to free).
    void SaveAllToFolder(SInt16 vRefNum, SInt32 dirID, bool showProgress, CList_AC* copies);
    void SaveMarkedToFolder(SInt16 vRefNum, SInt32 dirID, bool showProgress);
    void SaveAs(SInt16 index);
    void DoSaveAs(SInt16 index, const FSSpec& chosen);
    // Command 1190 saves every image, 1191 the marked ones, into a chosen folder in a chosen file type.
    void SaveAllOrMarkedAs(long command, bool showProgress);
    bool SaveAsCustomType(SInt16 vRefNum, SInt32 dirID, long index, bool, SInt16 type, bool crop, Point cropSize,
                          const CStr255_AC& name);
    OSErr SaveAndReturnSavedFSSpec(SInt16 vRefNum, SInt32 dirID, long index, FSSpec* saved);

    // Rendered copies: with each image's crop, shift and zoom into "Cropped Files" beside it (or into a given
    // file), JPEG copies for the internet-upload folder (false: the operator stopped the pass), chroma-key
    // composites of the marked images, and thumbnail pictures ('PICT' 8000 + position) in a file's resource fork.
    void SaveAsCropped();
    void SaveOneAsCropped(SInt16 index, const FSSpec& target);
    bool SaveFileToInternetUploadFolder(SInt16 index);
    void SaveAllToInternetUploadFolder();
    void SaveMarkedToInternetUploadFolder(bool all);
    // Does nothing: the e-mail pass of the preview window calls it for each image with an address.
    void SaveToInternetUploadFolder(SInt16, bool) {}
    void SaveMarkedFilesAsCK();
    void LoadImagesIntoResourceFile(TFile* file, Point size, long count);
    // The picture scaled into (0, 0)-size, enlarged when smaller; the source is disposed. Null for null.
    GWorldPtr CreateResourceThumbNail(GWorldPtr offscreen, Point size);

    // Applying one image's settings to others. The window asks which images ('sele') and which parts; the
    // *Chosen forms do the work for an answer already given.
    void ApplyCKSettingsToAllImages(const tCKImageProperties* source, const FSSpec& sourceFile);
    void ApplyCKSettingsToChosenImages(const tCKImageProperties* source, const FSSpec& sourceFile,
                                       const tChoiceAnswer& choice);
    void ApplyZoomShiftColorSettingsToAllImages(TImageFileObject* source);
    void ApplyZoomShiftColorSettingsToChosenImages(TImageFileObject* source, const tChoiceAnswer& choice);
    void ApplyNewColorAdjustSettingsToAllImages(TImageFileObject* source, bool);
    void ApplyNewColorAdjustSettingsToChosenImages(TImageFileObject* source, const tChoiceAnswer& choice);
    void ApplyColorAdjustSettingsToAllImages(TImageFileObject* source, bool onlyMarked);
    void ApplyShiftZoomSettingsToAllImages(TImageFileObject* source);
    void ApplyShiftZoomSettingsToChosenImages(TImageFileObject* source, const tChoiceAnswer& choice);

    // Print follow-up and customer batches. The job writers report every picture a print used (PostProcessFile)
    // and the dispatcher ends each print with SavePrintedFiles, which always empties both lists.
    void PostProcessFile(SInt16 index);
    void AddFileToSaveList(SInt16 index);
    void AddFileToRemoveList(SInt16 index);
    void SavePrintedFiles(bool wasPreview);
    void SetNeedToPrint(bool on) { fNeedToPrint = on; }
    void CheckIfNeedToPrint();
    void PrintAllOrders();
    bool PrintCanvasForCustomer();
    void CreateInfoFile4FilesInDirectory();
    void CreateInfoFile4FilesInDirectoryNew();
    bool MarkLastOneAsSpecial();

protected:
    // The preset of a choice window's 'sele': 'mari' when an image is marked, else 'alli'.
    OSType PresetSelection() const;
    bool IsChosen(const TImageFileObject* image, OSType selection) const;
    // Takes the entry at `index` out of the list and frees its object, with 1327 before and 1321 after.
    void DropEntry(SInt16 index);
    // The frame of the folder additions: 1346 before and after the choice, then 1347 (cancelled or nothing new,
    // with the message for the latter) or 1348 and the summary window.
    void FinishFolderAddition(bool chosen, SInt16 before, bool showSummary);
    bool LiesInHotFolder(SInt16 index) const;
    void SavePrintedIntoSittingFolder();
    void CreateInfoFiles(bool followNewestImage);

    SInt16 fCurrentIndex = 0;
    FSSpec fCurrentSpec{};
    std::unique_ptr<TImageFileList> fFileList;
    float fRotation = 0;
    FSSpec fStartSittingSpec{};
    FSSpec fHotFolderSpec{};
    std::unique_ptr<CLongintList_AC> fSaveList;
    bool fPreviewMode = false;
    TStartSittingHandler* fStartSittingHandler = nullptr;
    bool fNeedToPrint = false;
    std::unique_ptr<CLongintList_AC> fRemoveList;
    UInt32 fFolderModDate = 0;
    char fCurrentPath[1024] = {};
    char fCustomerBuffer[4096] = {};
    bool fStartSitting = false;
    SInt16 fScalingFactor = 1;
    CStr255_AC fPackageName;
    CStr255_AC fGraphicsName;
    Point fFileSize{0, 0};
    bool fOverwriteUploadFiles = false;
    SInt16 fPackageNumber = 0;
    SInt16 fPackageQuantity = 0;
    SInt16 fTotalSheets = 0;
};

// The main images folder of the sitting-folders settings (its volume and directory): where the handler's file
// dialogs open.
FSSpec InputDialogsStartFolder();

// The folder beside each image that receives its cropped copies.
extern const Str31 kCroppedFolderString;

// The one current input handler, or null before the application shell made one. The shell owns it.
TNELVFileHandler* getCurrentInputHandler();
// Installs the handler the shell made (null when it freed it); answers the one it replaced.
TNELVFileHandler* setCurrentInputHandler(TNELVFileHandler* handler);

// Empties menu 1064 and fills it with the 20 labels of the predefined strings (the customer-database fields the
// sort window offers).
void FillSortFieldMenu();

// The handler most callers make, with its readers.
#include "station/input/TAllFilesHandler.h" // IWYU pragma: export
