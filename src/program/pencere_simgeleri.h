// The program's icon at the window's sizes (16 to 256 pixels), as PNG bytes
// compiled into the program from ui/assets/pencere. Constant data.
#pragma once

#include <span>
#include <string_view>

namespace dokvara {

std::span<const std::string_view> pencere_simgeleri();

}  // namespace dokvara
