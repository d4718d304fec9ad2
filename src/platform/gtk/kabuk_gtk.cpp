// The GTK shell. One KabukGtk per kabuk_calistir: the window "main" with its
// web view, our scheme serving the assets, the command bridge and the events.
//
// Every GTK and WebKit call runs on the main thread. Other threads reach it
// only through AnaKuyruk: Kabuk::ana_is, Kabuk::olay, Kabuk::cikis and the
// answers of YanitKanaliGtk queue closures there, in order.
#include "platform/gtk/kabuk_gtk.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "temel/surum.h"
#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/kabuk_ic.h"
#include "platform/gtk/kopru.h"

// From Xlib. Declared here rather than included: Xlib.h defines macros
// (None, Status, Bool, ...) that clash with ordinary C++ names.
extern "C" int XInitThreads(void);

namespace dokvara::platform {

namespace {

using nlohmann::json;

constexpr const char* ISLEYICI = "dokvara";  // the script-message handler's name
// The empty title bar's style: without it the theme still draws a bar of
// about 46 px above the page, which has its own title bar.
constexpr const char* BASLIK_SINIFI = "dokvara-baslik-yok";
constexpr const char* BASLIK_CSS =
    ".dokvara-baslik-yok { min-height: 0; padding: 0; margin: 0; border: none; "
    "background: none; box-shadow: none; }";

std::string dok(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The answers of the shell's services when the program gave it none.
constexpr const char* GUNCELLEYICI_YOK = "Bu pencerede güncelleyici yok.";
constexpr const char* YENIDEN_BASLATMA_YOK = "Bu pencerede program yeniden başlatılamaz.";

json guncelleme_json(const std::optional<SunulanSurum>& g) {
  if (!g) return nullptr;
  return {{"version", g->surum},
          {"notes", g->notlar ? json(*g->notlar) : json(nullptr)},
          {"date", g->tarih ? json(*g->tarih) : json(nullptr)}};
}

// An install's progress as the page's updater API reports it.
json indirme_json(int kimlik, const IndirmeOlayi& o) {
  switch (o.tur) {
    case IndirmeOlayi::Tur::basladi:
      return {{"kimlik", kimlik},
              {"event", "Started"},
              {"data", {{"contentLength", o.uzunluk ? json(*o.uzunluk) : json(nullptr)}}}};
    case IndirmeOlayi::Tur::ilerleme:
      return {{"kimlik", kimlik}, {"event", "Progress"}, {"data", {{"chunkLength", o.parca}}}};
    case IndirmeOlayi::Tur::bitti:
      break;
  }
  return {{"kimlik", kimlik}, {"event", "Finished"}};
}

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
        ad_(std::move(ad)) {}
  ~YanitKanaliGtk() override {
    // A channel dropped unanswered still settles the page's promise.
    if (!cevaplandi_.exchange(true)) gonder(zarf_hata(yanitsiz_metni(ad_)));
  }
  YanitKanaliGtk(const YanitKanaliGtk&) = delete;
  YanitKanaliGtk& operator=(const YanitKanaliGtk&) = delete;

  void deger(std::string json_metni) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(zarf_deger(json_metni));
  }
  void hata(std::string metin) override {
    if (cevaplandi_.exchange(true)) return;
    gonder(zarf_hata(metin));
  }

 private:
  // Hands the reply and its references to the main thread. If the queue has
  // already closed (the loop is over), they are left unreleased.
  void gonder(std::string zarf) {
    WebKitScriptMessageReply* yanit = yanit_;
    JSCContext* baglam = baglam_;
    kuyruk_->ekle([yanit, baglam, zarf = std::move(zarf)] {
      JSCValue* deger = jsc_value_new_string(baglam, zarf.c_str());
      webkit_script_message_reply_return_value(yanit, deger);
      g_object_unref(deger);
      webkit_script_message_reply_unref(yanit);
      g_object_unref(baglam);
    });
  }

