// The GTK shell. One KabukGtk per kabuk_calistir: the window "main" with its
// web view, our scheme serving the assets (varlik_semasi), the command bridge
// and the events (kopru_gtk), printing (yazdirma), drops (birakma), the
// window operations (pencere_islemleri) and the updater and process services
// (hizmet_islemleri).
//
// Every GTK and WebKit call runs on the main thread. Other threads reach it
// only through AnaKuyruk: Kabuk::ana_is, Kabuk::olay, Kabuk::cikis and the
// answers of the reply channels queue closures there, in order.
#include "platform/gtk/kabuk_gtk.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/birakma.h"
#include "platform/gtk/hizmet_islemleri.h"
#include "platform/gtk/kabuk_ic.h"
#include "platform/gtk/kopru.h"
#include "platform/gtk/kopru_gtk.h"
#include "platform/gtk/cocuk_pencereler.h"
#include "platform/gtk/pencere_islemleri.h"
#include "platform/gtk/varlik_semasi.h"
#include "platform/gtk/yazdirma.h"
#include "temel/denetim.h"
#include "temel/surum.h"

namespace dokvara::platform {

namespace {

// The window's icon list from PNG bytes; an icon that does not decode is
// left out (the others still serve).
void simgeleri_koy(GtkWindow* pencere, const std::vector<std::string>& simgeler) {
  GList* liste = nullptr;
  for (const std::string& png : simgeler) {
    GdkPixbufLoader* okuyucu = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (okuyucu == nullptr) continue;
    const bool tamam =
        gdk_pixbuf_loader_write(okuyucu, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(okuyucu, nullptr);
    GdkPixbuf* resim = tamam ? gdk_pixbuf_loader_get_pixbuf(okuyucu) : nullptr;
    if (resim != nullptr) liste = g_list_append(liste, g_object_ref(resim));
    g_object_unref(okuyucu);
  }
  if (liste == nullptr) return;
  gtk_window_set_icon_list(pencere, liste);
  g_list_free_full(liste, g_object_unref);
}

// An empty box as the client-side title bar still gets a theme bar of about
// 46 px above the page, which has its own title bar: a class of ours and a
// rule that takes its height, padding and drawing away. It can go when the
// window no longer sets a title bar widget of its own (GTK 3 themes pad any
// box given as one).
namespace bos_baslik_cubugu {

constexpr const char* SINIF = "dokvara-baslik-yok";
constexpr const char* CSS =
    ".dokvara-baslik-yok { min-height: 0; padding: 0; margin: 0; border: none; "
    "background: none; box-shadow: none; }";

// Client-side decorated with an empty, zero-height title bar: the page's own
// title bar is the only one while the theme keeps the shadow and the resize
// edges.
void kur(GtkWindow* pencere) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, CSS, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_window_get_screen(pencere), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  GtkWidget* baslik = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(baslik), SINIF);
  gtk_window_set_titlebar(pencere, baslik);
}

}  // namespace bos_baslik_cubugu

// GTK 3 applies geometry hints to the window including the decorations'
// resize border (5 px a side), which would leave the page 10 px short of its
// minimum. Set as the view's size request, the minimum is the page's: GTK
// adds the border itself in the hints it gives the window manager. It can go
// when the window is no longer client-side decorated.
namespace en_az_boyut {

void kur(GtkWidget* gorunum, int genislik, int yukseklik) {
  gtk_widget_set_size_request(gorunum, genislik, yukseklik);
}

}  // namespace en_az_boyut

// The recorder library and GDK may both talk to the X server from other
// threads; Xlib must know before the first connection. It can go when no
// library besides GDK talks to the X server from a thread of its own.
namespace xlib_is_parcaciklari {

// From Xlib. Declared here rather than included: Xlib.h defines macros
// (None, Status, Bool, ...) that clash with ordinary C++ names.
extern "C" int XInitThreads(void);

void hazirla() { XInitThreads(); }

}  // namespace xlib_is_parcaciklari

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
      olay_gonder(gorunum_, ad, std::move(yuk));
    });
  }
  std::optional<Monitor> ana_monitor() override;
  void ana_buyut() override {
    DOKVARA_DENETLE(ana_is_parcacigi_mi());
    gtk_window_maximize(pencere_);
  }
  void ana_one_getir() override {
    DOKVARA_DENETLE(ana_is_parcacigi_mi());
    gtk_window_deiconify(pencere_);
    gtk_window_present(pencere_);
  }
  PencereSistemi* pencere_sistemi() override { return cocuklar_.get(); }
  void cikis(int kod) override {
    kuyruk_->ekle([this, kod] {
      cikis_kodu_ = kod;
      gtk_main_quit();
    });
  }

  Sonuc<int> calistir();

  GtkWindow* pencere_ = nullptr;
  WebKitWebView* gorunum_ = nullptr;
  std::unique_ptr<GtkCocukPencereler> cocuklar_;  // the camera cells' windows over the view
  std::vector<std::string> birakilanlar_;  // main thread
  const std::string jeton_;

 private:
  Sonuc<void> kur();
  void mesaj(KopruMesaji m, std::shared_ptr<YanitKanali> kanal);

  static gboolean kapatma_cb(GtkWidget*, GdkEvent*, gpointer p) {
    auto* k = static_cast<KabukGtk*>(p);
    DOKVARA_DENETLE(k->ana_is_parcacigi_mi());
    if (k->kancalar_.kapatma_istegi) k->kancalar_.kapatma_istegi(*k);
    return TRUE;  // the window stays; the page decides when the program ends
  }
  static gboolean karar_cb(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                           gpointer);
  static GtkWidget* yeni_pencere_cb(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
  static gboolean menu_cb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                          gpointer p);
  static void otomasyon_cb(WebKitWebContext*, WebKitAutomationSession* oturum, gpointer p);

  PencereAyari ayar_;
  KabukKancalari kancalar_;
  std::shared_ptr<AnaKuyruk> kuyruk_;
  std::thread::id ana_;
  WebKitWebContext* baglam_ = nullptr;
  int cikis_kodu_ = 0;
  SonBasma son_basma_;
};

