# Picture files for the image controls: one loader, a decoder per extension.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBWMF REQUIRED IMPORTED_TARGET libwmf)
find_package(JPEG REQUIRED)
find_path(EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)
add_library(emf2svg::emf2svg UNKNOWN IMPORTED)
set_target_properties(emf2svg::emf2svg PROPERTIES
  IMPORTED_LOCATION ${EMF2SVG_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${EMF2SVG_INCLUDE_DIR})

add_library(kvarel_pictures STATIC
  picture.cpp
  jpeg_decoder.cpp
  qt_decoder.cpp
  metafile.cpp
  wmf_svg.cpp
  emf_svg.cpp
  child_process.cpp
)
target_link_libraries(kvarel_pictures
  PUBLIC kvarel_platform_core Qt6::Gui
  PRIVATE Qt6::Svg JPEG::JPEG PkgConfig::LIBWMF emf2svg::emf2svg)
