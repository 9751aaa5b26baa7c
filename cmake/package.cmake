# The desktop package (`make package`): build/package/ with the launcher, "Vostrel.ini" and the
# cabinet "Vostrel.cab" of the handheld's files, made by scripts/make-package.
add_custom_target(vostrel_package_files
  DEPENDS launcher Vostrel printer_applet reboot ce_orb60_driver_module)
add_custom_target(vostrel_package
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-package ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/package
  DEPENDS vostrel_package_files
  COMMENT "Making the package in ${PROJECT_BINARY_DIR}/package"
  VERBATIM)
