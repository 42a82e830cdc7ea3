/*
 * Shows pictures on the displays beside the main one, with a window filling each and up to four
 * lines of text stamped over the picture. A caller packs a picture and its strings with
 * CreateDisplayImageInfo and gives the record to the server's DisplayImage, which moves the
 * pictures along by one window or asks which window to use, and then deletes the record. Each
 * window keeps its own scaled and perhaps turned copy, which Draw paints before the stamps. DoInit
 * opens the windows, and a display-change handler later matches them to the displays.
 */
#include "station/preview/ExternalMonitors.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/Rotation.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/TextUtils.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/TOffscreenPicture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Functions supplied by the rest of the program through the hook table or SetExternalMonitorCalls.
// Either may be empty, so each is tested before it is called.
ExternalMonitorCalls gCalls;
[[maybe_unused]] const bool kExternalMonitorCallsRegistered = RegisterHookTable(
    "ExternalMonitorCalls", gCalls, HookMemberOf("sittingStrings", &ExternalMonitorCalls::sittingStrings),
    HookMemberOf("showMessage", &ExternalMonitorCalls::showMessage));

// Set by the server's constructor and cleared by its destructor. It does not own the server.
TExternalVideoWindowServer* gServer = nullptr;

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr IDType kPromptPicture = FOUR_CHAR_CODE("imgA");

// Copies the length byte and the characters it counts, hence the + 1: "abc" takes 4 bytes.
// Whatever lies after them in the target is left as it was.
void CopyText(Str255& to, const CStr255_AC& text) {
    std::memcpy(to, static_cast<ConstStringPtr>(text), size_t(text.Length()) + 1);
}

Rect ExtentOf(const TView& view) {
    CLongRect_AC extent;
    view.GetExtent(extent);
    return view.ViewToQD(extent);
}

Rect Moved(Rect r, const Rect& origin) {
    OffsetRect(&r, origin.left, origin.top);
    return r;
}

SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

// The four-character identifier with its last character the digit n.
IDType Numbered(const char (&stem)[4], SInt16 n) {
    return IDType((UInt32(UInt8(stem[0])) << 24) | (UInt32(UInt8(stem[1])) << 16) | (UInt32(UInt8(stem[2])) << 8) |
                  UInt32('0' + n));
}

} // namespace

// After the swap the parameter holds the former calls. Returning them lets a caller put them back
// later.
ExternalMonitorCalls SetExternalMonitorCalls(ExternalMonitorCalls calls) {
    std::swap(gCalls, calls);
    return calls;
}

// The records

TExternalWindowInfo* NewTExternalWindowInfoPtr() {
    // Answers null instead of throwing when memory runs out, which CreateDisplayImageInfo relies
    // on.
    return new (std::nothrow) TExternalWindowInfo{};
}

// The record only points to the picture and makes no copy, so the picture must stay valid until a
// window has copied it. The caller gets a new record, to be passed on to DisplayImage, ShiftImages
// or PromptAndDisplayImage, which delete it. Null is returned for a null picture or when there is
// no memory.
TExternalWindowInfo* CreateDisplayImageInfo(GWorldPtr picture, TImageFileObject* image) {
    if (picture == nullptr)
        return nullptr;
    TExternalWindowInfo* info = NewTExternalWindowInfoPtr();
    if (info == nullptr)
        return nullptr;
    info->picture = picture;
    CStr255_AC date, time, folder;
    if (gCalls.sittingStrings)
        gCalls.sittingStrings(date, time, folder);
    CopyText(info->strings[kStampDate], date);
    CopyText(info->strings[kStampTime], time);
    CopyText(info->strings[kStampFolderName], folder);
    // Must come after the sitting strings: the image's own folder name replaces the one the hook
    // supplied.
    if (image != nullptr) {
        CopyText(info->strings[kStampFileName], image->GetFileName());
        CopyText(info->strings[kStampFolderName], image->GetFolderName());
    }
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        CStr255_AC package;
        handler->GetPackageName(package);
        CopyText(info->strings[kStampPackageName], package);
    }
    return info;
}

// The stamps

