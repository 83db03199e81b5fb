# Helpers shared by every module's CMakeLists.txt.
#
#   qv_add_library(<name> SHARED|STATIC|MODULE [QT] [TEST] [UNITY] SOURCES ... [LIBS ...] [INCLUDES ...])
#     One deliverable. QT adds Qt Widgets and the Qt precompiled header. A shared library or
#     module lands in root/bin; with TEST (a plug-in or driver made for the tests only) it lands
#     in testroot/bin instead, outside the tree that scripts/run.sh starts. UNITY compiles the
#     sources in batches (see _qv_unity).
#   qv_add_root_files(<file> ...)
#     Files a build step generates into the installation tree (string tables, fonts), so that
#     the tests' private trees get them.
#   qv_add_root_file_as(<file> <relative name>)
#     A generated file that the tests' private trees get under that name in the tree, for files
#     the build puts into the tree only while a user has not changed them (the starter tool
#     database): the tests take the file as generated, never the tree's copy.
#   qv_add_test(<name> [QT] [UNITY] [WAITS] [SHARDS n] SOURCES ... [LIBS ...])
#     One test executable per module, registered with CTest. WAITS marks a program that spends
#     most of its time waiting on the real program it drives under a virtual display (see
#     QV_TEST_CPU_RESOURCE below). Test binaries live in
#     build/tests, outside the installation tree. Each starts on a private copy of the tree and
#     a private home (cmake/testsupport/qvtestroot.cpp); QV_TEST_ROOT names that copy and
#     QV_TEST_DATA the module's tests/data folder. QV_TEST_ROOT is a temporary string: keep a
#     copy (std::string, a path), never its const char* beyond the statement.

set(QV_QT_PCH ${CMAKE_SOURCE_DIR}/cmake/qt_pch.h)
set(QV_STD_PCH ${CMAKE_SOURCE_DIR}/cmake/std_pch.h)
set(QV_TEST_PCH ${CMAKE_SOURCE_DIR}/cmake/testsupport/test_pch.h)
# Targets without Qt with at least this many sources get the standard headers precompiled; for
# fewer, making the header costs more than it saves.
set(QV_STD_PCH_MIN_SOURCES 8)
# Test-only plug-ins and drivers, and the tests' private trees (one folder per running test program).
set(QV_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/testroot/bin)
set(QV_TEST_RUNS_DIR ${CMAKE_BINARY_DIR}/testroot/run)
set(QV_TEST_TREE_LIST ${CMAKE_BINARY_DIR}/testroot/qvtestroot.list)

# Precompiled headers are made once per flavour and shared: each host target below compiles one,
# and every library or test program of that flavour reuses it. Made per target, the same header
# cost 20-30 s of CPU and 200 MB of disk some seventy times over. GCC takes a precompiled header
# only where it was made with the same code-model options, so every user of one is -fPIC: the
# libraries are, the Qt headers force it on whoever uses them, and the test programs take it
# whether or not Qt reaches them through a library. Macros that differ per target (QV_TEST_DATA,
# the _EXPORTS ones) do not matter as long as the shared headers never name them; -Winvalid-pch
# reports a target that falls back to parsing the headers.
function(_qv_pch_host name header)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_host.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${header})
  set_target_properties(${name} PROPERTIES QV_PCH_HEADER ${header} QV_PCH_LIBS "${ARGN}")
endfunction()

