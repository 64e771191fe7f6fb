# The layers of the application, one folder and one static library each, with the layers
# each may use: the application's twin of cmake/PxLayers.cmake. tools/check_layers.py
# reads this table too and fails the tests on an include that runs against it. Every
# layer may use the whole visualization library; `main` is the program's entry file
# app/main.cpp.
#
#                layer    may use
px_add_app_layer(vtu)
px_add_app_layer(readers  vtu)
px_add_app_layer(core     vtu readers)
px_add_app_layer(gui      vtu readers core)
px_add_app_layer(main     vtu readers core gui)
