# Script mode: writes a C++ file holding the window icons' PNG bytes, so the
# window shows the program's icon also when it runs from a build folder.
#   cmake -DCIKTI=<file.cpp> -DGIRDILER="<a.png;b.png>" -P simgeleri_gom.cmake
set(govde "// Generated from ui/assets/pencere at build time.\n#include \"program/pencere_simgeleri.h\"\n\nnamespace dokvara {\nnamespace {\n")
set(liste "")
set(i 0)
foreach(dosya ${GIRDILER})
  file(READ "${dosya}" onaltilik HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," baytlar "${onaltilik}")
  string(LENGTH "${onaltilik}" uzunluk)
  math(EXPR uzunluk "${uzunluk} / 2")
  string(APPEND govde "constexpr char SIMGE_${i}[] = {${baytlar}};\n")
  string(APPEND liste "    std::string_view(SIMGE_${i}, ${uzunluk}),\n")
  math(EXPR i "${i} + 1")
endforeach()
string(APPEND govde "constexpr std::string_view SIMGELER[] = {\n${liste}};\n}  // namespace\n\nstd::span<const std::string_view> pencere_simgeleri() { return SIMGELER; }\n\n}  // namespace dokvara\n")
file(WRITE "${CIKTI}.yeni" "${govde}")
file(COPY_FILE "${CIKTI}.yeni" "${CIKTI}" ONLY_IF_DIFFERENT)
file(REMOVE "${CIKTI}.yeni")