  std::shared_ptr<AnaKuyruk> kuyruk_;
  WebKitScriptMessageReply* yanit_;
  JSCContext* baglam_;
  std::string ad_;
  std::atomic<bool> cevaplandi_{false};
};

// The dropped files as the shim wants them: [{ad, tur, veri (Base64)}]. Runs
// on a worker; files that cannot be read (gone, a folder) are left out.
std::string birakilanlari_oku(const std::vector<std::string>& uriler) {
  json liste = json::array();
  for (const std::string& uri : uriler) {
    gchar* yol = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (yol == nullptr) continue;
    gchar* icerik = nullptr;
    gsize boyut = 0;
    if (g_file_test(yol, G_FILE_TEST_IS_REGULAR) &&
        g_file_get_contents(yol, &icerik, &boyut, nullptr)) {
      gchar* ad = g_path_get_basename(yol);
      gchar* ad_utf8 = g_filename_display_name(ad);
      gboolean belirsiz = FALSE;
      gchar* tur = g_content_type_guess(ad, reinterpret_cast<const guchar*>(icerik), boyut, &belirsiz);
      gchar* mime = tur ? g_content_type_get_mime_type(tur) : nullptr;
      gchar* veri = g_base64_encode(reinterpret_cast<const guchar*>(icerik), boyut);
      liste.push_back({{"ad", ad_utf8},
                       {"tur", (mime && std::strcmp(mime, "application/octet-stream") != 0) ? mime : ""},
                       {"veri", veri}});
      g_free(veri);
      g_free(mime);
      g_free(tur);
      g_free(ad_utf8);
      g_free(ad);
      g_free(icerik);
    }
    g_free(yol);
  }
  return dok(liste);
}

struct SonBasma {
  bool var = false;
  guint dugme = 0;
  gint x = 0, y = 0;
  guint32 zaman = 0;
};

class KabukGtk final : public Kabuk {
 public:
  KabukGtk(PencereAyari ayar, KabukKancalari kancalar, std::string jeton)
      : jeton_(std::move(jeton)),
        ayar_(std::move(ayar)),
        kancalar_(std::move(kancalar)),
        kuyruk_(AnaKuyruk::olustur()),
        ana_(std::this_thread::get_id()) {}

  // --- Kabuk ---
  void ana_is(std::function<void()> is) override { kuyruk_->ekle(std::move(is)); }
  bool ana_is_parcacigi_mi() const override { return std::this_thread::get_id() == ana_; }
  void olay(std::string_view ad, std::string json_yuk) override {
    kuyruk_->ekle([this, ad = std::string(ad), yuk = std::move(json_yuk)]() mutable {
      olay_gonder(ad, std::move(yuk));
    });
  }
  std::optional<Monitor> ana_monitor() override;
  void ana_buyut() override { gtk_window_maximize(pencere_); }
  void ana_one_getir() override {
    gtk_window_deiconify(pencere_);
    gtk_window_present(pencere_);
  }
  void cikis(int kod) override {
    kuyruk_->ekle([this, kod] {
      cikis_kodu_ = kod;
      gtk_main_quit();
    });
  }

  Sonuc<int> calistir();

  GtkWindow* pencere_ = nullptr;
  WebKitWebView* gorunum_ = nullptr;
  std::vector<std::string> birakilanlar_;  // main thread
  const std::string jeton_;

 private:
  Sonuc<void> kur();
  void olay_gonder(const std::string& ad, std::string yuk);
  void mesaj(JSCValue* deger, WebKitScriptMessageReply* yanit);
  void pencere_islemi(const std::string& ad, const json& arg, const std::shared_ptr<YanitKanali>& kanal);
  void guncelleme_islemi(const std::string& ad, const json& arg, const std::shared_ptr<YanitKanali>& kanal);
  void surec_islemi(const std::string& ad, const std::shared_ptr<YanitKanali>& kanal);
  void sema_istegi(WebKitURISchemeRequest* istek);

