/*
 * Streams a record piece by piece in list order, adding each piece's offset to the record's
 * address; reading needs the same list as writing.
 */
#include "prefs/StreamPieces.h"

void WriteStreamPieces(CStream_AC& stream, const void* record, const StreamPieces& pieces) {
    for (const StreamPiece& piece : pieces)
        WriteRecordFields(stream, static_cast<const UInt8*>(record) + piece.offset, piece.layout);
}

void ReadStreamPieces(CStream_AC& stream, void* record, const StreamPieces& pieces) {
    for (const StreamPiece& piece : pieces)
        ReadRecordFields(stream, static_cast<UInt8*>(record) + piece.offset, piece.layout);
}
