# SPDX-License-Identifier: MIT
# Makes the staged install trees of the Debian packages what Debian asks for.
#
# Run by CPack between staging the install tree and building the package
# (CPACK_PRE_BUILD_SCRIPTS); other packages keep the tree as installed.
# - Manual pages are gzip-compressed.
# - LICENSE becomes /usr/share/doc/<package>/copyright, in Debian's
#   machine-readable copyright format.
# - NEWS.md becomes changelog.gz there, in Debian's changelog format, its
#   newest entry for the version being packaged.
# - Every file and folder of the tree carries one time, SOURCE_DATE_EPOCH.
# gzip -n leaves out the name and time stamp, the changelog's dates are
# those of NEWS.md, and CPack's Debian generator writes SOURCE_DATE_EPOCH
# into its archives' headers and lists their members in order, so that the
# same sources make the same package, byte for byte.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# SOURCE_DATE_EPOCH as given, or else the time of the source tree's last
# commit, or where the tree is not git's own (a source release) midnight
# UTC of the date of NEWS.md's newest entry. It is set for the rest of the
# packaging, which CPack runs in this process.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source "${CPACK_SELSORT_SOURCE_DIR}")
  execute_process(COMMAND git -C "${source}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  set(epoch "")
  if(status EQUAL 0 AND top)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(source_path "${source}" REALPATH)
    if(top STREQUAL source_path)
      execute_process(COMMAND git -C "${source}" log -1 --format=%ct
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${source}/NEWS.md" newest REGEX "^## [^ ]+ \\([0-9]+-[0-9]+-[0-9]+\\)$"
         LIMIT_COUNT 1)
    if(NOT newest MATCHES "\\(([0-9]+-[0-9]+-[0-9]+)\\)$")
      message(FATAL_ERROR "no date for the package's files: no git, and no dated entry in "
        "${source}/NEWS.md")
    endif()
    execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

# dpkg-shlibdeps, which CPack runs next, looks for the program's libraries
# among the packages of the architecture it is told, by default the build
# machine's. A cross-built package names its own.
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(arch "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
  set(ENV{DEB_HOST_ARCH} "${arch}")
  execute_process(COMMAND dpkg-query -W "-f=\${db:Status-Status} " libc6:${arch} libstdc++6:${arch}
                  OUTPUT_VARIABLE states ERROR_QUIET)
  if(NOT states STREQUAL "installed installed ")
    message(FATAL_ERROR "dpkg-shlibdeps needs the ${arch} libraries to work out "
      "the package's dependencies: dpkg --add-architecture ${arch}, apt-get update, "
      "apt-get install libc6:${arch} libstdc++6:${arch}")
  endif()
endif()

function(compress file)
  execute_process(COMMAND gzip -9n -f "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page IN LISTS pages)
  compress("${page}")
endforeach()

# One documentation folder for each package: the program's first, whose
# files are made here, then the others', which get the same. With a package
# for each component, each has its tree in a folder of its own.
file(GLOB docs LIST_DIRECTORIES true
     "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/*" "${CPACK_TEMPORARY_DIRECTORY}/*/*/share/doc/*")
list(FILTER docs INCLUDE REGEX "/share/doc/[^/]+$")
set(doc "")
set(other_docs "")
foreach(folder IN LISTS docs)
  if(folder MATCHES "/share/doc/${CPACK_PACKAGE_NAME}$" AND NOT doc)
    set(doc "${folder}")
  else()
    list(APPEND other_docs "${folder}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "no documentation folder of ${CPACK_PACKAGE_NAME} in the staged tree: ${docs}")
endif()

# The copyright file. Debian calls the MIT licence Expat, as there are
# several MIT licences.
file(READ "${doc}/LICENSE" licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE does not open with the MIT licence's title and copyright line")
endif()
set(holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" text)
# Continuation lines start with a space, and an empty one is a lone dot.
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE "${doc}/copyright" "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${holders}
License: Expat
 ${text}
")
file(REMOVE "${doc}/LICENSE")

# "Wed, 23 Dec 2026 00:00:00 +0000" for year, month and day.
function(rfc2822_date out year month day)
  # The day of the week by Sakamoto's method; 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Every "## VERSION (YYYY-MM-DD)" section of NEWS.md is an entry, and every
# item of its list a change. CMake's lists split at semicolons, so those are
# kept out of the way as unit separators while the text is a list of lines.
file(READ "${doc}/NEWS.md" news)
string(ASCII 31 unit)
string(REPLACE ";" "${unit}" news "${news}")
string(REPLACE "\n" ";" lines "${news}")
set(changelog "")
set(versions "")
set(entry_version "")
macro(end_entry)
  if(entry_version)
    if(NOT changes)
      message(FATAL_ERROR "NEWS.md: ${entry_version} lists no changes")
    endif()
    string(APPEND changelog
           "${CPACK_PACKAGE_NAME} (${entry_version}) unstable; urgency=medium\n\n"
           "${changes}\n -- ${CPACK_PACKAGE_CONTACT}  ${entry_date}\n\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+)-([0-9][0-9])-([0-9][0-9])\\)$")
    end_entry()
    set(entry_version "${CMAKE_MATCH_1}")
    list(APPEND versions "${entry_version}")
    rfc2822_date(entry_date ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    set(changes "")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "NEWS.md: not a heading of a version and its date: ${line}")
  elseif(entry_version AND line MATCHES "^- (.+)$")
    string(APPEND changes "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_version AND changes AND line MATCHES "^  (.+)$")
    string(APPEND changes "    ${CMAKE_MATCH_1}\n")
  elseif(entry_version AND NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS.md: not a list item under ${entry_version}: ${line}")
  endif()
endforeach()
end_entry()
if(NOT versions)
  message(FATAL_ERROR "NEWS.md has no entry")
endif()
list(GET versions 0 newest)
if(NOT newest STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR
    "NEWS.md's newest entry is for ${newest}, not for ${CPACK_PACKAGE_VERSION}, the version being packaged")
endif()
string(REPLACE "${unit}" ";" changelog "${changelog}")
string(STRIP "${changelog}" changelog)
file(WRITE "${doc}/changelog" "${changelog}\n")
compress("${doc}/changelog")
file(REMOVE "${doc}/NEWS.md")
foreach(folder IN LISTS other_docs)
  file(COPY "${doc}/copyright" "${doc}/changelog.gz" DESTINATION "${folder}")
  file(REMOVE "${folder}/LICENSE" "${folder}/NEWS.md")
endforeach()

# CPack would only bring later times down to SOURCE_DATE_EPOCH; the files
# copied from the source keep their checkout's times otherwise.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch could not set the staged files' times")
endif()
