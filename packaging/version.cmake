# The version and the time every build of a commit names, worked out once at configure time:
#
#   TESSARY_VERSION            what --version, the package, the metainfo and the manual pages say:
#                              the bare project version for a commit tagged v<version>, else
#                              <version>~git<YYYYMMDD>.<HHMMSS>.<hash>, from the commit's time
#                              (UTC) and its hash. The tilde sorts a snapshot before the release
#                              it leads to and after the one before; the time of day keeps two
#                              commits of one day in order.
#   TESSARY_SOURCE_DATE_EPOCH  the time written wherever a build would write one (Qt's resource
#                              compiler, the archives): SOURCE_DATE_EPOCH when the caller sets it,
#                              else the commit's time, so that two trees of one commit give the
#                              same bytes.
#   TESSARY_VERSION_DATE       that time as a date, for the manual pages and the release notes.
#   TESSARY_COMMIT             the commit's short hash, empty without git.
#
# Without git (a source tarball) the version is the project's and the time the release date.
# A new HEAD, a commit on the branch or a new tag configures again: the files git keeps them in
# are configure dependencies, and only what names the version is built again.
set(TESSARY_RELEASE_DATE 2026-12-21)

set(TESSARY_VERSION_TAGGED FALSE)
set(TESSARY_COMMIT "")
set(commit_time "")
set(commit_hash "")
set(release_tag "")
find_program(TESSARY_GIT git NO_CMAKE_FIND_ROOT_PATH)
if(TESSARY_GIT)
    execute_process(COMMAND "${TESSARY_GIT}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct:%H
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE git_status)
    if(git_status EQUAL 0 AND commit MATCHES "^([0-9]+):([0-9a-f]+)$")
        set(commit_time ${CMAKE_MATCH_1})
        # Seven digits always, whatever length git would pick for this clone's objects.
        string(SUBSTRING ${CMAKE_MATCH_2} 0 7 commit_hash)
        set(TESSARY_COMMIT ${commit_hash})
        execute_process(COMMAND "${TESSARY_GIT}" -C "${PROJECT_SOURCE_DIR}" tag --points-at HEAD
                                --list "v[0-9]*"
                        OUTPUT_VARIABLE release_tag OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND "${TESSARY_GIT}" -C "${PROJECT_SOURCE_DIR}" rev-parse
                                --path-format=absolute --git-path HEAD --git-path packed-refs
                                --git-path refs/tags
                        OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND "${TESSARY_GIT}" -C "${PROJECT_SOURCE_DIR}" symbolic-ref -q HEAD
                        OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(branch)
            execute_process(COMMAND "${TESSARY_GIT}" -C "${PROJECT_SOURCE_DIR}" rev-parse
                                    --path-format=absolute --git-path ${branch}
                            OUTPUT_VARIABLE branch_file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            string(APPEND git_files "\n${branch_file}")
        endif()
        # Only files that are there: a missing one would make every build configure again.
        string(REPLACE "\n" ";" git_files "${git_files}")
        foreach(file IN LISTS git_files)
            if(EXISTS "${file}")
                set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
                             CMAKE_CONFIGURE_DEPENDS "${file}")
            endif()
        endforeach()
    endif()
endif()

if(commit_time STREQUAL "")
    set(TESSARY_VERSION ${PROJECT_VERSION})
    execute_process(COMMAND date -u -d "${TESSARY_RELEASE_DATE}" +%s
                    OUTPUT_VARIABLE TESSARY_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
elseif(release_tag)
    string(REPLACE "\n" ";" release_tag "${release_tag}")
    if(NOT "v${PROJECT_VERSION}" IN_LIST release_tag)
        message(FATAL_ERROR "The commit is tagged ${release_tag}, but the project's version is "
                            "${PROJECT_VERSION}: set the version in CMakeLists.txt to the tag's")
    endif()
    set(TESSARY_VERSION ${PROJECT_VERSION})
    set(TESSARY_VERSION_TAGGED TRUE)
    set(TESSARY_SOURCE_DATE_EPOCH ${commit_time})
else()
    execute_process(COMMAND date -u -d "@${commit_time}" +%Y%m%d.%H%M%S
                    OUTPUT_VARIABLE commit_stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(TESSARY_VERSION "${PROJECT_VERSION}~git${commit_stamp}.${commit_hash}")
    set(TESSARY_SOURCE_DATE_EPOCH ${commit_time})
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not seconds since 1970")
    endif()
    set(TESSARY_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(COMMAND date -u -d "@${TESSARY_SOURCE_DATE_EPOCH}" +%Y-%m-%d
                OUTPUT_VARIABLE TESSARY_VERSION_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
# A release says what it is on the first line of every log.
message(STATUS "Tessary ${TESSARY_VERSION} (${TESSARY_VERSION_DATE})")
