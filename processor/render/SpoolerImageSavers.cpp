/*
 * Dispatches a page to one of three file writers by its kind number and reduces the outcome to
 * three states, so that a kind without a writer can be told from a write that failed. The two
 * forms that go through the working folder rely on one process-wide folder spec, which has to be
 * set before they run because it starts out zeroed.
 */
#include "processor/render/SpoolerImageSavers.h"

#include "foundation/FileCopying.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "station/picturefiles/ImageFileOutput.h"

#include <cstring>

namespace processor {

namespace {

FSSpec gWorkingFolder{};

enum class Saved { Nothing, Written, Failed };

Saved save(SInt16 kind, GWorldPtr page, const FSSpec& file, SInt16 resolution, SInt16 quality) {
    switch (kind) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
        return writeGWorldToImageFile(page, &file, kind, resolution, quality) == noErr ? Saved::Written : Saved::Failed;
    case 5:
        return SaveAsRawFile(CFSSpec_AC(file), page) ? Saved::Written : Saved::Failed;
    case 6:
        return SaveAsTIFFFile(CFSSpec_AC(file), page, resolution) ? Saved::Written : Saved::Failed;
    default:
        return Saved::Nothing;
    }
}

// The folder spec carries the folder's own directory ID as its parent, so replacing the name alone
// yields the spec of a file inside that folder.
FSSpec inWorkingFolder(const FSSpec& file) {
    FSSpec working = gWorkingFolder;
    std::memcpy(working.name, file.name, sizeof working.name);
    return working;
}

} // namespace

void SetImageSaverWorkingFolder(const FSSpec& folder) {
    gWorkingFolder = folder;
}

FSSpec GetImageSaverWorkingFolder() {
    return gWorkingFolder;
}

bool NewSaveOffscreenToFile(SInt16 kind, GWorldPtr page, CFSSpec_AC file, bool, SInt16 resolution, SInt16 quality) {
    // This form never wrote kind 10; answering true for it let the yearbook count a copy that was never made.
    if (kind == 10)
        return false;
    // A kind without a writer counts as success here; only a failed writer gives false.
    return save(kind, page, file, resolution, quality) != Saved::Failed;
}

bool NewSaveOffscreenToFile(SInt16 kind, GWorldPtr page, CFSSpec_AC file, bool, SInt16 resolution, SInt16 quality,
                            SInt16 throughWorkingFolder) {
    if (throughWorkingFolder == 0)
        return save(kind, page, file, resolution, quality) != Saved::Failed;
    const FSSpec working = inWorkingFolder(file);
    const Saved saved = save(kind, page, working, resolution, quality);
    // Without a written file there is nothing to copy, so kind 0 answers true here and a failed
    // write answers false.
    if (saved != Saved::Written)
        return saved == Saved::Nothing;
    // The copy decides the result: a page that never reached its destination is not saved, and its working file
    // stays for the operator.
    FSSpec destination = file;
    if (doCopyTheFile(working, destination, false) != noErr)
        return false;
    FSpDelete(&working);
    return true;
}

bool NewSaveOffscreenToFileNew(SInt16 kind, GWorldPtr page, FSSpec& file, bool, SInt16 resolution, SInt16 quality,
                               SInt16) {
    const FSSpec working = inWorkingFolder(file);
    const Saved saved = save(kind, page, working, resolution, quality);
    if (saved == Saved::Failed)
        return false;
    // The caller's spec changes only when a working file exists; for kind 0 it still names the
    // destination although the answer is true.
    if (saved == Saved::Written)
        file = working;
    return true;
}

} // namespace processor
