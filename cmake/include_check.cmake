# Include check (a step of the build; see cmake/layer_check.cmake): a layer's
# files include only their own folder's headers and those of the layers
# beneath them, so that no game knowledge (a RAM name, a routine) and no SDL
# reaches a layer that must not know it, even where no call would fail to
# link (RAM names are constants: they leave nothing for the linker to see).
#   base       nothing of the program
#   runtime    base
#   game       base, runtime
#   overrides  base, runtime
#   tools      base, runtime
#   host       everything but game/: host/game_layer/ is the host's one way
#              into the game and may include all of it
# Each include is resolved as the compiler resolves it: a quoted name in the
# including file's folder first, then (quoted or not) in the tree's root, the
# one include directory of the tree's own headers; "../game/ram.h" is judged
# by where it lands, not by how it is spelt. A header that lands outside the
# tree (the C++ library, zlib, stb) is not the program's; SDL is refused by
# name in every layer but the host.
# SOURCE_DIR names the tree; STAMP, when given, is written once the tree
# passes (the build step's output).
set(TK_LAYER_ALLOWED_base "base")
set(TK_LAYER_ALLOWED_runtime "base;runtime")
set(TK_LAYER_ALLOWED_game "base;runtime;game")
set(TK_LAYER_ALLOWED_overrides "base;runtime;overrides")
set(TK_LAYER_ALLOWED_tools "base;runtime;tools")
set(TK_LAYER_ALLOWED_host "base;runtime;overrides;tools;host")
file(REAL_PATH ${SOURCE_DIR} root)

# Sets ${out} to the absolute path of the file "#include <name>" names from
# folder dir ("" when it names no file of the tree or none at all).
function(tk_resolve_include out dir name quoted)
  set(candidates "")
  if(quoted)
    list(APPEND candidates ${dir}/${name})
  endif()
  list(APPEND candidates ${root}/${name})
  foreach(c ${candidates})
    if(EXISTS ${c} AND NOT IS_DIRECTORY ${c})
      file(REAL_PATH ${c} resolved)
      set(${out} ${resolved} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(bad "")
foreach(layer base runtime game overrides tools host)
  file(GLOB_RECURSE files ${root}/${layer}/*.cpp ${root}/${layer}/*.h)
  foreach(f ${files})
    set(allowed ${TK_LAYER_ALLOWED_${layer}})
    file(RELATIVE_PATH frel ${root} ${f})
    if(frel MATCHES "^host/game_layer/")
      set(allowed "base;runtime;game;overrides;tools;host")
    endif()
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(name ${CMAKE_MATCH_2})
      set(quoted OFF)
      if(CMAKE_MATCH_1 STREQUAL "\"")
        set(quoted ON)
      endif()
      if(name MATCHES "^SDL" AND NOT layer STREQUAL "host")
        list(APPEND bad "  ${f}: ${line}")
        continue()
      endif()
      tk_resolve_include(target ${dir} ${name} ${quoted})
      if(NOT target)
        continue()
      endif()
      file(RELATIVE_PATH rel ${root} ${target})
      if(rel MATCHES "^\\.\\./")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" folder ${rel})
      list(FIND allowed ${folder} at)
      if(at EQUAL -1)
        list(APPEND bad "  ${f}: ${line} (${rel})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "headers included across the layers:\n${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
message(STATUS "every layer includes only its own headers and those beneath it")
