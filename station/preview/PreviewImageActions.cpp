#include "station/preview/PreviewImageActions.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TWindow.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/TDataPackage.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

bool DoImagePopupMenuChoice(short item, short position) {
    // The view's own items; the test is made on the item as an unsigned number below 30.
    const unsigned short code = static_cast<unsigned short>(item);
    if (code < 30 && (code == 7 || code == 8 || code == 9 || code == 10 || code == 21 || code == 22 || code == 25 ||
                      code == 26 || code == 27 || code == 29))
        return false;
    TNELVFileHandler* handler = getCurrentInputHandler();
    TImageFileList* list = handler != nullptr ? handler->GetFileList() : nullptr;
    if (position <= 0 || list == nullptr || position > short(list->GetSize()))
        return false;
    TImageFileObject* image = list->ImageAt(ArrayIndex_AC(position));
    if (image == nullptr)
        return true;
    switch (item) {
    case 3:
        image->MarkImage();
        list->Changed(kImageMarkChanged, image);
        return true;
    case 5: {
        handler->SetCurrentFile(SInt16(position));
        const OSType result = handler->DoColorBalance();
        if (result == FOUR_CHAR_CODE("unkn"))
            DisplayNormalMessage("Color Balance not supported for this Image File!");
        else if (result == FOUR_CHAR_CODE("done"))
            list->Changed(kImageSettingsChanged, image);
        return true;
    }
    case 12:
        handler->MoveToTop(SInt16(position));
        return true;
    case 13:
        handler->MoveToBottom(SInt16(position));
        return true;
    case 15:
        image->RenameFile();
        return true;
    case 17: {
        // A copy into the sitting's own folder: only while a sitting is under way.
        if (!handler->IsStartSitting())
            return true;
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        const std::optional<std::filesystem::path> sitting = files::SpecPath(handler->GetStartSittingFSSpec());
        if (sitting && files::FolderID(*sitting, &vRefNum, &dirID))
            handler->SaveToFolder(vRefNum, dirID, position, true);
        return true;
    }
    case 18: {
        const tSittingDirectoryStruct* directory = getMySittingDirectoryPrefs();
        handler->SaveToFolder(directory->mainVRefNum, directory->mainDirID, position, true);
        return true;
    }
    case 19:
        handler->SaveAs(position);
        return true;
    case 31:
        handler->RemoveImageFromList(SInt16(position));
        return true;
    case 33:
        handler->MoveImageToTrash(SInt16(position), false);
        return true;
    case 35:
        handler->DeleteImage(SInt16(position), true);
        return true;
    case 37:
        convertFileAndJump2ImageEditor(image);
        return true;
    case 39:
        image->MarkAsStaticImage(0);
        list->Changed(kImageMarkChanged, image);
        if (TWindow* thumbnails = FindWindowWithIdentifier(FOUR_CHAR_CODE("tnwd")))
            thumbnails->ForceRedraw();
        if (image->IsStaticImage())
            if (auto* preview =
                    dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier)))
                if (previewwindow::IsPageMode(preview->GetMode()))
                    if (TView* main = preview->GetPreviewMainView(preview->GetMode()))
                        if (auto* page = dynamic_cast<TPreviewPageView*>(main->FindSubView(FOUR_CHAR_CODE("view"))))
                            page->UpdateRelativeGraphics();
        return true;
    case 40:
        image->MarkAsSpecialImage(true);
        return true;
    default:
        return false;
    }
}

void convertFileAndJump2ImageEditor(TImageFileObject* picture) {
    if (picture == nullptr || picture->GetFile() == nullptr)
        return;
    // The editor gets the picture upright: the copy's stored settings carry no rotation.
    tImageProperties properties{};
    const bool hasProperties = loadPropertiesFromFile(picture->GetFile(), &properties);
    if (hasProperties)
        properties.rotation = 0;
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr)
        handler->SetRotationFloat(picture->GetRotation());
    FSSpec original{};
    picture->GetFile()->GetFileSpec(original);
    FSSpec copy = original;
    bool copied = false;
    // No editor reads a professional raw file: the input handler develops it into a TIFF copy, turned only when the
    // picture keeps settings of its own. Every other picture is copied as it is.
    if (auto* allFiles = dynamic_cast<TAllFilesHandler*>(handler);
        allFiles != nullptr && isKodakProImageFile(original)) {
        copied = allFiles->ConvertFile(&copy, !hasProperties);
    } else {
        if (!getUniqueNameWithCopyBeforeExtension(copy))
            return;
        copied = doCopyTheFile(original, copy, false) == noErr;
    }
    if (copied && hasProperties)
        savePropertiesToFile(copy, &properties);
    if (copied)
        previewwindow::OpenInImageEditor(copy);
}

namespace {

TPreviewImageWindow* TemplateModePreviewWindow() {
    auto* window = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    if (window == nullptr || !previewwindow::IsTemplateMode(window->GetMode()) ||
        getMyNewOneUpPrefs()->matchTemplateOrientation == 0)
        return nullptr;
    return window;
}

bool SpecOfPicture(const TImageFileObject* picture, FSSpec& spec) {
    if (picture == nullptr || picture->GetFile() == nullptr)
        return false;
    picture->GetFile()->GetFileSpec(spec);
    return true;
}

// The preview window's switch to the partner template for a picture shown from the list or dropped on a frame. Opening
// a template rebuilds the window's page, and with it the frame that heard the change or took the drop, so the frame
// posts this and the switch runs on the next pass of the event loop, once no frame of the old page is on the stack. It
// holds the window through a handle (a window closed meanwhile drops it) and the picture by its file, found again in
// the list when it runs (a picture that left the list meanwhile is not shown). One at a time, since every frame of the
// page hears the change; a picture shown or dropped before the pass replaces the one waiting.
class TSwitchToPartnerTemplateCommand : public TCommand {
public:
    TSwitchToPartnerTemplateCommand(TWindow* previewWindow, const FSSpec& picture)
        : TCommand(cNoCommand, previewWindow), fPicture(picture) {
        sPending = this;
    }
    ~TSwitchToPartnerTemplateCommand() override {
        if (sPending == this)
            sPending = nullptr;
    }
    static TSwitchToPartnerTemplateCommand* Pending() { return sPending; }
    void SetPicture(const FSSpec& picture) { fPicture = picture; }

