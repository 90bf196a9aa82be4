# Fails when a source folder includes a header of a folder above it, by its folder's name or by a
# relative path. Run with cmake -P and -DSRC=<the src folder>; ./test runs it as the FolderLayers
# test. The layers are listed, lowest first, in layers.cmake; the build gives each folder's
# library the headers of the folders it uses only, so that such an include does not compile
# either.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(layers ${LEAFNOOK_LAYERS})

set(failures "")
file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  list(FIND layers ${folder} rank)
  if(rank EQUAL -1)
    string(APPEND failures "  src/${folder}/ is not in the list of layers in cmake/layers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE sources ${SRC}/${folder}/*.hpp ${SRC}/${folder}/*.cpp)
  foreach(source ${sources})
    # A relative path out of the folder ("../windows/...") is no way round the layers either.
    file(STRINGS ${source} relative REGEX "^[ \t]*#[ \t]*include[ \t]+\"\\.\\./")
    foreach(line ${relative})
      file(RELATIVE_PATH shown ${SRC}/.. ${source})
      string(APPEND failures "  ${shown} includes a header by a path out of its folder: ${line}\n")
    endforeach()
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
