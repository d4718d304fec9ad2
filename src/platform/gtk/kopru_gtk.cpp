#include "platform/gtk/kopru_gtk.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <optional>
#include <utility>

#include "temel/bellek.h"
#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

constexpr const char* ISLEYICI = "dokvara";  // the script-message handler's name

// From this size on, an answer's memory is handed back once it is sent.
constexpr std::size_t BUYUK_YANIT = std::size_t{4} << 20;

// WebKitGTK 2.50: a reply's value is a string of this process's JavaScript
// heap, which keeps it (and a second copy of the same size) until its next
// garbage collection. Nothing else runs JavaScript in this process, so that
// collection may not come for minutes, and an answer of every table (about
// 40 MB) stays held twice over. The public API has no call that collects
// this heap; the library exports its own test hook for it, looked up by
// name here and used when present (a library without it keeps the old
// behaviour). Remove when the public API can ask for a collection, or the
// reply no longer stays in the heap.
namespace webkit_yigin {

using ToplaFn = void (*)(JSCContext*, bool);

ToplaFn topla_islevi() {
  static const ToplaFn f =
      reinterpret_cast<ToplaFn>(dlsym(RTLD_DEFAULT, "_Z24jscContextGarbageCollectP11_JSCContextb"));
  return f;
}

// Collects the heap of `baglam` once the main loop has finished what is
// queued (the reply has left by then); several large replies in a row ask
// for one collection. Takes a reference of `baglam` while it waits.
// Requires: the main thread.
void sonra_topla(JSCContext* baglam) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  static bool bekliyor = false;
  if (topla_islevi() == nullptr || bekliyor) return;
  bekliyor = true;
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer p) -> gboolean {
        bekliyor = false;
        topla_islevi()(static_cast<JSCContext*>(p), false);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(baglam), g_object_unref);
}

}  // namespace webkit_yigin

// One command call's answer. The reply object is WebKit's and is touched only
// on the main thread, inside the queued closure; the channel itself may be
// answered (once) and destroyed on any thread.
class YanitKanaliGtk final : public YanitKanali {
 public:
  YanitKanaliGtk(std::shared_ptr<AnaKuyruk> kuyruk, WebKitScriptMessageReply* yanit,
                 JSCContext* baglam, std::string ad)
      : kuyruk_(std::move(kuyruk)),
        yanit_(webkit_script_message_reply_ref(yanit)),
        baglam_(JSC_CONTEXT(g_object_ref(baglam))),
        ad_(std::move(ad)) {
    DOKVARA_DENETLE(ana_is_parcacigindayiz());
  }
  ~YanitKanaliGtk() override {
    // A channel dropped unanswered still settles the page's promise.
    if (!cevaplandi_.exchange(true)) gonder(hata_yaniti(yanitsiz_metni(ad_)), false);
  }
  YanitKanaliGtk(const YanitKanaliGtk&) = delete;
  YanitKanaliGtk& operator=(const YanitKanaliGtk&) = delete;

  void deger(std::string json_metni) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(deger_yaniti(std::move(json_metni)), true);
  }
  void hata(std::string metin) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(hata_yaniti(metin), false);
  }

 private:
  // Hands the reply and its references to the main thread: a value as the
  // string of its JSON text, an error as {hata: text}. If the queue has
  // already closed (the loop is over), they are left unreleased.
  void gonder(std::string metin, bool basarili) {
    WebKitScriptMessageReply* yanit = yanit_;
    JSCContext* baglam = baglam_;
    kuyruk_->ekle([yanit, baglam, basarili, metin = std::move(metin)]() mutable {
      // WebKit's objects are created, used and released on the main thread
      // only: a reply answered on a worker (a task's, a sync cycle's) after
      // any wait reaches WebKit here, never from the worker.
      DOKVARA_DENETLE(ana_is_parcacigindayiz());
      JSCValue* deger = jsc_value_new_string(baglam, metin.c_str());
      // The web view has its own copy now: an answer of megabytes (every
      // table at once) gives its memory back before WebKit makes the next
      // copies for the page.
      const bool buyuk = metin.size() >= BUYUK_YANIT;
      std::string().swap(metin);
      if (buyuk) bos_bellegi_geri_ver();
      if (!basarili) {
        JSCValue* nesne = jsc_value_new_object(baglam, nullptr, nullptr);
        jsc_value_object_set_property(nesne, "hata", deger);
        g_object_unref(deger);
        deger = nesne;
      }
      webkit_script_message_reply_return_value(yanit, deger);
      g_object_unref(deger);
      webkit_script_message_reply_unref(yanit);
      if (buyuk) webkit_yigin::sonra_topla(baglam);
      g_object_unref(baglam);
    });
  }

  std::shared_ptr<AnaKuyruk> kuyruk_;
  WebKitScriptMessageReply* yanit_;
  JSCContext* baglam_;
  std::string ad_;
  std::atomic<bool> cevaplandi_{false};
};

