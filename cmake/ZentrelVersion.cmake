# The one place of the version, shared by the whole project and the Windows host's own cross build.
set(ZENTREL_VERSION 0.1.8)
set(ZENTREL_BUILD_NUMBER 9)
string(REPLACE "." ";" _zentrel_version_parts ${ZENTREL_VERSION})
list(GET _zentrel_version_parts 0 ZENTREL_VERSION_MAJOR)
list(GET _zentrel_version_parts 1 ZENTREL_VERSION_MINOR)
list(GET _zentrel_version_parts 2 ZENTREL_VERSION_PATCH)
