/*
 * Joins the modules' command tables into one and hands it out only after it matches the agreed
 * list.
 */
#include "program/komutlar.h"

#include "dosya/komutlar.h"
#include "kamera/komutlar.h"
#include "lib/kayit_komutlari.h"
#include "lib/komut.h"
#include "lib/yerel_komutlar.h"
#include "panel_ayar/panel_ayar.h"
#include "program/komut_listesi.h"
#include "senk/cakisma_cozumu.h"
#include "senk/cihaz_kaldirma.h"
#include "senk/etkinlestirme.h"
#include "senk/komutlar.h"
#include "sil/sil.h"
#include "yediemin/yediemin.h"

namespace dokvara {

Sonuc<KomutTablosu> program_komut_tablosu() {
  // A name given by two modules already fails here, and TRY returns that error before the list is
  // consulted.
  KomutTablosu tablo = TRY(KomutTablosu::olustur({
      yerel_komutlar(),
      kayit_komutlari(),
      komut_komutlari(),
      senk::giris_komutlari(),
      senk::kaldirma_komutlari(),
      senk::esitleme_komutlari(),
      kamera::kamera_komutlari(),
      sil::sil_komutlari(),
      yediemin::yediemin_komutlari(),
      panel_ayar::panel_ayar_komutlari(),
      senk::cakisma_komutlari(),
      dosya::dosya_komutlari(),
  }));
  // Needs the joined table, since a single module's commands would leave the other agreed names
  // missing. An empty list from a module also shows up here, as its first absent command.
  TRY(komut_tablosunu_denetle(tablo, beklenen_komutlar()));
  return tablo;
}

}  // namespace dokvara
