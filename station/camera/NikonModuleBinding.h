// The station's binding to a Nikon camera-control module: finding and loading the module of a camera family,
// calling its entry point and waiting for its completions, the tree of opened module objects (module, camera source,
// pictures, data objects) kept in step with the camera by the event callbacks, and the data callback through which a
// picture arrives. One camera is served at a time, through the module-wide state below. Main thread only.
#pragma once

#include "platform/camerasdk/Maid.h"
#include "platform/files/Files.h"

#include <vector>

// The station's node of the module's object tree.
struct tagRefObj {
    tagNkMAIDObject* pObject = nullptr; // owned
    UInt32 lMyID = 0x8000;
    tagRefObj* pRefParent = nullptr;
    std::vector<tagRefObj*> children; // owned
    std::vector<tagNkMAIDCapInfo> capabilities;
};

// What the data callback collects of one acquisition.
struct NikonAcquisitionState {
    unsigned char* buffer = nullptr;
    UInt32 received = 0;
    UInt32 total = 0;
    UInt32 itemID = 0;
};

// Module-wide state.
extern MAIDEntryPointProc g_pMAIDEntryPoint;
extern tagRefObj* pRefMod;
extern tagRefObj* pRefSrc;
extern UInt32 ulSrcID;
extern bool g_bFileRemoved;

// Modules
SInt16 Search_Nikon_Module(FSSpec* out, const char* bundleName);
SInt16 Load_Module_New(FSSpec* bundle);

// Commands
NkMAIDResult CallMAIDEntryPoint(tagNkMAIDObject* object, UInt32 command, UInt32 parameter, UInt32 dataType, void* data,
                                MAIDCompletionProc completion, void* reference);
bool Command_Open(tagNkMAIDObject* parent, tagNkMAIDObject* child, UInt32 identifier);
bool Command_Close(tagNkMAIDObject* object);
bool Command_Async(tagNkMAIDObject* object);
bool Command_CapGet(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data);
bool Command_CapSet(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data);
bool Command_CapGetArray(tagNkMAIDObject* object, UInt32 capability, UInt32 dataType, void* data);
bool Command_CapStart(tagNkMAIDObject* object, UInt32 capability, MAIDCompletionProc completion, void* reference);
// Runs the module's asynchronous turns until the counter reaches the target (bounded); 1.
SInt16 IdleLoop(tagNkMAIDObject* object, SInt32* counter, SInt32 target);
bool EnumCapabilities(tagNkMAIDObject* object, std::vector<tagNkMAIDCapInfo>& records);
bool EnumChildrten(tagNkMAIDObject* object);

// The object tree
const tagNkMAIDCapInfo* GetCapInfo(tagRefObj* ref, UInt32 capability);
bool CheckCapabilityOperation(tagRefObj* ref, UInt32 capability, UInt32 operation);
void InitRefObj(tagRefObj* ref);
SInt16 AddChild(tagRefObj* parent, UInt32 identifier);
SInt16 RemoveChild(tagRefObj* parent, UInt32 identifier);
tagRefObj* GetRefChildPtr_ID(tagRefObj* ref, UInt32 identifier);
tagRefObj* GetRefChildPtr_Index(tagRefObj* ref, UInt32 index);
SInt16 SetProc(tagRefObj* ref);
SInt16 ResetProc(tagRefObj* ref);
// Closes every object under the root and the root's module object; the root reference object stays, empty.
SInt16 Close_Module(tagRefObj* root);
// Frees a reference object and what it owns, without closing anything (for objects the module never opened or has
// already closed).
void FreeRefObj(tagRefObj* ref);
// A new reference object, counted alive until FreeRefObj; whether one is still alive (the module's event callbacks
// may remove an object while a command on it waits).
tagRefObj* NewRefObj();
bool RefObjAlive(const tagRefObj* ref);

SInt16 SelectSource(tagRefObj* ref, UInt32* out);
SInt16 SelectItem(tagRefObj* ref, UInt32* out);
SInt16 SelectData(tagRefObj* ref, UInt32* out);
SInt16 IssueProcess(tagRefObj* ref, UInt32 capability);
SInt16 ImageCommandLoop(tagRefObj* item, UInt32 dataIdentifier);
SInt16 IssueAcquire(tagRefObj* data);

// Callbacks
void ModEventProc(void* reference, UInt32 event, void* data);
void SrcEventProc(void* reference, UInt32 event, void* data);
void ItmEventProc(void* reference, UInt32 event, void* data);
void DatEventProc(void* reference, UInt32 event, void* data);
NkMAIDResult DataProc(void* reference, void* info, void* data);
void CompletionProc(tagNkMAIDObject* object, UInt32 command, UInt32 parameter, UInt32 dataType, void* data,
                    void* reference, NkMAIDResult result);
void ProgressProc(UInt32 command, UInt32 parameter, void* reference, UInt32 done, UInt32 total);
UInt32 UIRequestProc(void* reference, void* request);

// What the binding asks of the current Nikon camera handler (TNikonCameraHandler.cpp).
void NikonSetCaptureExtension(const char* extension);
// A complete picture file; false when it could not be written (the failure was shown).
bool writeImageDataToFile(void* data, long size, long kind);
// A transfer cut short: what arrived is kept in a scratch file of the capture folder and the operator is told.
void NikonKeepCutShortTransfer(const unsigned char* data, UInt32 received, UInt32 total);
// The camera went away (the module removes its source): the operator is told and the idle calls stop; once the
// source is removed, the handler is marked disconnected.
void NikonCameraWentAway();
void NikonMarkCameraDisconnected();
