# Configure-time check of the tree's layout, run after every folder has been read: every
# source under src/ and every test, benchmark, harness and fuzz program under tests/,
# bench/ and fuzz/ belongs to a target (or, for fuzz, to the fuzz list), so a file nobody
# lists stops the configure instead of silently dropping out. The folders are not
# watched at build time (a glob that re-checks them is a build step on every build): the
# list is kept in the build tree, and the test layout_every_file_listed reads the folders
# again (cmake/VandrelLayoutCheck.cmake), so a file added since the configure is caught too.
# That the core never reaches the GUI is checked on the finished build (tests/layers).

function(_vandrel_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vandrel_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

_vandrel_collect_targets(${PROJECT_SOURCE_DIR} _vandrel_all_targets)

# Every file in a target.
get_property(_vandrel_listed GLOBAL PROPERTY VANDREL_REGISTERED_FILES)
foreach(t ${_vandrel_all_targets})
  get_target_property(dir ${t} SOURCE_DIR)
  get_target_property(sources ${t} SOURCES)
  if(NOT sources)
    continue()
  endif()
  foreach(s ${sources})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE abs)
    list(APPEND _vandrel_listed ${abs})
  endforeach()
endforeach()

set(_vandrel_patterns src/*.cpp src/*.h fuzz/fuzz_*.cpp)
if(VANDREL_TESTS)
  list(APPEND _vandrel_patterns tests/tst_*.cpp)
endif()
if(VANDREL_BENCH AND benchmark_FOUND)
  list(APPEND _vandrel_patterns bench/bench_*.cpp bench/harness_*.cpp)
endif()
# What the test reads again.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/VandrelLayoutListed.cmake
  CONTENT "set(_vandrel_listed \"${_vandrel_listed}\")\nset(_vandrel_patterns \"${_vandrel_patterns}\")\n" @ONLY)
set(_vandrel_source ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/VandrelLayoutCheck.cmake)
