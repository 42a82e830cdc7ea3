# Helpers shared by every folder: one static library per folder, one GoogleTest binary per tests/ folder,
# and the bundle layout of the programs.

# Files compiled on their own, never in a batch (cmake/UnityAlone.txt, one path from the repository root a line).
file(STRINGS "${CMAKE_SOURCE_DIR}/cmake/UnityAlone.txt" NELV_UNITY_ALONE REGEX "^[^#]")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/cmake/UnityAlone.txt")

# nelv_batches(<output variable> <target> <source> ...)
# With NELV_UNITY, the .cpp files of a library or test binary are compiled NELV_UNITY_BATCH at a time: one compile
# includes several files, so the headers they share (the standard library, GoogleTest, Qt) are read once per batch
# instead of once per file, at less than half the cost. The batch files name their sources from the repository root
# (found through the include root every target has), never with an absolute path, so the same batch in a fresh clone
# in another folder is the same compile and hits the compiler cache. A file whose file-local names clash with
# another's in its batch goes in cmake/UnityAlone.txt. A binary that uses one file of a library's batch links the whole
# batch, so a library file that registers a hook slot (RegisterHookSlot, RegisterHookTable, RegisterHookCall) is always compiled alone:
# a program then links the slot only where it uses it, and its start-up still fills every slot it holds.
function(nelv_batches out target)
  cmake_parse_arguments(ARG "LIBRARY" "" "" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  if(NOT NELV_UNITY)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(alone "")
  set(batched "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE absolute)
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    set(registers "")
    if(ARG_LIBRARY AND source MATCHES "\\.cpp$")
      file(STRINGS "${absolute}" registers REGEX "RegisterHook(Slot|Table|Call)\\(" LIMIT_COUNT 1)
    endif()
    # Display tests are few and each keeps its own driver and output folder under the same names: alone.
    if(source MATCHES "\\.cpp$" AND NOT relative MATCHES "^\\.\\.|/display/" AND NOT relative IN_LIST NELV_UNITY_ALONE
       AND NOT registers)
      list(APPEND batched "${relative}")
    else()
      list(APPEND alone "${source}")
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  set(batch_files "")
  set(index 0)
  while(count GREATER 0)
    if(count GREATER NELV_UNITY_BATCH)
      set(take ${NELV_UNITY_BATCH})
    else()
      set(take ${count})
    endif()
    list(SUBLIST batched 0 ${take} members)
    math(EXPR count "${count} - ${take}")
    if(count GREATER 0)
      list(SUBLIST batched ${take} -1 batched)
    endif()
    set(content "// Compiled as one: the files of ${target}, batch ${index} (cmake/Nelv.cmake, nelv_batches).\n")
    foreach(member IN LISTS members)
      string(APPEND content "#include \"${member}\"\n")
    endforeach()
    set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp")
    # Written only when it changes, so a new configure recompiles nothing.
    file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}" @ONLY)
    list(APPEND batch_files "${batch_file}")
    math(EXPR index "${index} + 1")
  endwhile()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Types of a file's anonymous namespace are fine in that file; GCC warns only because, in a batch, the file is
    # an include.
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${out} ${alone} ${batch_files} PARENT_SCOPE)
endfunction()

# nelv_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(nelv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  nelv_batches(sources ${name} LIBRARY ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# nelv_tests(<name> SOURCES ... [DEPS ...])
# The paths a test needs (the source folder, the folder's tests/data, the shared test home) reach it at run time
# through <binary>.paths (cmake/TestPaths.h), never as compile definitions: no build or source path in what the
# compiler sees, so a fresh clone in another folder hits the compiler cache.
function(nelv_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  nelv_batches(sources ${name} ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} nelv_test_home nelv_test_hook_slots GTest::gtest GTest::gtest_main)
  # The tests' own code is checks, not hot loops (those are in the libraries, built at the build's level).
  target_compile_options(${name} PRIVATE ${NELV_TEST_COMPILE_OPTIONS})
  # GoogleTest's headers take longer to compile than most test files' own code: once per binary.
  if(NELV_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <filesystem> <string> <vector>)
  endif()
  nelv_test_paths_file(${name})
  nelv_test_path(${name} NELV_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
  nelv_test_path(${name} NELV_TEST_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  nelv_test_path(${name} NELV_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS gtest)
  # Listed in <build>/test-binaries.txt for the run of each whole binary in shuffled order (scripts/test).
  set_property(GLOBAL APPEND PROPERTY NELV_TEST_BINARIES "$<TARGET_FILE:${name}>")
endfunction()

# nelv_test_path(<target> <NAME> <value>)
# One more entry of a test binary's paths file; the value may be a generator expression ($<TARGET_FILE:...>).
function(nelv_test_path target entry value)
  set_property(TARGET ${target} APPEND PROPERTY NELV_TEST_PATHS "${entry}=${value}")
endfunction()

# Writes <binary>.paths beside the binary from its NELV_TEST_PATHS entries, as they stand once every folder is read.
function(nelv_test_paths_file target)
  file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.paths"
       CONTENT "$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},NELV_TEST_PATHS>>,\n>\n")
endfunction()

# nelv_bundle(<target> PROGRAM <Program name> [RESOURCES <dir> ...])
# Puts the executable at Applications/<Program>.app/Contents/MacOS/<Program> and copies each resource folder's
# contents into Contents/Resources (an Info.plist found in a resource folder goes to Contents/Info.plist), so that
# the application folder is three levels above the executable.
function(nelv_bundle target)
  cmake_parse_arguments(ARG "" "PROGRAM" "RESOURCES" ${ARGN})
  set(contents "${NELV_APPLICATIONS_DIR}/${ARG_PROGRAM}.app/Contents")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${ARG_PROGRAM}"
    RUNTIME_OUTPUT_DIRECTORY "${contents}/MacOS")
  foreach(dir IN LISTS ARG_RESOURCES)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${contents}/Resources"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${dir}" "${contents}/Resources"
      COMMAND ${CMAKE_COMMAND} -DCONTENTS=${contents} -P "${CMAKE_SOURCE_DIR}/cmake/MoveInfoPlist.cmake"
      VERBATIM)
  endforeach()
