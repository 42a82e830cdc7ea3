// The sitting start handlers: made when the operator starts a sitting and installed in the current input handler,
// which runs the first step at once. They create the sitting folder, settle the base name and the first number the
// sitting's pictures are named with, name each captured picture when the camera side asks, and run the configured
// backups at the end of the start-up.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

enum : SInt16 { kStartSittingIDWindow = 1281, kBaseNameWindow = 1091 };

class TStartSittingHandler {
public:
    TStartSittingHandler() = default;
    // A virtual destructor is harmless where the concrete class is the one destroyed.
    virtual ~TStartSittingHandler() = default;

    // 1 when the sitting may start, 0 when not.
    virtual SInt16 ProcessFunction1();
    // The end-of-start step; 1.
    virtual SInt16 ProcessFunction2() { return 1; }
    // True when the handler named the picture.
    virtual bool GetFileName(long number, CStr255_AC& name);

    SInt32 GetStartNumber() const { return fStartNumber; }
    const CStr255_AC& GetBaseNameText() const { return fBaseName; }

protected:
    SInt32 fStartNumber = 0;
    CStr255_AC fBaseName;
};

class TCustomServerCopyHandler : public TStartSittingHandler {
public:
    TCustomServerCopyHandler();
    SInt16 ProcessFunction1() override;
    SInt16 ProcessFunction2() override;
    // Every picture of the sitting gets the same base name and start number; making the names unique is the camera
    // side's business.
    bool GetFileName(long number, CStr255_AC& name) override;
    // The dismiss code: 'ok  ', 'canc', or the base-name window's.
    OSType GetBaseName();
};

TStartSittingHandler* createStartSittingHandler();
void deleteStartSittingHandler(TStartSittingHandler* handler);

// The ID windows: the dismiss code ('okay' when confirmed); `digits` outside 1 to 3 becomes 1.
OSType GetStartSittingIDWindow(SInt16& id, SInt16& digits, const CStr255_AC& prompt);
OSType GetPhotographerIDWindow(SInt16& id, SInt16& digits);
OSType GetPCCardNumberWindow(SInt16& id, SInt16& digits);
// The start number of the IDs: (photographer × 10000 + card × 100) modulo 100000.
SInt32 StartNumberFromIDs(SInt32 photographerID, SInt32 cardID);