    void DoIt() override {
        sPending = nullptr;
        TNELVFileHandler* handler = getCurrentInputHandler();
        for (SInt16 i = 1; handler != nullptr && i <= handler->GetNumberOfFiles(); ++i) {
            FSSpec spec{};
            if (SpecOfPicture(handler->ImageAt(i), spec) && spec.vRefNum == fPicture.vRefNum &&
                spec.parID == fPicture.parID && std::memcmp(spec.name, fPicture.name, fPicture.name[0] + 1u) == 0) {
                loadNewTemplateIfNecessary(handler->ImageAt(i));
                return;
            }
        }
    }

private:
    FSSpec fPicture;
    static inline TSwitchToPartnerTemplateCommand* sPending = nullptr;
};

} // namespace

bool PartnerTemplateFor(TImageFileObject* picture, FSSpec& partnerTemplate) {
    TPreviewImageWindow* window = TemplateModePreviewWindow();
    if (picture == nullptr || window == nullptr)
        return false;
    const FSSpec current = window->GetTemplateSpec();
    CStr255_AC partner;
    if (!PartnerTemplateName(CStr255_AC(ConstStr255Param(current.name)), picture->GetOrientation(), partner))
        return false;
    FSSpec candidate = current;
    const size_t length = std::min<size_t>(partner.Length(), sizeof candidate.name - 1);
    candidate.name[0] = UInt8(length);
    std::memcpy(candidate.name + 1, partner.Ptr() + 1, length);
    if (!IsExistingTemplateFile2(candidate))
        return false;
    partnerTemplate = candidate;
    return true;
}

bool loadNewTemplateIfNecessary(TImageFileObject* picture) {
    constexpr long kPickedByHand = 1343;
    TPreviewImageWindow* window = TemplateModePreviewWindow();
    if (picture == nullptr || window == nullptr)
        return false;
    if (FSSpec partner{}; PartnerTemplateFor(picture, partner))
        window->SetNewCKTemplate(partner);
    TView* main = window->GetPreviewMainView(window->GetMode());
    TView* page = main != nullptr ? main->FindSubView(FOUR_CHAR_CODE("view")) : nullptr;
    if (auto* drop = dynamic_cast<TPreviewPageView*>(page); drop == nullptr || drop->GetNumberOfImageObjects() != 1)
        return false;
    auto* frame = dynamic_cast<TPreviewImage*>(page->FindSubView(FOUR_CHAR_CODE("pict")));
    if (frame == nullptr)
        return false;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        if (TImageFileList* list = handler->GetFileList())
            list->Changed(kPickedByHand, nullptr);
    frame->PreviewImage(picture, true);
    return true;
}

bool TakePictureIntoTemplate(TImageFileObject* picture) {
    if (picture == nullptr)
        return false;
    // While a switch waits, the latest picture decides there whether the template changes.
    FSSpec spec{};
    if (TSwitchToPartnerTemplateCommand* waiting = TSwitchToPartnerTemplateCommand::Pending()) {
        if (SpecOfPicture(picture, spec))
            waiting->SetPicture(spec);
        return true;
    }
    if (FSSpec partner{}; PartnerTemplateFor(picture, partner)) {
        if (gApplication != nullptr && SpecOfPicture(picture, spec))
            gApplication->PostCommand(new TSwitchToPartnerTemplateCommand(TemplateModePreviewWindow(), spec));
        return true;
    }
    // The template stays, so the page (and the frame asking) does too.
    return loadNewTemplateIfNecessary(picture);
}

void HandleShowPI(TView* view, const CLongPoint_AC&, TDataPackage* package) {
    auto* target = dynamic_cast<TPreviewImage*>(view);
    auto* pictures = dynamic_cast<TLayoutObjectPackage*>(package);
    if (target == nullptr || pictures == nullptr || pictures->GetImageFileObject() == nullptr)
        return;
    // A switch of template frees the target with the old page: it waits for the next pass of the event loop.
    if (TakePictureIntoTemplate(pictures->GetImageFileObject()))
        return;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        if (TImageFileList* list = handler->GetFileList())
            list->Changed(kImagePickedByHand, nullptr);
    target->PreviewImage(pictures->GetImageFileObject(), true);
}

bool PartnerTemplateName(const CStr255_AC& templateName, SInt16 orientation, CStr255_AC& partner) {
    if (orientation != 1 && orientation != 2)
        return false;
    std::string name = templateName.ToString();
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string own = orientation == 1 ? "_LANDSCAPE" : "_PORTRAIT";
    const std::string other = orientation == 1 ? "_PORTRAIT" : "_LANDSCAPE";
    if (name.find(own) != std::string::npos)
        return false;
    const size_t marker = name.find(other);
    partner = CStr255_AC((marker != std::string::npos ? name.substr(0, marker) : name) + own);
    return true;
}
