// The depth-first walk of a folder tree by catalogue index that the order part's searches share: each folder is
// walked once (a link back into the tree is passed over, so a loop of links ends), the operator's stop through
// the progress indicator is asked after every item read, and the caller may end the walk after any item.
#pragma once

#include "foundation/FileLookup.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "widgets/TMyProgressIndicator.h"

#include <set>
#include <vector>

// What a walk answers when the operator stopped it.
constexpr SInt16 kFolderWalkStopped = -99;

// `descend(name)` tells whether a sub-folder is walked (its name shown first, as the caller likes);
// `file(dirID, name, pb)` sees each plain file, `pb` holding its Finder information and folder (nothing else); `done()`
// ends the walk, at every level, after an item. 0, or kFolderWalkStopped.
template <class Descend, class File, class Done>
SInt16 WalkFolderTree(SInt16 vRefNum, SInt32 dirID, std::set<SInt32>& walked, const Descend& descend, const File& file,
                      const Done& done) {
    if (!walked.insert(dirID).second)
        return 0;
    // The folder's items in catalogue order, read at once from its listing: a walk needs their names, kinds and
    // Finder flags, not each item's status.
    std::vector<files::CatalogEntry> entries;
    if (files::ReadCatalogEntries(vRefNum, dirID, &entries) != noErr)
        return 0;
    for (const files::CatalogEntry& entry : entries) {
        const CStr255_AC itemName{ConstStr255Param(entry.name)};
        if (entry.isFolder) {
            if (descend(itemName) &&
                WalkFolderTree(vRefNum, entry.dirID, walked, descend, file, done) == kFolderWalkStopped)
                return kFolderWalkStopped;
        } else {
            CInfoPBRec pb{};
            pb.hFileInfo.ioFlFndrInfo = entry.finderInfo;
            pb.hFileInfo.ioFlParID = dirID;
            file(dirID, entry.name, pb);
        }
        if (TMyProgressIndicator* progress = gProgressIndicator; progress != nullptr && progress->Continue(0))
            return kFolderWalkStopped;
        if (done())
            return 0;
    }
    return 0;
}

// Each visible plain file of one folder (volume, the folder's own ID), in catalogue order: `file(name, pb)`. Nothing
// when the folder cannot be read.
template <class File> void ForEachVisibleFile(SInt16 vRefNum, SInt32 dirID, const File& file) {
    CInfoPBRec self{};
    if (readFolderItself(vRefNum, dirID, nullptr, &self) != noErr)
        return;
    const SInt16 count = SInt16(self.dirInfo.ioDrNmFls);
    for (SInt16 n = 1; n <= count; ++n) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, n, name, &pb) != noErr || IsFolder(pb) || !IsVisible(pb))
            continue;
        file(name, pb);
    }
}
