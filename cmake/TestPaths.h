// The folders and programs a test binary needs, read at run time from the file the build writes beside the
// binary (<binary>.paths), so no path of the source or build folder is compiled into a test: a compile in a fresh
// clone elsewhere is then the same compile, and the compiler cache answers it.
#pragma once

// The value of one entry (NELV_SOURCE_DIR …); an entry the binary was not given ends the test run with a message
// that names it.
const char* nelvTestPath(const char* name);

#define NELV_SOURCE_DIR (nelvTestPath("NELV_SOURCE_DIR"))
#define NELV_TEST_DATA_DIR (nelvTestPath("NELV_TEST_DATA_DIR"))
#define NELV_TEST_HOME (nelvTestPath("NELV_TEST_HOME"))
#define NELV_TEST_OUTPUT_DIR (nelvTestPath("NELV_TEST_OUTPUT_DIR"))
#define NELV_SEND (nelvTestPath("NELV_SEND"))
#define NELV_FUZZ_SEEDS_DIR (nelvTestPath("NELV_FUZZ_SEEDS_DIR"))
#define NELV_PRINTCENTER_DEMO_EXECUTABLE (nelvTestPath("NELV_PRINTCENTER_DEMO_EXECUTABLE"))
#define NELV_PRINTCENTER_EXECUTABLE (nelvTestPath("NELV_PRINTCENTER_EXECUTABLE"))
#define NELV_UPLOADER_EXECUTABLE (nelvTestPath("NELV_UPLOADER_EXECUTABLE"))
#define NELV_STATION_EXECUTABLE (nelvTestPath("NELV_STATION_EXECUTABLE"))