std::optional<Monitor> KabukGtk::ana_monitor() {
  DOKVARA_DENETLE(ana_is_parcacigi_mi());
  GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(pencere_));
  if (w == nullptr) return std::nullopt;
  GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_window_get_display(w), w);
  if (m == nullptr) return std::nullopt;
  GdkRectangle alan;
  gdk_monitor_get_geometry(m, &alan);  // logical pixels
  const int olcek = gdk_monitor_get_scale_factor(m);
  return Monitor{alan.width * olcek, alan.height * olcek, static_cast<double>(olcek)};
}

// A message of the top frame's shim: a window operation, a shell service or
// a command for the program's dispatcher.
void KabukGtk::mesaj(KopruMesaji m, std::shared_ptr<YanitKanali> kanal) {
  switch (m.tur) {
    case KopruMesaji::Tur::pencere:
      return pencere_islemi(pencere_, son_basma_, birakilanlar_, m.ad, m.arg, kanal);
    case KopruMesaji::Tur::guncelleme:
      return guncelleme_islemi(*this, kancalar_.guncelleyici, m.ad, m.arg, kanal);
    case KopruMesaji::Tur::surec:
      return surec_islemi(kancalar_.yeniden_baslat, m.ad, kanal);
    case KopruMesaji::Tur::komut:
      break;
  }
  Cagri cagri{m.ad, std::move(m.arg), kanal};
  const bool alindi = kancalar_.komut && kancalar_.komut(cagri);
  if (!alindi) kanal->hata(bulunamadi_metni(cagri.ad));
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
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // The navigation decision cannot tell the main frame from a frame; the
      // response's can. The main frame keeps our own document.
      auto* yanit = WEBKIT_RESPONSE_POLICY_DECISION(karar);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(yanit)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(yanit));
      if (uri != nullptr && ana_cercevede_izinli(uri)) return FALSE;
      webkit_policy_decision_ignore(karar);
      return TRUE;
    }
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
  // A folder that cannot be made (a read-only disk or data folder) keeps
  // nothing between runs, but the window still opens: the page is where the
  // program says why it cannot work.
  WebKitWebsiteDataManager* veri = nullptr;
  std::error_code h;
  if (!ayar_.web_veri_klasoru.empty()) std::filesystem::create_directories(ayar_.web_veri_klasoru, h);
  if (ayar_.web_veri_klasoru.empty() || h) {
    veri = webkit_website_data_manager_new_ephemeral();
  } else {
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

  varlik_semasi_kaydet(baglam_, &ayar_);
  if (ayar_.otomasyon) {
    webkit_web_context_set_automation_allowed(baglam_, TRUE);
    g_signal_connect(baglam_, "automation-started", G_CALLBACK(otomasyon_cb), this);
  }

  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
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
  // The bridge: the shim in the top frame of our own pages only, and the
  // handler that answers it.
  kopru_kur(gorunum_, jeton_, kuyruk_,
            [this](KopruMesaji m, std::shared_ptr<YanitKanali> kanal) { mesaj(std::move(m), std::move(kanal)); });
  g_signal_connect(gorunum_, "decide-policy", G_CALLBACK(karar_cb), this);
  g_signal_connect(gorunum_, "create", G_CALLBACK(yeni_pencere_cb), this);
  g_signal_connect(gorunum_, "context-menu", G_CALLBACK(menu_cb), this);
  son_basmayi_tut(gorunum_, &son_basma_);
  dis_birakma::uriler_tut(gorunum_, &birakilanlar_);
  yazdirmayi_bagla(gorunum_, &ayar_);

  // The window: client-side decorated with an empty, zero-height title bar,
  // so the page's own title bar is the only one while the theme keeps the
  // shadow and the resize edges. No drag destination of its own: drops reach
  // the page.
  pencere_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(pencere_, ayar_.baslik.c_str());
  gtk_window_set_role(pencere_, ANA_PENCERE);
  gtk_window_set_default_size(pencere_, ayar_.genislik, ayar_.yukseklik);
  gtk_window_set_position(pencere_, GTK_WIN_POS_CENTER);
  simgeleri_koy(pencere_, ayar_.simgeler);

  bos_baslik_cubugu::kur(pencere_);
  en_az_boyut::kur(GTK_WIDGET(gorunum_), ayar_.en_az_genislik, ayar_.en_az_yukseklik);
  cocuklar_ = GtkCocukPencereler::kur(pencere_, GTK_WIDGET(gorunum_));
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
      cocuklar_.reset();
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
  cocuklar_.reset();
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
    xlib_is_parcaciklari::hazirla();
    // This thread becomes GTK's main thread.
    ana_is_parcacigi_ata();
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