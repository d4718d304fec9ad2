// The harbour part of the sample marina beyond its base: a member's stay in
// progress, guest boats leaving today and arriving tomorrow, and stays that
// ended or were closed, so that the pier map shows every state and the
// reservation lists have current and past rows.
#include "test/sahte_sunucu/demo_verisi.h"

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

void demo_limanini_genislet(MarinaVerisi& v, const std::vector<json>& peronlar, const std::vector<json>& uyeler,
                            const std::vector<json>& tekneler) {
  const Kaynak ilk{"ilk", {}};
  struct Konaklama {
    int peron;
    int uye;  // -1 for a guest
    int tekne;
    const char* misafir;
    const char* telefon;
    const char* misafir_teknesi;
    int bas;
    int bit;  // days from today; 9999 for open-ended
    const char* durum;
    bool peron_rezerve;
  };
  // Piers 27 and 30 to 33 carry no boat in the base sample.
  for (const Konaklama& k : {
           Konaklama{30, 25, 25, nullptr, nullptr, nullptr, -1, 9999, "active", true},
           Konaklama{27, -1, -1, "Murat Er", "0532 611 48 20", "Fırtına", -3, 0, "active", true},
           Konaklama{31, -1, -1, "Selin Tan", nullptr, "Lodos", 1, 4, "active", false},
           Konaklama{32, 3, 27, nullptr, nullptr, nullptr, -40, -20, "active", false},
           Konaklama{33, -1, -1, "Ali Vural", "0544 300 12 12", "Mavi Yol", -30, -27, "completed", false},
       }) {
    const bool misafir = k.uye < 0;
    v.ekle("pier_reservations",
           {{"pier_id", peronlar[k.peron]["id"]},
            {"reservation_kind", misafir ? "guest" : "member"},
            {"member_id", misafir ? json() : uyeler[k.uye]["id"]},
            {"boat_id", misafir ? json() : tekneler[k.tekne]["id"]},
            {"guest_name", misafir ? json(k.misafir) : json()},
            {"guest_phone", k.telefon ? json(k.telefon) : json()},
            {"guest_boat_name", misafir ? json(k.misafir_teknesi) : json()},
            {"start_date", gun_sonra(k.bas)},
            {"end_date", k.bit == 9999 ? json() : json(gun_sonra(k.bit))},
            {"status", k.durum},
            {"notes", nullptr}},
           ilk);
    if (k.peron_rezerve) v.guncelle("piers", metin(peronlar[k.peron], "uuid"), {{"status", "reserved"}}, ilk);
  }
}

}  // namespace dokvara::test
