# Helpers that give every target of the project the same compiler settings.

function(orvelle_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
  if(ORVELLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ORVELLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Coverage for libFuzzer in every target; only the harnesses link its driver.
if(ORVELLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVELLE_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# orvelle_library(NAME name FOLDER folder): the library target of one top-level folder.
# Sources are added by the folder's own CMakeLists with target_sources.
function(orvelle_library name)
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  orvelle_compile_options(${name})
endfunction()

# orvelle_test(NAME name SOURCES ... LIBS ...): one GoogleTest binary, run by CTest.
# Tests are discovered when CTest runs (not at build time), with the test environment set.
function(orvelle_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} orvelle_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  orvelle_compile_options(${ARG_NAME})
  # The test environment is set by running each test through "cmake -E env": a list given
  # as the ENVIRONMENT property of discovered tests keeps only its first entry.
  set_property(TARGET ${ARG_NAME} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${ORVELLE_TEST_ENVIRONMENT})
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
