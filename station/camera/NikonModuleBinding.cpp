/*
 * Connects the station to a Nikon camera module, which is driven through one entry point, and
 * mirrors the module's objects (module, source, item, data) as a tree of reference objects. A
 * module must be loaded before any command. Most commands are started with a completion record and
 * then waited for by giving the module turns; its callbacks add and remove tree nodes and deliver
 * picture data meanwhile. A pointer held across a command may therefore be dead afterwards, which
 * RefObjAlive tells. Objects are closed children first, with their callbacks taken back before
 * each close.
 */
#include "station/camera/NikonModuleBinding.h"

#include "platform/posix/DurableFiles.h"
#include "station/camerabase/TCameraHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Null until Load_Module_New succeeds; commands sent before that are answered with "not
// initialized".
MAIDEntryPointProc g_pMAIDEntryPoint = nullptr;
tagRefObj* pRefMod = nullptr;
// Cleared here whenever the source goes away or the module is closed, so it must be read afresh
// after a command.
tagRefObj* pRefSrc = nullptr;
UInt32 ulSrcID = 0;
// Raised by DataProc when a finished full image is marked for removal by the module; nothing here
// lowers it.
bool g_bFileRemoved = false;

namespace {

// Asynchronous turns a command is waited for at most: the modules complete a command at the next turn, so this
// only ends the wait on a module that never answers.
constexpr int kMaxTurnsPerWait = 100000;

// The station's record of one command waiting for its completion.
struct CompletionRecord {
    // Counter and result belong to the function that waits; the completion writes through these
    // pointers.
    SInt32* counter;
    NkMAIDResult* result;
    // Set only for an acquisition, whose state the completion then frees.
    NikonAcquisitionState* acquisition;
};

void console(const char* text) {
    std::fputs(text, stderr);
}

// Runs a command that takes a completion and waits for it; the completion's result in `outcome`. With `pending`,
// an answer of "still pending" is accepted as well as "done".
bool runWithCompletion(tagNkMAIDObject* object, UInt32 command, UInt32 parameter, UInt32 dataType, void* data,
                       bool pending, NikonAcquisitionState* acquisition = nullptr, NkMAIDResult* outcome = nullptr) {
    SInt32 counter = 0;
    NkMAIDResult result = kNkMAIDResult_NoError;
    // Once the module has taken the command, the record belongs to CompletionProc, which deletes
    // it.
    auto* record = new CompletionRecord{&counter, &result, acquisition};
    const NkMAIDResult r = CallMAIDEntryPoint(object, command, parameter, dataType, data, CompletionProc, record);
    if (r != kNkMAIDResult_NoError && !(pending && r == kNkMAIDResult_Pending)) {
        // A command refused at once has no completion to come.
        delete record;
        if (outcome != nullptr)
            *outcome = r;
        return false;
    }
    IdleLoop(object, &counter, 1);
    // The wait can also end without a completion, so the counter, not the return of IdleLoop,
    // shows whether the result is real.
    if (outcome != nullptr)
        *outcome = counter >= 1 ? result : NkMAIDResult(kNkMAIDResult_Aborted);
    // True means the command was accepted; how it ended is in `outcome`.
    return true;
}

// Child events carry the identifier in the pointer value itself, so it must not be dereferenced.
UInt32 childID(void* data) {
    return UInt32(reinterpret_cast<std::uintptr_t>(data));
}

// Shared by the event callbacks. `opens` says whether objects of this kind have children to open
// and close, `enumerates` whether a new child is asked for its own children at once.
void eventProc(tagRefObj* ref, UInt32 event, void* data, bool opens, bool enumerates) {
    switch (event) {
    case kMAIDEventAddChild:
        if (!opens) {
            console("add child: not supported\n");
        } else if (AddChild(ref, childID(data)) && enumerates) {
            // The child is looked up again by its identifier because opening it ran module
            // commands, which may have changed the tree.
            if (tagRefObj* child = GetRefChildPtr_ID(ref, childID(data)))
                EnumChildrten(child->pObject);
        }
        break;
    case kMAIDEventRemoveChild:
        if (opens)
            RemoveChild(ref, childID(data));
        break;
    case kMAIDEventCapChange:
        // This makes pointers obtained earlier from GetCapInfo for this object invalid.
        ref->capabilities.clear();
        EnumCapabilities(ref->pObject, ref->capabilities);
        break;
    case kMAIDEventWarmingUp:
    case kMAIDEventWarmedUp:
    case 5:
    case 6:
        break;
    default:
        std::fprintf(stderr, "module event %u\n", unsigned(event));
        break;
    }
}

// Writes the rows of an image into a new file "<kind><nnn>.raw" of the capture folder; false when none could be
// made.
bool writeImageRows(const NikonAcquisitionState& state, UInt32 kind) {
    const FSSpec& misc = getCameraMiscellaneousFolder();
    const std::optional<std::filesystem::path> folder = files::FolderPath(misc.vRefNum, misc.parID);
    if (!folder)
        return false;
    // When both bits are set the image name wins over the thumbnail.
    const char* name = (kind & kMAIDDataImage) != 0 ? "Image" : (kind & kMAIDDataThumbnail) != 0 ? "Thumb" : "Unknown";
    for (int n = 1; n < 1000; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "%s%03d.raw", name, n);
        const int err = posix::WriteNewFile(*folder / file, state.buffer, state.total, 0644);
        // A taken name moves on to the next number, so with Image001.raw present the rows go to
        // Image002.raw. Any other error ends the attempt, and after 999 taken names nothing is
        // written.
        if (err == EEXIST)
            continue;
        return err == 0;
    }
    return false;
}

