# Helpers that keep every folder's CMakeLists.txt to a line or two.
# Sources are taken from the folder itself, so adding a unit needs no edit here.

set(CERTIVO_WARNINGS -Wall -Wextra)
# Every test runs headless: Qt's offscreen platform and WebEngine without sandbox or GPU.
set(CERTIVO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;LC_ALL=C.UTF-8")

# certivo_library(<name> [DEPS <targets>...])
# One static library from the *.cpp/*.h of the calling folder.
function(certivo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  if(NOT _src)
    # A folder whose units are still to come: nothing to compile yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE ${CERTIVO_WARNINGS})
  target_compile_definitions(${name} PUBLIC
    CERTIVO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    CERTIVO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    CERTIVO_VERSION_RELEASE=${PROJECT_VERSION_PATCH})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# certivo_test(<name> [LIBS <targets>...])
# One GoogleTest program from the *.cpp of the calling folder, registered with CTest.
function(certivo_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT _src)
    return()
  endif()
  set(_target test_${name})
  add_executable(${_target} ${_src})
  target_compile_options(${_target} PRIVATE ${CERTIVO_WARNINGS})
  target_compile_definitions(${_target} PRIVATE
    TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}"
    PROJECT_SOURCE="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${_target} PRIVATE test_support ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${_target})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "${CERTIVO_TEST_ENVIRONMENT};${ARG_ENV}")
endfunction()

# certivo_test_budget(<name> <seconds> <test>...)
# Runs each named test of the test program <name> (a GoogleTest name) as a CTest test of
# its own, <name>_<test>, with <seconds> to finish, and leaves it out of <name>'s run: work
# that grows faster than its input shows as a failure, with no timing in the test itself.
function(certivo_test_budget name seconds)
  set(_skip "")
  foreach(_t IN LISTS ARGN)
    string(REPLACE "." "_" _id "${_t}")
    add_test(NAME ${name}_${_id} COMMAND test_${name} --gtest_filter=${_t})
    set_tests_properties(${name}_${_id} PROPERTIES TIMEOUT ${seconds} ENVIRONMENT "${CERTIVO_TEST_ENVIRONMENT}")
    string(APPEND _skip ":${_t}")
  endforeach()
  get_test_property(${name} ENVIRONMENT _environment)
  string(SUBSTRING "${_skip}" 1 -1 _skip)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_environment};GTEST_FILTER=-${_skip}")
endfunction()

# Adds every folder below the calling one that has a CMakeLists.txt of its own,
# so new folders join the build without editing a shared list.
function(certivo_add_subfolders)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
  list(REMOVE_ITEM _lists "CMakeLists.txt")
  list(SORT _lists)
  foreach(_l IN LISTS _lists)
    get_filename_component(_d "${_l}" DIRECTORY)
    add_subdirectory("${_d}")
  endforeach()
endfunction()
