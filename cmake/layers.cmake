# The folders of src/, lowest first. Each may use its own headers and those of the folders before
# it, never one after it: a lower folder that must cause something in a higher one raises an
# event or fills a hook (world/room_hooks.hpp) that the higher one answers. The engine layer and
# its sample room use nothing of the game. A new folder goes where its includes put it.
set(LEAFNOOK_LAYERS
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

# leafnook_folder(NAME [USES FOLDER...] SOURCES FILE...): the library leafnook_NAME of src/NAME/.
# It sees the headers of its own folder and of the folders it uses (and of those they use), and
# no others: an include of any other folder's header is not found, so the build itself refuses
# a dependency the layers do not allow, and the libraries' links show which folder needs which.
# A folder may only use folders before it in LEAFNOOK_LAYERS.
function(leafnook_folder name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;SOURCES")
  list(FIND LEAFNOOK_LAYERS ${name} rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "src/${name}/ is not in the list of layers in cmake/layers.cmake")
  endif()
  set(links)
  foreach(used ${arg_USES})
    list(FIND LEAFNOOK_LAYERS ${used} used_rank)
    if(used_rank EQUAL -1 OR NOT used_rank LESS rank)
      message(FATAL_ERROR "src/${name}/ may not use src/${used}/, which is not below it in the "
                          "layers (cmake/layers.cmake)")
    endif()
    list(APPEND links leafnook_${used})
  endforeach()
  # Headers are included by their folder's name ("state/saves.hpp"): each folder's include root
  # holds that folder alone.
  set(root ${CMAKE_BINARY_DIR}/folders/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  endif()
  add_library(leafnook_${name} STATIC ${arg_SOURCES})
  target_include_directories(leafnook_${name} PUBLIC ${root})
  target_link_libraries(leafnook_${name} PUBLIC ${links})
endfunction()
