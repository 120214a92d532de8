# What `cmake --install` puts under the prefix, and the Debian package cpack makes of it.
# The programs go to bin/, the codec module to lib/mendora/ and their own files to
# share/mendora/, where the installed programs look for them (gui/framework/program_files.h,
# core/codecs/codec_module.h).
set(MENDORA_APP_ID org.mendora.Mendora)
set(desktop_files ${PROJECT_SOURCE_DIR}/res/desktop)

install(TARGETS mendora mendora-cli RUNTIME DESTINATION bin)
# Where the installed programs look for the codec module (core/codecs/codec_module.h).
install(TARGETS mendora_codecs LIBRARY DESTINATION lib/mendora)
install(FILES
    $<TARGET_FILE_DIR:mendora>/OrbelleRes_eng.dll
    $<TARGET_FILE_DIR:mendora>/mendora.html
    DESTINATION share/mendora)

install(FILES ${desktop_files}/${MENDORA_APP_ID}.desktop DESTINATION share/applications)
configure_file(${desktop_files}/${MENDORA_APP_ID}.metainfo.xml
    ${PROJECT_BINARY_DIR}/${MENDORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${MENDORA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/icons/hicolor DESTINATION share/icons)
foreach(page mendora.1 mendora-cli.1)
    configure_file(${desktop_files}/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page} DESTINATION share/man/man1)
endforeach()

set(CPACK_PACKAGE_NAME mendora)
set(CPACK_PACKAGE_VENDOR "The Mendora developers")
set(CPACK_PACKAGE_CONTACT "mendora@mendora.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "photo retouching: remove power lines, cables and blemishes")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://mendora.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries come from the binaries; libwmf draws nothing without these fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-urw-base35)
include(CPack)
