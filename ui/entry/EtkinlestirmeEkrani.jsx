// Activation: the four-digit marina code (the marina's name appears as soon
// as the code is complete), the web-panel login and the name under which this
// computer is registered. A successful `etkinlestir` changes the status, and
// the root switch moves on to the first download.
import { useEffect, useRef, useState } from "react";
import { arkaUc, hataMetni, Simge, useDurum } from "../frame/index.js";
import { disMetin } from "./karsilama.js";
import { KarsilamaYani } from "./KarsilamaPaneli.jsx";
import { AdimGostergesi, IkiSutunDuzen, KurulumCercevesi } from "./ortak.jsx";

export const VARSAYILAN_CIHAZ = "Ofis-PC1";
export const KOD_BULUNAMADI = "Bu kodla bir marina bulunamadı";
export const KOD_HATALI = "Marina kodu 4 haneli olmalı.";
export const GIRIS_EKSIK = "Kullanıcı adı ve şifre gerekli.";
export const ESKI_VERI_NOTU =
  "Bu bilgisayardaki eski veriler açılamadı. Yeni etkinleştirme onları silmez: tarihli bir adla yana ayırır.";
// The starts of the backend's texts that need no note: the wipe after a
// withdrawal and a data folder that cannot be written.
const KENDINI_ANLATAN = ["Bu bilgisayarın bağlantısı web panelinden kaldırılmış", "Veri klasörüne yazılamıyor"];
const CIHAZ_ADI_EN_COK = 40;

// What the code field keeps of a typed value: its ASCII digits, at most four.
export function kodTemizle(deger) {
  return String(deger ?? "")
    .replace(/[^0-9]/g, "")
    .slice(0, 4);
}

const ilk40 = (metin) => Array.from(String(metin ?? "")).slice(0, CIHAZ_ADI_EN_COK).join("");

