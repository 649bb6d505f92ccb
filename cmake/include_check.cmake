# Include check (run by the layer_includes test): a layer's files include
# only their own folder's headers and those of the layers beneath them, so
# that no game knowledge (a RAM name, a routine) and no SDL reaches a layer
# that must not know it, even where no call would fail to link.
#   base       nothing of the program
#   runtime    base
#   game       base, runtime
#   overrides  base, runtime
#   tools      base, runtime
# SOURCE_DIR names the tree.
set(TK_LAYER_ALLOWED_base "base")
set(TK_LAYER_ALLOWED_runtime "base;runtime")
set(TK_LAYER_ALLOWED_game "base;runtime;game")
set(TK_LAYER_ALLOWED_overrides "base;runtime;overrides")
set(TK_LAYER_ALLOWED_tools "base;runtime;tools")
set(TK_PROGRAM_FOLDERS base runtime game overrides tools host)
set(bad "")
foreach(layer base runtime game overrides tools)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "[<\"](SDL[^>\"]*)[>\"]")
        list(APPEND bad "${f}: ${line}")
        continue()
      endif()
      if(line MATCHES "\"([a-z_]+)/")
        set(folder ${CMAKE_MATCH_1})
        list(FIND TK_PROGRAM_FOLDERS ${folder} is_program)
        list(FIND TK_LAYER_ALLOWED_${layer} ${folder} allowed)
        if(is_program GREATER -1 AND allowed EQUAL -1)
          list(APPEND bad "${f}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "headers included across the layers:\n${text}")
endif()
message(STATUS "every layer includes only its own headers and those beneath it")