bool computeExtVideoRects(SInt16 w, SInt16 h, SInt16 s, extVideoRects* rects) {
    // Entry 0 is input and must be filled beforehand; only its top left corner is used, the size
    // coming from w and h. Bands are the text size plus 5 thick. With size 24, an 800 by 600 area
    // at the origin and so a thickness of 29, entry 1 covers rows 0 to 29, entry 2 rows 571 to
    // 600, entry 3 columns 0 to 29 and entry 4 columns 766 to 795, ending 5 short of the right
    // edge.
    if (rects == nullptr)
        return false;
    const SInt16 t = SInt16(s + 5);
    const Rect base = (*rects)[0];
    const SInt16 top = base.top, left = base.left;
    (*rects)[1] = Rect{top, left, SInt16(top + t), SInt16(left + w)};
    (*rects)[2] = Rect{SInt16(top + h - t), left, SInt16(top + h), SInt16(left + w)};
    (*rects)[3] = Rect{top, left, SInt16(top + h), SInt16(left + t)};
    (*rects)[4] = Rect{top, SInt16(left + w - t - 5), SInt16(top + h), SInt16(left + w - 5)};
    (*rects)[5] = Rect{top, left, SInt16(top + t), SInt16(left + h)};
    return true;
}

// For turned text the bands at the sides stand in for top and bottom, and the two turns mirror
// each other: top means the right band for orientation 1 and the left band for 2. Other
// orientations use the level bands. A null argument gives an empty rectangle.
Rect getDrawBox(const extVideoRects* rects, const tMonitorStamp* stamp) {
    if (rects == nullptr || stamp == nullptr)
        return Rect{};
    const bool top = stamp->top != 0;
    switch (stamp->orientation) {
    case 1:
        return (*rects)[top ? 4 : 3];
    case 2:
        return (*rects)[top ? 3 : 4];
    default:
        return (*rects)[top ? 1 : 2];
    }
}

// True means that the text has to be drawn through a turned band; orientation 3 is level text and
// is drawn directly.
bool checkIfNeedDrawBox(const tMonitorStamp* stamp) {
    return stamp != nullptr && stamp->orientation != 3;
}

// Returns -1 without a port, -2 without a stamp and 0 otherwise, also for empty text, where the
// port is not touched.
SInt16 drawTextInRect(GWorldPtr port, const Rect& box, const CStr255_AC& text, const tMonitorStamp* stamp) {
    if (port == nullptr)
        return -1;
    if (stamp == nullptr)
        return -2;
    if (text.Length() == 0)
        return 0;
    KeptGWorld kept;
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    SetGWorld(port, nullptr);
    PenNormal();
    TextFont(stamp->style.font);
    TextFace(StyleParameter(stamp->style.style));
    TextSize(stamp->style.size);
    const RGBColor colour{stamp->style.red, stamp->style.green, stamp->style.blue};
    RGBForeColor(&colour);
    const std::string bytes = text.ToString();
    qd::DrawTextBox(bytes.data(), SInt32(bytes.size()), &box, stamp->style.justification, false);
    PenNormal();
    // CopyBits mixes the port's fore and back colours into what it copies. Leaving the stamp's
    // colour set would tint a later copy into this port.
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    return 0;
}

// Cuts at the last dot only: "a.b.jpg" becomes "a.b", and a name without a dot is returned whole.
// A name whose only dot comes first becomes empty, and DrawStampInPort then draws nothing.
CStr255_AC StampTextWithoutExtension(const CStr255_AC& text) {
    const std::string whole = text.ToString();
    const size_t dot = whole.rfind('.');
    return dot == std::string::npos ? text : CStr255_AC(std::string_view(whole).substr(0, dot));
}

