# The view's resource module, "OrbelleRes_eng.dll": a Qt binary resource file with the hand
# cursors, named as the library it stands for. Every program that shows the view (the tests
# too) gets its own copy beside it, built into the folder the function is called from.
#   mendora_add_resource_module(TARGET)
function(mendora_add_resource_module target)
    qt_add_binary_resources(${target}_resource_module
        ${PROJECT_SOURCE_DIR}/res/resource_module/OrbelleRes_eng.qrc
        DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/OrbelleRes_eng.dll)
    add_dependencies(${target} ${target}_resource_module)
endfunction()
