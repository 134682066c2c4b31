# Installation (GNUInstallDirs) and the Debian package (CPack, DEB).
#
#   <libexecdir>/ortex/ortex, html/   the program, with the pages it reads beside itself
#   <bindir>/ortex                    the launcher the desktop entry starts (src/launcher)
#   <bindir>/ortex-results            the teacher's results tool
#   <datadir>/ortex/HTML, Рисунки     the content the launcher copies into each lesson directory
#   <sysconfdir>/ortex/launcher.conf  the administrator's base directory of lesson directories
#   desktop entry, hicolor icons, AppStream metainfo, the log's MIME type, manual pages (English in
#   man1, Russian in ru/man1), package documentation with the README's section for teachers
include(GNUInstallDirs)

set(ORTEX_APP_ID "ru.ortex.MultiplexerLesson")
set(ORTEX_DEB_RELEASE 1)
set(ORTEX_DEB_VERSION "${PROJECT_VERSION}-${ORTEX_DEB_RELEASE}")
set(ortex_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(ortex_generated "${PROJECT_BINARY_DIR}/packaging")

configure_file("${ortex_packaging}/${ORTEX_APP_ID}.metainfo.xml" "${ortex_generated}/${ORTEX_APP_ID}.metainfo.xml"
               @ONLY)
configure_file("${ortex_packaging}/changelog" "${ortex_generated}/changelog.Debian" @ONLY)

# Manual pages and the changelog compressed as Debian wants them: gzip -9, no name or time stored.
# English pages go to man1, their Russian translations to ru/man1.
find_program(ORTEX_GZIP gzip REQUIRED)
file(GLOB ortex_man_pages CONFIGURE_DEPENDS "${ortex_packaging}/man/*.1")
file(GLOB ortex_man_pages_ru CONFIGURE_DEPENDS "${ortex_packaging}/man/ru/*.1")
set(ortex_package_files)
set(ortex_compressed_man)
set(ortex_compressed_man_ru)
foreach(page IN LISTS ortex_man_pages ortex_man_pages_ru)
  file(RELATIVE_PATH name "${ortex_packaging}" "${page}")
  configure_file("${page}" "${ortex_generated}/${name}" @ONLY)
  add_custom_command(OUTPUT "${ortex_generated}/${name}.gz"
                     COMMAND "${ORTEX_GZIP}" -9 -n -c "${ortex_generated}/${name}" > "${ortex_generated}/${name}.gz"
                     DEPENDS "${ortex_generated}/${name}" VERBATIM)
  list(APPEND ortex_package_files "${ortex_generated}/${name}.gz")
  if(name MATCHES "^man/ru/")
    list(APPEND ortex_compressed_man_ru "${ortex_generated}/${name}.gz")
  else()
    list(APPEND ortex_compressed_man "${ortex_generated}/${name}.gz")
  endif()
endforeach()
add_custom_command(OUTPUT "${ortex_generated}/changelog.Debian.gz"
                   COMMAND "${ORTEX_GZIP}" -9 -n -c "${ortex_generated}/changelog.Debian"
                           > "${ortex_generated}/changelog.Debian.gz"
                   DEPENDS "${ortex_generated}/changelog.Debian" VERBATIM)
list(APPEND ortex_package_files "${ortex_generated}/changelog.Debian.gz")

# The icon at the sizes desktops ask for that the program's own pictures do not have, drawn from
# the scalable one.
find_program(ORTEX_RSVG_CONVERT rsvg-convert REQUIRED)
set(ortex_svg_icon "${ortex_packaging}/icons/${ORTEX_APP_ID}.svg")
foreach(size 22 64)
  add_custom_command(OUTPUT "${ortex_generated}/icon_${size}.png"
                     COMMAND "${ORTEX_RSVG_CONVERT}" -w ${size} -h ${size} -o "${ortex_generated}/icon_${size}.png"
                             "${ortex_svg_icon}"
                     DEPENDS "${ortex_svg_icon}" VERBATIM)
  list(APPEND ortex_package_files "${ortex_generated}/icon_${size}.png")
endforeach()

# The README's section for teachers and lab administrators, shipped as the package's documentation.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/README.md")
file(READ "${PROJECT_SOURCE_DIR}/README.md" ortex_readme)
string(FIND "${ortex_readme}" "\n## For teachers and lab administrators\n" ortex_teachers_start)
if(ortex_teachers_start LESS 0)
  message(FATAL_ERROR "README.md has no section «For teachers and lab administrators»")
endif()
math(EXPR ortex_teachers_start "${ortex_teachers_start} + 1")
string(SUBSTRING "${ortex_readme}" ${ortex_teachers_start} -1 ortex_teachers)
string(FIND "${ortex_teachers}" "\n## " ortex_teachers_end)
string(SUBSTRING "${ortex_teachers}" 0 ${ortex_teachers_end} ortex_teachers)
file(WRITE "${ortex_generated}/README.teachers.md" "# Ортекс — «Изучение гибкого мультиплексора»\n\n${ortex_teachers}\n")

add_custom_target(ortex_packaging_files ALL DEPENDS ${ortex_package_files})

install(TARGETS ortex RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/ortex")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/html" DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/ortex")
install(TARGETS ortex-launcher RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS ortex-results RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/HTML" "${PROJECT_SOURCE_DIR}/content/Рисунки"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/ortex")
install(FILES "${ortex_packaging}/launcher.conf" DESTINATION "${CMAKE_INSTALL_FULL_SYSCONFDIR}/ortex")
install(FILES "${ortex_packaging}/${ORTEX_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${ortex_generated}/${ORTEX_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 32 48 128)
  install(FILES "${PROJECT_SOURCE_DIR}/resources/ui/icon_${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${ORTEX_APP_ID}.png")
endforeach()
foreach(size 22 64)
  install(FILES "${ortex_generated}/icon_${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${ORTEX_APP_ID}.png")
endforeach()
install(FILES "${ortex_svg_icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${ortex_packaging}/${ORTEX_APP_ID}.mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
        RENAME "${ORTEX_APP_ID}.xml")
install(FILES ${ortex_compressed_man} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES ${ortex_compressed_man_ru} DESTINATION "${CMAKE_INSTALL_MANDIR}/ru/man1")
install(FILES "${ortex_packaging}/copyright" "${ortex_generated}/changelog.Debian.gz"
              "${ortex_generated}/README.teachers.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package. Library dependencies come from dpkg-shlibdeps; what is loaded at run time
# (the X11 platform plugin, the SQL drivers, the fonts with Cyrillic letters) is named here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "ortex")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Ortex")
set(CPACK_PACKAGE_CONTACT "Ortex lesson maintainers <ortex-lesson@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "laboratory lesson on the flexible multiplexer Ortex")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A training program for one laboratory lesson (in Russian): registration,
introduction, thirteen theory pages with three section quizzes, a simulated
frequency-response bench, a configuration task and a timed final test. Each
student gets a lesson directory of their own, where the results are logged.

ortex-results tabulates a class's logs, writes them as CSV and keeps them in
an SQLite or PostgreSQL archive.")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${ORTEX_DEB_RELEASE}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libqt6sql6-sqlite, fonts-liberation, fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
file(WRITE "${ortex_generated}/conffiles" "${CMAKE_INSTALL_FULL_SYSCONFDIR}/ortex/launcher.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${ortex_generated}/conffiles")
# The launcher holds the configured places, so the package installs where the build was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
include(CPack)
