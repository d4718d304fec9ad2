// The sample marina of the demo and of the end-to-end tests: three dozen
// members with Turkish names, their boats, the berths of four piers, dues
// with collections and receipts, the cash book, requests and complaints,
// work orders, meters, contracts, news, member documents (with small PDF
// files) and custodian depot records. Dates are relative to today, so the
// sample looks current whenever it is loaded.
#pragma once

#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::test {

// Fills an empty fake marina with the sample (changes of source "ilk").
void demo_marinasini_kur(SahteMarina& marina);

// Fills an empty fake marina with the sample and then with generated members
// and their boats, dues, collections, receipts, cash-book lines and meter
// readings (the sample's shapes, Turkish names) until it holds at least
// `hedef_kayit` records (demo_verisi_buyuk.cpp). The change log is then one
// "ilk" change per record.
void buyuk_marinayi_kur(SahteMarina& marina, int hedef_kayit);

// The same with the marina's size given as totals (the sample's records
// included): members, boats (every member at least one) and dues.
struct BuyukMarinaOlcusu {
  int uye = 0;
  int tekne = 0;
  int borc = 0;
};
void buyuk_marinayi_kur(SahteMarina& marina, const BuyukMarinaOlcusu& olcu);

// Today's collections, receipts and cash-book lines of two debtors among
// `uyeler` (the members as added, balances already set) and an overdue fine
// of a third; receipt numbers continue from `makbuz_no`.
void demo_gunun_parasini_ekle(MarinaVerisi& v, const std::vector<nlohmann::json>& uyeler, int& makbuz_no);

// A one-page PDF showing a title and a few lines (Turkish letters are
// written without their marks: the page uses a standard font).
std::string kucuk_pdf(const std::string& baslik, const std::vector<std::string>& satirlar);
// A one-page A4 PDF that draws the content stream `icerik` with the font
// dictionary `yazi_tipi` as /F1.
std::string tek_sayfa_pdf(const std::string& icerik, const std::string& yazi_tipi);

// Adds the members pages' sample (demo_verisi_uyeler.cpp): more boat photos
// and documents in every state; their files are appended to `dosyalar`.
void demo_uyelerini_genislet(MarinaVerisi& v, const std::vector<nlohmann::json>& uyeler,
                             const std::vector<nlohmann::json>& tekneler, const std::string& tam_ad,
                             std::vector<std::pair<std::string, SahteDosya>>& dosyalar);

// Adds the documents that open first (demo_verisi_belgeler.cpp): a contract
// PDF with Turkish text, an identity card and a policy photographed as JPEG,
// a scanned entry form as PNG, and members' portrait photos; their files are
// appended to `dosyalar`.
void demo_belgelerini_ekle(MarinaVerisi& v, const std::vector<nlohmann::json>& uyeler,
                           const std::vector<nlohmann::json>& tekneler, const std::string& tam_ad,
                           std::vector<std::pair<std::string, SahteDosya>>& dosyalar);

// Adds the harbour pages' sample (demo_verisi_liman.cpp): stays in progress,
// arriving and leaving guest boats, and ended reservations.
void demo_limanini_genislet(MarinaVerisi& v, const std::vector<nlohmann::json>& peronlar,
                            const std::vector<nlohmann::json>& uyeler, const std::vector<nlohmann::json>& tekneler);
// Adds the operations pages' sample (demo_verisi_isletme.cpp): requests,
// faults and work orders in more states, a contract ending this month.
void demo_isletmeyi_genislet(MarinaVerisi& v, const std::vector<nlohmann::json>& uyeler,
                             const std::vector<nlohmann::json>& tekneler);

}  // namespace dokvara::test
