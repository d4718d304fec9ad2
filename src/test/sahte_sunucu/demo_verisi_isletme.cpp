// The operations part of the sample marina beyond its base: requests,
// complaints and faults in the states the base leaves out, work orders that
// wait or were cancelled, a contract that ends this month and one more
// announcement, so that every tab of those pages shows something.
#include "test/sahte_sunucu/demo_verisi.h"

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

// Members and boats are picked by fixed position, without a bounds check: uyeler needs at least 21
// entries and tekneler at least 18. Where a record names both, they share the position, so the
// caller's lists must pair member and boat by index. The function only adds records; it changes no
// balance and adds no dues.
void demo_isletmeyi_genislet(MarinaVerisi& v, const std::vector<json>& uyeler, const std::vector<json>& tekneler) {
  const Kaynak ilk{"ilk", {}};
  // Dates are counted from today and the codes take the current year, so the sample does not age:
  // what is overdue or ends this month stays so on whatever day it is built.
  const std::string bugun = bugun_metni();
  const std::string yil = bugun.substr(0, 4);
  // Gives the stored id, not the position, since the records refer to members by id.
  const auto uye_id = [&](int i) { return uyeler[i]["id"]; };

  // Asked for nine days ago for a date six days ago, so both days are past and the refusal is
  // settled. The reason for it stands in admin_notes.
  v.ekle("service_requests",
         {{"service_type", "cekici_romork"}, {"tracking_code", "HT-" + yil + "-0009"}, {"status", "rejected"},
          {"member_id", uye_id(17)}, {"boat_id", tekneler[17]["id"]}, {"form_data", {{"date", gun_sonra(-6)}}},
          {"message", "Tekneyi römorkla Bodrum'a taşıtmak istiyorum."}, {"description", nullptr},
          {"member_notes", nullptr}, {"admin_notes", "Bu hizmeti şu an veremiyoruz."}, {"attachments", json::array()},
          {"created_at", gun_sonra(-9) + " 11:20:00"}},
         ilk);
  // form_data holds different fields from the request above, a phone and a note instead of a date,
  // so readers cannot count on one fixed set of keys. It is also the one record here with an
  // attachment.
  v.ekle("service_requests",
         {{"service_type", "kara_sorvey"}, {"tracking_code", "HT-" + yil + "-0013"}, {"status", "pending"},
          {"member_id", uye_id(2)}, {"boat_id", tekneler[2]["id"]},
          {"form_data", {{"contact_phone", "0532 118 40 27"}, {"notes", "Sintine suyu ve yağlı atık"}}},
          {"message", "Atık yağ ve sintine suyu alımı istiyorum."}, {"description", nullptr}, {"member_notes", nullptr},
          {"admin_notes", nullptr}, {"attachments", json::array({"atik-foto.jpg"})},
          {"created_at", gun_sonra(0) + " 08:05:00"}},
         ilk);
  // The old case of the set: 40 days back and closed, against the requests and faults of today.
  v.ekle("member_feedback",
         {{"type", "sikayet"}, {"subject", "Duş sıcak suyu"}, {"status", "closed"}, {"member_id", uye_id(12)},
          {"message", "Akşamları duşlarda sıcak su bitiyor."}, {"description", nullptr}, {"member_notes", nullptr},
          {"attachments", json::array()}, {"created_at", gun_sonra(-40) + " 19:10:00"}},
         ilk);
  // Created today and in progress, with the highest urgency used here. Its work_order_id is null,
  // so the fault stands alone without a work order.
  v.ekle("fault_reports",
         {{"title", "Elektrik kutusunda kıvılcım"}, {"subject", "peron"}, {"priority", "acil"}, {"status", "islemde"},
          {"member_id", uye_id(4)}, {"work_order_id", nullptr},
          {"message", "C iskelesindeki kutudan kıvılcım çıkıyor, priz kullanılmıyor."}, {"description", nullptr},
          {"member_notes", nullptr}, {"admin_notes", "Elektrikçi yolda."}, {"attachments", json::array()},
          {"created_at", gun_sonra(0) + " 07:45:00"}},
         ilk);
  // The finished counterpart of the fault above: low priority, twelve days old, with the repair
  // told in admin_notes.
  v.ekle("fault_reports",
         {{"title", "Tekne bağlama halkası gevşek"}, {"subject", "tekne"}, {"priority", "dusuk"}, {"status", "yapildi"},
          {"member_id", uye_id(11)}, {"work_order_id", nullptr}, {"message", "Kıç halkası oynuyor."},
          {"description", nullptr}, {"member_notes", nullptr}, {"admin_notes", "Halka yenilendi."},
          {"attachments", json::array()}, {"created_at", gun_sonra(-12) + " 13:00:00"}},
         ilk);

  // Due two days ago and still waiting, so it is overdue as well. completed_at must stay null for
  // an order that is not done. It is assigned to the member at position 20, the highest one used.
  v.ekle("work_orders",
         {{"code", "IE-" + yil + "-0005"}, {"title", "Ofis klimasının gaz dolumu"}, {"description", nullptr},
          {"category", "bakim"}, {"priority", "orta"}, {"status", "beklemede"}, {"source", "ofis"},
          {"member_id", nullptr}, {"boat_id", nullptr}, {"pier_id", nullptr}, {"assigned_to", uyeler[20]["id"]},
          {"due_date", gun_sonra(-2)}, {"cost", 1750}, {"completed_at", nullptr}, {"notes", "Parça bekleniyor."}},
         ilk);
  // Cancelled before anyone took it up, so assignee, due date, cost and completion are all null;
  // pages must cope with each of them missing.
  v.ekle("work_orders",
         {{"code", "IE-" + yil + "-0006"}, {"title", "Eski şamandıranın sökülmesi"}, {"description", nullptr},
          {"category", "diger"}, {"priority", "dusuk"}, {"status", "iptal"}, {"source", "ofis"}, {"member_id", nullptr},
          {"boat_id", nullptr}, {"pier_id", nullptr}, {"assigned_to", nullptr}, {"due_date", nullptr},
          {"cost", nullptr}, {"completed_at", nullptr}, {"notes", nullptr}},
         ilk);

  // A dry-park contract whose year ends on the last day of this month.
  int kalan = 0;
  while (gun_sonra(kalan + 1).substr(0, 7) == bugun.substr(0, 7)) ++kalan;
  // The loop looks one day ahead and stops when the next day falls in another month, so kalan is
  // the number of days left: 2 on the 29th of a month with 31 days, and 0 on the last day, when
  // the contract ends today.
  const std::string bitis = gun_sonra(kalan);
  // Going back 364 days makes 365 with both ends counted: a contract ending on 30 June 2025 starts
  // on 1 July 2024. The amount, VAT rate and discount are stored side by side; nothing is worked
  // out from them here.
  v.ekle("contracts",
         {{"contract_no", "SZ-" + yil + "-K01"}, {"type", "karapark"}, {"member_id", uye_id(8)},
          {"boat_id", tekneler[8]["id"]}, {"pier_id", nullptr}, {"start_date", gun_ekle(bitis, -364)},
          {"end_date", bitis}, {"period", "yillik"}, {"amount", 18000}, {"vat_rate", 20}, {"discount_pct", 5},
          {"status", "aktif"}, {"notes", "Karaparkta çekek alanı 3."}, {"due_created", true}},
         ilk);

  // Created half an hour before it was published, both yesterday, so the two times stay in a
  // believable order.
  v.ekle("news_posts",
         {{"title", "İskele elektrik bakımı"}, {"excerpt", "Cumartesi 09.00-12.00 arası C iskelesinde elektrik kesilecek."},
          {"content", "Planlı bakım."}, {"is_published", true}, {"published_at", gun_sonra(-1) + " 09:00:00"},
          {"created_at", gun_sonra(-1) + " 08:30:00"}},
         ilk);
}

}  // namespace dokvara::test