// Draws into the port that is current on entry. The text is taken by value because the extension
// may be cut off here; the emptiness check follows the cut for the same reason.
void DrawStampInPort(const tMonitorStamp& stamp, const Rect& extent, const Rect& shown, CStr255_AC text) {
    if (stamp.kind == kStampFileName && stamp.hideExtension != 0)
        text = StampTextWithoutExtension(text);
    if (text.Length() == 0)
        return;
    KeptGWorld kept;
    extVideoRects rects{};
    // The stamp is placed against the whole window or only against the part the picture covers.
    rects[0] = stamp.relativeToWindow != 0 ? extent : shown;
    computeExtVideoRects(Width(rects[0]), Height(rects[0]), stamp.style.size, &rects);
    const Rect box = getDrawBox(&rects, &stamp);
    if (!checkIfNeedDrawBox(&stamp)) {
        drawTextInRect(kept.port(), box, text, &stamp);
        return;
    }
    // Turned text: the band's pixels are turned, written on level and turned back.
    const Rect local{0, 0, Height(box), Width(box)};
    GWorldPtr band = myNewGWorld(&local);
    if (band == nullptr)
        return;
    // The pixels already on screen are taken along, so that the text ends up over the picture and
    // not on a blank strip. A band 29 wide and 600 high becomes 600 wide and 29 high once turned,
    // which gives the text its full line length.
    copyGWorldToGWorld(kept.port(), band, &box, &local);
    // The result replaces the pointer passed in, which is not used again. A null result ends the
    // work, and the screen stays as it was.
    band = rotateGWorld90Degrees(stamp.orientation, band);
    if (band != nullptr) {
        drawTextInRect(band, myGetPortRect(band), text, &stamp);
        // The opposite turn brings the band back to the shape of the box: 1 is undone by 2 and 2
        // by 1.
        band = rotateGWorld90Degrees(stamp.orientation == 2 ? 1 : stamp.orientation == 1 ? 2 : 3, band);
    }
    if (band != nullptr) {
        const Rect back = myGetPortRect(band);
        copyGWorldToGWorld(band, kept.port(), &back, &box);
        DisposeGWorld(band);
    }
}

// A monitor window

TExternalVideoWindow::TExternalVideoWindow(const TExternalVideoWindow& other)
    : TWindow(other), fDisplay(other.fDisplay), fMatch(other.fMatch), fRotation(other.fRotation), fInfo(other.fInfo),
      fShowPicture(other.fShowPicture) {}

// The window owns its picture, whether SetDrawOffscreen copied it or SetDrawOffscreenNew took it
// over.
TExternalVideoWindow::~TExternalVideoWindow() {
    if (fPicture != nullptr)
        DisposeGWorld(fPicture);
}

// Stores a copy fitted to this window; the source stays with its owner. The old picture is
// disposed of first, so the source must not be this window's own current picture. A null source
// empties the window, and so does a failure to allocate the copy.
GWorldPtr TExternalVideoWindow::SetDrawOffscreen(GWorldPtr source) {
    if (fPicture != nullptr)
        DisposeGWorld(fPicture);
    fPicture = nullptr;
    if (source == nullptr)
        return nullptr;
    if (!IsOpen())
        Open();
    Show(true, false);
    KeptGWorld kept;
    const Rect sourceRect = myGetPortRect(source);
    // Turning needs matching switched on, a rotation other than 3, and a picture whose orientation
    // differs from the display's.
    const bool turn = fMatch && fRotation != 3 && getRectOrientation(sourceRect) != getRectOrientation(fDisplay);
    Rect size = sourceRect;
    OffsetRect(&size, SInt16(-size.left), SInt16(-size.top));
    // Sides are swapped so the fit is computed for the picture as it will stand after turning. A
    // 600 by 400 picture is fitted as 400 wide and 600 high; if that comes out 1080 by 1620, the
    // copy below is made 1620 wide and 1080 high and then turned.
    if (turn)
        size = Rect{0, 0, Width(sourceRect), Height(sourceRect)};
    const Rect extent = ExtentOf(*this);
    Rect target = CalculateMaximumRect(extent, size, true);
    OffsetRect(&target, SInt16(-target.left), SInt16(-target.top));
    // The scaled copy keeps the source's orientation; the turn makes it the display's.
    const Rect scaled = turn ? Rect{0, 0, Width(target), Height(target)} : target;
    GWorldPtr copy = myNewGWorld(&scaled);
    if (copy == nullptr) {
        return nullptr;
    }
    copyGWorldToGWorld(source, copy, &sourceRect, &scaled);
    if (turn) {
        GWorldPtr turned = myNewGWorld(&target);
        // If the turn fails, or there is no memory for it, the unturned copy is kept, and Draw
        // fits it into the window by its own proportions.
        if (turned != nullptr && rotateImage90Degrees(fRotation, copy, turned)) {
            DisposeGWorld(copy);
            copy = turned;
        } else if (turned != nullptr) {
            DisposeGWorld(turned);
        }
    }
    protectTheGworld(copy);
    fPicture = copy;
    return fPicture;
}