// Leaves the state as before the first block, so that the next block allocates a new buffer. The
// item's identifier is kept.
void resetAcquisition(NikonAcquisitionState& state) {
    std::free(state.buffer);
    state.buffer = nullptr;
    state.received = 0;
    state.total = 0;
}

} // namespace

// Modules

SInt16 Search_Nikon_Module(FSSpec* out, const char* bundleName) {
    // The modules of this platform are the camera layer's own, one per family, found by their bundle's name.
    if (out == nullptr || bundleName == nullptr)
        return 0;
    *out = FSSpec{};
    // The name becomes a Pascal string, the length in byte 0 and the text after it; a longer name
    // is cut to what the field holds.
    const std::size_t n = std::min<std::size_t>(std::strlen(bundleName), sizeof out->name - 1);
    out->name[0] = UInt8(n);
    std::memcpy(out->name + 1, bundleName, n);
    // `out` is filled in even when the module is not available; only the return value tells.
    return camerasdk::MAIDModuleAvailable(bundleName) ? 1 : 0;
}

SInt16 Load_Module_New(FSSpec* bundle) {
    if (bundle == nullptr)
        return 0;
    const std::string name(reinterpret_cast<const char*>(bundle->name + 1), bundle->name[0]);
    MAIDEntryPointProc entry = camerasdk::LoadMAIDModule(name);
    if (entry == nullptr)
        return 0;
    // Replaced only after a successful load, so a failed one leaves the earlier module in use.
    // There is one entry point, hence one module at a time.
    g_pMAIDEntryPoint = entry;
    return 1;
}

// Commands

NkMAIDResult CallMAIDEntryPoint(tagNkMAIDObject* object, UInt32 command, UInt32 parameter, UInt32 dataType, void* data,
                                MAIDCompletionProc completion, void* reference) {
    if (g_pMAIDEntryPoint == nullptr)
        return kNkMAIDResult_NotInitialized;
    return g_pMAIDEntryPoint(object, command, parameter, dataType, data, completion, reference);
}

bool Command_Open(tagNkMAIDObject* parent, tagNkMAIDObject* child, UInt32 identifier) {
    return CallMAIDEntryPoint(parent, kMAIDCommandOpen, identifier, kMAIDDataObjectPtr, child, nullptr, nullptr) ==
           kNkMAIDResult_NoError;
}

bool Command_Close(tagNkMAIDObject* object) {
    return CallMAIDEntryPoint(object, kMAIDCommandClose, 0, kMAIDDataNull, nullptr, nullptr, nullptr) ==
           kNkMAIDResult_NoError;
}

