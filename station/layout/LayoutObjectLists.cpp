#include "station/layout/LayoutObjectLists.h"

#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TOverlayObject.h"

#include <vector>

bool ReadLayoutObjectsFromFileToList(OSType type, const FSSpec& file, CList_AC* list) {
    if (!list)
        return false;
    FInfo info{};
    if (FSpGetFInfo(&file, &info) != noErr || (info.fdType != type && info.fdType != 0))
        return false;
    SInt16 ref = 0;
    if (FSpOpenDF(&file, fsRdPerm, &ref) != noErr)
        return false;
    long size = 0;
    std::vector<UInt8> bytes;
    bool read = GetEOF(ref, &size) == noErr && size > 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size));
        long count = size;
        read = FSRead(ref, &count, bytes.data()) == noErr && count == size;
    }
    FSClose(ref);
    if (!read)
        return false;
    CList_AC objects;
    SInt16 result = kLayoutFileRejected;
    try {
        CBufferStream_AC stream(bytes.data(), size);
        result = checkIfNewLayoutFileAddToList(&stream, &objects);
    } catch (const CException_AC&) {
        result = kLayoutFileRejected;
    }
    if (result != kLayoutFileRead) {
        DeleteLayoutObjectList(&objects);
        return false;
    }
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        list->InsertLast(objects.At(i));
    return true;
}

void DeleteLayoutObjectList(CList_AC* list) {
    if (!list)
        return;
    for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i)
        delete static_cast<TLayoutObject*>(list->At(i));
    list->DeleteAll();
}

void getNumberOfOverlayGroupPhotoObjectType(const CList_AC* list, SInt16& count, CLongintList_AC* numbers) {
    if (!list)
        return;
    for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i) {
        const auto* photo = dynamic_cast<const TGroupPhotoObject*>(static_cast<TLayoutObject*>(list->At(i)));
        if (!photo)
            continue;
        ++count;
        if (numbers)
            numbers->InsertLast(photo->fGroupPhotoNumber);
    }
}
