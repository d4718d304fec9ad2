// The requests that commands build themselves on the program's one HTTP
// client, because they read statuses of their own or send multipart forms:
// the deletion with the PIN, the custodian depot's writes and the web panel
// settings. Each carries Authorization "Bearer " + the device token and
// Accept application/json; a JSON body is compact with sorted keys.
//
// Their replies are mapped to an answer or a user text by one routine with
// each command's own texts (cevabi_esle):
//
//   no reply             -> the command's no-connection text
//   2xx                  -> the body as JSON (null when it is not JSON)
//   a string `hata`      -> that text
//   an `errors` object   -> its texts, by one of the two rules of HataDizisi
//   a listed status      -> the command's text for it
//   any other            -> "Sunucu hatası (<status>)."
//
// A 401 is only reported here: nothing is wiped and the program's state does
// not change (unlike a sync cycle).
//
// Thread-safety: no lock is held; runs on the calling task's thread.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "lib/http_cok_parcali.h"
#include "lib/http_istemci.h"
#include "senk/senk_istek.h"
#include "temel/sonuc.h"

namespace dokvara::senk {

// A reply that arrived: its status and its body as JSON (null when the body
// is empty, not JSON, or was cut short after the status).
struct SunucuCevabi {
  long durum = 0;
  nlohmann::json govde;
};

// No body (GET), a JSON body, or a multipart form (not owned).
using IstekGovdesi = std::variant<std::monostate, nlohmann::json, const CokParcaliGovde*>;

// Sends the request to `kimlik.base` + `yol` ("GET" selects GET, any other
// text POST), with the request's own total time-out when given. Nothing when
// no reply arrived: no connection, name resolution, TLS, time-out, an address
// the client refuses, or a token holding CR, LF or NUL (never sent).
[[nodiscard]] std::optional<SunucuCevabi> dogrudan_istek(const HttpIstemci& istemci, const Kimlik& kimlik,
                                                         std::string_view yontem, std::string_view yol,
                                                         const IstekGovdesi& govde,
                                                         std::optional<std::chrono::milliseconds> sure = {});

// How the texts of a refusal's `errors` object become the error.
enum class HataDizisi {
  // The first text found: the members in key order, a member that is a text
  // itself, or, for a list, its elements in order (the deletion).
  IlkMetin,
  // Every text inside the members that are lists (members in key order,
  // elements in order; other members and elements skipped), each text once,
  // joined by line breaks (the depot writes and the web panel settings).
  TumMetinler,
};

// The text of one status.
struct DurumMetni {
  long durum;
  const char* metin;
};

// One command's texts for cevabi_esle.
struct HataEslemesi {
  const char* baglanti_yok;
  HataDizisi errors;
  std::span<const DurumMetni> durumlar;
};

// The text of 401 in these requests.
inline constexpr const char* ERISIM_YOK = "Bu bilgisayarın erişimi yok. Programı yeniden etkinleştirin.";
inline constexpr const char* SURUM_TANINMIYOR = "Sunucu bu sürümü tanımıyor; web paneli güncel değil.";

// The body of a 2xx reply, or the user text of the failure (see the top of
// this file).
[[nodiscard]] Sonuc<nlohmann::json> cevabi_esle(const std::optional<SunucuCevabi>& cevap,
                                               const HataEslemesi& esleme);

// The text an `errors` object gives by `kural`; nothing when it holds no
// text (an empty text found is a text).
std::optional<std::string> hata_dizisi_metni(const nlohmann::json& errors, HataDizisi kural);

}  // namespace dokvara::senk
