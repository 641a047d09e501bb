include_guard(GLOBAL)

# Installs the pinned npm packages of a source folder (its package.json and
# package-lock.json) into a folder of the build, never into the source tree,
# with no package's install script run. The stamp file marks the install as
# done: the steps that take files out of it depend on the stamp, so they run
# again without a new install.
function(pellar_npm_install stamp source work comment)
  find_program(PELLAR_NPM NAMES npm REQUIRED)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source}/package.json ${source}/package-lock.json ${work}
    COMMAND ${PELLAR_NPM} ci --prefix ${work} --no-audit --no-fund --ignore-scripts --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${source}/package.json ${source}/package-lock.json
    COMMENT "${comment}"
    VERBATIM)
endfunction()
