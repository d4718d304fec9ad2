// The update offer in the sidebar. The shell's updater does the work: it
// reads the signed release manifest, offers only a strictly newer version
// with an https address, verifies the signature before writing anything and
// replaces the program atomically; this banner asks, shows the progress and
// restarts.
import { useEffect, useState } from "react";
import { guncellemeDenetle, hataMetni, Simge, useBildirim, useDurum, yenidenBaslat } from "../frame/index.js";

export const ILK_DENETIM_MS = 8_000;
export const DENETIM_ARALIGI_MS = 6 * 60 * 60 * 1000;

export function GuncellemeBandi() {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const [guncelleme, setGuncelleme] = useState(null);
  // null before a download; {indirilen, toplam} while one runs.
  const [ilerleme, setIlerleme] = useState(null);

  useEffect(() => {
    let gecerli = true;
    const denetle = () =>
      guncellemeDenetle().then(
        (bulunan) => gecerli && bulunan && setGuncelleme(bulunan),
        () => {},
      );
    let aralik;
    const ilk = setTimeout(() => {
      denetle();
      aralik = setInterval(denetle, DENETIM_ARALIGI_MS);
    }, ILK_DENETIM_MS);
    return () => {
      gecerli = false;
      clearTimeout(ilk);
      clearInterval(aralik);
    };
  }, []);

  if (!guncelleme) return null;

  async function kur() {
    const n = Number(durum?.bekleyen) || 0;
    if (
      n > 0 &&
      !window.confirm(`${n} işlem henüz gönderilmedi. Kayıtlar kaybolmaz, güncellemeden sonra gönderilir. Devam edilsin mi?`)
    )
      return;
    let indirilen = 0;
    let toplam = 0;
    setIlerleme({ indirilen, toplam });
    try {
      await guncelleme.indirVeKur((olay) => {
        if (olay?.event === "Started") toplam = Number(olay.data?.contentLength) || 0;
        else if (olay?.event === "Progress") indirilen += Number(olay.data?.chunkLength) || 0;
        else return;
        setIlerleme({ indirilen, toplam });
      });
      await yenidenBaslat();
    } catch (hata) {
      setIlerleme(null);
      bildir("Güncelleme indirilemedi: " + hataMetni(hata), "hata");
    }
  }

  const yuzde = ilerleme && ilerleme.toplam > 0 ? Math.round((ilerleme.indirilen / ilerleme.toplam) * 100) : "";
  return (
    <div className="guncelleme">
      <div className="guncelleme-b">
        <Simge ad="indir" boy={16} />
        <b>Yeni sürüm {guncelleme.version}</b>
      </div>
      <button type="button" className="btn pir" disabled={ilerleme !== null} onClick={kur}>
        {ilerleme ? "İndiriliyor… %" + yuzde : "Güncelle ve yeniden başlat"}
      </button>
    </div>
  );
}
