// The file-system and string helpers only the processor has, and its forms of the station's clean-up walks: the
// processor has no operator to ask, so its walks ask nothing, but they refuse a folder reference that names no
// folder (unset) or a volume's root, where emptying "every visible file below" would reach far beyond its folders.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

namespace processor {

// Deletes every visible file of the folder and of all its sub-folders; folders and invisible files stay. The
// reference's directory id names the folder itself. A locked (-46) or write-protected (-44) volume ends the pass
// over that folder. paramErr, and nothing deleted, for an unset reference (volume or directory 0 or -9999) or a
// volume's root folder.
OSErr specialDeleteAllFilesInFolder2(const FSSpec& folderRef);
// specialDeleteAllFilesInFolder2 for each visible sub-folder of the folder; the folder's own files stay.
OSErr deleteAllFilesInSubFolders(const FSSpec& folderRef);
// Copies the source file, its data and its sidecar, into the folder (a reference that names the folder) under the
// Mac OS Roman name. True on success; false when a path cannot be formed (a name that is not one path component
// among them), a file of that name is there already, or the copy fails, which leaves nothing behind. The last
// argument is not used.
bool doNSCopyTheFile(const FSSpec* source, const FSSpec* folder, const char* name, bool unused);

} // namespace processor

// True when the first n bytes of the two names are the same, case included.
bool myStringCompare(ConstStr255Param a, ConstStr255Param b, SInt16 n);
// For a reference whose directory id names a folder: the folder's own name and its parent's id take the place of
// the reference's name and directory id. The catalog's result; the reference unchanged unless noErr.
OSErr GetParFSSpecInfoFromFSSpec(FSSpec& spec);