export function EtkinlestirmeEkrani() {
  const { durum, durumYenile } = useDurum();
  const [kod, setKod] = useState("");
  const [ipucu, setIpucu] = useState(null); // {metin, hata}
  const [kullanici, setKullanici] = useState("");
  const [sifre, setSifre] = useState("");
  const [sifreGorunur, setSifreGorunur] = useState(false);
  const [kaydet, setKaydet] = useState(true);
  const [cihazAdi, setCihazAdi] = useState("");
  const [hata, setHata] = useState("");
  const [bekliyor, setBekliyor] = useState(false);
  const kesifNo = useRef(0);
  const adDolduruldu = useRef(false);
  const canli = useRef(true);

  useEffect(() => {
    canli.current = true;
    return () => {
      canli.current = false;
    };
  }, []);

  // Why this computer is here, as the status says it: the failed open of
  // the local database (a key the keyring no longer unseals, say), with the
  // note that a new enrolment sets the old data aside; or a text that tells
  // the whole story itself (the data wiped on the server's word, a data
  // folder that cannot be written). Never a text the status no longer has.
  const acilisHatasi = typeof durum?.son_hata === "string" && durum.son_hata ? durum.son_hata : "";
  const kendiniAnlatir = KENDINI_ANLATAN.some((bas) => acilisHatasi.startsWith(bas));

  // The computer's own name, once, while the field is still empty.
  const bilgisayar = typeof durum?.bilgisayar === "string" ? durum.bilgisayar : "";
  useEffect(() => {
    if (adDolduruldu.current || !bilgisayar) return;
    adDolduruldu.current = true;
    setCihazAdi((ad) => (ad === "" ? ilk40(bilgisayar) : ad));
  }, [bilgisayar]);

  const kodDegisti = (e) => {
    const yeni = kodTemizle(e.target.value);
    if (yeni === kod) return;
    setKod(yeni);
    setIpucu(null);
    setHata("");
    // Every change makes the answers for earlier values stale.
    const no = ++kesifNo.current;
    if (yeni.length !== 4) return;
    arkaUc.kesif(yeni).then(
      (m) => {
        if (no !== kesifNo.current || !canli.current) return;
        setIpucu({ metin: "✓ " + (disMetin(m?.kisa_ad) || disMetin(m?.ad)), hata: false });
      },
      () => {
        if (no !== kesifNo.current || !canli.current) return;
        setIpucu({ metin: KOD_BULUNAMADI, hata: true });
      },
    );
  };

  const gonder = async (e) => {
    e.preventDefault();
    if (bekliyor) return;
    setHata("");
    if (!/^[0-9]{4}$/.test(kod)) return setHata(KOD_HATALI);
    if (kullanici.trim() === "" || sifre === "") return setHata(GIRIS_EKSIK);
    setBekliyor(true);
    try {
      await arkaUc.etkinlestir(kod, kullanici, sifre, (kaydet && cihazAdi) || VARSAYILAN_CIHAZ);
      if (!canli.current) return;
      setSifre("");
      await durumYenile();
    } catch (hata) {
      if (canli.current) setHata(hataMetni(hata));
    } finally {
      if (canli.current) setBekliyor(false);
    }
  };

  const tikDegistir = () => setKaydet((k) => !k);

  return (
    <KurulumCercevesi>
      <IkiSutunDuzen>
        <KarsilamaYani />
        <form className="kurulum-kart giris-form" onSubmit={gonder} noValidate>
          <AdimGostergesi no={1} />
          <div className="kurulum-adim">ADIM 1 / 3 · İLK GİRİŞ</div>
          <h1>Programı etkinleştirin</h1>
          <p className="kurulum-aciklama">
            Kurulum e-postanızdaki bilgilerle bir kez giriş yapın. Sonraki girişlerde internet gerekmez.
          </p>
          {acilisHatasi && (
            <div className="oturum-uyari" role="status">
              <b>{acilisHatasi}</b>
              {kendiniAnlatir ? null : " " + ESKI_VERI_NOTU}
            </div>
          )}

          <div className="fg">
            <label htmlFor="etk-kod">Marina kodu</label>
            <input
              id="etk-kod"
              className={ipucu?.hata ? "k marina-kodu hata" : "k marina-kodu"}
              aria-invalid={ipucu?.hata ? true : undefined}
              inputMode="numeric"
              autoComplete="off"
              autoFocus
              placeholder="• • • •"
              value={kod}
              onChange={kodDegisti}
            />
            {ipucu && (
              <div className={ipucu.hata ? "ipucu h" : "ipucu bulundu"} role="status">
                {ipucu.metin}
              </div>
            )}
          </div>

          <div className="fg">
            <label htmlFor="etk-kullanici">Kullanıcı adı</label>
            <input
              id="etk-kullanici"
              className="k"
              placeholder="kullanıcı adı veya e-posta"
              autoComplete="username"
              value={kullanici}
              onChange={(e) => {
                setKullanici(e.target.value);
                setHata("");
              }}
            />
          </div>

          <div className="fg">
            <label htmlFor="etk-sifre">Şifre</label>
            <div className="sifre-alani">
              <input
                id="etk-sifre"
                className="k"
                type={sifreGorunur ? "text" : "password"}
                autoComplete="current-password"
                value={sifre}
                onChange={(e) => {
                  setSifre(e.target.value);
                  setHata("");
                }}
              />
              <button type="button" className="sifre-goster" onClick={() => setSifreGorunur((g) => !g)}>
                {sifreGorunur ? "Gizle" : "Göster"}
              </button>
            </div>
          </div>

          <div
            className={"onay cihaz-satiri" + (kaydet ? " on" : "")}
            role="checkbox"
            aria-checked={kaydet}
            tabIndex={0}
            onClick={tikDegistir}
            onKeyDown={(e) => {
              if (e.target === e.currentTarget && (e.key === " " || e.key === "Enter")) {
                e.preventDefault();
                tikDegistir();
              }
            }}
          >
            <span className="kutu">{kaydet && <Simge ad="tik" boy={12} />}</span>
            <span>Bu bilgisayarı</span>
            <input
              className="cihaz-adi"
              aria-label="Bilgisayarın adı"
              maxLength={CIHAZ_ADI_EN_COK}
              value={cihazAdi}
              onChange={(e) => setCihazAdi(e.target.value)}
              onClick={(e) => e.stopPropagation()}
            />
            <span>olarak kaydet</span>
          </div>

          {hata && (
            <div className="hata-kutu" role="alert">
              {hata}
            </div>
          )}

          <button type="submit" className="btn pir genis" disabled={bekliyor}>
            {bekliyor ? (
              <>
                <Simge ad="senk" sinif="dondur" />
                Doğrulanıyor…
              </>
            ) : (
              "Giriş yap ve verileri indir"
            )}
          </button>
          <div className="kurulum-guven">
            <Simge ad="kilit" boy={14} />
            Bağlantı şifreli · cihaz web panelinizde listelenir, dilediğinizde kaldırabilirsiniz
          </div>
        </form>
      </IkiSutunDuzen>
    </KurulumCercevesi>
  );
}
