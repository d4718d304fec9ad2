#include "platform/gtk/kopru_gtk.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "temel/bellek.h"
#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

constexpr const char* ISLEYICI = "dokvara";  // the script-message handler's name

// From this size on, an answer's memory is handed back once it is sent.
constexpr std::size_t BUYUK_YANIT = std::size_t{4} << 20;

// Workaround: a large reply held by this process's JavaScript heap.
//
// WebKitGTK 2.50 keeps a reply's value as a string of this process's
// JavaScript heap, with a second block of the same size, until the heap's
// next garbage collection. Nothing else runs JavaScript in this process, so
// that collection may not come for minutes, and an answer of every table
// (about 40 MB) stays held twice over. The public API has no call that
// collects this heap; the library exports its own test hook for it, looked
// up by name here and used when present (a library without it keeps the old
// behaviour). It can go when the public API can ask for a collection, or
// the reply no longer stays in the heap.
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

// Hands the event to the page as the arguments of the shim's function,
// never as script text. Before the shim exists (no page yet) the call
// fails, and the event is dropped.
void olayi_gonder(WebKitWebView* gorunum, const std::string& ad, std::string yuk) {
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
  webkit_web_view_call_async_javascript_function(gorunum, "window.__dokvaraOlay(ad, yuk);", -1,
                                                 g_variant_builder_end(&b), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

// Workaround: the context of a reply's value.
//
// WebKitGTK 2.50 reads the value given to a message's reply as a value of
// the script context it keeps for the bridge, whatever context the value
// was made in, and after some seconds with nothing crossing the bridge it
// drops that context and makes a new one. A value made in the context of
// the message (kept while a worker computed the answer, or while a server
// held its reply) was then handed to another script engine instance than
// its own: the heap was corrupted and the program died later inside the
// allocator. The result of an empty script in the page is a value of
// WebKit's current context, so each reply waits for one and is made in its
// context in the same callback, before anything else can run; replies and
// events keep their order through one queue. It can go when WebKit reads a
// reply's value in the value's own context (the reply would then again be
// made in the message's context, at once).
namespace yanit_baglami {

// What leaves for the page: replies and events, in the order the main
// queue handed them over. Kept on the web view; main thread only.
struct Giden {
  WebKitScriptMessageReply* yanit = nullptr;  // a reply (one reference), or else an event
  std::string ad;                             // the event's name
  std::string metin;  // the reply's text (kopru.h: a value's JSON text, or an error), or the event's JSON payload
  bool hata = false;  // the reply refuses the call: it leaves as {hata: metin}
};
struct GidenSirasi {
  std::deque<Giden> bekleyen;
  bool yolda = false;    // the call for a fresh context is out
  bool kapandi = false;  // the view is destroyed: nothing more leaves
};

constexpr const char* SIRA_ANAHTARI = "dokvara-giden-sirasi";

GidenSirasi* sira_al(WebKitWebView* gorunum) {
  return static_cast<GidenSirasi*>(g_object_get_data(G_OBJECT(gorunum), SIRA_ANAHTARI));
}

// Sends everything waiting, in order. `taze` is a value WebKit has just
// made (see ilerlet), or null when there is no page to run in: its replies
// are then released unanswered and WebKit settles them itself.
void bosalt(WebKitWebView* gorunum, GidenSirasi& sira, JSCValue* taze) {
  while (!sira.bekleyen.empty()) {
    Giden g = std::move(sira.bekleyen.front());
    sira.bekleyen.pop_front();
    if (g.yanit == nullptr) {
      olayi_gonder(gorunum, g.ad, std::move(g.metin));
      continue;
    }
    const bool buyuk = g.metin.size() >= BUYUK_YANIT;
    JSCContext* baglam = taze != nullptr ? jsc_value_get_context(taze) : nullptr;
    JSCValue* deger = baglam != nullptr ? jsc_value_new_string(baglam, g.metin.c_str()) : nullptr;
    // The web view has its own copy now: an answer of megabytes (every table
    // at once) gives its memory back before WebKit makes the next copies for
    // the page.
    std::string().swap(g.metin);
    if (buyuk) bos_bellegi_geri_ver();
    if (deger != nullptr) {
      if (g.hata) {
        JSCValue* nesne = jsc_value_new_object(baglam, nullptr, nullptr);
        jsc_value_object_set_property(nesne, "hata", deger);
        g_object_unref(deger);
        deger = nesne;
      }
      webkit_script_message_reply_return_value(g.yanit, deger);
      g_object_unref(deger);
      if (buyuk) webkit_yigin::sonra_topla(baglam);
    }
    webkit_script_message_reply_unref(g.yanit);
  }
}

// Moves the queue on: events go out at once; a reply waits for a value
// WebKit makes, and what was queued behind it (events among it) waits too.
void ilerlet(WebKitWebView* gorunum, GidenSirasi& sira) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (sira.kapandi) {
    sira.bekleyen.clear();
    return;
  }
  while (!sira.yolda && !sira.bekleyen.empty() && sira.bekleyen.front().yanit == nullptr) {
    Giden g = std::move(sira.bekleyen.front());
    sira.bekleyen.pop_front();
    olayi_gonder(gorunum, g.ad, std::move(g.metin));
  }
  if (sira.yolda || sira.bekleyen.empty()) return;
  sira.yolda = true;
  // The call holds the view (and so the queue) until its callback has run.
  webkit_web_view_call_async_javascript_function(
      gorunum, "return 0;", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* nesne, GAsyncResult* r, gpointer) {
        DOKVARA_DENETLE(ana_is_parcacigindayiz());
        WebKitWebView* gorunum = WEBKIT_WEB_VIEW(nesne);
        GError* e = nullptr;
        JSCValue* taze = webkit_web_view_call_async_javascript_function_finish(gorunum, r, &e);
        g_clear_error(&e);
        GidenSirasi& sira = *sira_al(gorunum);
        sira.yolda = false;
        if (!sira.kapandi) bosalt(gorunum, sira, taze);
        if (taze != nullptr) g_object_unref(taze);
      },
      nullptr);
}

}  // namespace yanit_baglami

