// Sending a server command from a page with the standard messages.
import { useCallback } from "react";
import { arkaUc, hataMetni } from "./arkaUc.js";
import { useBildirim } from "./depo.jsx";

export const SUNUCU_KABUL_ETMEDI = "Sunucu işlemi kabul etmedi.";
const SIRADA_EKI = " · bağlantı gelince web paneline gönderilecek";

// Returns gonder(ad, veri, ozet, mesaj): runs the command, waiting for the
// server when online, and tells the user how it went. It never throws: a
// refusal or a failure answers null after an error toast; a sent or queued
// command answers the command's answer (`KomutSonucu`).
export function useKomutGonder() {
  const { bildir } = useBildirim();
  return useCallback(
    async (ad, veri, ozet, mesaj) => {
      let cevap;
      try {
        cevap = await arkaUc.komut(ad, veri, ozet, true);
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
        return null;
      }
      if (cevap?.durum === "reddedildi") {
        bildir(cevap.hata || SUNUCU_KABUL_ETMEDI, "hata");
        return null;
      }
      if (cevap?.durum === "gonderildi") {
        bildir(mesaj, "ok");
        return cevap;
      }
      bildir(String(mesaj ?? "").replace(/\.$/, "") + SIRADA_EKI, "bilgi");
      return cevap;
    },
    [bildir],
  );
}
