#include "platform/gtk/yazdirma.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/ana_kuyruk.h"
#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

gboolean yazdir_cb(WebKitWebView*, WebKitPrintOperation* islem, gpointer p) {
  const PencereAyari* kabuk_ayari = static_cast<const PencereAyari*>(p);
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
  if (kabuk_ayari->yazdirma_pdf.empty()) {
    gtk_paper_size_free(a4);
    return FALSE;  // WebKit's own GTK print dialog, with the page set-up above
  }

  // Tests: GTK's "Print to File" printer, without a dialog.
  GtkPrintSettings* ayar = gtk_print_settings_new();
  gchar* uri = g_filename_to_uri(kabuk_ayari->yazdirma_pdf.c_str(), nullptr, nullptr);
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
    const PencereAyari* kabuk_ayari;
    std::optional<std::string> hata;
  };
  auto* is = new Is{kabuk_ayari, std::nullopt};
  g_object_ref(islem);
  g_signal_connect(islem, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* e, gpointer v) {
                     static_cast<Is*>(v)->hata = e ? e->message : "yazdırılamadı";
                   }),
                   is);
  g_signal_connect(islem, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer v) {
                     std::unique_ptr<Is> is(static_cast<Is*>(v));
                     g_signal_handlers_disconnect_by_data(o, v);
                     if (is->kabuk_ayari->yazdirma_bitti)
                       is->kabuk_ayari->yazdirma_bitti(is->hata ? Sonuc<void>(hata(*is->hata)) : Sonuc<void>());
                     g_object_unref(o);
                   }),
                   is);
  webkit_print_operation_print(islem);
  return TRUE;
}

// Under automation WebKit makes the page's window.print() do nothing (it
// would stop the driver). A test that prints to a file gets it back: the
// page's window.print() asks the shell, which prints the view as the
// "print" signal would have. The page removes its print view soon after
// print() returns, so the call leaves a copy in its place for the shell's
// print to find (hidden on screen like the view; the next print removes it).
namespace otomasyon {

constexpr const char* ISLEYICI = "dokvaraOtomasyonYazdir";

struct Baski {
  WebKitWebView* gorunum;
  const PencereAyari* ayar;
};

void yazdir_istendi_cb(WebKitUserContentManager*, JSCValue*, gpointer p) {
  const Baski& b = *static_cast<const Baski*>(p);
  WebKitPrintOperation* islem = webkit_print_operation_new(b.gorunum);
  yazdir_cb(b.gorunum, islem, const_cast<PencereAyari*>(b.ayar));
  g_object_unref(islem);
}

}  // namespace otomasyon

}  // namespace

void yazdirmayi_bagla(WebKitWebView* gorunum, const PencereAyari* ayar) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  g_signal_connect(gorunum, "print", G_CALLBACK(yazdir_cb), const_cast<PencereAyari*>(ayar));
  if (!ayar->otomasyon || ayar->yazdirma_pdf.empty()) return;
  WebKitUserContentManager* icerik = webkit_web_view_get_user_content_manager(gorunum);
  const std::string betik = std::string(
                                "window.print = () => {"
                                "  document.querySelectorAll('.otomasyon-baskisi').forEach((e) => e.remove());"
                                "  const alan = [...document.querySelectorAll('.yazdir-alani')].pop();"
                                "  if (alan) {"
                                "    const kopya = alan.cloneNode(true);"
                                "    kopya.classList.add('otomasyon-baskisi');"
                                "    alan.classList.remove('yazdir-alani');"
                                "    document.body.appendChild(kopya);"
                                "  }"
                                "  window.webkit.messageHandlers.") +
                            otomasyon::ISLEYICI + ".postMessage(null);};";
  WebKitUserScript* b = webkit_user_script_new(betik.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(icerik, b);
  webkit_user_script_unref(b);
  g_signal_connect_data(icerik, (std::string("script-message-received::") + otomasyon::ISLEYICI).c_str(),
                        G_CALLBACK(otomasyon::yazdir_istendi_cb), new otomasyon::Baski{gorunum, ayar},
                        [](gpointer p, GClosure*) { delete static_cast<otomasyon::Baski*>(p); }, GConnectFlags(0));
  (void)webkit_user_content_manager_register_script_message_handler(icerik, otomasyon::ISLEYICI);
}

}  // namespace dokvara::platform