struct Kopru {
  std::string jeton;
  std::shared_ptr<AnaKuyruk> kuyruk;
  MesajAlici al;
};

gboolean mesaj_cb(WebKitUserContentManager*, JSCValue* deger, WebKitScriptMessageReply* yanit, gpointer p) {
  const Kopru& k = *static_cast<const Kopru*>(p);
  std::optional<KopruMesaji> m;
  if (jsc_value_is_string(deger)) {
    gchar* metin = jsc_value_to_string(deger);
    m = mesaj_coz(metin, k.jeton);
    g_free(metin);
  }
  if (!m) {
    // Not the top frame's shim (no token): nothing runs.
    webkit_script_message_reply_return_error_message(yanit, "refused");
    return TRUE;
  }
  auto kanal = std::make_shared<YanitKanaliGtk>(k.kuyruk, yanit, jsc_value_get_context(deger), m->ad);
  k.al(std::move(*m), std::move(kanal));
  return TRUE;
}

}  // namespace

void kopru_kur(WebKitUserContentManager* icerik, std::string jeton, std::shared_ptr<AnaKuyruk> kuyruk,
               MesajAlici al) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  const std::string betik = kopru_betigi(jeton);
  const std::string izinli = std::string(KOKEN) + "/*";
  const gchar* const izinliler[] = {izinli.c_str(), nullptr};
  WebKitUserScript* kullanici_betigi =
      webkit_user_script_new(betik.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinliler, nullptr);
  webkit_user_content_manager_add_script(icerik, kullanici_betigi);
  webkit_user_script_unref(kullanici_betigi);
  // The handler's state lives as long as the content manager's signal.
  auto* kopru = new Kopru{std::move(jeton), std::move(kuyruk), std::move(al)};
  g_signal_connect_data(icerik, (std::string("script-message-with-reply-received::") + ISLEYICI).c_str(),
                        G_CALLBACK(mesaj_cb), kopru,
                        [](gpointer p, GClosure*) { delete static_cast<Kopru*>(p); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, ISLEYICI, nullptr);
}

void olay_gonder(WebKitWebView* gorunum, const std::string& ad, std::string yuk) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (gorunum == nullptr) return;
  // GVariant strings must be UTF-8; a payload that is not is mended rather
  // than dropped.
  if (!g_utf8_validate(yuk.data(), static_cast<gssize>(yuk.size()), nullptr)) {
    gchar* onarilmis = g_utf8_make_valid(yuk.data(), static_cast<gssize>(yuk.size()));
    yuk = onarilmis;
    g_free(onarilmis);
  }
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "ad", g_variant_new_string(ad.c_str()));
  g_variant_builder_add(&b, "{sv}", "yuk", g_variant_new_string(yuk.c_str()));
  // The name and payload arrive as the function's arguments, never as script
  // text. Before the shim exists (no page yet) the call fails, and the event
  // is dropped.
  webkit_web_view_call_async_javascript_function(gorunum, "window.__dokvaraOlay(ad, yuk);", -1,
                                                 g_variant_builder_end(&b), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

}  // namespace dokvara::platform
