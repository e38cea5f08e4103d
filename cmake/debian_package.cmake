# The Debian package: `cpack -G DEB` in the build folder makes homebooks_VERSION_ARCH.deb of
# everything `cmake --install` puts under /usr (the three programs, the manual pages, the bash
# completion, README.md, the copyright file and the changelog). Its Depends are computed by dpkg-shlibdeps
# from the libraries the programs load, so installing it pulls in only run-time libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME homebooks)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "double-entry bookkeeping at home, in the terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two terminal programs for single-user double-entry bookkeeping: accounts keeps
bank and cash books, sales and purchase ledgers and nominal accounts; cashbook
keeps up to nine analysed cash books with the bank reconciliation. Their books
are dBASE III tables with NDX index files that other dBASE tools read. The
homebooks tool makes, checks, exports (CSV, ledger journal) and imports them,
and prints the programs' reports from the command line.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HOMEBOOKS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