  static void sema_cb(WebKitURISchemeRequest* istek, gpointer p) {
    static_cast<KabukGtk*>(p)->sema_istegi(istek);
  }
  static gboolean mesaj_cb(WebKitUserContentManager*, JSCValue* deger, WebKitScriptMessageReply* yanit,
                           gpointer p) {
    static_cast<KabukGtk*>(p)->mesaj(deger, yanit);
    return TRUE;
  }
  static gboolean kapatma_cb(GtkWidget*, GdkEvent*, gpointer p) {
    auto* k = static_cast<KabukGtk*>(p);
    if (k->kancalar_.kapatma_istegi) k->kancalar_.kapatma_istegi(*k);
    return TRUE;  // the window stays; the page decides when the program ends
  }
  static gboolean basma_cb(GtkWidget*, GdkEventButton* e, gpointer p) {
    auto* k = static_cast<KabukGtk*>(p);
    if (e->type == GDK_BUTTON_PRESS)
      k->son_basma_ = {true, e->button, static_cast<gint>(e->x_root), static_cast<gint>(e->y_root), e->time};
    return FALSE;
  }
  static gboolean karar_cb(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                           gpointer);
  static GtkWidget* yeni_pencere_cb(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
  static gboolean menu_cb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                          gpointer p);
  static void veri_cb(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* veri, guint, guint,
                      gpointer p);
  static void otomasyon_cb(WebKitWebContext*, WebKitAutomationSession* oturum, gpointer p);
  static gboolean yazdir_cb(WebKitWebView*, WebKitPrintOperation* islem, gpointer p);

  PencereAyari ayar_;
  KabukKancalari kancalar_;
  std::shared_ptr<AnaKuyruk> kuyruk_;
  std::thread::id ana_;
  WebKitWebContext* baglam_ = nullptr;
  int cikis_kodu_ = 0;
  SonBasma son_basma_;
};

std::optional<Monitor> KabukGtk::ana_monitor() {
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(pencere_));
  if (w == nullptr) return std::nullopt;
  GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_window_get_display(w), w);
  if (m == nullptr) return std::nullopt;
  GdkRectangle alan;
  gdk_monitor_get_geometry(m, &alan);  // logical pixels
  const int olcek = gdk_monitor_get_scale_factor(m);
  return Monitor{alan.width * olcek, alan.height * olcek, static_cast<double>(olcek)};
}

