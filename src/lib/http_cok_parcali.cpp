/*
 * Collects the text and file parts of a multipart form and turns them into a libcurl mime
 * structure. The two add functions check whatever ends up in a part's headers before storing it,
 * and cok_parcali_hazirla later builds from the stored parts without checking again. File contents
 * are streamed from the body through the callbacks, so the body must outlive the transfer.
 */
#include "lib/http_cok_parcali.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "lib/http_cok_parcali_curl.h"

namespace dokvara {

namespace {

bool token_karakteri(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating NUL of its list, so NUL has to be excluded separately.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool token_mu(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!token_karakteri(c)) return false;
  return true;
}

// A file part's content read by libcurl in pieces, so the bytes are not
// copied a second time; the seek lets libcurl rewind when it must resend.
struct Okuyucu {
  const std::string* icerik;
  std::size_t konum = 0;
};

// Returning 0 once the content is used up tells libcurl that the part has ended.
size_t oku(char* tampon, size_t boyut, size_t adet, void* kendi) {
  auto* o = static_cast<Okuyucu*>(kendi);
  const std::size_t kalan = o->icerik->size() - o->konum;
  const std::size_t n = std::min(kalan, boyut * adet);
  std::memcpy(tampon, o->icerik->data() + o->konum, n);
  o->konum += n;
  return n;
}

int ara(void* kendi, curl_off_t konum, int nereden) {
  auto* o = static_cast<Okuyucu*>(kendi);
  // The sign is tested before the cast, which would turn a negative offset into a huge one. An
  // offset equal to the size is allowed; the next read then returns 0.
  if (nereden != SEEK_SET || konum < 0 || static_cast<std::size_t>(konum) > o->icerik->size())
    return CURL_SEEKFUNC_CANTSEEK;
  o->konum = static_cast<std::size_t>(konum);
  return CURL_SEEKFUNC_OK;
}

void birak(void* kendi) { delete static_cast<Okuyucu*>(kendi); }

}  // namespace

bool baslik_degeri_bozuk(std::string_view s) {
  // The explicit length 3 keeps the NUL in the search set; without it the view would end after
  // \"\\r\\n\".
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Both halves must be non-empty tokens, so \"image/png\" passes while \"image/\", \"a/b/c\" and
// \"text/plain; charset=utf-8\" are refused.
bool icerik_turu_gecerli(std::string_view tur) {
  const auto egik = tur.find('/');
  if (egik == std::string_view::npos) return false;
  return token_mu(tur.substr(0, egik)) && token_mu(tur.substr(egik + 1));
}

Sonuc<void> metin_bolumu_ekle(CokParcaliGovde& g, std::string ad, std::string icerik) {
  if (baslik_degeri_bozuk(ad)) return hata(PARCA_ADI_BOZUK);
  // The absent file name marks a text part; cok_parcali_hazirla chooses by it.
  g.bolumler.push_back({std::move(ad), std::move(icerik), std::nullopt, {}});
  return {};
}

Sonuc<void> dosya_bolumu_ekle(CokParcaliGovde& g, std::string ad, std::string dosya_adi, std::string icerik_turu,
                              std::string icerik) {
  // All checks come before the push, so a refused part leaves `g` unchanged.
  if (baslik_degeri_bozuk(ad)) return hata(PARCA_ADI_BOZUK);
  if (baslik_degeri_bozuk(dosya_adi)) return hata(DOSYA_ADI_BOZUK);
  if (!icerik_turu_gecerli(icerik_turu)) return hata(ICERIK_TURU_BOZUK);
  g.bolumler.push_back({std::move(ad), std::move(icerik), std::move(dosya_adi), std::move(icerik_turu)});
  return {};
}

namespace http_ic {

// The caller owns the result and frees it with curl_mime_free; null means failure. Until then `g`
// must not change, since the readers point into its strings.
curl_mime* cok_parcali_hazirla(CURL* c, const CokParcaliGovde& g) {
  curl_mime* mime = curl_mime_init(c);
  if (mime == nullptr) return nullptr;
  for (const CokParcaliBolum& b : g.bolumler) {
    curl_mimepart* p = curl_mime_addpart(mime);
    bool ok = p != nullptr && curl_mime_name(p, b.ad.c_str()) == CURLE_OK;
    if (ok && b.dosya_adi) {
      // libcurl calls birak on the reader when the part is freed.
      auto* o = new Okuyucu{&b.icerik};
      ok = curl_mime_data_cb(p, static_cast<curl_off_t>(b.icerik.size()), &oku, &ara, &birak, o) == CURLE_OK &&
           curl_mime_filename(p, b.dosya_adi->c_str()) == CURLE_OK &&
           curl_mime_type(p, b.icerik_turu.c_str()) == CURLE_OK;
    } else if (ok) {
      // curl_mime_data copies the text, and the explicit size preserves NUL bytes inside it.
      ok = curl_mime_data(p, b.icerik.data(), b.icerik.size()) == CURLE_OK;
    }
    if (!ok) {
      // Frees the parts added so far together with their readers.
      curl_mime_free(mime);
      return nullptr;
    }
  }
  return mime;
}

}  // namespace http_ic

}  // namespace dokvara
