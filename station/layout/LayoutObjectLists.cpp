#include "station/layout/LayoutObjectLists.h"

#include "foundation/FileLookup.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The names of the node files being counted, outermost first, so that a node that includes itself (directly or
// through other nodes) ends the walk instead of recursing without end.
using NodePath = std::vector<std::string>;

std::string nameOf(const FSSpec& file) {
    return std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
}

// Calls `visit` for each object of the list and, for each node, walks the objects of its node file the same way.
// False when a node is already on the path or the nesting is too deep.
bool walk(const CList_AC* list, const std::function<void(TLayoutObject&)>& visit, NodePath& path) {
    for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i) {
        auto* object = static_cast<TLayoutObject*>(list->At(i));
        if (object == nullptr)
            continue;
        visit(*object);
        auto* node = dynamic_cast<TNodeViewObject*>(object);
        if (node == nullptr)
            continue;
        const std::string name = nameOf(node->fNodeFile);
        if (path.size() >= size_t(kMaximumNodeDepth) || std::find(path.begin(), path.end(), name) != path.end())
            return false;
        CList_AC objects;
        if (!ReadLayoutObjectsFromFileToList(kNodeFileType, node->fNodeFile, &objects))
            continue; // a missing or invalid node file contributes nothing
        path.push_back(name);
        const bool whole = walk(&objects, visit, path);
        path.pop_back();
        DeleteLayoutObjectList(&objects);
        if (!whole)
            return false;
    }
    return true;
}

bool walk(const CList_AC* list, const std::function<void(TLayoutObject&)>& visit) {
    NodePath path;
    return walk(list, visit, path);
}

// The group photo number of a file name: "GROUP PHOTO" in the first 11 characters (any case, without
// diacritics), then one digit at 13, or two at 13 and 14 unless the 14th is a blank. Negative without one. A
// group photo not yet given its file (an empty name) is known by its own number.
long groupPhotoNumber(const TGroupPhotoObject& photo) {
    const FSSpec& file = photo.fOverlayFile;
    if (file.name[0] == 0)
        return photo.fGroupPhotoNumber;
    Str255 name;
    std::memcpy(name, file.name, size_t(file.name[0]) + 1);
    myUppercaseStripDiacritics(name);
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text.size() < 13 || text.compare(0, 11, "GROUP PHOTO") != 0)
        return -1;
    const size_t length = text.size() >= 14 && text[13] != ' ' ? 2 : 1;
    const std::string digits = text.substr(12, length);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stol(digits);
}

} // namespace

SInt16 ReadLayoutFileObjects(const FSSpec& file, tLayoutPage& page, CList_AC* list) {
    SInt16 ref = 0;
    if (list == nullptr || FSpOpenDF(&file, fsRdPerm, &ref) != noErr)
        return kLayoutFileRejected;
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
        return kLayoutFileRejected;
    CList_AC objects;
    SInt16 result = kLayoutFileRejected;
    try {
        CBufferStream_AC stream(bytes.data(), size);
        result = ReadLayoutFileToList(&stream, page, &objects);
    } catch (const CException_AC&) {
        result = kLayoutFileRejected;
    }
    if (result != kLayoutFileRead) {
        DeleteLayoutObjectList(&objects);
        return kLayoutFileRejected;
    }
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        list->InsertLast(objects.At(i));
    return kLayoutFileRead;
}

bool ReadLayoutObjectsFromFileToList(const FSSpec& file, CList_AC* list) {
    tLayoutPage page;
    return list != nullptr && ReadLayoutFileObjects(file, page, list) == kLayoutFileRead;
}

bool ReadLayoutObjectsFromFileToList(OSType type, const FSSpec& file, CList_AC* list) {
    if (list == nullptr)
        return false;
    FSSpec found = file;
    const bool exists = type == kTemplateFileType ? IsExistingTemplateFile(found)
                        : type == kNodeFileType   ? IsExistingNodeFile(found)
                                                  : IsExistingFile(found);
    return exists && ReadLayoutObjectsFromFileToList(found, list);
}

SInt16 ReadObjects(const FSSpec& file, templateInfo* info, CList_AC* list) {
    if (info == nullptr)
        return -1;
    return ReadLayoutObjectsFromFileToList(file, list) ? 0 : 1;
}

void DeleteLayoutObjectList(CList_AC* list) {
    if (!list)
        return;
    for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i)
        delete static_cast<TLayoutObject*>(list->At(i));
    list->DeleteAll();
}

bool GetNumberOfSpecificObjectType(const CList_AC* list, OSType type, SInt16& count, SInt16* tally) {
    if (count < 0)
        count = 0;
    if (list == nullptr)
        return true;
    return walk(list, [&](TLayoutObject& object) {
        if (object.fType != type)
            return;
        ++count;
        if (auto* text = dynamic_cast<TEditTextObject*>(&object)) {
            if (text->fLoadFlag != 0)
                --count;
            // The number comes from the file: only the predefined strings' numbers are counted.
            if (tally != nullptr && text->fStringNumber >= 1 && text->fStringNumber < kPredefinedStringTallySize)
                ++tally[text->fStringNumber];
        } else if (auto* overlay = dynamic_cast<TFileOverlayObject*>(&object)) {
            if ((overlay->fOverlayKind == 1 || overlay->fOverlayKind == 3) && count > 0)
                --count;
        }
    });
}

SInt16 getNumberOfOverlayGroupPhotoObjectType(const CList_AC* list, SInt16& count, CLongintList_AC* numbers) {
    if (list == nullptr || list->GetSize() == 0)
        return 0;
    const bool whole = walk(list, [&](TLayoutObject& object) {
        auto* photo = dynamic_cast<TGroupPhotoObject*>(&object);
        if (photo == nullptr)
            return;
        ++count;
        if (const long number = groupPhotoNumber(*photo); number >= 0 && numbers != nullptr)
            numbers->InsertLast(number);
    });
    return whole ? count : SInt16(-1);
}

SInt16 FindAllFileOverlayOnTemplate(const CList_AC* list) {
    if (list == nullptr)
        return 0;
    SInt16 count = 0;
    return GetNumberOfSpecificObjectType(list, kFileOverlayObjectType, count, nullptr) ? count : SInt16(-1);
}

SInt16 FindAllEditableTextOnTemplate(const CList_AC* list, SInt16* tally) {
    if (list == nullptr)
        return 0;
    SInt16 count = 0;
    return GetNumberOfSpecificObjectType(list, kEditTextObjectType, count, tally) ? count : SInt16(-1);
}