void KabukGtk::olay_gonder(const std::string& ad, std::string yuk) {
  if (gorunum_ == nullptr) return;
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
  webkit_web_view_call_async_javascript_function(gorunum_, "window.__dokvaraOlay(ad, yuk);", -1,
                                                 g_variant_builder_end(&b), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

void KabukGtk::mesaj(JSCValue* deger, WebKitScriptMessageReply* yanit) {
  std::optional<KopruMesaji> m;
  if (jsc_value_is_string(deger)) {
    gchar* metin = jsc_value_to_string(deger);
    m = mesaj_coz(metin, jeton_);
    g_free(metin);
  }
  if (!m) {
    // Not the top frame's shim (no token): nothing runs.
    webkit_script_message_reply_return_error_message(yanit, "refused");
    return;
  }
  auto kanal = std::make_shared<YanitKanaliGtk>(kuyruk_, yanit, jsc_value_get_context(deger), m->ad);
  switch (m->tur) {
    case KopruMesaji::Tur::pencere:
      return pencere_islemi(m->ad, m->arg, kanal);
    case KopruMesaji::Tur::guncelleme:
      return guncelleme_islemi(m->ad, m->arg, kanal);
    case KopruMesaji::Tur::surec:
      return surec_islemi(m->ad, kanal);
    case KopruMesaji::Tur::komut:
      break;
  }
  Cagri cagri{m->ad, std::move(m->arg), kanal};
  const bool alindi = kancalar_.komut && kancalar_.komut(cagri);
  if (!alindi) kanal->hata(bulunamadi_metni(cagri.ad));
}

// The window operations the page may ask for. Destroying the window and
// ending the process are deliberately not among them: the page closes
// through a close request and ends the program through a backend command.
void KabukGtk::pencere_islemi(const std::string& ad, const json& arg,
                              const std::shared_ptr<YanitKanali>& kanal) {
  if (ad == "kucult") {
    gtk_window_iconify(pencere_);
  } else if (ad == "buyutme_degistir") {
    if (gtk_window_is_maximized(pencere_))
      gtk_window_unmaximize(pencere_);
    else
      gtk_window_maximize(pencere_);
  } else if (ad == "kapat") {
    gtk_window_close(pencere_);  // the same path as the window manager's close
  } else if (ad == "baslik") {
    const auto metin = arg.find("metin");
    if (metin == arg.end() || !metin->is_string()) return kanal->hata("baslik: metin yok");
    gtk_window_set_title(pencere_, metin->get_ref<const std::string&>().c_str());
  } else if (ad == "surukle") {
    if (son_basma_.var)
      gtk_window_begin_move_drag(pencere_, static_cast<gint>(son_basma_.dugme), son_basma_.x,
                                 son_basma_.y, son_basma_.zaman);
  } else if (ad == "tam_ekran") {
    const auto acik = arg.find("acik");
    if (acik != arg.end() && acik->is_boolean() && acik->get<bool>())
      gtk_window_fullscreen(pencere_);
    else
      gtk_window_unfullscreen(pencere_);
  } else if (ad == "durum") {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(pencere_));
    const GdkWindowState durum = w ? gdk_window_get_state(w) : static_cast<GdkWindowState>(0);
    return kanal->deger(dok({{"buyutulmus", gtk_window_is_maximized(pencere_) != FALSE},
                             {"tamEkran", (durum & GDK_WINDOW_STATE_FULLSCREEN) != 0},
                             {"olcek", gtk_widget_get_scale_factor(GTK_WIDGET(pencere_))}}));
  } else if (ad == "birakilanlar") {
    // Reading the files may take a while; the answer is thread-safe.
    std::thread([uriler = std::exchange(birakilanlar_, {}), kanal] {
      kanal->deger(birakilanlari_oku(uriler));
    }).detach();
    return;
  } else {
    return kanal->hata(bulunamadi_metni("pencere." + ad));
  }
  kanal->deger("null");
}

// The updater's check and install block on the network: each runs on a
// thread of its own. An install's progress goes out as events before its
// answer, through the same queue, so the page has seen them all when the
// promise settles.
void KabukGtk::guncelleme_islemi(const std::string& ad, const json& arg,
                                 const std::shared_ptr<YanitKanali>& kanal) {
  std::shared_ptr<GuncellemeHizmeti> g = kancalar_.guncelleyici;
  if (ad == "denetle") {
    if (!g) return kanal->deger("null");
    std::thread([g, kanal] {
      auto s = g->surum_denetle();
      if (!s) return kanal->hata(s.error());
      kanal->deger(dok(guncelleme_json(*s)));
    }).detach();
  } else if (ad == "kur") {
    if (!g) return kanal->hata(GUNCELLEYICI_YOK);
    const auto surum = arg.find("surum");
    const auto kimlik = arg.find("kimlik");
    if (surum == arg.end() || !surum->is_string() || kimlik == arg.end() || !kimlik->is_number_integer())
      return kanal->hata("guncelleme.kur: surum ya da kimlik yok");
    std::thread([this, g, kanal, surum = surum->get<std::string>(), kimlik = kimlik->get<int>()] {
      auto s = g->surum_kur(surum, [this, kimlik](const IndirmeOlayi& o) {
        olay(GUNCELLEME_OLAYI, dok(indirme_json(kimlik, o)));
      });
      if (!s) return kanal->hata(s.error());
      kanal->deger("null");
    }).detach();
  } else {
    kanal->hata(bulunamadi_metni("guncelleme." + ad));
  }
}

void KabukGtk::surec_islemi(const std::string& ad, const std::shared_ptr<YanitKanali>& kanal) {
  if (ad != "yeniden_baslat") return kanal->hata(bulunamadi_metni("surec." + ad));
  if (!kancalar_.yeniden_baslat) return kanal->hata(YENIDEN_BASLATMA_YOK);
  // Returns only when the restart failed.
  auto s = kancalar_.yeniden_baslat();
  if (!s) return kanal->hata(s.error());
  kanal->deger("null");
}

// window.print(). WebKit hands over the operation it is about to run; the
// page's print views are laid out for A4 and bring their own margins (the
// style sheet's @page has none, which WebKitGTK leaves to the page set-up),
// so A4 portrait without margins is what is preselected. Printing is
// synchronous for the page: its script waits in window.print() until the
// pages have been drawn, so a print view removed right after the call is
// still on paper.
gboolean KabukGtk::yazdir_cb(WebKitWebView*, WebKitPrintOperation* islem, gpointer p) {
  auto* k = static_cast<KabukGtk*>(p);
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  GtkPageSetup* sayfa = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(sayfa, a4);
  gtk_page_setup_set_orientation(sayfa, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(sayfa, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(sayfa, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(sayfa, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(sayfa, 0, GTK_UNIT_MM);
  webkit_print_operation_set_page_setup(islem, sayfa);
  g_object_unref(sayfa);
  if (k->ayar_.yazdirma_pdf.empty()) {
    gtk_paper_size_free(a4);
    return FALSE;  // WebKit's own GTK print dialog, with the page set-up above
  }

  // Tests: GTK's "Print to File" printer, without a dialog.
  GtkPrintSettings* ayar = gtk_print_settings_new();
  gchar* uri = g_filename_to_uri(k->ayar_.yazdirma_pdf.c_str(), nullptr, nullptr);
  gtk_print_settings_set_printer(ayar, "Print to File");
  gtk_print_settings_set(ayar, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(ayar, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set_paper_size(ayar, a4);
  gtk_print_settings_set_orientation(ayar, GTK_PAGE_ORIENTATION_PORTRAIT);
  webkit_print_operation_set_print_settings(islem, ayar);
  g_free(uri);
  g_object_unref(ayar);
  gtk_paper_size_free(a4);

  // The operation outlives this handler; "finished" follows "failed".
  struct Is {
    KabukGtk* kabuk;
    std::optional<std::string> hata;
  };
  auto* is = new Is{k, std::nullopt};
  g_object_ref(islem);
  g_signal_connect(islem, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer v) {
                     static_cast<Is*>(v)->hata = e ? e->message : "yazdırılamadı";
                   }),
                   is);
  g_signal_connect(islem, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer v) {
                     std::unique_ptr<Is> is(static_cast<Is*>(v));
                     g_signal_handlers_disconnect_by_data(o, v);
                     if (is->kabuk->ayar_.yazdirma_bitti)
                       is->kabuk->ayar_.yazdirma_bitti(is->hata ? Sonuc<void>(hata(*is->hata)) : Sonuc<void>());
                     g_object_unref(o);
                   }),
                   is);
  webkit_print_operation_print(islem);
  return TRUE;
}

void KabukGtk::sema_istegi(WebKitURISchemeRequest* istek) {
  const std::string_view uri = webkit_uri_scheme_request_get_uri(istek);
  const std::string kendi = std::string(KOKEN) + "/";
  std::optional<Varlik> varlik;
  if (uri.starts_with(kendi)) varlik = ayar_.varliklar(webkit_uri_scheme_request_get_path(istek));

  const int durum = varlik ? 200 : 404;
  auto* govde = new std::string(varlik ? std::move(varlik->bayt) : std::string("Not Found"));
  const std::string tur = varlik ? varlik->icerik_turu : std::string("text/plain; charset=utf-8");
  GBytes* bayt = g_bytes_new_with_free_func(govde->data(), govde->size(),
                                            [](gpointer s) { delete static_cast<std::string*>(s); }, govde);
  GInputStream* akis = g_memory_input_stream_new_from_bytes(bayt);
  WebKitURISchemeResponse* yanit =
      webkit_uri_scheme_response_new(akis, static_cast<gint64>(g_bytes_get_size(bayt)));
  webkit_uri_scheme_response_set_status(yanit, durum, durum == 200 ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(yanit, tur.c_str());
  SoupMessageHeaders* basliklar = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set, the page sees only these: the type goes in too.
  soup_message_headers_append(basliklar, "Content-Type", tur.c_str());
  soup_message_headers_append(basliklar, "Content-Security-Policy", ayar_.csp.c_str());
  webkit_uri_scheme_response_set_http_headers(yanit, basliklar);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(istek, yanit);
  g_object_unref(yanit);
  g_object_unref(akis);
  g_bytes_unref(bayt);
}

gboolean KabukGtk::karar_cb(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                            gpointer) {
  switch (tur) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* eylem =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(karar));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(eylem));
      if (uri != nullptr && gezinme_izinli(uri))
        webkit_policy_decision_use(karar);
      else
        webkit_policy_decision_ignore(karar);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(karar);
      return TRUE;
    default:
      return FALSE;
  }
}

// Without developer tools the page's context menu keeps editing items only:
// navigation, new windows and the inspector would leave the page.
gboolean KabukGtk::menu_cb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                           gpointer p) {
  if (static_cast<KabukGtk*>(p)->ayar_.gelistirici) return FALSE;
  std::vector<WebKitContextMenuItem*> sil;
  for (GList* l = webkit_context_menu_get_items(menu); l != nullptr; l = l->next) {
    auto* oge = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    switch (webkit_context_menu_item_get_stock_action(oge)) {
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
        sil.push_back(oge);
        break;
      default:
        break;
    }
  }
  for (WebKitContextMenuItem* oge : sil) webkit_context_menu_remove(menu, oge);
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: show no menu
}

