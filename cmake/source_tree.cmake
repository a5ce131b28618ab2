# SPDX-License-Identifier: MIT
# Makes the staged tree of the source release the files git tracks, less
# git's own (.gitignore and the like), whatever else is in the source tree.
#
# Run by CPack between staging and packing (CPACK_PRE_BUILD_SCRIPTS). CPack
# copies the whole source folder but for the patterns it is told to leave
# out, so a stray file, an editor's backup or a build folder of another
# name would be shipped; this list is what git knows, and it fails where
# there is no git to ask. Only the source package copies a folder
# (CPACK_INSTALLED_DIRECTORIES); the others return at once.
if(NOT CPACK_INSTALLED_DIRECTORIES)
  return()
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 source)

execute_process(COMMAND git -C "${source}" -c core.quotePath=false ls-files
                OUTPUT_VARIABLE listed RESULT_VARIABLE status ERROR_VARIABLE why)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the source release holds what git tracks, and git cannot list "
    "it in ${source}: ${why}")
endif()
if(listed MATCHES "[;\\\\]")
  message(FATAL_ERROR "a tracked file's name holds ';' or '\\', which this script cannot list")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" listed "${listed}")
set(tracked "")
foreach(path IN LISTS listed)
  if(NOT path MATCHES "^\\.git")
    list(APPEND tracked "${path}")
  endif()
endforeach()

# The release is made of the tree as it is; say so when that is not HEAD.
execute_process(COMMAND git -C "${source}" status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(changed)
  message(WARNING "tracked files differ from the last commit, and go in as they are:\n"
    "${changed}")
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
set(untracked ${staged})
list(REMOVE_ITEM untracked ${tracked})
foreach(path IN LISTS untracked)
  message(STATUS "not tracked, left out: ${path}")
  file(REMOVE "${CPACK_TEMPORARY_DIRECTORY}/${path}")
endforeach()
set(missing ${tracked})
list(REMOVE_ITEM missing ${staged})
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "tracked but not in the tree: ${missing}")
endif()

# Folders that held only untracked files, deepest first.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB left "${folder}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
