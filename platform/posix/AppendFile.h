// Appending a whole record to a log file that several processes share: the file is opened for appending on every
// call and the record goes out in a single write, so records written at the same moment never interleave.
#pragma once

#include <cstddef>
#include <filesystem>

// Creates the file (mode 0600: logs can name customers and folders) when missing, and makes a file of ours that
// others could read private again. False when it cannot be opened or the record was not written whole.
bool AppendRecordToFile(const std::filesystem::path& file, const void* bytes, std::size_t count);
