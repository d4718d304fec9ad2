/*
 * Builds the JSON settings of a camera recorder for a fake server. One full record is the base:
 * the fixed-IP form returns it as it is, while the password-free and cloud forms edit a few of its
 * keys, so a key added to the base reaches all three. The form without a recorder returns early.
 */
#include "test/sahte_sunucu/kamera_ayarlari.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// kamera_ayari gives the channel count as a separate literal 8, so adding or removing a row here
// needs that number changed too.
json kanallar() {
  return json::array({{{"id", 1}, {"kanal", 1}, {"ad", "Giriş kapısı"}, {"aktif", true}},
                      {{"id", 2}, {"kanal", 2}, {"ad", "A iskelesi"}, {"aktif", true}},
                      {{"id", 3}, {"kanal", 3}, {"ad", "B iskelesi"}, {"aktif", true}},
                      {{"id", 4}, {"kanal", 4}, {"ad", "C iskelesi"}, {"aktif", true}},
                      {{"id", 5}, {"kanal", 5}, {"ad", "Yakıt iskelesi"}, {"aktif", true}},
                      {{"id", 6}, {"kanal", 6}, {"ad", "Çekek alanı"}, {"aktif", true}},
                      {{"id", 7}, {"kanal", 7}, {"ad", "Otopark"}, {"aktif", false}},
                      {{"id", 8}, {"kanal", 8}, {"ad", "Ofis önü"}, {"aktif", true}}});
}

}  // namespace

json kamera_ayari(KameraBicimi bicim) {
  if (bicim == KameraBicimi::tanimsiz)
    return json{{"tanimli", false}, {"ayar_adresi", "/panel/kameralar/kayit-cihazi"}};
  json a = {{"tanimli", true},
            {"cihaz", "Ofis Kayıt Cihazı (8 kanal)"},
            {"mod", "static_ip"},
            {"host", "127.0.0.1"},
            {"tcp_port", 37777},
            {"kullanici", "admin"},
            {"parola", DOKVARA_KAMERA_SIM_PAROLA},
            {"kanal_sayisi", 8},
            {"kayit_gun", 30},
            {"canli_akis", "alt"},
            {"kanallar", kanallar()},
            {"ayar_adresi", "/panel/kameralar/kayit-cihazi"}};
  if (bicim == KameraBicimi::parolasiz) a["parola"] = "";
  // The cloud form is found by serial number, so host and tcp_port are erased rather than set to
  // null: a client sees no such keys.
  if (bicim == KameraBicimi::bulut) {
    a["mod"] = "cloud";
    a.erase("host");
    a.erase("tcp_port");
    a["seri_no"] = "KC8-2026-0042";
  }
  return a;
}

json kamera_cevabi(const json& ayar) { return ayar.is_object() ? ayar : json{{"tanimli", false}}; }

}  // namespace dokvara::test
