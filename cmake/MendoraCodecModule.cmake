# The codec module (core/codecs/codec_module.h) is looked for beside the program, so every
# program that opens pictures (the tests too) gets a copy of it in its folder, one a folder.
#   mendora_add_codec_module(TARGET)
function(mendora_add_codec_module target)
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "codec_module_in_${folder}" copy)
    if(NOT TARGET ${copy})
        add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/mendora-codecs.so
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mendora_codecs>
                ${CMAKE_CURRENT_BINARY_DIR}
            DEPENDS mendora_codecs)
        add_custom_target(${copy} DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/mendora-codecs.so)
    endif()
    add_dependencies(${target} ${copy})
endfunction()
