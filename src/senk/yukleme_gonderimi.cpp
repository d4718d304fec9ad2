#include "senk/yukleme_gonderimi.h"

namespace dokvara::senk {

SenkSonuc<void> yuklemeleri_gonder(SenkBaglami&, std::set<std::string>&) { return {}; }

}  // namespace dokvara::senk