endfunction()

# nelv_folder(<library name> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# The folder's library from its *.cpp files, and its tests/ binary from tests/*.cpp, linked to the library.
function(nelv_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    nelv_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  if(test_sources)
    nelv_tests(${name}_tests SOURCES ${test_sources} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
  nelv_fuzz_targets(${name} ${ARG_TEST_DEPS})
endfunction()

# nelv_fuzz_targets(<library name> [test deps ...])
# One libFuzzer executable per tests/fuzz/*.cpp of the folder, named after the file and put in <build>/fuzz/,
# linked to the folder's library, its test dependencies and platform/testing; the `fuzz` target builds them all.
# In a build without NELV_FUZZ, a target with seeds (tests/fuzz/seeds/<target>/) is built instead as <target>_seeds
# over cmake/FuzzSeeds.cpp, a test that hands it each seed once: the seeds stay a regression of the normal run.
function(nelv_fuzz_targets name)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*.cpp")
  foreach(source IN LISTS fuzz_sources)
    get_filename_component(target ${source} NAME_WE)
    set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds/${target}")
    if(NELV_FUZZ)
      add_executable(${target} ${source})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
      add_dependencies(fuzz ${target})
    elseif(IS_DIRECTORY "${seeds}")
      set(target ${target}_seeds)
      add_executable(${target} ${source} "${CMAKE_SOURCE_DIR}/cmake/FuzzSeeds.cpp")
      target_compile_options(${target} PRIVATE ${NELV_TEST_COMPILE_OPTIONS})
      nelv_test_path(${target} NELV_FUZZ_SEEDS_DIR "${seeds}")
      add_test(NAME ${target} COMMAND ${target})
      set_tests_properties(${target} PROPERTIES TIMEOUT 300 LABELS fuzz_seeds)
    else()
      continue()
    endif()
    target_link_libraries(${target} PRIVATE ${name} ${ARGN} platform_testing nelv_test_home)
    nelv_test_paths_file(${target})
    nelv_test_path(${target} NELV_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
    nelv_test_path(${target} NELV_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
  endforeach()
endfunction()

# Adds each listed subfolder that has a CMakeLists.txt, in the order given (dependencies first).
macro(nelv_subfolders)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# nelv_test_support(<name> [SOURCES ...] DEPS ...)
# What the tests of several folders share (fixtures, fakes, builders of test data), kept in a folder's testsupport/:
# a library from the sources given, or headers only. Test targets, benchmarks and demonstrations link it; a program
# never does.
function(nelv_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    nelv_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# nelv_link_whole(<target> <library> ...)
# Links every object of the libraries into the target, whether or not the target uses it, so that a start-up test
# sees every hook slot those libraries hold (each registers itself as its file's statics are built).
function(nelv_link_whole target)
  foreach(library IN LISTS ARGN)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${library}>" "LINKER:--no-whole-archive")
    add_dependencies(${target} ${library})
  endforeach()
endfunction()

# nelv_write_link_interfaces(<file>)
# One line per library target of the tree, "name|link|link…" (what it links, public and private), for the check of
# what links Qt (cmake/QtBoundary.cmake). Called once every folder is read.
function(nelv_write_link_interfaces file)
  set(pending "${CMAKE_SOURCE_DIR}")
  set(text "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
        continue()
      endif()
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
          list(APPEND links ${own})
        endif()
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      list(JOIN links "|" joined)
      string(APPEND text "${target}|${joined}\n")
    endforeach()
  endwhile()
  file(WRITE "${file}.tmp" "${text}")
  file(COPY_FILE "${file}.tmp" "${file}" ONLY_IF_DIFFERENT)
endfunction()