// Takes the given picture over without copying or scaling it. The window will dispose of it, so
// the caller must not. Passing the current picture again is allowed, as the comparison keeps it
// from being freed.
void TExternalVideoWindow::SetDrawOffscreenNew(GWorldPtr picture) {
    if (fPicture != nullptr && fPicture != picture)
        DisposeGWorld(fPicture);
    fPicture = picture;
}

// The record is copied whole, so the caller may delete its own afterwards. Null leaves the former
// strings in place.
void TExternalVideoWindow::SetDrawInfo(const TExternalWindowInfo* info) {
    if (info != nullptr)
        fInfo = *info;
}

// Works from fDisplay, so the display's rectangle has to be set before this is called.
void TExternalVideoWindow::AdjustWindowRect() {
    SetFrame(CLongRect_AC(fDisplay.left, fDisplay.top, fDisplay.right, fDisplay.bottom), false);
    ForceRedraw();
}

// The order matters: the background covers the full window, the picture goes over it and the
// stamps come last. Without a picture, or while pictures are switched off, only the background is
// painted and no stamps appear.
void TExternalVideoWindow::Draw(const CLongRect_AC& area) {
    TWindow::Draw(area);
    if (!Focus())
        return;
    const Rect extent = ExtentOf(*this);
    const tExternalVideoPrefStruct* settings = getMyExternalVideoPref();
    const RGBColor background{settings->backgroundRed, settings->backgroundGreen, settings->backgroundBlue};
    RGBForeColor(&background);
    PaintRect(&extent);
    // The background colour must be cleared before CopyBits, which would otherwise blend it into
    // the picture.
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    if (fPicture == nullptr || !fShowPicture)
        return;
    const Rect picture = myGetPortRect(fPicture);
    const Rect shown = Moved(CalculateMaximumRect(extent, picture, true), extent);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyBits(GetPortBitMapForCopyBits(fPicture), GetPortBitMapForCopyBits(port), &picture, &shown, srcCopy, nullptr);
    DrawString(picture, settings);
}

// Stamps are numbered 1 to 4. A kind below 1 counts as the file name, and one above
// kStampPackageName is skipped, which keeps the index within the kinds of strings a record holds.
void TExternalVideoWindow::DrawString(const Rect& picture, const tExternalVideoPrefStruct* settings) {
    if (settings == nullptr)
        return;
    for (int n = 1; n <= 4; ++n) {
        const tMonitorStamp& stamp = settings->stamps[n];
        if (stamp.inUse == 0)
            continue;
        const SInt16 kind = stamp.kind < 1 ? SInt16(kStampFileName) : SInt16(stamp.kind);
        if (kind > kStampPackageName)
            continue;
        DrawStamp(&stamp, picture, CStr255_AC(fInfo.strings[kind]));
    }
}

void TExternalVideoWindow::DrawStamp(const tMonitorStamp* stamp, const Rect& picture, const CStr255_AC& text) {
    if (stamp == nullptr)
        return;
    const Rect extent = ExtentOf(*this);
    // Computes the same rectangle as Draw, so a stamp placed relative to the picture falls on the
    // pixels just copied.
    DrawStampInPort(*stamp, extent, Moved(CalculateMaximumRect(extent, picture, true), extent), text);
}

// The server

TExternalVideoWindowServer* getTExternalVideoWindowServer() {
    return gServer;
}

TExternalVideoWindowServer* setTExternalVideoWindowServer(TExternalVideoWindowServer* server) {
    gServer = server;
    return server;
}

// All three must hold: a server exists, the setting is on and at least one extra device is
// reported.
bool useExternalVideoMonitors() {
    return gServer != nullptr && getMyExternalVideoPref()->useExternalMonitors != 0 &&
           gServer->GetNumberOfExternalDevices() > 0;
}

