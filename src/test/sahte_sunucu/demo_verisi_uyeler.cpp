// The members part of the sample marina beyond its base: more boat photos
// (so that cover and order can be tried) and member documents in every
// state the pages show: to review, expiring soon, expired, visible to the
// office only, with a note.
#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/resim.h"

#include "test/sahte_sunucu/yardimci.h"

namespace dokvara::test {

using nlohmann::json;

namespace {

// A harbour scene with a numbered label, one picture per boat photo.
std::string liman_resmi(const std::string& etiket, int sira) {
  // The remainder lets any number of photos reuse the four sky colours.
  const char* gokler[] = {"#f6d9b0", "#cfe8f5", "#e8e0f5", "#d5efe3"};
  const std::string gok = gokler[sira % 4];
  // The sun moves right by 110 with each picture, from 120 to 450 for the four photos of the first
  // boat, so the photos can be told apart even without the label. From the sixth picture on its
  // centre would lie outside the width of 640.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"400\" viewBox=\"0 0 640 400\">"
         "<rect width=\"640\" height=\"230\" fill=\"" + gok + "\"/>"
         "<circle cx=\"" + std::to_string(120 + sira * 110) + "\" cy=\"90\" r=\"38\" fill=\"#fff4c2\"/>"
         "<rect y=\"230\" width=\"640\" height=\"170\" fill=\"#155a75\"/>"
         "<rect x=\"60\" y=\"250\" width=\"520\" height=\"18\" fill=\"#8a6a3c\"/>"
         "<path d=\"M200 245 L440 245 L410 285 L230 285 Z\" fill=\"#ffffff\"/>"
         "<text x=\"320\" y=\"360\" font-family=\"sans-serif\" font-size=\"30\" fill=\"#ffffff\" "
         "text-anchor=\"middle\">" + etiket + "</text></svg>";
}

}  // namespace

// Each record holds only a path or an id, while the bytes go to dosyalar under a matching key:
// "tekne:" and the path for photos, "evrak:" and the record's uuid for documents. Both lists need
// at least 13 entries, as the tables below use positions up to 12. Entries are appended, so what
// the caller already put into dosyalar stays.
void demo_uyelerini_genislet(MarinaVerisi& v, const std::vector<json>& uyeler, const std::vector<json>& tekneler,
                             const std::string& tam_ad, std::vector<std::pair<std::string, SahteDosya>>& dosyalar) {
  const Kaynak ilk{"ilk", {}};

  // Boats with several photos: the first of each list is the cover.
  struct Fotolar {
    // A position in tekneler, counted from 0, whereas the folder in the path counts from 1: boat 0
    // has its photos under tekneler/1.
    int tekne;
    int adet;
  };
  for (Fotolar f : {Fotolar{0, 4}, Fotolar{1, 3}, Fotolar{4, 2}}) {
    json yollar = json::array();
    const std::string ad = metin(tekneler[f.tekne], "name");
    for (int k = 0; k < f.adet; ++k) {
      std::string yol = "tekneler/" + std::to_string(f.tekne + 1) + "/foto-" + std::to_string(k + 1) + ".svg";
      // The first three boats keep their base cover, so only its path is listed and no picture is
      // added for it. Boat 0 thus gets kapak.svg and then foto-2 to foto-4, while boat 4 has no
      // such cover and starts with a drawn foto-1.
      if (f.tekne < 3 && k == 0) yol = "tekneler/" + std::to_string(f.tekne + 1) + "/kapak.svg";  // the base photo
      else dosyalar.push_back({"tekne:" + yol, {"image/svg+xml", liman_resmi(ad + " " + std::to_string(k + 1), k)}});
      yollar.push_back(yol);
    }
    // Replaces the whole list, which is why the base cover had to be put into it again. The order
    // of the paths is the order of the photos.
    v.guncelle("boats", metin(tekneler[f.tekne], "uuid"), {{"photos", yollar}}, ilk);
  }

  struct Evrak {
    int uye;
    const char* kategori;
    const char* baslik;
    const char* yukleyen;
    int bitis;  // days from today, 0 for none
    // Becomes a time of review at 15:00 on the day of upload, or null while the document still
    // waits.
    bool incelendi;
    bool gorunur;
    const char* not_metni;
    int yas;           // days since upload
    // The default lets most rows leave this field out; it must stay last for that to work.
    int resim = -1;    // a photo a member sent (the boat picture of that colour), not a PDF
  };
  // The end dates cover the cases: 9 days ahead is expiring soon, -3 and -30 have expired, 200 is
  // far off. Since 0 means no date, a document ending today cannot be written in this table.
  // Members 0 and 10 have two documents each, so that a list with several rows can be seen.
  const Evrak evraklar[] = {
      {5, "sigorta", "Kasko poliçesi 2026", "uye", 9, false, true, nullptr, 2},
      {6, "ruhsat", "Tekne ruhsatı", "uye", -3, false, true, "Ruhsatın yenisi istendi.", 5},
      {7, "kimlik", "Kimlik fotokopisi", "ofis", 0, true, false, nullptr, 40},
      {8, "baglama_kutugu", "Bağlama kütüğü örneği", "ofis", 27, true, true, nullptr, 70},
      {9, "sigorta", "Sigorta poliçesi", "ofis", -30, true, true, nullptr, 400},
      {10, "sozlesme", "Yıllık bağlama sözleşmesi", "ofis", 200, true, true, nullptr, 30},
      {10, "diger", "Motor bakım faturası", "uye", 0, false, true, nullptr, 1},
      {0, "sigorta", "Sigorta poliçesi", "uye", 14, true, true, nullptr, 20},
      {0, "kimlik", "Kimlik kopyası", "ofis", 0, true, false, "Aslı görüldü.", 90},
      {11, "diger", "Tekne fotoğrafı (ekspertiz)", "uye", 0, false, true, "Sigorta ekspertizi için.", 3, 2},
      {12, "ruhsat", "Ruhsat fotoğrafı", "uye", 330, true, true, nullptr, 12, 4},
  };
  for (const Evrak& e : evraklar) {
    const json& uye = uyeler[e.uye];
    const std::string ad = metin(uye, "first_name") + " " + metin(uye, "last_name");
    const bool resim = e.resim >= 0;
    const std::string mime = resim ? "image/png" : "application/pdf";
    // Holds the bytes of the file in both cases, PNG or PDF, and the size stored in the record is
    // taken from it, so the record and the file agree.
    std::string pdf = resim ? tekne_png(e.resim)
                            : kucuk_pdf(e.baslik, {tam_ad, "Uye: " + ad + " (" + metin(uye, "member_no") + ")",
                                                   "Bu belge ornek veridir."});
    // Only the first 26 members are taken to have a boat at their own position; the test keeps a
    // later row for another member from reading past the boats. Identity papers belong to the
    // person, so they name no boat even then.
    const bool teknesi_var = e.uye < 26;
    json kayit = v.ekle("member_documents",
                        {{"member_id", uye["id"]},
                         {"boat_id", teknesi_var && std::string(e.kategori) != "kimlik" ? tekneler[e.uye]["id"] : json()},
                         {"kategori", e.kategori},
                         {"baslik", e.baslik},
                         {"orijinal_ad", std::string(e.kategori) + (resim ? ".png" : ".pdf")},
                         {"mime", mime},
                         {"boyut", pdf.size()},
                         {"yukleyen_tur", e.yukleyen},
                         {"uyeye_gorunur", e.gorunur},
                         {"gecerlilik_bitis", e.bitis != 0 ? json(gun_sonra(e.bitis)) : json()},
                         {"notlar", e.not_metni ? json(e.not_metni) : json()},
                         {"created_at", gun_sonra(-e.yas) + " 10:30:00"},
                         {"incelendi_at", e.incelendi ? json(gun_sonra(-e.yas) + " 15:00:00") : json()}},
                        ilk);
    // Comes after the insert because the key needs the uuid of the new record. The type is the
    // same one stored in the record.
    dosyalar.push_back({"evrak:" + metin(kayit, "uuid"), {mime, pdf}});
  }
}

}  // namespace dokvara::test
