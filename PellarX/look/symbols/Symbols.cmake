# The interface's symbols. One table gives each symbol name the windows use
# the drawing of the pinned npm set (package-lock.json) that stands for it;
# only those drawings are copied out of the package and put into the
# resources, under ":/pellarx/symbols/<symbol name>.svg".

set(symbol_table
  # sidebar, feed column and account footer
  newspaper                               newspaper
  globe                                   globe
  arrow.down.circle                       circle-arrow-down
  person.crop.circle                      circle-user
  # topics
  chevron.left.forwardslash.chevron.right code-xml
  sparkles                                sparkles
  cpu                                     cpu
  atom                                    atom
  paintbrush                              paintbrush
  briefcase                               briefcase
  chart.line.uptrend.xyaxis               chart-line
  person.text.rectangle                   contact
  graduationcap                           graduation-cap
  heart                                   heart
  leaf                                    leaf
  airplane                                plane
  person.2                                users
  book                                    book
  text.book.closed                        book-text
  theatermasks                            drama
  gamecontroller                          gamepad-2
  figure.run                              person-running
  # article and author pages
  chevron.left                            chevron-left
  chevron.right                           chevron-right
  square.and.arrow.up                     share
  ellipsis.circle                         circle-ellipsis
  flag                                    flag
  # sign-in
  envelope                                mail
  applelogo                               apple
  # settings
  eye.slash                               eye-off
  textformat                              type
  textformat.size.smaller                 a-arrow-down
  textformat.size.larger                  a-arrow-up
  info.circle                             info
  checkmark.circle                        circle-check
)

set(symbols_source ${CMAKE_CURRENT_SOURCE_DIR}/look/symbols)
set(symbols_work ${CMAKE_CURRENT_BINARY_DIR}/symbols-npm)
set(symbols_out ${CMAKE_CURRENT_BINARY_DIR}/symbols)
set(symbols_icons ${symbols_work}/node_modules/lucide-static/icons)
set(symbols_stamp ${symbols_work}/npm-ci.stamp)
pellar_npm_install(${symbols_stamp} ${symbols_source} ${symbols_work} "Installing the interface symbols' npm package")

set(symbol_copies "")
set(symbol_files "")
list(LENGTH symbol_table symbol_table_length)
math(EXPR symbol_last "${symbol_table_length} - 1")
foreach(index RANGE 0 ${symbol_last} 2)
  math(EXPR drawing_index "${index} + 1")
  list(GET symbol_table ${index} symbol)
  list(GET symbol_table ${drawing_index} drawing)
  list(APPEND symbol_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${symbols_icons}/${drawing}.svg ${symbols_out}/${symbol}.svg)
  list(APPEND symbol_files ${symbols_out}/${symbol}.svg)
endforeach()

add_custom_command(
  OUTPUT ${symbol_files} ${symbols_out}/LICENSE
  COMMAND ${CMAKE_COMMAND} -E make_directory ${symbols_out}
  ${symbol_copies}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${symbols_work}/node_modules/lucide-static/LICENSE
          ${symbols_out}/LICENSE
  DEPENDS ${symbols_stamp} ${symbols_source}/Symbols.cmake
  COMMENT "Taking the interface's symbols out of their npm package"
  VERBATIM)

qt_add_resources(PellarXLib pellarx_symbols PREFIX /pellarx/symbols BASE ${symbols_out}
  FILES ${symbol_files})

# The set's licence asks that its notice travel with the drawings.
include(GNUInstallDirs)
install(FILES ${symbols_out}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME symbols-LICENSE)