# A deliverable that keeps its symbols to itself (a plug-in, a driver, a static library linked
# into several of them): hidden by default, and with INLINES the inline functions too. Clang takes
# a precompiled header only where it was made with the same visibility, so there such a target
# reuses a header made with its own settings, compiled once per flavour when the first target asks
# for it; GCC takes the shared one (and the build saves the extra headers' time).
function(qv_hide_symbols target)
  cmake_parse_arguments(A "INLINES" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  set(suffix Hidden)
  if(A_INLINES)
    set_target_properties(${target} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
    set(suffix HiddenInlines)
  endif()
  get_target_property(shared ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT shared OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  set(host ${shared}${suffix})
  if(NOT TARGET ${host})
    get_target_property(header ${shared} QV_PCH_HEADER)
    get_target_property(libs ${shared} QV_PCH_LIBS)
    _qv_pch_host(${host} ${header} ${libs})
    foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS)
      get_target_property(value ${shared} ${property})
      if(value)
        set_property(TARGET ${host} APPEND PROPERTY ${property} ${value})
      endif()
    endforeach()
    set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET hidden)
    if(A_INLINES)
      set_target_properties(${host} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
endfunction()

_qv_pch_host(QvPchQt ${QV_QT_PCH} Qt6::Core Qt6::Gui Qt6::Widgets)
_qv_pch_host(QvPchStd ${QV_STD_PCH})

# Batches of sources compiled as one translation unit: the headers are parsed, and the inline
# code and templates they share compiled, once per batch instead of once per source. Only for
# targets whose sources tolerate it: two sources of a batch must not define the same name at
# file scope (in an anonymous namespace or static). A source that cannot share a batch is kept out
# with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# Batching also changes the order in which a target's static objects are made (CMake links the
# batches last to first, the sources kept out after them): a GoogleTest program runs its tests in
# that order, so a test that leaves program-wide state behind may meet a test it never preceded.
set(QV_UNITY_BATCH_SIZE 8)
function(_qv_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH_SIZE})
endfunction()

function(_qv_use_qt target)
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
endfunction()

function(qv_add_library name kind)
  cmake_parse_arguments(A "QT;TEST;UNITY" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  if(A_UNITY)
    _qv_unity(${name})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_QT)
    _qv_use_qt(${name})
    target_precompile_headers(${name} REUSE_FROM QvPchQt)
  else()
    list(LENGTH A_SOURCES count)
    if(count GREATER_EQUAL QV_STD_PCH_MIN_SOURCES)
      target_precompile_headers(${name} REUSE_FROM QvPchStd)
    endif()
  endif()
  if(kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  if(kind STREQUAL "MODULE" OR kind STREQUAL "SHARED")
    if(A_TEST)
      set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QV_TEST_BIN_DIR}
                                               BUILD_RPATH "$ORIGIN;${QV_BIN_DIR}")
      set_property(GLOBAL APPEND PROPERTY QV_TEST_BINARIES ${name})
      # Builds made before the test tree existed left it in root/bin.
      file(REMOVE ${QV_BIN_DIR}/${name}.so)
    else()
      set_property(GLOBAL APPEND PROPERTY QV_ROOT_BINARIES ${name})
    endif()
  endif()
  add_dependencies(${name} qv_seed_root)
endfunction()

function(qv_add_root_files)
  set_property(GLOBAL APPEND PROPERTY QV_ROOT_GENERATED ${ARGN})
endfunction()

function(qv_add_root_file_as file rel)
  set_property(GLOBAL APPEND PROPERTY QV_ROOT_GENERATED_AS "${file}|${rel}")
endfunction()

