# Helpers shared by the subsystem folders.

# vocora_library(NAME [QT] SOURCES ... DEPS ...)
# One static library per subsystem; QT marks a library of windows (automoc on).
function(vocora_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    set_property(GLOBAL APPEND PROPERTY VOCORA_PLAIN_LIBRARIES ${name})
  endif()
endfunction()

# vocora_tests(NAME [QT] [SESSION_BUS] [SCREENS file.json] SOURCES ... DEPS ...)
# A GoogleTest binary whose tests CTest lists one by one. QT tests get a
# QApplication on the offscreen platform (see tests/QtTestMain.cpp); SCREENS
# gives that platform the screens of a configuration file (several monitors);
# SESSION_BUS runs each test on a private D-Bus session bus of its own.
function(vocora_tests name)
  cmake_parse_arguments(ARG "QT;SESSION_BUS" "SCREENS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_SESSION_BUS)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "dbus-run-session;--")
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/QtTestMain.cpp)
    if(ARG_SCREENS)
      target_compile_definitions(${name} PRIVATE VOCORA_TEST_SCREENS="${ARG_SCREENS}")
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vocora_testsupport GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vocora_testsupport GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE VOCORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable a property: the list separator would split a longer value.
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
               TIMEOUT 300)
endfunction()

# vocora_benchmark(NAME SOURCES ... DEPS ...)
function(vocora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Our static libraries that `target` links, directly or through others, are
# built position-independent (a module links them into a shared object).
# Modules (and the programs) link the same objects.
function(vocora_position_independent target)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  foreach(link ${links})
    if(NOT TARGET ${link})
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    get_target_property(type ${link} TYPE)
    get_target_property(done ${link} POSITION_INDEPENDENT_CODE)
    if(imported OR NOT type STREQUAL "STATIC_LIBRARY" OR done)
      continue()
    endif()
    set_target_properties(${link} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Our code never relies on a symbol being replaced at load time, so its
    # calls stay direct (and inlined) as they are in the programs.
    target_compile_options(${link} PRIVATE -fno-semantic-interposition)
    vocora_position_independent(${link})
  endforeach()
endfunction()

# vocora_module(NAME FOLDER dir SOURCES ... DEPS ...)
# A module the programs load on first use, NAME.so in FOLDER, so that what it
# links (the media engines) is not loaded with the program. Only its entry
# point is exported; the static libraries' symbols stay inside, so two
# modules never bind to each other's copies.
function(vocora_module name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  vocora_position_independent(${name})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${ARG_FOLDER}
    CXX_VISIBILITY_PRESET hidden)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT VOCORA_SANITIZE AND NOT VOCORA_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
