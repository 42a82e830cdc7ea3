// The picture name an output carries (the print center's image name, the print-to-file names): the picture's own
// name, not the name of its copy in the images folder, which takes " copy" when a picture of that name lies there
// already ("IMG_0001 copy.jpg").
#pragma once

#include <string>

namespace processor {

// The original name of the picture whose copy is `copyName` (a full name, or one without its extension, as the
// print-to-file names take it), from the job's current path (the percent-escaped path of the picture the station
// copied last): that path's file name when the copy is that picture's (the same name, or the name with " copy"
// and a number or nothing before the extension), in the form `copyName` has; else `copyName` itself. "No File",
// a frame without a picture, gives no name.
std::string OutputImageName(const std::string& copyName, const std::string& currentPath);

} // namespace processor