// WebKitGTK gives the page an empty dataTransfer.files for files dropped from
// outside; the URIs are kept here for the shim to ask for (see kopru.js).
void KabukGtk::veri_cb(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* veri, guint, guint,
                       gpointer p) {
  gchar** uriler = gtk_selection_data_get_uris(veri);
  if (uriler == nullptr) return;
  auto& liste = static_cast<KabukGtk*>(p)->birakilanlar_;
  liste.clear();
  for (gchar** u = uriler; *u != nullptr; ++u)
    if (g_str_has_prefix(*u, "file:")) liste.emplace_back(*u);
  g_strfreev(uriler);
}

void KabukGtk::otomasyon_cb(WebKitWebContext*, WebKitAutomationSession* oturum, gpointer p) {
  WebKitApplicationInfo* bilgi = webkit_application_info_new();
  webkit_application_info_set_name(bilgi, URUN_ADI);
  unsigned s[3] = {0, 0, 0};
  if (std::sscanf(SURUM, "%u.%u.%u", &s[0], &s[1], &s[2]) == 3)
    webkit_application_info_set_version(bilgi, s[0], s[1], s[2]);
  webkit_automation_session_set_application_info(oturum, bilgi);
  webkit_application_info_unref(bilgi);
  // The driver's new browsing context is the main view, which was created
  // controlled by automation.
  g_signal_connect(oturum, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer p) -> WebKitWebView* {
                     return static_cast<KabukGtk*>(p)->gorunum_;
                   }),
                   p);
}