// Gives the module one turn to go on with its work. "Pending" is a normal answer here, as work may
// remain for later turns.
bool Command_Async(tagNkMAIDObject* object) {
    const NkMAIDResult r = CallMAIDEntryPoint(object, kMAIDCommandAsync, 0, kMAIDDataNull, nullptr, nullptr, nullptr);
    return r == kNkMAIDResult_NoError || r == kNkMAIDResult_Pending;
}

bool Command_CapGet(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data) {
    return runWithCompletion(object, kMAIDCommandCapGet, capability, dataType, data, false);
}

bool Command_CapSet(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data) {
    return runWithCompletion(object, kMAIDCommandCapSet, capability, dataType, data, false);
}

bool Command_CapGetArray(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data) {
    return runWithCompletion(object, kMAIDCommandCapGetArray, capability, dataType, data, false);
}

// Starts a process without waiting. On true the completion takes care of `reference`; on false no
// completion is expected and the caller still owns it.
bool Command_CapStart(tagNkMAIDObject* object, UInt32 capability, MAIDCompletionProc completion, void* reference) {
    const NkMAIDResult r =
        CallMAIDEntryPoint(object, kMAIDCommandCapStart, capability, kMAIDDataNull, nullptr, completion, reference);
    return r == kNkMAIDResult_NoError || r == kNkMAIDResult_Pending;
}

// Turns the module until the counter reaches the target, a turn is refused or the limit of turns
// is used up. It returns 1 in all three cases, so the caller must look at the counter.
SInt16 IdleLoop(tagNkMAIDObject* object, SInt32* counter, SInt32 target) {
    // The station's other programs reach it through the command socket, served by the event loop; nothing else is
    // dispatched while a module command runs.
    bool turned = true;
    for (int turns = 0; *counter < target && turned && turns < kMaxTurnsPerWait; ++turns)
        turned = Command_Async(object);
    return 1;
}

bool EnumCapabilities(tagNkMAIDObject* object, std::vector<tagNkMAIDCapInfo>& records) {
    NkMAIDResult result = kNkMAIDResult_NoError;
    // The number of capabilities can change between asking for the count and fetching the records;
    // the module then answers "buffer size" and both steps are repeated.
    do {
        UInt32 count = 0;
        records.clear();
        if (!runWithCompletion(object, kMAIDCommandGetCapCount, 0, kMAIDDataUnsignedPtr, &count, false, nullptr,
                               &result))
            return false;
        // The count is also passed as the command's parameter, so the array must have exactly this
        // many records before the module fills it.
        records.resize(count);
        runWithCompletion(object, kMAIDCommandGetCapInfo, count, kMAIDDataCapInfoPtr, records.data(), false, nullptr,
                          &result);
        if (result == kNkMAIDResult_BufferSize)
            records.clear();
    } while (result == kNkMAIDResult_BufferSize);
    return result == kNkMAIDResult_NoError || result == kNkMAIDResult_Pending;
}

bool EnumChildrten(tagNkMAIDObject* object) {
    return runWithCompletion(object, kMAIDCommandEnumChildren, 0, kMAIDDataNull, nullptr, false);
}

// The object tree

const tagNkMAIDCapInfo* GetCapInfo(tagRefObj* ref, UInt32 capability) {
    if (ref == nullptr)
        return nullptr;
    // The result points into the object's own list and holds only until that list is read again.
    for (const tagNkMAIDCapInfo& info : ref->capabilities)
        if (info.identifier == capability)
            return &info;
    return nullptr;
}

// With several operation bits given, one of them being present is enough.
bool CheckCapabilityOperation(tagRefObj* ref, UInt32 capability, UInt32 operation) {
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, capability);
    return info != nullptr && (info->operations & operation) != 0;
}

void InitRefObj(tagRefObj* ref) {
    *ref = tagRefObj{};
}

namespace {
// Addresses of the reference objects created and not yet freed. Looking up an address doesn't
// touch the object, so a pointer to a freed one can be tested.
std::set<const tagRefObj*>& liveRefs() {
    static std::set<const tagRefObj*> refs;
    return refs;
}
} // namespace

tagRefObj* NewRefObj() {
    auto* ref = new tagRefObj;
    liveRefs().insert(ref);
    return ref;
}

