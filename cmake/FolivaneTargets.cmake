# Helpers that give every folder the same shape: one library target named after
# the folder, built from the folder's own sources, and one test binary built from
# <folder>/tests/*_test.cpp and registered with CTest.

include_directories(${CMAKE_SOURCE_DIR})

# fv_library(<name> [STATIC|SHARED|OBJECT] [RECURSE] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# RECURSE also takes the sources of the folder's subfolders (a subsystem whose
# parts live in uimgr/, skin/, ...), leaving out every tests/ and fuzz/ folder.
function(fv_library name)
  cmake_parse_arguments(arg "STATIC;SHARED;OBJECT;RECURSE" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(arg_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "(^|/)(tests|fuzz)/")
    list(FILTER headers EXCLUDE REGEX "(^|/)(tests|fuzz)/")
  else()
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC_DEPS})
    return()
  endif()
  set(kind STATIC)
  if(arg_SHARED)
    set(kind SHARED)
  elseif(arg_OBJECT)
    set(kind OBJECT)
  endif()
  add_library(${name} ${kind} ${sources} ${headers})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
  # A library that reaches Qt's widgets through its own dependencies gets
  # the Qt headers precompiled with the standard ones.
  set(windowed FALSE)
  foreach(dep IN LISTS arg_PUBLIC_DEPS arg_PRIVATE_DEPS)
    if(dep IN_LIST FV_WINDOWED_LIBRARIES)
      set(windowed TRUE)
    endif()
  endforeach()
  if(windowed)
    fv_precompile(${name} ${sources} HEADER qt.h)
  else()
    fv_precompile(${name} ${sources} HEADER std.h)
  endif()
endfunction()

# Libraries whose users see Qt's widget headers (they link Qt6::Widgets
# publicly); a library depending on one of them is a windowed library.
set(FV_WINDOWED_LIBRARIES Qt6::Widgets platform_ui app_core app_ui app_dialogs app_shell)

# fv_precompile(<target> <sources...> HEADER <name in cmake/pch>)
# Targets of eight sources or more compile the standard (and, for windowed
# code, Qt's) headers once, not in every source: the headers are two thirds
# of a source's compile time. C sources and smaller targets are left alone,
# where the header's own compile would cost more than it saves.
function(fv_precompile target)
  cmake_parse_arguments(arg "" "HEADER" "" ${ARGN})
  if(NOT FV_PRECOMPILED_HEADERS)
    return()
  endif()
  set(cxx_sources ${arg_UNPARSED_ARGUMENTS})
  list(FILTER cxx_sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH cxx_sources count)
  if(count LESS 8)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/${arg_HEADER}>")
endfunction()

# fv_tests(<target> [QT] [LINK <library>] [DEPS ...])
# LINK names the library the tests link in place of <target>: the engine's
# folders are tested through the one shared engine library that holds them.
# Each test case runs in its own process through testing/run-test.sh, which gives
# it a fresh HOME, XDG folders, registry folder and TMPDIR, and pins TZ, locale
# and the offscreen Qt platform.
function(fv_tests target)
  cmake_parse_arguments(arg "QT" "LINK" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB helpers CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_support.cpp)
  set(test_target ${target}_tests)
  add_executable(${test_target} ${sources} ${helpers})
  if(arg_QT)
    set(main testing_qtmain)
  else()
    set(main testing_main)
  endif()
  set(under_test ${target})
  if(arg_LINK)
    set(under_test ${arg_LINK})
  endif()
  target_link_libraries(${test_target} PRIVATE
    ${under_test} ${arg_DEPS} testing ${main} GTest::gtest GTest::gmock)
  # Test code is half of the build's compile time: it is compiled without
  # optimisation and with line tables only, while what it exercises (the
  # libraries) keeps the build type's flags. FV_OPTIMISED_TESTS=ON gives the
  # tests the build type's flags too.
  if(NOT FV_OPTIMISED_TESTS AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${test_target} PRIVATE -O0 -g1)
  endif()
  if(arg_QT)
    fv_precompile(${test_target} ${sources} ${helpers} HEADER tests_qt.h)
  else()
    fv_precompile(${test_target} ${sources} ${helpers} HEADER tests.h)
  endif()
  # Test programs link with lld where it is installed, in a quarter of the
  # time: they need none of the packed relocations the programs we ship get
  # (lld 14 does not know them).
  if(FV_TEST_LINKER_LLD)
    get_target_property(link_options ${test_target} LINK_OPTIONS)
    if(link_options)
      list(REMOVE_ITEM link_options "LINKER:-z,pack-relative-relocs")
      set_property(TARGET ${test_target} PROPERTY LINK_OPTIONS ${link_options})
    endif()
    target_link_options(${test_target} PRIVATE -fuse-ld=lld)
  endif()
  set_target_properties(${test_target} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/testing/run-test.sh)
  gtest_discover_tests(${test_target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
endfunction()