Sonuc<void> KabukGtk::kur() {
  // The web view's storage (localStorage among it), kept between runs.
  WebKitWebsiteDataManager* veri = nullptr;
  if (ayar_.web_veri_klasoru.empty()) {
    veri = webkit_website_data_manager_new_ephemeral();
  } else {
    std::error_code h;
    std::filesystem::create_directories(ayar_.web_veri_klasoru, h);
    if (h) return hata("web verisi klasörü oluşturulamadı: " + h.message());
    std::filesystem::permissions(ayar_.web_veri_klasoru, std::filesystem::perms::owner_all, h);
    const std::string kok = ayar_.web_veri_klasoru.string();
    const std::string onbellek = (ayar_.web_veri_klasoru / "onbellek").string();
    veri = webkit_website_data_manager_new("base-data-directory", kok.c_str(), "base-cache-directory",
                                           onbellek.c_str(), nullptr);
  }
  baglam_ = webkit_web_context_new_with_website_data_manager(veri);
  g_object_unref(veri);
  // A single local page: WebKit's page and memory caches buy nothing.
  webkit_web_context_set_cache_model(baglam_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  webkit_web_context_register_uri_scheme(baglam_, SEMA, sema_cb, this, nullptr);
  WebKitSecurityManager* guvenlik = webkit_web_context_get_security_manager(baglam_);
  // A secure origin (no mixed-content downgrade for the page's https images)
  // whose requests may go through CORS, as the module script and style sheet
  // with crossorigin do.
  webkit_security_manager_register_uri_scheme_as_secure(guvenlik, SEMA);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(guvenlik, SEMA);
  if (ayar_.otomasyon) {
    webkit_web_context_set_automation_allowed(baglam_, TRUE);
    g_signal_connect(baglam_, "automation-started", G_CALLBACK(otomasyon_cb), this);
  }

  // The bridge: the shim in the top frame of our own pages only, and the
  // handler that answers it.
  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
  const std::string betik = kopru_betigi(jeton_);
  const std::string izinli = std::string(KOKEN) + "/*";
  const gchar* const izinliler[] = {izinli.c_str(), nullptr};
  WebKitUserScript* kullanici_betigi =
      webkit_user_script_new(betik.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izinliler, nullptr);
  webkit_user_content_manager_add_script(icerik, kullanici_betigi);
  webkit_user_script_unref(kullanici_betigi);
  g_signal_connect(icerik, (std::string("script-message-with-reply-received::") + ISLEYICI).c_str(),
                   G_CALLBACK(mesaj_cb), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(icerik, ISLEYICI, nullptr);

  WebKitSettings* ayarlar = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(ayarlar, ayar_.gelistirici);
  webkit_settings_set_enable_write_console_messages_to_stdout(ayarlar, ayar_.gelistirici);
  webkit_settings_set_javascript_can_open_windows_automatically(ayarlar, FALSE);
  webkit_settings_set_default_charset(ayarlar, "utf-8");

  gorunum_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", baglam_,
                                          "user-content-manager", icerik, "settings", ayarlar,
                                          "is-controlled-by-automation", ayar_.otomasyon ? TRUE : FALSE,
                                          nullptr));
  g_object_unref(icerik);
  g_object_unref(ayarlar);
  g_signal_connect(gorunum_, "decide-policy", G_CALLBACK(karar_cb), this);
  g_signal_connect(gorunum_, "create", G_CALLBACK(yeni_pencere_cb), this);
  g_signal_connect(gorunum_, "context-menu", G_CALLBACK(menu_cb), this);
  g_signal_connect(gorunum_, "button-press-event", G_CALLBACK(basma_cb), this);
  g_signal_connect(gorunum_, "drag-data-received", G_CALLBACK(veri_cb), this);
  g_signal_connect(gorunum_, "print", G_CALLBACK(yazdir_cb), this);

  // The window: client-side decorated with an empty, zero-height title bar,
  // so the page's own title bar is the only one while the theme keeps the
  // shadow and the resize edges. No drag destination of its own: drops reach
  // the page.
  pencere_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(pencere_, ayar_.baslik.c_str());
  gtk_window_set_role(pencere_, ANA_PENCERE);
  gtk_window_set_default_size(pencere_, ayar_.genislik, ayar_.yukseklik);
  gtk_window_set_position(pencere_, GTK_WIN_POS_CENTER);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, BASLIK_CSS, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_window_get_screen(pencere_), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  GtkWidget* baslik = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(baslik), BASLIK_SINIFI);
  gtk_window_set_titlebar(pencere_, baslik);

  // The minimum size is the page's: as the view's size request, GTK adds the
  // decorations' resize border to it in the hints it gives the window
  // manager. (Geometry hints would apply to the window with that border,
  // leaving the page 10 px short.)
  gtk_widget_set_size_request(GTK_WIDGET(gorunum_), ayar_.en_az_genislik, ayar_.en_az_yukseklik);
  gtk_container_add(GTK_CONTAINER(pencere_), GTK_WIDGET(gorunum_));
  g_signal_connect(pencere_, "delete-event", G_CALLBACK(kapatma_cb), this);

  const std::string ilk = std::string(KOKEN) + ILK_SAYFA;
  webkit_web_view_load_uri(gorunum_, ilk.c_str());
  return {};
}

