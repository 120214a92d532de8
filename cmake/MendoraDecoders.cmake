# The decoders and what they read with, in one place for the program's core library, the codec
# module and the fuzzing build, which compiles them apart with its own instrumentation.
#   mendora_add_decoders(TARGET SOURCE_ROOT)
# adds the image container and the decoders the program links (JPEG, PNG, TIFF, GIF, JPEG 2000
# and the small formats) under SOURCE_ROOT to TARGET and links their libraries to it;
#   mendora_add_module_decoders(TARGET SOURCE_ROOT)
# does the same for those of the codec module (WMF, EMF, camera raw; core/codecs/codec_module.h),
# whose libraries cost most to load.
include_guard(GLOBAL)

find_package(JPEG REQUIRED GLOBAL)
find_package(PNG REQUIRED GLOBAL)
find_package(TIFF REQUIRED GLOBAL)
find_package(GIF REQUIRED GLOBAL)
# Codecs that Debian ships without a CMake package file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET GLOBAL libopenjp2)
pkg_check_modules(LIBWMF REQUIRED IMPORTED_TARGET GLOBAL libwmf)
pkg_check_modules(LIBRSVG REQUIRED IMPORTED_TARGET GLOBAL librsvg-2.0)
pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET GLOBAL libraw_r)
find_path(EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)

function(mendora_add_decoders target root)
    target_sources(${target} PRIVATE
        ${root}/core/image.cpp
        ${root}/core/codecs/image_format.cpp
        ${root}/core/codecs/raw_tiff.cpp
        ${root}/core/codecs/exif.cpp
        ${root}/core/codecs/resolution.cpp
        ${root}/core/codecs/bmp_decoder.cpp
        ${root}/core/codecs/gif_decoder.cpp
        ${root}/core/codecs/jpeg_decoder.cpp
        ${root}/core/codecs/png_decoder.cpp
        ${root}/core/codecs/tiff_decoder.cpp
        ${root}/core/codecs/ico_decoder.cpp
        ${root}/core/codecs/tga_decoder.cpp
        ${root}/core/codecs/pcx_decoder.cpp
        ${root}/core/codecs/wbmp_decoder.cpp
        ${root}/core/codecs/jpeg2000_decoder.cpp
    )
    target_link_libraries(${target} PRIVATE JPEG::JPEG PNG::PNG TIFF::TIFF GIF::GIF
        PkgConfig::OPENJPEG)
endfunction()

function(mendora_add_module_decoders target root)
    target_sources(${target} PRIVATE
        ${root}/core/codecs/wmf_decoder.cpp
        ${root}/core/codecs/emf_decoder.cpp
        ${root}/core/codecs/raw_decoder.cpp
    )
    target_include_directories(${target} PRIVATE ${EMF2SVG_INCLUDE_DIR})
    # libwmf's gd header finds its neighbours with angle brackets.
    set_source_files_properties(${root}/core/codecs/wmf_decoder.cpp TARGET_DIRECTORY ${target}
        PROPERTIES INCLUDE_DIRECTORIES ${LIBWMF_INCLUDEDIR}/libwmf/gd)
    target_link_libraries(${target} PRIVATE PkgConfig::LIBWMF PkgConfig::LIBRSVG
        PkgConfig::LIBRAW ${EMF2SVG_LIBRARY})
endfunction()