bool RefObjAlive(const tagRefObj* ref) {
    return ref != nullptr && liveRefs().count(ref) != 0;
}

// Frees the whole subtree, but neither closes the module's objects nor unlinks `ref` from its
// parent; the caller sees to both.
void FreeRefObj(tagRefObj* ref) {
    if (ref == nullptr)
        return;
    liveRefs().erase(ref);
    for (tagRefObj* child : ref->children)
        FreeRefObj(child);
    delete ref->pObject;
    delete ref;
}

SInt16 AddChild(tagRefObj* parent, UInt32 identifier) {
    if (parent == nullptr || parent->pObject == nullptr)
        return 0;
    tagRefObj* ref = NewRefObj();
    ref->lMyID = identifier;
    ref->pRefParent = parent;
    ref->pObject = new tagNkMAIDObject;
    // Set before the open command, so the object already carries its reference while the module
    // opens it.
    ref->pObject->clientReference = ref;
    if (!Command_Open(parent->pObject, ref->pObject, identifier)) {
        FreeRefObj(ref);
        return 0;
    }
    // Linked before the next commands run, so that an event arriving during them finds the child
    // by its identifier.
    parent->children.push_back(ref);
    // Must come before SetProc, which registers only those callbacks that the capability list
    // shows as settable.
    EnumCapabilities(ref->pObject, ref->capabilities);
    SetProc(ref);
    return 1;
}

SInt16 RemoveChild(tagRefObj* parent, UInt32 identifier) {
    tagRefObj* child = GetRefChildPtr_ID(parent, identifier);
    if (child == nullptr)
        return 0;
    // Each success shortens the list, so the front is taken again every time. A failure has to end
    // the function, or the loop would meet the same child for ever.
    while (!child->children.empty())
        if (!RemoveChild(child, child->children.front()->lMyID))
            return 0;
    // Taking the callbacks back runs commands, during which an event may free this very child,
    // hence the check before it is closed.
    if (!ResetProc(child) || !RefObjAlive(child) || !Command_Close(child->pObject))
        return 0;
    // The tree may have changed while the module ran.
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    if (pRefSrc == child)
        pRefSrc = nullptr;
    FreeRefObj(child);
    return 1;
}

tagRefObj* GetRefChildPtr_ID(tagRefObj* ref, UInt32 identifier) {
    if (ref == nullptr)
        return nullptr;
    for (tagRefObj* child : ref->children)
        if (child->lMyID == identifier)
            return child;
    return nullptr;
}

tagRefObj* GetRefChildPtr_Index(tagRefObj* ref, UInt32 index) {
    return ref != nullptr && index < ref->children.size() ? ref->children[index] : nullptr;
}

// A capability that is absent or not settable is passed over and is no failure; only a refused
// setting gives 0. The object must be open, since its kind selects the event callback.
SInt16 SetProc(tagRefObj* ref) {
    auto set = [ref](UInt32 capability, void* procedure) {
        // The second field comes back as the callbacks' first argument, which is how they find
        // their reference object.
        tagNkMAIDCallback callback{procedure, ref};
        return Command_CapSet(ref->pObject, capability, kMAIDDataCallbackPtr, &callback);
    };
    if (CheckCapabilityOperation(ref, kNkMAIDCapability_ProgressProc, kMAIDOperationSet) &&
        !set(kNkMAIDCapability_ProgressProc, reinterpret_cast<void*>(&ProgressProc)))
        return 0;
    void* eventProcedure = nullptr;
    switch (ref->pObject->kind) {
    case kMAIDObjectModule:
        eventProcedure = reinterpret_cast<void*>(&ModEventProc);
        break;
    case kMAIDObjectSource:
        eventProcedure = reinterpret_cast<void*>(&SrcEventProc);
        break;
    case kMAIDObjectItem:
        eventProcedure = reinterpret_cast<void*>(&ItmEventProc);
        break;
    case kMAIDObjectData:
        eventProcedure = reinterpret_cast<void*>(&DatEventProc);
        break;
    default:
        break;
    }
    if (eventProcedure != nullptr && CheckCapabilityOperation(ref, kNkMAIDCapability_EventProc, kMAIDOperationSet) &&
        !set(kNkMAIDCapability_EventProc, eventProcedure))
        return 0;
    if (ref->pObject->kind == kMAIDObjectModule &&
        CheckCapabilityOperation(ref, kNkMAIDCapability_UIRequestProc, kMAIDOperationSet) &&
        !set(kNkMAIDCapability_UIRequestProc, reinterpret_cast<void*>(&UIRequestProc)))
        return 0;
    return 1;
}