Sonuc<int> KabukGtk::calistir() {
  if (auto k = kur(); !k) return hata(k.error());
  // Realised but not yet shown: the set-up hook can read the monitor and ask
  // for maximise before the window first appears.
  gtk_widget_realize(GTK_WIDGET(pencere_));
  if (kancalar_.kurulum) {
    if (auto k = kancalar_.kurulum(*this); !k) {
      kuyruk_->kapat();
      gtk_widget_destroy(GTK_WIDGET(pencere_));
      pencere_ = nullptr;
      gorunum_ = nullptr;
      g_object_unref(baglam_);
      baglam_ = nullptr;
      return hata(k.error());
    }
  }
  gtk_widget_show_all(GTK_WIDGET(pencere_));
  gtk_window_present(pencere_);
  gtk_main();

  kuyruk_->kapat();
  gtk_widget_destroy(GTK_WIDGET(pencere_));
  pencere_ = nullptr;
  gorunum_ = nullptr;
  g_object_unref(baglam_);
  baglam_ = nullptr;
  return cikis_kodu_;
}

KabukGtk& gtk_kabugu(Kabuk& k) { return dynamic_cast<KabukGtk&>(k); }

}  // namespace

GtkWindow* kabuk_penceresi(Kabuk& k) { return gtk_kabugu(k).pencere_; }
WebKitWebView* kabuk_gorunumu(Kabuk& k) { return gtk_kabugu(k).gorunum_; }
std::string kabuk_jetonu(Kabuk& k) { return gtk_kabugu(k).jeton_; }
void kabuk_birakilanlari_ayarla(Kabuk& k, std::vector<std::string> uriler) {
  gtk_kabugu(k).birakilanlar_ = std::move(uriler);
}

Sonuc<int> kabuk_calistir(PencereAyari ayar, KabukKancalari kancalar) {
  if (!ayar.varliklar) return hata("gömülü varlıklar verilmedi");
  static const bool ekran = [] {
    // The recorder library and GDK may both talk to the X server from other
    // threads; Xlib must know before the first connection.
    XInitThreads();
    gdk_set_allowed_backends("x11");
    // The window's class, matched by the desktop file.
    if (g_get_prgname() == nullptr) g_set_prgname(UYGULAMA_KIMLIGI);
    g_set_application_name(URUN_ADI);
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  if (!ekran) return hata("ekrana bağlanılamadı (DISPLAY: " +
                          std::string(g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "yok") + ")");
  auto jeton = jeton_uret();
  if (!jeton) return hata(jeton.error());
  // Workers may still hold the Kabuk after the loop has ended (the program
  // then exits at once), so it is never freed.
  auto* kabuk = new KabukGtk(std::move(ayar), std::move(kancalar), std::move(*jeton));
  return kabuk->calistir();
}

}  // namespace dokvara::platform
