# SPDX-License-Identifier: MIT
# The icon's PNGs, rendered from its SVG by rsvg-convert at build time.
#
# soramit_render_icons(OUT_VAR DIR NAME SIZES...) adds the commands that
# render DIR/SIZExSIZE/NAME.png for each size, in the calling folder, and
# puts the PNGs' paths in OUT_VAR.  A target of that folder must use them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SORAMIT_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/soramit.svg)
set(SORAMIT_ICON_SIZES 16 22 24 32 48 64 128 256)

function(soramit_render_icons out_var dir name)
  set(pngs "")
  foreach(size ${ARGN})
    set(png ${dir}/${size}x${size}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${SORAMIT_ICON_SVG}
      DEPENDS ${SORAMIT_ICON_SVG}
      COMMENT "Rendering the ${size}x${size} icon"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()
