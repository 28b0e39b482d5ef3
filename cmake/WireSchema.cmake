# The room server's message schema, compiled by flatc into a header beside the build.
set(GRAYLOCK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(GRAYLOCK_WIRE_SCHEMA ${CMAKE_SOURCE_DIR}/src/engine/net/wire/graylock_wire.fbs)
set(GRAYLOCK_WIRE_HEADER ${GRAYLOCK_GENERATED_DIR}/engine/net/wire/graylock_wire_generated.h)
add_custom_command(
  OUTPUT ${GRAYLOCK_WIRE_HEADER}
  COMMAND ${FLATC_EXECUTABLE} --cpp --scoped-enums -o ${GRAYLOCK_GENERATED_DIR}/engine/net/wire ${GRAYLOCK_WIRE_SCHEMA}
  DEPENDS ${GRAYLOCK_WIRE_SCHEMA}
  COMMENT "Compiling the wire schema"
  VERBATIM)