using yanit_baglami::GidenSirasi;
using yanit_baglami::ilerlet;
using yanit_baglami::sira_al;
using yanit_baglami::SIRA_ANAHTARI;

// One command call's answer. WebKit's objects (the reply, the web view) are
// referenced here on the main thread and used and released only there, in
// the queued closure; the channel itself may be answered (once) and
// destroyed on any thread.
class YanitKanaliGtk final : public YanitKanali {
 public:
  YanitKanaliGtk(std::shared_ptr<AnaKuyruk> kuyruk, WebKitScriptMessageReply* yanit, WebKitWebView* gorunum,
                 std::string ad)
      : kuyruk_(std::move(kuyruk)),
        yanit_(webkit_script_message_reply_ref(yanit)),
        gorunum_(WEBKIT_WEB_VIEW(g_object_ref(gorunum))),
        ad_(std::move(ad)) {
    DOKVARA_DENETLE(ana_is_parcacigindayiz());
  }
  ~YanitKanaliGtk() override {
    // A channel dropped unanswered still settles the page's promise.
    if (!cevaplandi_.exchange(true)) gonder(hata_yaniti(yanitsiz_metni(ad_)), true);
  }
  YanitKanaliGtk(const YanitKanaliGtk&) = delete;
  YanitKanaliGtk& operator=(const YanitKanaliGtk&) = delete;

  void deger(std::string json_metni) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(deger_yaniti(std::move(json_metni)), false);
  }
  void hata(std::string metin) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(hata_yaniti(metin), true);
  }

 private:
  // Hands the reply and its references to the main thread. If the queue has
  // already closed (the loop is over), they are left unreleased.
  void gonder(std::string metin, bool hata) {
    kuyruk_->ekle([yanit = yanit_, gorunum = gorunum_, hata, metin = std::move(metin)]() mutable {
      // A reply answered on a worker (a task's, a sync cycle's) after any
      // wait reaches WebKit here, never from the worker.
      DOKVARA_DENETLE(ana_is_parcacigindayiz());
      GidenSirasi& sira = *sira_al(gorunum);  // made with the bridge, kept by the view held here
      sira.bekleyen.push_back({.yanit = yanit, .ad = {}, .metin = std::move(metin), .hata = hata});
      ilerlet(gorunum, sira);
      g_object_unref(gorunum);
    });
  }

  std::shared_ptr<AnaKuyruk> kuyruk_;
  WebKitScriptMessageReply* yanit_;
  WebKitWebView* gorunum_;
  std::string ad_;
  std::atomic<bool> cevaplandi_{false};
};

struct Kopru {
  WebKitWebView* gorunum;  // the page's view: messages come only while it lives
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
  auto kanal = std::make_shared<YanitKanaliGtk>(k.kuyruk, yanit, k.gorunum, m->ad);
  k.al(std::move(*m), std::move(kanal));
  return TRUE;
}

}  // namespace

void kopru_kur(WebKitWebView* gorunum, std::string jeton, std::shared_ptr<AnaKuyruk> kuyruk, MesajAlici al) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  WebKitUserContentManager* icerik = webkit_web_view_get_user_content_manager(gorunum);
  const std::string betik = kopru_betigi(jeton);
  const std::string izinli = std::string(KOKEN) + "/*";
  const gchar* const izinliler[] = {izinli.c_str(), nullptr};
  WebKitUserScript* kullanici_betigi =
      webkit_user_script_new(betik.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinliler, nullptr);
  webkit_user_content_manager_add_script(icerik, kullanici_betigi);
  webkit_user_script_unref(kullanici_betigi);
  // The outgoing queue lives as long as the view. Once the view is destroyed
  // (the end of the run) nothing more is sent; replies still waiting are
  // left unreleased, as with a closed main queue.
  auto* sira = new GidenSirasi;
  g_object_set_data_full(G_OBJECT(gorunum), SIRA_ANAHTARI, sira,
                         [](gpointer p) { delete static_cast<GidenSirasi*>(p); });
  g_signal_connect(gorunum, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer p) {
                     auto* s = static_cast<GidenSirasi*>(p);
                     s->kapandi = true;
                     s->bekleyen.clear();
                   }),
                   sira);
  // The handler's state lives as long as the content manager's signal.
  auto* kopru = new Kopru{gorunum, std::move(jeton), std::move(kuyruk), std::move(al)};
  g_signal_connect_data(icerik, (std::string("script-message-with-reply-received::") + ISLEYICI).c_str(),
                        G_CALLBACK(mesaj_cb), kopru,
                        [](gpointer p, GClosure*) { delete static_cast<Kopru*>(p); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, ISLEYICI, nullptr);
}

void olay_gonder(WebKitWebView* gorunum, const std::string& ad, std::string yuk) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (gorunum == nullptr) return;
  // Before the bridge is set up there is nothing to keep in order with.
  GidenSirasi* sira = sira_al(gorunum);
  if (sira == nullptr) return olayi_gonder(gorunum, ad, std::move(yuk));
  sira->bekleyen.push_back({.yanit = nullptr, .ad = ad, .metin = std::move(yuk)});
  ilerlet(gorunum, *sira);
}

}  // namespace dokvara::platform
