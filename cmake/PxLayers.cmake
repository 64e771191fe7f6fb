# The layers of the visualization library, one folder and one static library each, with
# the layers each may use. This table is the one statement of the library's layering:
# tools/check_layers.py reads it too, and fails the tests on an include that runs against
# it. A layer that has no code yet is still a target, so that dependants can link it.
#
#            layer       may use
px_add_layer(foundation)
px_add_layer(geometry    foundation)
px_add_layer(data        foundation geometry)
px_add_layer(render      foundation geometry)
px_add_layer(display     foundation geometry data render)
px_add_layer(frames      foundation geometry data render display)
px_add_layer(overlays    foundation geometry data render display frames)
px_add_layer(views       foundation geometry data render display frames overlays)
px_add_layer(kxf         foundation geometry data render display frames overlays views)
px_add_layer(kxfx        foundation geometry data render display frames overlays views kxf)

# The Qt layer: the library's classes over Qt, for the application. It may use every layer
# above and Qt; no layer may use it, and it stays out of the Qt-free `pyxantapi` target.
function(px_add_qt_layer layer)
  set(_t pyxantapi_${layer})
  px_add_library(${_t} pyxantapi/${layer})
  target_include_directories(${_t} PUBLIC ${CMAKE_SOURCE_DIR}/pyxantapi/${layer})
  foreach(_dep ${ARGN})
    target_link_libraries(${_t} PUBLIC pyxantapi_${_dep})
  endforeach()
  target_link_libraries(${_t} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets)
  # Forms of the layer's dialogs live in pyxantapi/<layer>/forms, pictures in its .qrc files.
  file(GLOB _qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pyxantapi/${layer}/*.qrc)
  target_sources(${_t} PRIVATE ${_qrc})
  set_target_properties(${_t} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON
                        AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/pyxantapi/${layer}/forms)
  # A form class derives from its generated widgets, so its header names the generated
  # one: users of the layer see the generated headers too.
  target_include_directories(${_t} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${_t}_autogen/include)
endfunction()
px_add_qt_layer(qt       foundation geometry data render display frames overlays views kxf kxfx)
