# SPDX-License-Identifier: MIT
# How the project's libraries are declared.
#
# soramit_core_library(NAME SOURCES ... [DEPENDS ...]) makes the static
# library soramit_NAME from one folder of src/core.  DEPENDS names the core
# libraries below it (without the prefix).  When the sanitised core tests are
# built, a second copy soramit_NAME_san is compiled with ASan and UBSan and
# linked against the sanitised copies of its dependencies.
set(SORAMIT_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

function(soramit_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(variants soramit_${name})
  if(SORAMIT_SANITIZED_CORE)
    list(APPEND variants soramit_${name}_san)
  endif()
  foreach(target ${variants})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE -Werror=deprecated)
    if(target MATCHES "_san$")
      target_compile_options(${target} PRIVATE ${SORAMIT_SAN_FLAGS})
      set(suffix _san)
    else()
      set(suffix "")
    endif()
    foreach(dep ${ARG_DEPENDS})
      target_link_libraries(${target} PUBLIC soramit_${dep}${suffix})
    endforeach()
  endforeach()
endfunction()

# soramit_ui_library(NAME SOURCES ... [DEPENDS ...]): a Qt library of one
# folder of src/ui.  DEPENDS names project libraries without the prefix.
function(soramit_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(soramit_${name} STATIC ${ARG_SOURCES})
  set_target_properties(soramit_${name} PROPERTIES AUTOMOC ON)
  target_include_directories(soramit_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(soramit_${name} PUBLIC Qt6::Widgets Qt6::PrintSupport)
  foreach(dep ${ARG_DEPENDS})
    target_link_libraries(soramit_${name} PUBLIC soramit_${dep})
  endforeach()
endfunction()
