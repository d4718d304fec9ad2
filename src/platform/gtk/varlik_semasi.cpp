#include "platform/gtk/varlik_semasi.h"

#include <optional>
#include <utility>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/kopru.h"
#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

void istek_cb(WebKitURISchemeRequest* istek, gpointer p) {
  const PencereAyari& ayar = *static_cast<const PencereAyari*>(p);
  auto* y = new VarlikYaniti(varlik_yaniti(webkit_uri_scheme_request_get_uri(istek),
                                           webkit_uri_scheme_request_get_path(istek), ayar.varliklar));
  GBytes* bayt = g_bytes_new_with_free_func(y->govde.data(), y->govde.size(),
                                            [](gpointer v) { delete static_cast<VarlikYaniti*>(v); }, y);
  GInputStream* akis = g_memory_input_stream_new_from_bytes(bayt);
  WebKitURISchemeResponse* yanit =
      webkit_uri_scheme_response_new(akis, static_cast<gint64>(g_bytes_get_size(bayt)));
  webkit_uri_scheme_response_set_status(yanit, y->durum, y->durum == 200 ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(yanit, y->icerik_turu.c_str());
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set, the page sees only these: the type goes in too.
  soup_message_headers_append(basliklar, "Content-Type", y->icerik_turu.c_str());
  soup_message_headers_append(basliklar, "Content-Security-Policy", ayar.csp.c_str());
  webkit_uri_scheme_response_set_http_headers(yanit, basliklar);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(istek, yanit);
  g_object_unref(yanit);
  g_object_unref(akis);
  g_bytes_unref(bayt);  // the body goes with the last reference
}

}  // namespace

VarlikYaniti varlik_yaniti(std::string_view uri, std::string_view yol, const VarlikBulucu& varliklar) {
  const std::string kendi = std::string(KOKEN) + "/";
  std::optional<Varlik> varlik;
  if (uri.starts_with(kendi)) varlik = varliklar(yol);
  if (!varlik) return {404, "text/plain; charset=utf-8", "Not Found"};
  return {200, std::move(varlik->icerik_turu), std::move(varlik->bayt)};
}

void varlik_semasi_kaydet(WebKitWebContext* baglam, const PencereAyari* ayar) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  webkit_web_context_register_uri_scheme(baglam, SEMA, istek_cb, const_cast<PencereAyari*>(ayar), nullptr);
  WebKitSecurityManager* guvenlik = webkit_web_context_get_security_manager(baglam);
  // A secure origin (no mixed-content downgrade for the page's https images)
  // whose requests may go through CORS, as the module script and style sheet
  // with crossorigin do.
  webkit_security_manager_register_uri_scheme_as_secure(guvenlik, SEMA);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(guvenlik, SEMA);
}

}  // namespace dokvara::platform
