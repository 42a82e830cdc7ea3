#include "foundation/Resampler.h"

void resampleRowVector(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    resampleRowScalar(axis, bytesPerPixel, source, destination);
}

void combineRowsVector(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    combineRowsScalar(axis, row, rows, length, destination);
}
