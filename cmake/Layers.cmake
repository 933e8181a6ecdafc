# The layers of the application's C++, declared per feature folder. Each folder's sources.cmake
# lists its files (paths from the folder) as one of:
#   skyvane_domain_sources(...)          records, services, cloud, platform: the static library
#   skyvane_screen_sources(...)          screen states, the navigator, the UI kit: the QML module
#   skyvane_module_sources(<module> ...) the C++ of a view module of its own (pdfview, player)
# skyvane_check_layers() then fails the configuration when a file is in no list (or a listed file
# does not exist), and when a domain file includes a screen-side header (a listed screen or module
# file, anything under navigation/ or ui/) or a QML or Qt Quick header.

function(_skyvane_add_sources property)
    get_property(root GLOBAL PROPERTY SKYVANE_LAYER_ROOT)
    file(RELATIVE_PATH folder ${root} ${CMAKE_CURRENT_LIST_DIR})
    set(files)
    foreach(file IN LISTS ARGN)
        list(APPEND files ${folder}/${file})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY ${property} ${files})
endfunction()

macro(skyvane_domain_sources)
    _skyvane_add_sources(SKYVANE_DOMAIN_SOURCES ${ARGN})
endmacro()
macro(skyvane_screen_sources)
    _skyvane_add_sources(SKYVANE_SCREEN_SOURCES ${ARGN})
endmacro()
macro(skyvane_module_sources module)
    _skyvane_add_sources(SKYVANE_MODULE_${module}_SOURCES ${ARGN})
    set_property(GLOBAL APPEND PROPERTY SKYVANE_MODULES ${module})
endmacro()

# skyvane_layers(ROOT <dir> [UNLISTED <regex>]) reads every <folder>/sources.cmake below ROOT and
# checks the lists; files matching UNLISTED (built by targets of their own) need none. The lists
# are then in the global properties SKYVANE_DOMAIN_SOURCES, SKYVANE_SCREEN_SOURCES and
# SKYVANE_MODULE_<module>_SOURCES, paths from ROOT.
function(skyvane_layers)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "ROOT;UNLISTED" "")
    set(SKYVANE_LAYER_ROOT ${arg_ROOT})
    set_property(GLOBAL PROPERTY SKYVANE_LAYER_ROOT ${arg_ROOT})
    # A new file or list configures again (the check also runs as a script, see tests/core/).
    set(depends CONFIGURE_DEPENDS)
    if(CMAKE_SCRIPT_MODE_FILE)
        set(depends)
    endif()
    file(GLOB_RECURSE lists ${depends} ${arg_ROOT}/*/sources.cmake)
    foreach(list_file IN LISTS lists)
        include(${list_file})
    endforeach()
    get_property(domain GLOBAL PROPERTY SKYVANE_DOMAIN_SOURCES)
    get_property(screens GLOBAL PROPERTY SKYVANE_SCREEN_SOURCES)
    get_property(modules GLOBAL PROPERTY SKYVANE_MODULES)
    list(REMOVE_DUPLICATES modules)
    foreach(module IN LISTS modules)
        get_property(files GLOBAL PROPERTY SKYVANE_MODULE_${module}_SOURCES)
        list(APPEND screens ${files})
    endforeach()
    set(problems)

    # Every source in exactly one list, every listed file on disk.
    file(GLOB_RECURSE present ${depends} RELATIVE ${SKYVANE_LAYER_ROOT}
        ${SKYVANE_LAYER_ROOT}/*.cpp ${SKYVANE_LAYER_ROOT}/*.h)
    if(arg_UNLISTED)
        list(FILTER present EXCLUDE REGEX "${arg_UNLISTED}")
    endif()
    set(listed ${domain} ${screens})
    foreach(file IN LISTS listed)
        if(DEFINED layer_of_${file})
            list(APPEND problems "${file} is listed twice")
        endif()
        set(layer_of_${file} listed)
        if(NOT EXISTS ${SKYVANE_LAYER_ROOT}/${file})
            list(APPEND problems "${file} is listed but does not exist")
        endif()
    endforeach()
    foreach(file IN LISTS present)
        if(NOT DEFINED layer_of_${file})
            get_filename_component(folder ${file} DIRECTORY)
            string(REGEX MATCH "^[^/]+" feature "${folder}")
            list(APPEND problems
                "${file} is in no list: add it to ${feature}/sources.cmake, as a domain or a screen source")
        endif()
    endforeach()

    # Headers by base name (no two files share one): which are screen-side.
    foreach(file IN LISTS screens)
        get_filename_component(name ${file} NAME_WE)
        set(screen_${name} ${file})
    endforeach()
    foreach(file IN LISTS domain)
        if(file MATCHES "^(navigation|ui)/")
            get_filename_component(name ${file} NAME_WE)
            set(screen_${name} ${file})
        endif()
    endforeach()
    set(quick_header "^[ \t]*#[ \t]*include[ \t]*<(QtQuick[A-Za-z0-9]*|QtQml[A-Za-z0-9]*)[/>]|^[ \t]*#[ \t]*include[ \t]*<(QQuick|QQml|QJS)")
    foreach(file IN LISTS domain)
        if(NOT EXISTS ${SKYVANE_LAYER_ROOT}/${file})
            continue()
        endif()
        if(file MATCHES "^(navigation|ui)/")
            list(APPEND problems "${file} is a domain source in ${CMAKE_MATCH_1}/, which holds screen-side code only")
        endif()
        get_filename_component(own ${file} NAME_WE)
        file(STRINGS ${SKYVANE_LAYER_ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "${quick_header}")
                string(STRIP "${line}" line)
                list(APPEND problems "${file}, a domain source, includes a QML or Qt Quick header: ${line}")
            elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                get_filename_component(name "${CMAKE_MATCH_1}" NAME_WE)
                if(NOT name STREQUAL own AND DEFINED screen_${name})
                    list(APPEND problems
                        "${file}, a domain source, includes the screen-side header ${screen_${name}}")
                endif()
            endif()
        endforeach()
    endforeach()

    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "The layers of ${SKYVANE_LAYER_ROOT} do not hold:\n  ${text}\n"
            "(each folder's sources.cmake lists its domain and screen sources; the domain code "
            "includes no screen, navigator, UI kit, QML or Qt Quick header)")
    endif()
endfunction()
