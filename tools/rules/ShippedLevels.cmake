# Writes the shipped levels' sources into a C++ file for the rules module, so the
# editor page can open them as they ship: OUT, and SOURCES, the played levels'
# sources in order.
set(text "// Made by tools/rules/ShippedLevels.cmake from levels/: the played levels' sources.\n")
string(APPEND text "constexpr std::string_view kShippedSources[] = {\n")
foreach(source ${SOURCES})
  file(READ ${source} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND text "    {\"${escaped}\", ${size}},\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
