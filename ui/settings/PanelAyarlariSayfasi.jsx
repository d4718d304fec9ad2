// The web panel settings page: every setting of the marina's public site and
// member portal, read once from the server and saved one section at a time.
// Nothing is kept on this computer; leaving the page drops unsaved edits.
//
// The page shows a form only for a settings object the server really sent:
// a failed read, or an answer that is not an object, shows the error card
// with "Tekrar dene" and no form, so that no save can write defaults over the
// server's settings.
import { useCallback, useEffect, useRef, useState } from "react";
import { arkaUc, base64Oku, hataMetni, SecimDugmeleri, Simge, useBildirim, useDurum } from "../frame/index.js";
import { AyarBaglami, KayitBaglami } from "./bilesenler.jsx";
import { sekmeIcerikleri } from "./sekmeler.jsx";
import {
  AYARLAR_OKUNAMADI,
  formuDoldur,
  KAYDEDILDI,
  kayitIstegi,
  logoHatasi,
  nesneMi,
  panelSekmeleri,
  yolOku,
  yolYaz,
} from "./panelAyarlari.js";
import "./stil.css";

const YUKLENIYOR = { durum: "yukleniyor" };

export function PanelAyarlariSayfasi() {
  const { bildir } = useBildirim();
  const { durum: program } = useDurum();
  // {durum: "yukleniyor"} | {durum: "hata", hata} | {durum: "hazir", ayarlar}
  const [yukleme, setYukleme] = useState(YUKLENIYOR);
  const [form, setForm] = useState(null);
  const [sekme, setSekme] = useState("site");
  const [logo, setLogo] = useState(null);
  const [mesgul, setMesgul] = useState(false);
  // The number of the latest read and whether a save runs, for the answers
  // and clicks that arrive before React draws again.
  const okumaNo = useRef(0);
  const kayitSuruyor = useRef(false);

  const yukle = useCallback(() => {
    const no = ++okumaNo.current;
    setYukleme(YUKLENIYOR);
    arkaUc.panelAyarAl().then(
      (ayarlar) => {
        if (no !== okumaNo.current) return;
        if (!nesneMi(ayarlar)) {
          setYukleme({ durum: "hata", hata: AYARLAR_OKUNAMADI });
          return;
        }
        setForm(formuDoldur(ayarlar));
        setYukleme({ durum: "hazir", ayarlar });
      },
      (hata) => {
        if (no === okumaNo.current) setYukleme({ durum: "hata", hata: hataMetni(hata) });
      },
    );
  }, []);

  useEffect(() => {
    const sayac = okumaNo;
    yukle();
    return () => {
      sayac.current++; // an answer after the page went away is dropped
    };
  }, [yukle]);

  const kaydet = useCallback(
    async (bolum, veri) => {
      if (kayitSuruyor.current) return;
      const istek = kayitIstegi(bolum, veri, bolum === "branding" ? logo : null);
      if (istek.hata) {
        bildir(istek.hata, "hata");
        return;
      }
      kayitSuruyor.current = true;
      setMesgul(true);
      try {
        const cevap = await arkaUc.panelAyarKaydet(istek.bolum, istek.veri, istek.logo);
        if (bolum === "branding") setLogo(null);
        if (nesneMi(cevap?.ayarlar)) {
          setForm(formuDoldur(cevap.ayarlar));
          setYukleme({ durum: "hazir", ayarlar: cevap.ayarlar });
        }
        bildir(typeof cevap?.mesaj === "string" && cevap.mesaj ? cevap.mesaj : KAYDEDILDI);
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
      } finally {
        kayitSuruyor.current = false;
        setMesgul(false);
      }
    },
    [logo, bildir],
  );

  const logoSec = useCallback(
    async (dosya) => {
      const mime = dosya.type || "image/png";
      const hata = logoHatasi({ mime, boyut: dosya.size });
      if (hata) {
        bildir(hata, "hata");
        return;
      }
      try {
        const b64 = await base64Oku(dosya);
        setLogo({ ad: dosya.name, mime, b64, boyut: dosya.size, onizleme: "data:" + mime + ";base64," + b64 });
      } catch (h) {
        bildir(hataMetni(h), "hata");
      }
    },
    [bildir],
  );

  const oku = useCallback((yol) => yolOku(form, yol), [form]);
  const yaz = useCallback((yol, deger) => setForm((f) => yolYaz(f, yol, deger)), []);
  const Icerik = sekmeIcerikleri[sekme];

  return (
    <>
      <div className="ust">
        <div style={{ minWidth: 0 }}>
          <h1>Ayarlar</h1>
          <div className="yol">
            Web panelindeki Ayarlar ile aynı · kaydedilenler web sitesine ve panele hemen yansır · internet gerekir
          </div>
        </div>
        <div className="sag">
          <button type="button" className="btn acik" disabled={mesgul} onClick={yukle}>
            <Simge ad="senk" />
            Yenile
          </button>
        </div>
      </div>
      <div className="alan pa-sayfa">
        {yukleme.durum === "yukleniyor" && (
          <div className="kart pa-durum">
            <Simge ad="senk" sinif="dondur" />
            Ayarlar yükleniyor…
          </div>
        )}
        {yukleme.durum === "hata" && (
          <div className="kart pa-durum" role="alert">
            <Simge ad="uyari" />
            <span className="pa-hata">{yukleme.hata}</span>
            <button type="button" className="btn acik" onClick={yukle}>
              Tekrar dene
            </button>
          </div>
        )}
        {yukleme.durum === "hazir" && form && (
          <AyarBaglami.Provider value={{ form, oku, yaz }}>
            <KayitBaglami.Provider value={{ mesgul, kapali: !!program?.kayit_kapali, kaydet }}>
              <div className="kart pa-sekmeler">
                <SecimDugmeleri deger={sekme} sec={setSekme} secenekler={panelSekmeleri} />
              </div>
              <Icerik ayarlar={yukleme.ayarlar} logo={logo} logoSec={logoSec} />
            </KayitBaglami.Provider>
          </AyarBaglami.Provider>
        )}
      </div>
    </>
  );
}
