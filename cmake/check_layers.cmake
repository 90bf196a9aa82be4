# Fails when a source folder includes a header of a folder above it. Run with cmake -P and
# -DSRC=<the src folder>; ./test runs it as the FolderLayers test.
#
# The folders, lowest first. Each may include its own headers and those of the folders before
# it, never one after it: a lower folder that must cause something in a higher one raises an
# event or fills a hook (world/room_hooks.hpp) that the higher one answers. The engine layer and
# its sample room include nothing of the game. A new folder goes where its includes put it.
set(layers
  platform
  sample
  state
  tools
  localization
  tasks
  services
  hud
  world
  camera
  windows
  tutorial
  attractions
  content
  automation)

set(failures "")
file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  list(FIND layers ${folder} rank)
  if(rank EQUAL -1)
    string(APPEND failures "  src/${folder}/ is not in the list of layers in cmake/check_layers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE sources ${SRC}/${folder}/*.hpp ${SRC}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" target "${line}")
      list(FIND layers ${target} target_rank)
      if(target_rank GREATER rank OR (folder STREQUAL "sample" AND NOT target STREQUAL "platform"
                                      AND NOT target STREQUAL "sample"))
        file(RELATIVE_PATH shown ${SRC}/.. ${source})
        string(APPEND failures "  ${shown} includes ${target}/, which is above ${folder}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that point up the layers:\n${failures}")
endif()
message(STATUS "Folder layers hold: ${layers}")
