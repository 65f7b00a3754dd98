# The Debian package: "cpack" in the build folder writes quelt_<version>_<arch>.deb
# with what "cmake --install" installs. dpkg-shlibdeps finds the libraries the
# program links; the Qt platform plugins are loaded at run time, so they are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelt)
set(CPACK_PACKAGE_VENDOR "The Quelt developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch renamer for files and folders")
set(CPACK_PACKAGE_DESCRIPTION
    "Quelt renames files and folders in batches: a list of items, made by scanning a folder or by adding files, and a list of rules (find and replace, regular expressions, numbering, capitalization, text from MP3 tags, JPEG pictures and other file details). The new names are previewed before anything is renamed, and a run can be undone.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quelt developers <developers@quelt.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db")
include(CPack)
