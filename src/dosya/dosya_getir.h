// Fetching one file for the page: a member document, a member's photo, a
// boat photo, a custodian-depot document, or a file still waiting in the
// upload queue. The sources are tried in order: the upload queue (kinds
// `yukleme` and `evrak`), the encrypted file cache, then the marina server,
// whose answer is stored in the cache so that a file seen once stays
// readable offline.
//
//   tur        uuid is                 cache key                 server path
//   yukleme    an upload row's id      -                         -
//   evrak      a member document       "evrak:" + uuid           /api/sync/dosya/evrak/<uuid>
//   uye        a member                "uye:" + uuid + ":" + yol /api/sync/dosya/uye/<uuid>
//   tekne      a boat                  "tekne:" + yol            /api/sync/dosya/tekne/<uuid>?yol=<yol>
//   yediemin   a custodian file        "yediemin:" + uuid        /api/sync/yediemin/dosya/<uuid>
//
// Thread-safety: runs on a task thread. Uygulama::vt is held for each local
// step only (a queue look-up, a cache look-up with its refresh, a cache
// store), never across the request.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lib/dosya_onbellegi.h"
#include "lib/uygulama.h"
#include "temel/sonuc.h"

namespace dokvara::dosya {

inline constexpr const char* DOSYA_BULUNAMADI = "Dosya bulunamadı.";
inline constexpr const char* GECERSIZ_KAYIT = "Geçersiz kayıt.";
inline constexpr const char* FOTOGRAF_BELIRTILMEDI = "Fotoğraf belirtilmedi.";
inline constexpr const char* GECERSIZ_DOSYA_TURU = "Geçersiz dosya türü.";
inline constexpr const char* HENUZ_INDIRILMEMIS =
    "Bu dosya bu bilgisayara henüz indirilmemiş. İnternet bağlantısı gelince görünecek.";
inline constexpr const char* INDIRILIRKEN_KESILDI = "Dosya indirilirken bağlantı kesildi.";
inline constexpr const char* DOSYA_COK_BUYUK = "Dosya alınamadı: sunucunun gönderdiği dosya izin verilen boyutu aşıyor.";
// The largest file a download keeps: the largest the program lets anyone
// upload (a custodian document of 20 MB).
inline constexpr std::size_t INDIRME_EN_BUYUK = 20u * 1024 * 1024;
inline constexpr const char* ERISIM_YOK = "Bu bilgisayarın erişimi yok. Programı yeniden etkinleştirin.";
inline constexpr const char* ERISIM_KAPALI = "Bu dosyaya erişim kapalı (modül kapalı olabilir).";
inline constexpr const char* SUNUCUDA_YOK = "Dosya sunucuda bulunamadı (silinmiş olabilir).";

// How long a download may take, in place of the client's general limit.
inline constexpr std::chrono::seconds INDIRME_SURESI{180};

// The UUID text form: exactly 36 characters, each an ASCII hexadecimal digit
// of either case or "-" (where the dashes stand is not checked).
bool uuid_bicimi_mi(std::string_view metin);

// The UTF-8 bytes of `metin` with every byte other than ASCII letters,
// digits and "-", ".", "/", "_", "~" written as "%" and two upper-case
// hexadecimal digits.
std::string yuzde_kodla(std::string_view metin);

// The MIME type of a Content-Type header value: the text up to the first
// ";", trimmed of blanks and tabs; empty when the header is absent or holds
// any byte other than a tab or visible ASCII.
std::string mime_turu(const std::optional<std::string>& baslik);

// The most bytes one answer of `dosya_al` carries. Every file a user can
// upload crosses whole; a larger one (a custodian document of up to 20 MB)
// crosses in pieces, which the page asks for with `bas` and puts together,
// so that no single answer holds the window's threads for long or needs
// the whole file's Base64 text at once on both sides.
inline constexpr std::size_t DOSYA_PARCASI = 12u * 1024 * 1024;
inline constexpr const char* PARCA_YOK = "Dosyanın istenen parçası yok.";

// The file (MIME type, possibly empty, and bytes), or the user's text. A
// cache hit makes the entry the most recently used unless `tazele` is false
// (a later piece of a file whose first piece did so).
// Requires: the caller has checked the lock.
[[nodiscard]] Sonuc<OnbellekDosyasi> dosya_getir(Uygulama& u, std::string_view tur, std::string_view uuid,
                                                 const std::optional<std::string>& yol, bool tazele = true);

// At most DOSYA_PARCASI bytes of the file from byte `bas` on, with its MIME
// type and whole size: a later piece of a file whose first piece came from
// dosya_getir. The sources are tried in the same order; a cached file is
// read from `bas` alone, without loading the rest of it or marking it as
// used. A `bas` below 0 or past the end answers PARCA_YOK.
// Requires: the caller has checked the lock.
[[nodiscard]] Sonuc<OnbellekParcasi> dosya_parcasi_getir(Uygulama& u, std::string_view tur, std::string_view uuid,
                                                         const std::optional<std::string>& yol, int64_t bas);

// The piece of `dosya` that dosya_parcasi_getir answers from byte `bas`.
[[nodiscard]] Sonuc<OnbellekParcasi> parca_kes(OnbellekDosyasi dosya, int64_t bas);

}  // namespace dokvara::dosya
