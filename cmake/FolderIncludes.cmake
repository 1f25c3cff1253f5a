# SPDX-License-Identifier: GPL-3.0-or-later
# Each folder's library sees only its own headers and those of the libraries it links, so that an
# include of a higher folder's header ("app/..." from picture/) fails to build rather than tying
# the layers into a loop. Headers are included by their path below src/ ("picture/bitmap.h"):
# each library's include path is a folder of its own in the build tree that holds one link, named
# as the library's folder, to that folder of src/. The include paths of the libraries it links
# come with them; nothing else of src/ is in reach.

# Gives `target` (a library of the folder that calls this) its own include path.
function(sealmaker_folder_includes target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

# Makes `target` an interface library that gives only the named headers of the calling folder:
# a library below that folder's may use its interface and nothing else of it.
function(sealmaker_interface_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARGN})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
endfunction()