# The list a test program seeds its private tree from (see qvtestroot.cpp), written once every
# folder has declared its deliverables: the default files from the sources, the generated files
# and the build's binaries, never build/root as a user run may have left it.
function(qv_write_test_tree)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  set(tab "\t")
  set(lines "# Written by CMake: the installation tree of the tests' private roots.\n")
  foreach(dir bin CONFIG LANGUAGE FONTS)
    string(APPEND lines "dir${tab}${dir}\n")
  endforeach()
  string(APPEND lines "tree${tab}${CMAKE_SOURCE_DIR}/data/root${tab}.\n")
  get_property(generated GLOBAL PROPERTY QV_ROOT_GENERATED)
  foreach(file IN LISTS generated)
    file(RELATIVE_PATH rel ${QV_ROOT_DIR} ${file})
    string(APPEND lines "copy${tab}${file}${tab}${rel}\n")
  endforeach()
  get_property(generatedAs GLOBAL PROPERTY QV_ROOT_GENERATED_AS)
  foreach(entry IN LISTS generatedAs)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 file)
    list(GET pair 1 rel)
    string(APPEND lines "copy${tab}${file}${tab}${rel}\n")
  endforeach()
  get_property(binaries GLOBAL PROPERTY QV_ROOT_BINARIES)
  get_property(testBinaries GLOBAL PROPERTY QV_TEST_BINARIES)
  foreach(target IN LISTS binaries testBinaries)
    string(APPEND lines "link${tab}$<TARGET_FILE:${target}>${tab}bin/$<TARGET_FILE_NAME:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${QV_TEST_TREE_LIST} CONTENT "${lines}")
endfunction()

# Compiled once, linked into every test program: it makes the private tree before main.
if(QV_BUILD_TESTS)
  add_library(QvTestRoot OBJECT ${CMAKE_SOURCE_DIR}/cmake/testsupport/qvtestroot.cpp)
  target_compile_definitions(QvTestRoot PRIVATE
    QV_TEST_TREE_LIST="${QV_TEST_TREE_LIST}"
    QV_TEST_RUNS="${QV_TEST_RUNS_DIR}")
  target_include_directories(QvTestRoot PUBLIC ${CMAKE_SOURCE_DIR}/cmake/testsupport)
  # The test programs' own sources are not optimised: the code under test lives in the
  # libraries, built at the build type's level, while three quarters of a test source's compile
  # time at -O1 goes to generating its expanded assertions (a quarter less at -O0, two to three
  # times less than at -O3) for no shorter a run. The shared test headers are made at the same
  # level as their users.
  set(QV_TEST_OPT -O0)
  # The tests' header (GoogleTest and the test-root header that gives QV_TEST_ROOT), after the Qt
  # one for the programs that use Qt.
  set(QV_QT_TEST_PCH ${CMAKE_BINARY_DIR}/qt_test_pch.h)
  file(CONFIGURE OUTPUT ${QV_QT_TEST_PCH} CONTENT
    "// Written by CMake: the Qt test programs' precompiled header.\n#include \"${QV_QT_PCH}\"\n#include \"${QV_TEST_PCH}\"\n")
  _qv_pch_host(QvPchQtTest ${QV_QT_TEST_PCH} Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest GTest::gmock)
  target_include_directories(QvPchQtTest PRIVATE ${CMAKE_SOURCE_DIR}/cmake/testsupport)
  _qv_pch_host(QvPchTest ${QV_TEST_PCH} GTest::gtest GTest::gmock)
  target_compile_options(QvPchQtTest PRIVATE ${QV_TEST_OPT})
  target_compile_options(QvPchTest PRIVATE ${QV_TEST_OPT})
endif()

# Scheduling in a parallel run. Every test takes one slot of the resource "cpus", except those of a
# WAITS program: their time goes to the driven program's windows, sleeps and timeouts, not to this
# machine's processors. scripts/test.sh hands CTest a resource file with one slot per processor
# and one more, and as many jobs as there are slots and waiting tests, so the waiting tests run
# beside a full set of the others instead of holding processors idle. The waiting tests are the longest and
# start first (COST). A run without a resource file (plain ctest -jN) ignores the slots.
set(QV_TEST_CPU_RESOURCE "cpus:1")
set(QV_TEST_WAITS_COST 1000)

function(qv_add_test name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT;UNITY;WAITS" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_UNITY)
    _qv_unity(${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH "${QV_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS} QvTestRoot GTest::gtest GTest::gmock GTest::gtest_main)
  # -fPIC after CMake's -fPIE: the code model of the shared headers (see _qv_pch_host).
  target_compile_options(${name} PRIVATE -fPIC ${QV_TEST_OPT})
  if(A_QT)
    _qv_use_qt(${name})
    target_precompile_headers(${name} REUSE_FROM QvPchQtTest)
  else()
    target_precompile_headers(${name} REUSE_FROM QvPchTest)
  endif()
  target_compile_definitions(${name} PRIVATE QV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_dependencies(${name} qv_seed_root)
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  # Sanitizer builds: the system libraries' own leaks are not reported (the programs a test
  # starts inherit it), and the fault signals reach the program's own handler, which the crash
  # tests raise on purpose (the sanitizer's checks of every access stay on).
  if(QV_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitizer/lsan.supp:print_suppressions=0")
    list(APPEND environment "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0")
  endif()
  # A long program runs as several CTest tests, each a GoogleTest shard of it, so that a parallel
  # run is not held up by one process at its end.
  set(tests)
  if(A_SHARDS AND A_SHARDS GREATER 1)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(k RANGE ${last})
      add_test(NAME ${name}.${k} COMMAND ${name})
      set_tests_properties(${name}.${k} PROPERTIES ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${k}")
      list(APPEND tests ${name}.${k})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(tests ${name})
  endif()
  if(A_WAITS)
    set_tests_properties(${tests} PROPERTIES LABELS waits COST ${QV_TEST_WAITS_COST})
  else()
    set_tests_properties(${tests} PROPERTIES RESOURCE_GROUPS ${QV_TEST_CPU_RESOURCE})
  endif()
endfunction()
