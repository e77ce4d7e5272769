# The Debian package, built by scripts/package (cpack -G DEB in the build
# folder): the program, the simulator, the shipped files, the menu entry and
# the icon under /usr. The libraries the executables link are found by
# dpkg-shlibdeps; what Qt loads only at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vq410)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Drives the VELNOR VQ-410 two-channel digitizing storage oscilloscope over\n"
       "an RS-232 line: channel, timebase, trigger, acquisition and display\n"
       "settings, live waveforms, cursors, automatic measurements, waveform and\n"
       "setup files and printing, in five languages. vq410-sim plays the\n"
       "instrument on a pseudo-terminal.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vq410 developers <vq410@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# TIFF and the other picture formats of the save dialog are plugins Qt loads
# at run time, and so are the translations of Qt's own file, print and
# message dialogs; the Chinese captions are empty boxes without a CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
include(CPack)