// Opens no windows; that is left to DoInit. The settings are read before the handler is added,
// since TakeDisplays depends on fUse.
TExternalVideoWindowServer::TExternalVideoWindowServer() {
    ReadPreferences();
    setTExternalVideoWindowServer(this);
    fDisplayHandler = AddDisplayChangeHandler([this] { TakeDisplays(); });
}

TExternalVideoWindowServer::~TExternalVideoWindowServer() {
    // The handler holds a pointer to this server, so it is removed first; a display change after
    // that cannot reach a server being torn down.
    RemoveDisplayChangeHandler(fDisplayHandler);
    for (TExternalVideoWindow*& window : fWindows)
        if (window != nullptr) {
            // Has to precede Close, so that the window frees itself on closing. The slot is then
            // set to null because its pointer is no longer valid.
            window->SetFreeOnClosing(true);
            window->Close();
            window = nullptr;
        }
    // Another server may have been registered in the meantime, and that one must stay.
    if (gServer == this)
        gServer = nullptr;
}

// Keeps copies of the four settings that steer the server. It is called again before pictures are
// shown, so changed settings take effect without a restart.
void TExternalVideoWindowServer::ReadPreferences() {
    const tExternalVideoPrefStruct* settings = getMyExternalVideoPref();
    fUse = settings->useExternalMonitors != 0;
    fMode = settings->mode;
    fRotation = settings->rotation;
    fMatch = settings->matchOrientation != 0;
}

// Windows are numbered from 1; slot 0 is unused. Numbers outside 1 to fCount give null.
TExternalVideoWindow* TExternalVideoWindowServer::GetWindow(SInt16 n) const {
    return n >= 1 && n <= fCount ? fWindows[size_t(n)] : nullptr;
}

// Returns null when there is no view server or the template does not produce this window class.
// The rectangle is set before AdjustWindowRect, which reads it, and the window is opened last,
// already placed and prepared.
TExternalVideoWindow* TExternalVideoWindowServer::MakeWindow(const Rect& display) {
    auto* window = dynamic_cast<TExternalVideoWindow*>(
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kExternalVideoWindowView, nullptr) : nullptr);
    if (window == nullptr)
        return nullptr;
    window->SetWindowRect(display);
    window->AdjustWindowRect();
    Prepare(window);
    window->Open();
    return window;
}

void TExternalVideoWindowServer::Prepare(TExternalVideoWindow* window) const {
    window->SetMatchOrientation(fMatch);
    window->SetRotation(fRotation);
}

namespace {

// The displays after the main one, in the list's order, at most four.
std::vector<Rect> ExtraDisplays() {
    std::vector<Rect> displays;
    GDHandle main = GetMainScreenDevice();
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device))
        if (device != main && displays.size() < size_t(kMaxExternalDisplays))
            displays.push_back(GetDisplayBounds(device));
    return displays;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

// Does nothing once windows exist, so a second call cannot open duplicates. A display whose window
// could not be made is skipped without a gap, keeping slots 1 to fCount filled.
void TExternalVideoWindowServer::DoInit() {
    if (!fUse || fCount != 0)
        return;
    const std::vector<Rect> displays = ExtraDisplays();
    SInt16 n = 0;
    for (const Rect& display : displays)
        if (TExternalVideoWindow* window = MakeWindow(display))
            fWindows[size_t(++n)] = window;
    fCount = n;
}

// Windows whose rectangle still matches a display are kept together with their pictures, missing
// ones are made and the rest closed. Numbers follow the new list: with windows on displays A and
// B, removing A makes B's window number 1 instead of 2.
void TExternalVideoWindowServer::TakeDisplays() {
    if (fCount == 0 && !fUse)
        return;
    const std::vector<Rect> displays = ExtraDisplays();
    std::array<TExternalVideoWindow*, kMaxExternalDisplays + 1> kept{};
    std::vector<TExternalVideoWindow*> old(fWindows.begin() + 1, fWindows.end());
    SInt16 n = 0;
    for (const Rect& display : displays) {
        TExternalVideoWindow* window = nullptr;
        for (TExternalVideoWindow*& candidate : old)
            if (candidate != nullptr && SameRect(candidate->GetWindowRect(), display)) {
                window = candidate;
                // Marks the window as taken. Two displays with equal bounds then cannot share it,
                // and the loop that closes leftovers passes it by.
                candidate = nullptr;
                window->AdjustWindowRect();
                break;
            }
        if (window == nullptr)
            window = MakeWindow(display);
        if (window != nullptr)
            kept[size_t(++n)] = window;
    }
    for (TExternalVideoWindow* gone : old)
        if (gone != nullptr) {
            gone->SetFreeOnClosing(true);
            gone->Close();
        }
    fWindows = kept;
    fCount = n;
}

