/*
 * Accepts a picture by its name alone: the extension is folded to upper case, then compared whole,
 * dot included, with a fixed list.
 */
#include "station/picturefiles/ValidInputFiles.h"

#include "foundation/ImageFileNames.h"

#include <cctype>
#include <string>

Boolean isValidFileForHere(const CStr255_AC& fileName) {
    std::string upper = getExtensionFromSourceFile(fileName).ToString();
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* valid : {".TIF", ".TIFF", ".JPG", ".JPEG", ".CRW", ".CR2", ".NEF"}) {
        if (upper == valid)
            return true;
    }
    return false;
}
