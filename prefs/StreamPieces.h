// A stream form that visits a record's fields in another order than they lie in memory: a list of pieces, each a
// run of fields (a field layout) at an offset of the record, written and read one after the other through the
// field layout's own stream operations.
#pragma once

#include "prefs/SettingsRecordLayout.h"

#include <cstddef>
#include <vector>

struct StreamPiece {
    size_t offset;
    RecordLayout layout;
};
using StreamPieces = std::vector<StreamPiece>;

// A read that ends early raises the framework's parameter error (-50), with the pieces read so far taken.
void WriteStreamPieces(CStream_AC& stream, const void* record, const StreamPieces& pieces);
void ReadStreamPieces(CStream_AC& stream, void* record, const StreamPieces& pieces);
