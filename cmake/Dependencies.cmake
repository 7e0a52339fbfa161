# Debian's GLM ships a CMake config; fall back to the header path.
find_package(glm QUIET)
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
