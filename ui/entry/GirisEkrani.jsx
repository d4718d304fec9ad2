// Login and lock: the web-panel password is checked on this computer
// (`yerel_giris`, no internet needed). "Oturumu değiştir" removes this
// computer's connection after a warning, which returns to activation.
import { useEffect, useRef, useState } from "react";
import { arkaUc, hataMetni, marinaAdi, onceMetni, sayiMetni, Simge, useDurum } from "../frame/index.js";
import { KarsilamaYani } from "./KarsilamaPaneli.jsx";
import { IkiSutunDuzen, KurulumCercevesi, selamla } from "./ortak.jsx";

const metinMi = (v) => typeof v === "string" && v !== "";

export function GirisEkrani() {
  const { durum, durumYenile } = useDurum();
  const k = durum?.kullanici;
  const kayitliAd = metinMi(k?.giris) ? k.giris : metinMi(k?.kullanici_adi) ? k.kullanici_adi : "";
  const [kullanici, setKullanici] = useState(kayitliAd);
  const [sifre, setSifre] = useState("");
  const [hata, setHata] = useState("");
  const [bekliyor, setBekliyor] = useState(false);
  const [uyari, setUyari] = useState(false);
  const [kaldiriliyor, setKaldiriliyor] = useState(false);
  const [kaldirHata, setKaldirHata] = useState("");
  const canli = useRef(true);
  const adKondu = useRef(kayitliAd !== "");

  useEffect(() => {
    canli.current = true;
    return () => {
      canli.current = false;
    };
  }, []);

  // The stored login name, once, should the status arrive after the screen.
  useEffect(() => {
    if (adKondu.current || !kayitliAd) return;
    adKondu.current = true;
    setKullanici((ad) => (ad === "" ? kayitliAd : ad));
  }, [kayitliAd]);

  const marina = marinaAdi(durum);
  const cihaz = typeof durum?.cihaz?.ad === "string" ? durum.cihaz.ad : "";
  const bekleyen = Number(durum?.bekleyen) || 0;

  const gonder = async (e) => {
    e.preventDefault();
    if (bekliyor || sifre === "") return;
    setHata("");
    setBekliyor(true);
    try {
      await arkaUc.yerelGiris(kullanici, sifre);
      if (!canli.current) return;
      setSifre("");
      await durumYenile();
    } catch (hata) {
      if (canli.current) setHata(hataMetni(hata));
    } finally {
      if (canli.current) setBekliyor(false);
    }
  };

  const kaldir = async () => {
    setKaldirHata("");
    setKaldiriliyor(true);
    try {
      await arkaUc.cihaziKaldir();
      await durumYenile();
    } catch (hata) {
      if (canli.current) setKaldirHata(hataMetni(hata));
    } finally {
      if (canli.current) setKaldiriliyor(false);
    }
  };

  return (
    <KurulumCercevesi altBaslik={marina}>
      <IkiSutunDuzen>
        <KarsilamaYani />
        <form className="kurulum-kart giris-form" onSubmit={gonder} noValidate>
          <div className="kurulum-adim">
            {[marina.toLocaleUpperCase("tr-TR"), cihaz].filter(Boolean).join(" · ")}
          </div>
          <h1>{selamla("Tekrar hoş geldiniz", k)}</h1>
          <p className="kurulum-aciklama">
            Şifreniz bu bilgisayarda doğrulanır; internet gerekmez. Son eşitleme:{" "}
            <b className="bolunmez">{onceMetni(durum?.son_eslesme)}</b>
          </p>

          <div className="fg">
            <label htmlFor="giris-kullanici">Kullanıcı adı</label>
            <input
              id="giris-kullanici"
              className="k"
              autoComplete="username"
              value={kullanici}
              onChange={(e) => {
                setKullanici(e.target.value);
                setHata("");
              }}
            />
          </div>
          <div className="fg">
            <label htmlFor="giris-sifre">Şifre</label>
            <input
              id="giris-sifre"
              className="k"
              type="password"
              autoComplete="current-password"
              autoFocus
              value={sifre}
              onChange={(e) => {
                setSifre(e.target.value);
                setHata("");
              }}
            />
          </div>

          {hata && (
            <div className="hata-kutu" role="alert">
              {hata}
            </div>
          )}

          <button type="submit" className="btn pir genis" disabled={bekliyor || sifre === ""}>
            <Simge ad="kilit" />
            Giriş yap
          </button>
          <p className="ipucu">
            Şifrenizi web panelinde değiştirdiyseniz, eski şifrenizle girin; bağlantıyı Senkron Merkezi'nden
            yenileyebilirsiniz.
          </p>

          {uyari ? (
            <div className="oturum-uyari" role="alertdialog" aria-label="Farklı marina ya da kullanıcıyla giriş">
              <b>Farklı marina ya da kullanıcıyla giriş</b>
              <p>
                Bu bilgisayarın <b>{marina || "marina"}</b> bağlantısı kaldırılır ve marina kodu ekranına dönülür.
                Bu bilgisayardaki yerel kopya silinir; marinanın kayıtları sunucuda kalır.
                {bekleyen > 0 && (
                  <>
                    {" "}
                    <b>{sayiMetni(bekleyen) + " gönderilmemiş işlem"}</b> silinecek. Önce internete bağlanıp
                    eşitlemeniz önerilir.
                  </>
                )}
              </p>
              {kaldirHata && <div className="hata-kutu">{kaldirHata}</div>}
              <div className="oturum-uyari-dugmeler">
                <button type="button" className="btn acik kucuk" disabled={kaldiriliyor} onClick={() => setUyari(false)}>
                  Vazgeç
                </button>
                <button type="button" className="btn kucuk tehlikeli" disabled={kaldiriliyor} onClick={kaldir}>
                  {kaldiriliyor ? "Kaldırılıyor…" : "Evet, oturumu değiştir"}
                </button>
              </div>
            </div>
          ) : (
            // The tooltip is the page's own, above the button: it goes with
            // the button when the warning replaces it, where the window's
            // tooltip would stay over the warning's buttons.
            <span className="oturum-degistir-yer">
              <button
                type="button"
                className="oturum-degistir"
                aria-describedby="oturum-degistir-ipucu"
                onClick={() => {
                  setHata("");
                  setKaldirHata("");
                  setUyari(true);
                }}
              >
                <Simge ad="degistir" boy={14} />
                Oturumu değiştir
              </button>
              <span id="oturum-degistir-ipucu" className="balon" role="tooltip">
                Başka bir marina koduyla ya da başka bir kullanıcıyla giriş
              </span>
            </span>
          )}
        </form>
      </IkiSutunDuzen>
    </KurulumCercevesi>
  );
}