// The counterpart of SetProc: a callback added there must be taken back here too, or the module
// could still call it with a freed reference object.
SInt16 ResetProc(tagRefObj* ref) {
    std::vector<UInt32> capabilities = {kNkMAIDCapability_ProgressProc, kNkMAIDCapability_EventProc};
    if (ref->pObject->kind == kMAIDObjectModule)
        capabilities.push_back(kNkMAIDCapability_UIRequestProc);
    for (UInt32 capability : capabilities)
        if (CheckCapabilityOperation(ref, capability, kMAIDOperationSet) &&
            !Command_CapSet(ref->pObject, capability, kMAIDDataNull, nullptr))
            return 0;
    return 1;
}

SInt16 Close_Module(tagRefObj* root) {
    if (root == nullptr || root->pObject == nullptr)
        return 1;
    // Sources, their items and the items' data objects, deepest first.
    while (!root->children.empty())
        if (!RemoveChild(root, root->children.front()->lMyID))
            return 0;
    // The root object goes last, when its children are closed.
    if (!ResetProc(root) || !Command_Close(root->pObject))
        return 0;
    delete root->pObject;
    // The root reference object itself stays allocated; with its object pointer null, a second
    // call returns 1 at once.
    root->pObject = nullptr;
    root->capabilities.clear();
    pRefSrc = nullptr;
    return 1;
}

// Gives the identifier of the first child. An empty list is a failure for the module, which has no
// camera then, but a success for other kinds, with `out` left unchanged.
SInt16 SelectSource(tagRefObj* ref, UInt32* out) {
    const tagNkMAIDCapInfo* info = GetCapInfo(ref, kNkMAIDCapability_Children);
    if (info == nullptr || info->type != kNkMAIDCapType_Enum || (info->operations & kMAIDOperationGet) == 0)
        return 0;
    tagNkMAIDEnum list{};
    const bool source = ref->pObject->kind == kMAIDObjectModule;
    // The width check matters for the array below: the module will write elements of 4 bytes into
    // a vector of UInt32.
    if (!Command_CapGet(ref->pObject, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list) || !RefObjAlive(ref) ||
        list.elementBytes != 4)
        return 0;
    if (list.elements == 0)
        return source ? 0 : 1;
    std::vector<UInt32> ids(list.elements);
    // The vector owns the memory, so nothing has to be freed on the ways out.
    list.data = ids.data();
    if (!Command_CapGetArray(ref->pObject, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list) || !RefObjAlive(ref))
        return 0;
    *out = ids.front();
    return 1;
}

// The same search serves items, as the kind of `ref` decides how an empty list is taken.
SInt16 SelectItem(tagRefObj* ref, UInt32* out) {
    return SelectSource(ref, out);
}

SInt16 SelectData(tagRefObj* ref, UInt32* out) {
    if (!CheckCapabilityOperation(ref, kNkMAIDCapability_DataTypes, kMAIDOperationGet))
        return 0;
    UInt32 kinds = 0;
    if (!Command_CapGet(ref->pObject, kNkMAIDCapability_DataTypes, kMAIDDataUnsignedPtr, &kinds))
        return 0;
    // A full image is preferred to a thumbnail. With neither, `out` keeps its value although 1 is
    // returned, so the caller should set it beforehand.
    if ((kinds & kMAIDDataImage) != 0)
        *out = kMAIDDataImage;
    else if ((kinds & kMAIDDataThumbnail) != 0)
        *out = kMAIDDataThumbnail;
    return 1;
}

