# The reading fonts. Source Serif 4 comes from the pinned npm packages of
# package-lock.json: the variable subsets for the page, static weights for
# native text (Qt cannot set variation axes). The Simplified Chinese serif is
# taken out of Debian's Noto Serif CJK collections (fonts-noto-cjk) with
# fontTools, whole for native text and in slices for the page. Everything
# lands in one folder of the build, which the program finds when run from the
# build tree, and is installed beside the program.

# Debian's interpreter, which has python3-fonttools, before any other on PATH.
find_program(PELLARX_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PELLARX_PYTHON)
  find_program(PELLARX_PYTHON NAMES python3 REQUIRED)
endif()
set(PELLARX_CJK_COLLECTIONS /usr/share/fonts/opentype/noto CACHE PATH
  "Folder of Debian's Noto Serif CJK collections")

set(fonts_source ${CMAKE_CURRENT_SOURCE_DIR}/fonts)
set(fonts_work ${CMAKE_CURRENT_BINARY_DIR}/fonts-npm)
set(PELLARX_FONT_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(fonts_stamp ${fonts_work}/npm-ci.stamp)

set(latin_subsets latin latin-ext vietnamese greek cyrillic cyrillic-ext)
set(variable_files "")
foreach(subset IN LISTS latin_subsets)
  foreach(style normal italic)
    list(APPEND variable_files source-serif-4-${subset}-opsz-${style}.woff2)
  endforeach()
endforeach()
set(static_files "")
foreach(weight 200 300 400 500 600 700 800 900)
  list(APPEND static_files source-serif-4-latin-${weight}-normal.woff2)
endforeach()

set(copy_commands "")
set(font_outputs "")
foreach(file IN LISTS variable_files)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${fonts_work}/node_modules/@fontsource-variable/source-serif-4/files/${file} ${PELLARX_FONT_BUILD_DIR}/${file})
  list(APPEND font_outputs ${PELLARX_FONT_BUILD_DIR}/${file})
endforeach()
foreach(file IN LISTS static_files)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${fonts_work}/node_modules/@fontsource/source-serif-4/files/${file} ${PELLARX_FONT_BUILD_DIR}/${file})
  list(APPEND font_outputs ${PELLARX_FONT_BUILD_DIR}/${file})
endforeach()

pellar_npm_install(${fonts_stamp} ${fonts_source} ${fonts_work} "Installing the reading fonts' npm packages")
add_custom_command(
  OUTPUT ${font_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELLARX_FONT_BUILD_DIR}
  ${copy_commands}
  DEPENDS ${fonts_stamp}
  COMMENT "Taking the reading fonts out of their npm packages"
  VERBATIM)

# Debian ships no semibold in fonts-noto-cjk; its bold stands in under the
# semibold file name, which the page offers for weights 600 to 700.
set(cjk_regular ${PELLARX_FONT_BUILD_DIR}/NotoSerifSC-Regular.otf)
set(cjk_semibold ${PELLARX_FONT_BUILD_DIR}/NotoSerifSC-SemiBold.otf)
add_custom_command(
  OUTPUT ${cjk_regular} ${cjk_semibold}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELLARX_FONT_BUILD_DIR}
  COMMAND ${PELLARX_PYTHON} ${fonts_source}/cjk-face.py ${PELLARX_CJK_COLLECTIONS}/NotoSerifCJK-Regular.ttc
          ${cjk_regular} Regular
  COMMAND ${PELLARX_PYTHON} ${fonts_source}/cjk-face.py ${PELLARX_CJK_COLLECTIONS}/NotoSerifCJK-Bold.ttc
          ${cjk_semibold} Bold
  DEPENDS ${fonts_source}/cjk-face.py
  COMMENT "Taking the Simplified Chinese serif out of Noto Serif CJK"
  VERBATIM)

# The page takes the Chinese serif in slices (see cjk-slices.py); each face's
# listing names its slices, which vary in number, so the listing stands for
# them in the build.
set(cjk_slices "")
foreach(face NotoSerifSC-Regular NotoSerifSC-SemiBold)
  set(listing ${PELLARX_FONT_BUILD_DIR}/${face}.slices)
  add_custom_command(
    OUTPUT ${listing}
    COMMAND ${PELLARX_PYTHON} ${fonts_source}/cjk-slices.py ${PELLARX_FONT_BUILD_DIR}/${face}.otf
            ${PELLARX_FONT_BUILD_DIR} ${face}
    DEPENDS ${fonts_source}/cjk-slices.py ${PELLARX_FONT_BUILD_DIR}/${face}.otf
    COMMENT "Slicing ${face} for the render page"
    VERBATIM)
  list(APPEND cjk_slices ${listing})
endforeach()

add_custom_target(pellarx_fonts ALL DEPENDS ${fonts_stamp} ${font_outputs} ${cjk_regular} ${cjk_semibold} ${cjk_slices})
add_dependencies(PellarXLib pellarx_fonts)

include(GNUInstallDirs)
set(PELLARX_FONT_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/pellarx/fonts)
install(FILES ${font_outputs} ${cjk_regular} ${cjk_semibold} ${cjk_slices} DESTINATION ${PELLARX_FONT_INSTALL_DIR})
install(DIRECTORY ${PELLARX_FONT_BUILD_DIR}/ DESTINATION ${PELLARX_FONT_INSTALL_DIR}
  FILES_MATCHING PATTERN "NotoSerifSC-*.woff2")
target_compile_definitions(PellarXLib PRIVATE
  PELLARX_FONT_BUILD_DIR="${PELLARX_FONT_BUILD_DIR}"
  PELLARX_FONT_INSTALL_DIR="${PELLARX_FONT_INSTALL_DIR}")
