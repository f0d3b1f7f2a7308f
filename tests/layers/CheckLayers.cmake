# Fails when a source file includes a header of a layer above its own: platform knows nothing
# of the layers above it, core knows only platform, engine knows platform and, of core, only
# the settings (core/settings); its wiring into the other stores lives in app/engine; the
# advert service knows neither the application nor the social components that use it; the
# social components know core and platform but not the application.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
set(layers platform core engine advert social)
set(above_platform core engine app history packs advert migration social)
set(above_core engine app history packs advert migration social)
set(above_engine app history packs advert migration social)
set(above_advert app social)
set(above_social app history packs migration engine advert)

set(faults "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]*)/.*$" "\\1" folder "${line}")
      set(fault FALSE)
      if(folder IN_LIST above_${layer})
        set(fault TRUE)
      elseif(layer STREQUAL "engine" AND folder STREQUAL "core" AND NOT line MATCHES "\"core/settings/")
        set(fault TRUE)
      endif()
      if(fault)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        list(APPEND faults "${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "includes from a layer above (or, in engine, from core outside its settings):\n  ${shown}")
endif()
