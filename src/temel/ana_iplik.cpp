#include "temel/ana_iplik.h"

#include <atomic>
#include <thread>

namespace dokvara {

namespace {
std::atomic<std::thread::id> g_ana;  // the default id until recorded
}  // namespace

void ana_is_parcacigi_ata() { g_ana = std::this_thread::get_id(); }
bool ana_is_parcacigindayiz() { return g_ana.load() == std::this_thread::get_id(); }

}  // namespace dokvara
