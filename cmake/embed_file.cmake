# Writes INPUT's bytes as a C++ array named SYMBOL into OUTPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\n"
  "namespace tarnwick {\nnamespace {\nconst char k${SYMBOL}Bytes[] = {\n${bytes}\n'\\0'};\n}  // namespace\n"
  "extern const std::string_view ${SYMBOL}(k${SYMBOL}Bytes, ${size});\n}  // namespace tarnwick\n")
