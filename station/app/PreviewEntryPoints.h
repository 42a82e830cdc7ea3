// What the preview's ways in share with the sitting start (the operations themselves are the application
// object's).
#pragma once

class TNELVFileHandler;

// Sorts the input list once by creation date, then leaves the default order set for later sorts.
void SortListForPreview(TNELVFileHandler& handler);
