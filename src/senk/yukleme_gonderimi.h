// The upload stage of the sync cycle, after the push and before the pull:
// up to 50 waiting uploads of the queue `yukleme`, in queue order, each as a
// multipart POST.
//
//   member document  /api/sync/dosya/evrak: uuid, uye, tekne, kategori,
//                    baslik, gecerlilik_bitis, notlar (each only when it
//                    gives a text), uyeye_gorunur ("1"/"0"), file `dosya`
//   boat photo       /api/sync/dosya/tekne/<boat uuid>: islem (the upload
//                    id, so a resend is recognised), file `foto`
//
// A row is sent only once the records it names have server ids (the
// document's member and boat, the photo's boat); until then it is passed
// over without a change. The answer decides:
//   2xx          row deleted, bytes kept in the file cache ("evrak:" + uuid,
//                or "tekne:" + the reply's `yol`), journal "Gönderildi"
//   401 withdrawn  the cycle fails Iptal
//   other 4xx but 408 and 429  row refused with the server's text (a
//                document's local record removed), journal "Reddedildi"
//   anything else  the cycle fails Red; the row is tried again later
//   no answer    the cycle fails BaglantiYok
// The changed tables (`member_documents`, `boats`) join `degisen` as each
// row's outcome is committed.
//
// Thread-safety: runs inside a sync cycle, under Uygulama::senk_kilidi.
// Uygulama::vt is taken per row for the checks and reads and again for the
// answer, never while a request is under way.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/http_cok_parcali.h"
#include "lib/http_istemci.h"
#include "lib/yukleme_kuyrugu.h"
#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

// How many uploads one cycle sends at most, and how long one may take.
inline constexpr int YUKLEME_PARTISI = 50;
inline constexpr std::chrono::seconds YUKLEME_SURESI{300};

// Sends the waiting uploads; the tables they touched join `degisen`.
[[nodiscard]] SenkSonuc<void> yuklemeleri_gonder(SenkBaglami& s, std::set<std::string>& degisen);

// The form of one upload's request, parts in the order the server reads
// them. A CR, LF or NUL in the file name is sent as "_", so that such a name
// cannot keep its upload, and the sync cycle with it, from ever going. Fails
// only on a content type the form refuses.
[[nodiscard]] Sonuc<CokParcaliGovde> yukleme_formu(const YuklemeKaydi& k, const nlohmann::json& alanlar,
                                                   std::string veri);

// The text of a refusal: the first string heading a non-empty list among
// the members of `errors` (in key order), else a string `hata`, else
// "Sunucu dosyayı kabul etmedi (<status>).".
std::string yukleme_red_metni(const nlohmann::json& govde, long durum);

}  // namespace dokvara::senk
