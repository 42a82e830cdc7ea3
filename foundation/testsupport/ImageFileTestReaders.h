// For a test that writes or reads picture files without the preference store and the preview window above it: the
// image file readers answer the factory settings' JPEG quality (75), the embedded-profile switch off and no
// thumbnail size, while it lives.
#pragma once

#include "foundation/ImageImportExport.h"

class ImageFileTestReaders {
public:
    explicit ImageFileTestReaders(SInt16 jpegQuality = 75) {
        ImageFileReaders readers;
        readers.jpegQuality = [jpegQuality] { return jpegQuality; };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{0, 0}; };
        InstallImageFileReaders(readers);
    }
    ~ImageFileTestReaders() { ResetImageFileReaders(); }
    ImageFileTestReaders(const ImageFileTestReaders&) = delete;
    ImageFileTestReaders& operator=(const ImageFileTestReaders&) = delete;
};
