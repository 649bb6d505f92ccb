# Layer checks, steps of every build but the fuzz build: a call or an include
# that climbs or crosses the diamond fails the build.
#
# Links: each lower layer's objects, every one of them, linked with only the
# layers beneath it (and the C++ library, zlib, threads) into a program that
# does nothing, so that any reference to a symbol above it is an undefined
# reference:
#   base       alone
#   runtime    on the base, with an empty dispatcher (the game provides the
#              real one)
#   game       on the runtime and the base
#   overrides  on the runtime and the base, with the empty dispatcher: no
#              translated routine, no host, no SDL
#   tools      the same for the tools
# The programs take the objects the layer libraries are built from: a check
# compiles nothing again and costs one link per layer.
#
# Includes: cmake/include_check.cmake, run whenever a file of a layer
# changes.
#
# tests/layers/ holds the deliberate breaches that must be refused, and the
# tests that show they are.
if(NOT TARNWICK_FUZZ)
  set(TK_LAYER_FOLDERS base runtime game overrides tools host)
  set(TK_LAYER_FILES "")
  foreach(folder ${TK_LAYER_FOLDERS})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND TK_LAYER_FILES ${files})
  endforeach()
  set(TK_LAYER_INCLUDES_STAMP ${CMAKE_BINARY_DIR}/layer_includes.stamp)
  add_custom_command(OUTPUT ${TK_LAYER_INCLUDES_STAMP}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${TK_LAYER_INCLUDES_STAMP}
            -P ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake ${TK_LAYER_FILES}
    COMMENT "Checking the layers' includes"
    VERBATIM)
  add_custom_target(tk_layer_includes ALL DEPENDS ${TK_LAYER_INCLUDES_STAMP})

  tk_generate_dispatch(${CMAKE_BINARY_DIR}/generated_runtime_check runtime_check "" HEADERS SOURCES)
  add_library(tk_layer_empty_dispatch OBJECT ${TK_DISPATCH_OUTPUTS})
  target_include_directories(tk_layer_empty_dispatch PRIVATE ${CMAKE_SOURCE_DIR})
  set(TK_LAYER_CHECK_MAIN ${CMAKE_BINARY_DIR}/layer_check_main.cpp)
  file(CONFIGURE OUTPUT ${TK_LAYER_CHECK_MAIN} CONTENT "int main() { return 0; }\n")
  # tk_layer_check(<name> [EXCLUDE_FROM_ALL] <library or object library>...)
  function(tk_layer_check name)
    set(exclude "")
    set(objs "")
    foreach(lib ${ARGN})
      if(lib STREQUAL "EXCLUDE_FROM_ALL")
        set(exclude EXCLUDE_FROM_ALL)
      else()
        list(APPEND objs $<TARGET_OBJECTS:${lib}>)
      endif()
    endforeach()
    add_executable(${name} ${exclude} ${TK_LAYER_CHECK_MAIN} ${objs})
    target_link_libraries(${name} PRIVATE ZLIB::ZLIB Threads::Threads m)
  endfunction()
  set(TK_LAYER_BELOW_RUNTIME tk_base tk_runtime tk_layer_empty_dispatch)
  tk_layer_check(tk_layer_check_base tk_base)
  tk_layer_check(tk_layer_check_runtime ${TK_LAYER_BELOW_RUNTIME})
  tk_layer_check(tk_layer_check_game tk_base tk_runtime tk_game)
  tk_layer_check(tk_layer_check_overrides ${TK_LAYER_BELOW_RUNTIME} tk_overrides)
  tk_layer_check(tk_layer_check_tools ${TK_LAYER_BELOW_RUNTIME} tk_tools)
endif()
