// Multipart bodies through the program's HTTP client to the fake marina
// server over real HTTPS: the parts arrive in the order they were added, with
// their names, file names, types and exact bytes; whatever would reach a part
// header and break its line is refused before anything is sent.
#include "lib/http_cok_parcali.h"

#include <gtest/gtest.h>

#include "lib/base64.h"
#include "lib/http_istemci.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara {
namespace {

TEST(CokParcali, PartsArriveInOrderWithTheirHeadersAndExactBytes) {
  auto marina = test::SahteMarina::baslat();
  HttpAyarlari a = varsayilan_http_ayarlari();
  a.ca_dosyasi = marina->ca_dosyasi().string();
  auto istemci = HttpIstemci::olustur(a);
  ASSERT_TRUE(istemci) << istemci.error();

  // Bytes that look like a part's end, NULs and line breaks inside a file;
  // a file large enough to be sent in many pieces.
  std::string ikili("\r\n--sinir\r\n\0\x01\xff", 15);
  std::string buyuk(3 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < buyuk.size(); ++i) buyuk[i] = static_cast<char>(i * 131 % 251);
  CokParcaliGovde g;
  ASSERT_TRUE(metin_bolumu_ekle(g, "z", "son harf önce"));
  ASSERT_TRUE(dosya_bolumu_ekle(g, "dosyalar[]", "tutanak ş.pdf", "application/pdf", ikili));
  ASSERT_TRUE(metin_bolumu_ekle(g, "a[0][b]", ""));
  ASSERT_TRUE(dosya_bolumu_ekle(g, "dosyalar[]", "b.png", "image/png", buyuk));
  ASSERT_TRUE(metin_bolumu_ekle(g, "satir", "bir\r\niki"));

  HttpIstek istek;
  istek.yontem = "POST";
  istek.adres = marina->adres() + "/api/sync/yediemin/kaydet";
  istek.basliklar.emplace_back("Expect", "");
  istek.cok_parcali = &g;
  auto yanit = (*istemci)->gonder(istek);
  ASSERT_TRUE(yanit) << yanit.error();
  EXPECT_EQ(yanit->durum, 401);  // no token: refused, but logged with its parts

  auto gelen = marina->istekler("/api/sync/yediemin/kaydet");
  ASSERT_EQ(gelen.size(), 1u);
  EXPECT_NE(gelen[0].baslik("Content-Type").find("multipart/form-data; boundary="), std::string::npos);
  const auto& p = gelen[0].parcalar;
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].ad, "z");
  EXPECT_EQ(p[0].icerik, "son harf önce");
  EXPECT_EQ(p[0].dosya_adi, "");
  EXPECT_EQ(p[1].ad, "dosyalar[]");
  EXPECT_EQ(p[1].dosya_adi, "tutanak ş.pdf");
  EXPECT_EQ(p[1].icerik_turu, "application/pdf");
  EXPECT_EQ(p[1].icerik, ikili);
  EXPECT_EQ(p[2].ad, "a[0][b]");
  EXPECT_EQ(p[2].icerik, "");
  EXPECT_EQ(p[3].dosya_adi, "b.png");
  EXPECT_EQ(p[3].icerik_turu, "image/png");
  EXPECT_TRUE(p[3].icerik == buyuk);
  EXPECT_EQ(p[4].icerik, "bir\r\niki");
  marina.reset();
  istemci->reset();
}

TEST(CokParcali, WhatWouldBreakAPartHeaderIsRefused) {
  struct Durum {
    std::string ad, dosya_adi, tur;
    const char* hata;  // nullptr: accepted
  };
  const std::vector<Durum> durumlar = {
      {"logo", "a.png", "image/png", nullptr},
      {"logo", "a.svg", "image/svg+xml", nullptr},
      {"logo", "a.png", "IMAGE/PNG", nullptr},
      {"logo", "\"tırnak\".png", "image/png", nullptr},  // libcurl escapes the quote
      {"lo\r\ngo", "a.png", "image/png", PARCA_ADI_BOZUK},
      {"logo\n", "a.png", "image/png", PARCA_ADI_BOZUK},
      {std::string("lo\0go", 5), "a.png", "image/png", PARCA_ADI_BOZUK},
      {"logo", "a.png\r\nX-Ek: 1", "image/png", DOSYA_ADI_BOZUK},
      {"logo", "a\n.png", "image/png", DOSYA_ADI_BOZUK},
      {"logo", "a.png", "image/png\r\nX-Ek: 1", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "image/", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "/png", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "image", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "image/png; charset=x", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "image/png ", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "image/p/ng", ICERIK_TURU_BOZUK},
      {"logo", "a.png", "", ICERIK_TURU_BOZUK},
  };
  for (const Durum& d : durumlar) {
    CokParcaliGovde g;
    auto r = dosya_bolumu_ekle(g, d.ad, d.dosya_adi, d.tur, "x");
    if (d.hata == nullptr) {
      EXPECT_TRUE(r) << d.tur << " " << r.error();
      EXPECT_EQ(g.bolumler.size(), 1u);
    } else {
      ASSERT_FALSE(r) << d.ad << "|" << d.dosya_adi << "|" << d.tur;
      EXPECT_EQ(r.error(), d.hata);
      EXPECT_TRUE(g.bolumler.empty());
    }
  }
  CokParcaliGovde g;
  EXPECT_EQ(metin_bolumu_ekle(g, "a\rb", "x").error(), PARCA_ADI_BOZUK);
  EXPECT_TRUE(metin_bolumu_ekle(g, "ad", "değer\r\nsatır sonu içerikte serbest"));
}

TEST(Base64, StrictStandardFormOnly) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> durumlar = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"+/8=", "\xfb\xff"},
      {"TWE", std::nullopt},         // padding left out
      {"TQ=", std::nullopt},
      {"TWE==", std::nullopt},
      {"TW=u", std::nullopt},        // padding inside
      {"TR==", std::nullopt},        // trailing bits not zero
      {"-_8=", std::nullopt},        // the URL alphabet
      {"TW Fu", std::nullopt},       // a blank
      {"TWFu\n", std::nullopt},
      {"TWFu!", std::nullopt},
      {"data:image/png;base64,TWFu", std::nullopt},
  };
  for (const auto& [metin, beklenen] : durumlar) {
    EXPECT_EQ(base64_coz(metin), beklenen) << metin;
    if (beklenen) {
      EXPECT_EQ(base64_yaz(*beklenen), metin);
    }
  }
  EXPECT_EQ(base64_coz("TW\nFu", "\n"), "Man");
}

}  // namespace
}  // namespace dokvara