SInt16 IssueProcess(tagRefObj* ref, UInt32 capability) {
    if (GetCapInfo(ref, capability) == nullptr)
        return 0;
    SInt32 counter = 0;
    NkMAIDResult result = kNkMAIDResult_NoError;
    auto* record = new CompletionRecord{&counter, &result, nullptr};
    if (!Command_CapStart(ref->pObject, capability, CompletionProc, record)) {
        delete record;
        return 0;
    }
    IdleLoop(ref->pObject, &counter, 1);
    // Success needs a completion that really arrived and reported no error; a wait that ran out
    // gives 0.
    return counter >= 1 && result == kNkMAIDResult_NoError ? 1 : 0;
}

SInt16 ImageCommandLoop(tagRefObj* item, UInt32 dataIdentifier) {
    tagRefObj* data = GetRefChildPtr_ID(item, dataIdentifier);
    // A data object still open from before is used again; otherwise it is opened now and then
    // looked up.
    if (data == nullptr && AddChild(item, dataIdentifier))
        data = GetRefChildPtr_ID(item, dataIdentifier);
    if (data == nullptr) {
        console("Image object can't be opened.\n");
        return 0;
    }
    return IssueAcquire(data);
}

SInt16 IssueAcquire(tagRefObj* data) {
    if (!CheckCapabilityOperation(data, kNkMAIDCapability_DataProc, kMAIDOperationSet))
        return 0;
    // Shared by DataProc, which gathers the blocks in it, and CompletionProc, which frees it when
    // the acquisition ends. It is freed here only if one of the two commands below is refused.
    auto* acquisition = new NikonAcquisitionState;
    acquisition->itemID = data->pRefParent != nullptr ? data->pRefParent->lMyID : 0;
    tagNkMAIDCallback callback{reinterpret_cast<void*>(&DataProc), acquisition};
    if (!Command_CapSet(data->pObject, kNkMAIDCapability_DataProc, kMAIDDataCallbackPtr, &callback)) {
        delete acquisition;
        return 0;
    }
    SInt32 counter = 0;
    NkMAIDResult result = kNkMAIDResult_NoError;
    auto* record = new CompletionRecord{&counter, &result, acquisition};
    if (Command_CapStart(data->pObject, kNkMAIDCapability_Acquire, CompletionProc, record)) {
        IdleLoop(data->pObject, &counter, 1);
    } else {
        delete record;
        resetAcquisition(*acquisition);
        delete acquisition;
    }
    // The item, and this data object with it, may have been removed during the transfer.
    if (!RefObjAlive(data))
        return 0;
    // Takes the data callback back, so the module no longer holds the address of the acquisition
    // state.
    return Command_CapSet(data->pObject, kNkMAIDCapability_DataProc, kMAIDDataNull, nullptr) ? 1 : 0;
}

// Callbacks

void ModEventProc(void* reference, UInt32 event, void* data) {
    auto* ref = static_cast<tagRefObj*>(reference);
    if (event == kMAIDEventRemoveChild) {
        // The camera went away.
        NikonCameraWentAway();
        // The tree is cleaned up between the two notices: the first is given while the camera's
        // object is still in it, the second afterwards.
        RemoveChild(ref, childID(data));
        // RemoveChild clears this only when it succeeds and the child was the selected source;
        // here it is cleared in any case.
        pRefSrc = nullptr;
        NikonMarkCameraDisconnected();
        return;
    }
    eventProc(ref, event, data, true, true);
}

void SrcEventProc(void* reference, UInt32 event, void* data) {
    eventProc(static_cast<tagRefObj*>(reference), event, data, true, true);
}

// An item opens its data objects but doesn't ask them for children, since data objects are the
// lowest level.
void ItmEventProc(void* reference, UInt32 event, void* data) {
    eventProc(static_cast<tagRefObj*>(reference), event, data, true, false);
}

void DatEventProc(void* reference, UInt32 event, void* data) {
    eventProc(static_cast<tagRefObj*>(reference), event, data, false, false);
}

