// The first download after activation: `ilk_esitleme` runs once while the
// screen follows the `ilk-ilerleme` events (cursor, target, changes per server
// table). The screen stays after success until "Programı aç".
//
//   running --answer--> done ("Programı aç" -> durumYenile, then bitti)
//   running --failure--> failed ("Tekrar dene" -> running;
//                                "Marina kodu ekranına dön" -> removal)
//
// A failure can be one that no retry mends: the computer was removed in the
// web panel, or the server refuses it. Nothing else would ever leave this
// screen then (no sync cycle runs before the first download, and a restart
// comes back here), so after any failure the screen also offers to remove
// this computer's connection, which returns to activation. Nothing is lost by
// it: before the first download has finished no local record can have been
// made, and what was downloaded is downloaded again after the next
// activation.
import { useEffect, useRef, useState } from "react";
import { arkaUc, hataMetni, olayDinle, sayi, sayiMetni, Simge, useDurum } from "../frame/index.js";
import { grupDurumlari, ilerlemeYuzdesi, ilkIlerleme, kalanSaniye } from "./ilkEsitleme.js";
import { AdimGostergesi, KurulumCercevesi, selamla } from "./ortak.jsx";

const ARKA = "radial-gradient(ellipse at 50% 30%,#123b5c 0%,#071D32 70%)";
export const GERI_DON = "Marina kodu ekranına dön";
export const GERI_DON_ACIKLAMA =
  "Bu bilgisayarın bağlantısı kaldırılır ve marina kodu ekranına dönülür; indirilen veriler silinir.";

export function IlkEsitlemeEkrani({ bitti }) {
  const { durum, durumYenile } = useDurum();
  const [ilerleme, setIlerleme] = useState(ilkIlerleme);
  const [hata, setHata] = useState(null);
  const [kayit, setKayit] = useState(null);
  const [baslangic, setBaslangic] = useState(() => Date.now());
  const [kaldiriliyor, setKaldiriliyor] = useState(false);
  const cagrildi = useRef(false);
  const canli = useRef(true);

  const baslat = () => {
    setHata(null);
    setBaslangic(Date.now());
    arkaUc.ilkEsitleme().then(
      (cevap) => canli.current && setKayit(sayi(cevap?.kayit)),
      (e) => canli.current && setHata(hataMetni(e)),
    );
  };

  useEffect(() => {
    canli.current = true;
    const birak = olayDinle("ilk-ilerleme", (yuk) => {
      if (yuk && typeof yuk === "object") setIlerleme(yuk);
    });
    // The mount effect runs twice under StrictMode; the download starts once.
    if (!cagrildi.current) {
      cagrildi.current = true;
      baslat();
    }
    return () => {
      canli.current = false;
      birak();
    };
  }, []);

  const geriDon = async () => {
    setKaldiriliyor(true);
    try {
      await arkaUc.cihaziKaldir();
      await durumYenile();
    } catch (e) {
      if (canli.current) setHata(hataMetni(e));
    } finally {
      if (canli.current) setKaldiriliyor(false);
    }
  };

  const tamam = kayit !== null;
  const yuzde = ilerlemeYuzdesi(ilerleme, tamam);
  const saniye = kalanSaniye(yuzde, Date.now() - baslangic, tamam);
  const imlec = sayi(ilerleme.imlec);
  const hedef = Math.max(sayi(ilerleme.hedef), imlec);
  const gruplar = grupDurumlari(ilerleme.tablolar, tamam);

  return (
    <KurulumCercevesi arka={ARKA}>
      <div className="ilk-yer">
        <div className="kurulum-kart ilk-kart">
          <AdimGostergesi no={tamam ? 3 : 2} />
          <div className="kurulum-adim">
            {tamam ? "ADIM 3 / 3 · HAZIR" : "ADIM 2 / 3 · VERİLER İNDİRİLİYOR"}
          </div>
          <div className="ilk-baslik">
            <h1>{selamla("Hoş geldiniz", durum?.kullanici)}</h1>
            <span className="rozet-dogrulandi">
              <Simge ad="tik" boy={14} />
              Giriş doğrulandı
            </span>
          </div>

          <div
            className="ilk-cubuk"
            role="progressbar"
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={yuzde}
          >
            <div className={"cubuk-ilerleme" + (tamam ? " tamam" : "")} style={{ width: yuzde + "%" }} />
          </div>
          <div className="ilk-sayilar">
            <span className="ilk-yuzde">
              {"%" + yuzde + (saniye ? " · yaklaşık " + saniye + " saniye kaldı" : tamam ? " · tamamlandı" : "")}
            </span>
            <span className="ilk-sayac">{sayiMetni(imlec) + " / " + sayiMetni(hedef) + " değişiklik"}</span>
          </div>

          <ul className="ilk-gruplar">
            {gruplar.map((g) => (
              <li key={g.etiket} className={g.durum}>
                {g.durum === "bitti" ? (
                  <>
                    <Simge ad="tik" boy={16} />
                    <span>{g.etiket}</span>
                    <em>{g.sayi > 0 ? sayiMetni(g.sayi) : "tamam"}</em>
                  </>
                ) : g.durum === "simdi" ? (
                  <>
                    <Simge ad="senk" boy={16} sinif="dondur" />
                    <b>{g.etiket}</b>
                    <em>{sayiMetni(g.sayi)}</em>
                  </>
                ) : (
                  <>
                    <span className="nokta">·</span>
                    <span>{g.etiket}</span>
                    <em>sırada</em>
                  </>
                )}
              </li>
            ))}
          </ul>

          {hata !== null ? (
            <div className="hata-kutu ilk-hata" role="alert">
              <div>{hata}</div>
              <div className="ilk-hata-dugmeler">
                <button type="button" className="btn deniz" onClick={baslat} disabled={kaldiriliyor}>
                  <Simge ad="senk" />
                  Tekrar dene
                </button>
                <button type="button" className="btn acik" onClick={geriDon} disabled={kaldiriliyor}>
                  {kaldiriliyor ? "Kaldırılıyor…" : GERI_DON}
                </button>
              </div>
              <small>{GERI_DON_ACIKLAMA}</small>
            </div>
          ) : tamam ? (
            <div className="ilk-bant">
              <span>
                <Simge ad="tik" />
                {sayiMetni(kayit) + " kayıt bu bilgisayara indirildi. Program kullanıma hazır."}
              </span>
              <button type="button" className="btn pir" onClick={() => durumYenile().then(() => bitti())}>
                Programı aç
              </button>
            </div>
          ) : (
            <div className="ilk-bant">
              <span>
                <Simge ad="kilit" />
                Veriler bu bilgisayarda şifreli bir veritabanında saklanır. İnternet kesilse de çalışmaya devam
                edersiniz.
              </span>
            </div>
          )}
        </div>
      </div>
    </KurulumCercevesi>
  );
}