// Removes a slide show page that may be covering the window, then switches the picture back on.
// The page is taken out of the window before it is deleted, so the window keeps no pointer to it.
void TExternalVideoWindowServer::ShowPicturesAgain() {
    for (SInt16 n = 1; n <= fCount; ++n)
        if (TExternalVideoWindow* window = fWindows[size_t(n)]) {
            if (TView* page = window->FindSubView(kSlideShowMainViewID)) {
                window->RemoveSubView(page);
                delete page;
            }
            window->SetShowPicture(true);
        }
}

// Takes over the record: every path with one ends in its deletion, here or in the method called,
// so the caller must not use it afterwards. Mode 3 asks for the monitor; the other modes shift the
// pictures.
SInt16 TExternalVideoWindowServer::DisplayImage(TExternalWindowInfo* info) {
    if (info == nullptr)
        return -1;
    if (fCount == 0) {
        delete info;
        return 0;
    }
    ReadPreferences();
    if (!fUse) {
        delete info;
        return 0;
    }
    if (fMode == 3)
        return PromptAndDisplayImage(info);
    ShowPicturesAgain();
    return ShiftImages(info);
}

// Deletes the record itself, because the two shifting methods only read it. Mode 1 shifts left and
// other modes shift right.
SInt16 TExternalVideoWindowServer::ShiftImages(TExternalWindowInfo* info) {
    if (info == nullptr)
        return -1;
    ReadPreferences();
    SInt16 result = 0;
    if (fUse)
        result = fMode == 1 ? ShiftImagesLeft(info) : ShiftImagesRight(info);
    delete info;
    return result;
}

SInt16 TExternalVideoWindowServer::ShiftImagesRight(TExternalWindowInfo* info) {
    if (info == nullptr || info->picture == nullptr)
        return -1;
    if (!fUse)
        return 0;
    // Runs from the last window down, so each takes its neighbour's picture before that neighbour
    // gets a new one. Windows showing A, B, C and a new picture N end as N, A, B.
    for (SInt16 n = fCount; n >= 1; --n) {
        TExternalVideoWindow* window = fWindows[size_t(n)];
        if (window == nullptr)
            continue;
        Prepare(window);
        if (n == 1) {
            window->SetDrawOffscreen(info->picture);
            window->SetDrawInfo(info);
        } else if (TExternalVideoWindow* before = fWindows[size_t(n - 1)]) {
            // Makes a fresh copy, fitted to this window, and the neighbour goes on owning its own.
            // If the neighbour has no picture, this window is emptied too.
            window->SetDrawOffscreen(before->GetDrawOffscreen());
            window->SetDrawInfo(&before->GetDrawInfo());
        }
        window->DoInvalidateRect();
    }
    return 0;
}

SInt16 TExternalVideoWindowServer::ShiftImagesLeft(TExternalWindowInfo* info) {
    if (info == nullptr || info->picture == nullptr)
        return -1;
    if (!fUse)
        return 0;
    // The mirror of the right shift, so it runs upward: A, B, C and a new picture N end as B, C,
    // N.
    for (SInt16 n = 1; n <= fCount; ++n) {
        TExternalVideoWindow* window = fWindows[size_t(n)];
        if (window == nullptr)
            continue;
        Prepare(window);
        if (n == fCount) {
            window->SetDrawOffscreen(info->picture);
            window->SetDrawInfo(info);
        } else if (TExternalVideoWindow* after = fWindows[size_t(n + 1)]) {
            window->SetDrawOffscreen(after->GetDrawOffscreen());
            window->SetDrawInfo(&after->GetDrawInfo());
        }
        window->DoInvalidateRect();
    }
    return 0;
}