// Collects the blocks of one picture in a buffer of the announced total size and writes the file
// when the last byte is in. With a total of 1000 and blocks of 400, 400 and 200, the first two
// calls return early and the third writes.
NkMAIDResult DataProc(void* reference, void* info, void* data) {
    auto* state = static_cast<NikonAcquisitionState*>(reference);
    if (state == nullptr || info == nullptr || data == nullptr)
        return kNkMAIDResult_UnexpectedError;
    // The kind is read through the part common to both info structures, then decides which of them
    // `info` really is.
    const UInt32 kind = static_cast<tagNkMAIDDataInfo*>(info)->kind;
    UInt32 total = 0, start = 0, length = 0, fileKind = 0;
    bool removes = false;
    if ((kind & kMAIDDataFile) != 0) {
        const auto* file = static_cast<tagNkMAIDFileInfo*>(info);
        total = file->totalLength;
        // Blocks are joined in order of arrival, each starting where the last one ended.
        start = state->received;
        length = file->length;
        fileKind = file->fileKind;
        removes = file->removeObject != 0;
    } else {
        const auto* image = static_cast<tagNkMAIDImageInfo*>(info);
        // Multiplied in 64 bits, because 70000 rows of 70000 bytes make 4900000000, which would
        // wrap around in 32 bits and pass as a smaller size.
        const UInt64 rows = UInt64(image->totalRows) * image->rowBytes;
        const UInt64 block = UInt64(image->rows) * image->rowBytes;
        if (rows > 0xFFFFFFFFu || block > 0xFFFFFFFFu)
            return kNkMAIDResult_ValueOutOfBounds;
        total = UInt32(rows);
        start = state->received;
        length = UInt32(block);
        removes = image->removeObject != 0;
    }
    // Only the first block of a picture allocates; later ones must announce the same total.
    if (state->buffer == nullptr && state->received == 0) {
        state->buffer = total > 0 ? static_cast<unsigned char*>(std::malloc(total)) : nullptr;
        state->total = total;
    }
    // A total of zero ends here as well, as no buffer is allocated for it.
    if (state->buffer == nullptr) {
        console("There is not enough memory.\n");
        return kNkMAIDResult_OutOfMemory;
    }
    // The module says how long the whole is; a block that does not fit in it is refused before it is copied.
    if (total != state->total || UInt64(start) + length > state->total) {
        console("A block of picture data does not fit the length announced.\n");
        return kNkMAIDResult_ValueOutOfBounds;
    }
    std::memcpy(state->buffer + start, data, length);
    state->received += length;
    if (state->received < state->total)
        return kNkMAIDResult_NoError;
    NkMAIDResult result = kNkMAIDResult_NoError;
    if ((kind & kMAIDDataFile) != 0) {
        const char* extension = fileKind == kMAIDFileJPEG   ? ".JPG"
                                : fileKind == kMAIDFileTIFF ? ".TIF"
                                : fileKind == kMAIDFileNEF  ? ".NEF"
                                                            : ".DAT";
        NikonSetCaptureExtension(extension);
        writeImageDataToFile(state->buffer, long(state->total), long(fileKind));
    } else if (!writeImageRows(*state, kind)) {
        result = kNkMAIDResult_FileError;
    }
    // Emptied once the picture is complete, so another one can follow in the same acquisition and
    // the completion doesn't take this one for cut short.
    resetAcquisition(*state);
    if (removes && (kind & kMAIDDataImage) != 0)
        g_bFileRemoved = true;
    return result;
}

void CompletionProc(tagNkMAIDObject*, UInt32 command, UInt32 parameter, UInt32, void*, void* reference,
                    NkMAIDResult result) {
    auto* record = static_cast<CompletionRecord*>(reference);
    if (record == nullptr)
        return;
    *record->result = result;
    // This is what ends the wait in IdleLoop.
    ++*record->counter;
    if (command == kMAIDCommandCapStart && parameter == kNkMAIDCapability_Acquire && record->acquisition != nullptr) {
        NikonAcquisitionState* state = record->acquisition;
        // What arrived of a transfer cut short is the only copy of it: kept, and the operator told.
        if (state->buffer != nullptr && state->received > 0 && state->received < state->total)
            NikonKeepCutShortTransfer(state->buffer, state->received, state->total);
        resetAcquisition(*state);
        delete state;
    }
    // A record serves one completion only and must not be used after this.
    delete record;
}

// Does nothing, but SetProc registers it with objects that accept a progress callback.
void ProgressProc(UInt32, UInt32, void*, UInt32, UInt32) {}

// Answers every request of the module with the same value, without showing anything to the
// operator.
UInt32 UIRequestProc(void*, void*) {
    return 1;
}
