# The project's version as the library's code reads it: a header generated into the build
# tree from project(... VERSION ...), the version libbrakan.so and brakan.pc carry, so that
# no text in the code can disagree with it. Included once brakan_objects exists.
set(BRAKAN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BrakanVersionConfig.h.in ${BRAKAN_GENERATED_DIR}/BrakanVersionConfig.h @ONLY)
target_include_directories(brakan_objects PRIVATE ${BRAKAN_GENERATED_DIR})

# The library's entries of the version record, generated into the build tree (outside the
# layers' source folders, so added to the objects here). The four texts of the build are
# settings with neutral defaults, so that a default build is reproducible and names no one.
set(BRAKAN_RECORD_HOSTNAME "unknown" CACHE STRING "The version record's \"Hostname\"")
set(BRAKAN_RECORD_COMPANY "Brakan" CACHE STRING "The version record's \"Company\"")
set(BRAKAN_RECORD_COMPANY_SHORT "Brakan" CACHE STRING "The version record's \"CompanyShort\"")
set(BRAKAN_RECORD_WEBSITE "" CACHE STRING "The version record's \"Website\"")
foreach(text HOSTNAME COMPANY COMPANY_SHORT WEBSITE)
  # Written into C++ string literals.
  string(REPLACE "\\" "\\\\" BRAKAN_RECORD_${text} "${BRAKAN_RECORD_${text}}")
  string(REPLACE "\"" "\\\"" BRAKAN_RECORD_${text} "${BRAKAN_RECORD_${text}}")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/versionning_bkcore/src/VersionDeclarations.cpp.in
               ${BRAKAN_GENERATED_DIR}/VersionDeclarations.cpp @ONLY)
target_sources(brakan_objects PRIVATE ${BRAKAN_GENERATED_DIR}/VersionDeclarations.cpp)