// Deletes the record on every path that has one. With a single window no question is asked. With
// more, chosen stays 0 unless a monitor button is the answer, and then nothing is shown and the
// result is 0.
SInt16 TExternalVideoWindowServer::PromptAndDisplayImage(TExternalWindowInfo* info) {
    if (info == nullptr)
        return -1;
    ReadPreferences();
    if (fCount == 0 || !fUse) {
        delete info;
        return 0;
    }
    SInt16 chosen = 1;
    if (fCount > 1) {
        chosen = 0;
        TWindow* prompt =
            gViewServer != nullptr ? gViewServer->NewTemplateWindow(kDisplayPromptView, nullptr) : nullptr;
        if (prompt != nullptr) {
            auto show = [prompt](IDType id, GWorldPtr picture) {
                if (auto* view = dynamic_cast<TOffscreenPicture*>(prompt->FindSubView(id))) {
                    // The prompt only borrows these pictures from the record and the windows. It
                    // must not dispose of them when it closes.
                    view->SetDoDisposeOffscreen(false);
                    view->SetOffscreen(picture);
                }
            };
            show(kPromptPicture, info->picture);
            const tExternalVideoPrefStruct* settings = getMyExternalVideoPref();
            for (SInt16 n = 1; n <= fCount; ++n) {
                if (fWindows[size_t(n)] != nullptr)
                    show(Numbered("img", n), fWindows[size_t(n)]->GetDrawOffscreen());
                if (auto* button = dynamic_cast<TButton*>(prompt->FindSubView(Numbered("mon", n))))
                    button->SetTitle(CStr255_AC(settings->labels[n]), false);
            }
            // Buttons without a window are renamed and disabled: with two windows these are
            // 'mon5', 'mon4' and 'mon3'.
            for (SInt16 n = 5; n > fCount; --n)
                if (auto* button = dynamic_cast<TButton*>(prompt->FindSubView(Numbered("mon", n)))) {
                    button->SetTitle(CStr255_AC("Not Available"), false);
                    button->ViewEnable(false, false);
                    button->DimState(true, false);
                }
            const IDType answer = prompt->PoseModally();
            for (SInt16 n = 1; n <= kMaxExternalDisplays; ++n)
                if (answer == Numbered("mon", n))
                    chosen = n;
            prompt->SetFreeOnClosing(true);
            prompt->Close();
        }
    }
    SInt16 result = 0;
    if (chosen != 0) {
        ShowPicturesAgain();
        result = SetImageToMonitor(info, chosen);
    }
    delete info;
    return result;
}

// Unlike the display and shift methods, this leaves the record to the caller. A number below 1 is
// reported and gives -3.
SInt16 TExternalVideoWindowServer::SetImageToMonitor(TExternalWindowInfo* info, SInt16 display) {
    if (info == nullptr)
        return -1;
    if (fCount == 0)
        return 0;
    if (display < 1) {
        const CStr255_AC message("TExternalVideoWindowServer::SetImageToMonitor: bad monitor number");
        if (gCalls.showMessage)
            gCalls.showMessage(message);
        return -3;
    }
    // A number beyond the last window means the last one: 4 with two windows shows the picture on
    // window 2.
    display = std::min(display, fCount);
    ReadPreferences();
    if (fUse && fWindows[size_t(display)] != nullptr)
        return SetImage(fWindows[size_t(display)], info);
    return 0;
}

SInt16 TExternalVideoWindowServer::SetImage(TExternalVideoWindow* window, TExternalWindowInfo* info) {
    if (window == nullptr)
        return -1;
    if (info == nullptr)
        return -2;
    // Must come before SetDrawOffscreen, which uses the match and rotation settings to decide
    // whether to turn the picture.
    Prepare(window);
    window->SetDrawOffscreen(info->picture);
    window->SetDrawInfo(info);
    window->DoInvalidateRect();
    return 0;
}

MA_DEFINE_CLASS(TExternalVideoWindow)

void RegisterExternalMonitorClasses() {
    RegisterClass_TExternalVideoWindow();
}
