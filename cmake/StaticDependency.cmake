# static_dependency(<name> <archive>...)
# The imported target <name>::static: the archives scripts/static-dep builds
# from Debian's source package into the machine's shared cache (once, then
# every build folder and clone finds them there), with their headers.
# <name>_STATIC_PREFIX names the cache folder, whose licenses/ and source/
# the release ships.
function(static_dependency name)
    set(script ${CMAKE_SOURCE_DIR}/scripts/static-dep)
    set(recipe ${CMAKE_SOURCE_DIR}/scripts/static-deps/${name}.sh)
    execute_process(COMMAND ${script} ${name}
        OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "Could not build ${name} from its Debian source package (see above)")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${recipe})
    list(TRANSFORM ARGN PREPEND ${prefix}/lib/ OUTPUT_VARIABLE archives)
    add_library(${name}::static INTERFACE IMPORTED GLOBAL)
    target_include_directories(${name}::static SYSTEM INTERFACE ${prefix}/include)
    target_link_libraries(${name}::static INTERFACE ${archives})
    set(${name}_STATIC_PREFIX ${prefix} CACHE INTERNAL "")
endfunction()
