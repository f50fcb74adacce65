# Shared settings for every target of the project.

add_library(bm_options INTERFACE)
target_compile_options(bm_options INTERFACE -Wall -Wextra)
if(BM_WERROR)
  target_compile_options(bm_options INTERFACE -Werror)
endif()
if(BM_SANITIZE)
  target_compile_options(bm_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(bm_options INTERFACE -fsanitize=address,undefined)
endif()

# What every test process runs with: system libraries' own leaks are not the game's, and the
# sound device is OpenAL's silent one, so that tests neither need nor touch a sound card.
set(BM_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
set(BM_TEST_ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null")

# bm_module(<target> [DEPS <targets>...])
# A library made of every source file in the current folder. Headers are included by their
# path below src/ ("engine/core/GameObject.h"), so a dependency that is not declared here
# fails at link time.
function(bm_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE bm_options)
endfunction()

# bm_test(<name> SOURCES <files>... DEPS <targets>...)
function(bm_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bm_test_support GTest::gtest GTest::gmock bm_options)
  # Tests read the art, sounds and fonts the build makes (content/CMakeLists.txt), so building
  # one test program makes them too.
  if(TARGET content)
    add_dependencies(${name} content)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${BM_TEST_ENVIRONMENT}"
                                  ENVIRONMENT_MODIFICATION "${BM_TEST_ENVIRONMENT_MODIFICATION}")
endfunction()
