# The project's version as the library's code reads it: a header generated into the build
# tree from project(... VERSION ...), the version libbrakan.so and brakan.pc carry, so that
# no text in the code can disagree with it. Included once brakan_objects exists.
set(BRAKAN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BrakanVersionConfig.h.in ${BRAKAN_GENERATED_DIR}/BrakanVersionConfig.h @ONLY)
target_include_directories(brakan_objects PRIVATE ${BRAKAN_GENERATED_DIR})
