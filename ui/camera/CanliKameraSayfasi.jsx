// The live camera page: the recorder's connection, a grid of cells in one of
// seven layouts over which the backend lays its native video windows, the
// channel list that assigns channels to cells, snapshots and sound of the
// selected cell, full screen, and the playback view in place of the grid.
//
// The page's choices (layout, stream kind, the cells' channels) are kept in
// local storage. Leaving the page closes every cell window but keeps the
// recorder login, so coming back shows the cells without "Bağlan".
import { useEffect, useRef, useState } from "react";
import { anaPencere, cagir, hataMetni, olayDinle, SecimDugmeleri, Simge } from "../frame/index.js";
import {
  aktifKanallar,
  CANLI_HUCRE_SINIRI,
  duzenGecerliMi,
  duzenIzgarasi,
  fizikselAlan,
  gorunurHucreler,
  hucreKanali,
  hucrelerGecerliMi,
  hucreyeAta,
  ikiBasamak,
  kameraDepoOku,
  kameraDepoYaz,
  kameraDuzenleri,
  kanalEtiketi,
  sayfaSayisi,
  varsayilanHucreler,
} from "./kamera.js";
import { diyalogAcik, useDiyalogdaGizle, useHucreGonderimi } from "./hucreGonderimi.js";
import { KameraTanimsiz } from "./KameraTanimsiz.jsx";
import { KayitIzleme } from "./KayitIzleme.jsx";
import { BantSatiri, izgaraStili } from "./ortak.jsx";

const VARSAYILAN_KAYIT_GUN = 21;
const TANIMSIZ_YOKLAMA = 30000;
const canliHucreMi = (id) => Number.isInteger(id) && id >= 0 && id < CANLI_HUCRE_SINIRI;

// A state kept in local storage under `anahtar`, written on every change.
function useKalici(anahtar, varsayilan, gecerli) {
  const [deger, setDeger] = useState(() => kameraDepoOku(anahtar, varsayilan, gecerli));
  const yaz = (yeni) => {
    setDeger(yeni);
    kameraDepoYaz(anahtar, yeni);
  };
  return [deger, yaz];
}

export function CanliKameraSayfasi() {
  const [kanalCevabi, setKanalCevabi] = useState(null);
  const [bagli, setBagli] = useState(false);
  const [baglaniyor, setBaglaniyor] = useState(false);
  const [hata, setHata] = useState(null);
  const [bilgi, setBilgi] = useState(null);
  const [duzen, setDuzen] = useKalici("kamera-duzen", "4", duzenGecerliMi);
  const [alt, setAlt] = useKalici("kamera-alt", 1, (d) => d === 0 || d === 1);
  const [hucreler, setHucreler] = useKalici("kamera-hucreler", varsayilanHucreler(), hucrelerGecerliMi);
  const [secili, setSecili] = useState(0);
  const [buyuk, setBuyuk] = useState(null);
  const [tamEkran, setTamEkran] = useState(false);
  const [sayfa, setSayfa] = useState(0);
  const [hucreHatalari, setHucreHatalari] = useState({});
  const [kayitAcik, setKayitAcik] = useState(false);
  const acik = useRef(true);

  const tamEkranRef = useRef(false);
  const tamEkranAyarla = (deger) => {
    tamEkranRef.current = deger;
    setTamEkran(deger);
    anaPencere()
      .tamEkran(deger)
      .catch(() => {});
  };

  useEffect(() => {
    acik.current = true;
    cagir("kamera_kanallar").then(
      (c) => acik.current && setKanalCevabi(c && typeof c === "object" ? c : {}),
      (h) => acik.current && setHata(hataMetni(h)),
    );
    cagir("kamera_durum").then(
      (d) => {
        if (!acik.current) return;
        setBagli(!!d?.bagli);
        if (d?.hata) setHata(String(d.hata));
      },
      () => {},
    );
    const birak = [
      olayDinle("kamera-durum", (y) => {
        setBagli(!!y?.bagli);
        if (y?.hata) setHata(String(y.hata));
      }),
      olayDinle("kamera-sec", (id) => {
        if (canliHucreMi(id)) setSecili(id);
      }),
      olayDinle("kamera-cift", (id) => {
        if (canliHucreMi(id)) setBuyuk((b) => (b === id ? null : id));
      }),
    ];
    return () => {
      acik.current = false;
      for (const f of birak) f();
      cagir("kamera_kapat", { oturum: false }).catch(() => {});
      if (tamEkranRef.current) {
        tamEkranRef.current = false;
        anaPencere()
          .tamEkran(false)
          .catch(() => {});
      }
    };
  }, []);
  useDiyalogdaGizle();

  // The notice promises that the channels show by themselves once the
  // recorder is entered on the web panel: while it shows, the list is read
  // again now and then (quietly; the notice stays on a failure).
  const tanimsiz = kanalCevabi != null && kanalCevabi.tanimli !== true;
  useEffect(() => {
    if (!tanimsiz) return;
    const zaman = window.setInterval(() => {
      cagir("kamera_kanallar").then(
        (c) => acik.current && c && typeof c === "object" && c.tanimli === true && setKanalCevabi(c),
        () => {},
      );
    }, TANIMSIZ_YOKLAMA);
    return () => window.clearInterval(zaman);
  }, [tanimsiz]);

  // Escape: back from the enlarged cell, else out of full screen; F11: full
  // screen on and off. A dialog open over the page keeps its Escape.
  const tusDurumu = useRef({});
  tusDurumu.current = { buyuk, tamEkran, tamEkranAyarla };
  useEffect(() => {
    const tus = (e) => {
      const d = tusDurumu.current;
      if (e.key === "F11") {
        e.preventDefault();
        d.tamEkranAyarla(!d.tamEkran);
      } else if (e.key === "Escape" && !e.defaultPrevented && !diyalogAcik()) {
        if (d.buyuk != null) setBuyuk(null);
        else if (d.tamEkran) d.tamEkranAyarla(false);
      }
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);

  const aktif = aktifKanallar(kanalCevabi);
  const sayfaAdedi = sayfaSayisi(aktif.length, duzen);
  const sayfaNo = Math.min(sayfa, sayfaAdedi - 1);
  const gorunur = gorunurHucreler(duzen, sayfaNo, buyuk);
  const izgaraBilgisi = duzenIzgarasi(buyuk != null ? "1" : duzen);

  const listeYap = (kap) => {
    if (!bagli) return [];
    const oran = window.devicePixelRatio;
    const liste = [];
    for (const i of gorunur) {
      const kanal = hucreKanali(hucreler, i);
      if (kanal <= 0 || hucreHatalari[i] != null) continue;
      const video = kap.querySelector(`[data-hucre="${i}"] .kamera-video`);
      if (!video) continue;
      liste.push({ id: i, ...fizikselAlan(video.getBoundingClientRect(), oran), kanal, alt, mod: "canli" });
    }
    return liste;
  };
  const izgara = useHucreGonderimi({
    etkin: !kayitAcik,
    listeYap,
    cevap: (yanit) => {
      const yeni = Array.isArray(yanit?.hatalar) ? yanit.hatalar.filter((h) => canliHucreMi(h?.id)) : [];
      if (yeni.length > 0)
        setHucreHatalari((o) => ({ ...o, ...Object.fromEntries(yeni.map((h) => [h.id, String(h.hata)])) }));
    },
    hata: setHata,
    anahtar: JSON.stringify([
      gorunur.map((i) => [i, hucreKanali(hucreler, i)]),
      alt,
      bagli,
      Object.keys(hucreHatalari),
      duzen,
      tamEkran,
      kayitAcik,
    ]),
  });

  if (tanimsiz) {
    return (
      <div className="kamera">
        <KameraTanimsiz web={kanalCevabi.ayar_adresi} />
      </div>
    );
  }

  const baglan = () => {
    setHata(null);
    setBaglaniyor(true);
    cagir("kamera_baglan")
      .then(
        () => acik.current && setBagli(true),
        (h) => acik.current && setHata(hataMetni(h)),
      )
      .finally(() => acik.current && setBaglaniyor(false));
  };

  const seciliyeKomut = (islem) => {
    cagir("kamera_komut", { id: secili, islem }).then(
      (c) => {
        if (acik.current && c?.dosya) setBilgi("Görüntü kaydedildi: " + c.dosya);
      },
      (h) => acik.current && setBilgi(hataMetni(h)),
    );
  };

  const duzenSec = (d) => {
    setDuzen(d);
    setBuyuk(null);
    setSayfa(0);
  };
  const sayfaDegistir = (adim) => setSayfa((sayfaNo + adim + sayfaAdedi) % sayfaAdedi);

  const kanalAta = (kanal) => {
    setHucreler(hucreyeAta(hucreler, secili, kanal));
    // The refusal was for the channel the cell had; a new one is tried anew.
    setHucreHatalari((o) => {
      if (o[secili] == null) return o;
      const { [secili]: _, ...kalan } = o;
      return kalan;
    });
  };
  const tekrarDene = (i) =>
    setHucreHatalari((o) => {
      const { [i]: _, ...kalan } = o;
      return kalan;
    });

  const seciliKanal = hucreKanali(hucreler, secili);
  const gorunurKanallar = new Set(gorunur.map((i) => hucreKanali(hucreler, i)));

  return (
    <div className={tamEkran ? "kamera tam-ekran" : "kamera"}>
      <div className="kamera-ust">
        <span className={bagli ? "senk" : "senk off"}>
          <span className="i" />
          {bagli ? (typeof kanalCevabi?.cihaz === "string" && kanalCevabi.cihaz ? kanalCevabi.cihaz : "Kayıt cihazı") + " · bağlı" : "Bağlı değil"}
        </span>
        {!bagli && (
          <button type="button" className="btn alt kucuk" disabled={baglaniyor} onClick={baglan}>
            {baglaniyor ? <Simge ad="senk" sinif="dondur" boy={14} /> : <Simge ad="kamera" boy={14} />}
            Bağlan
          </button>
        )}
        <SecimDugmeleri deger={buyuk == null ? duzen : null} sec={duzenSec} secenekler={kameraDuzenleri} />
        {sayfaAdedi > 1 && buyuk == null && (
          <div className="kamera-grup kamera-sayfalar">
            <button type="button" className="btn kucuk acik" title="Önceki sayfa" onClick={() => sayfaDegistir(-1)}>
              ‹
            </button>
            <span className="mono">
              {sayfaNo + 1} / {sayfaAdedi}
            </span>
            <button type="button" className="btn kucuk acik" title="Sonraki sayfa" onClick={() => sayfaDegistir(1)}>
              ›
            </button>
          </div>
        )}
        <select
          className="k kamera-secim"
          title="Akış kalitesi"
          value={alt}
          onChange={(e) => setAlt(Number(e.target.value))}
        >
          <option value={1}>Akıcı (alt akış)</option>
          <option value={0}>Yüksek kalite (ana akış)</option>
        </select>
        <div className="kamera-grup kamera-sag">
          <button
            type="button"
            className="btn kucuk acik"
            title="Seçili hücreden anlık görüntü (Resimler › Dokvara Kamera)"
            onClick={() => seciliyeKomut("goruntu")}
          >
            <Simge ad="resim" boy={14} />
            Görüntü al
          </button>
          <button
            type="button"
            className="btn kucuk acik"
            title="Seçili hücrenin sesini aç"
            onClick={() => seciliyeKomut("ses_ac")}
          >
            <Simge ad="ses" boy={14} />
            Ses
          </button>
          <button type="button" className="btn kucuk acik" onClick={() => seciliyeKomut("ses_kapa")}>
            Sessiz
          </button>
          <button
            type="button"
            className="btn kucuk acik"
            disabled={!bagli}
            title={bagli ? "Kayıt izleme ekranı" : "Önce bağlanın"}
            onClick={() => setKayitAcik(true)}
          >
            <Simge ad="saat" boy={14} />
            Kayıt İzle
          </button>
          <button type="button" className="btn kucuk acik" onClick={() => tamEkranAyarla(!tamEkran)}>
            {tamEkran ? "Tam ekrandan çık" : "Tam ekran"}
          </button>
        </div>
      </div>
      <BantSatiri
        hata={hata}
        bilgi={bilgi}
        kapat={() => {
          setHata(null);
          setBilgi(null);
        }}
      />
      {kayitAcik ? (
        <KayitIzleme
          kanallar={aktif}
          kayitGun={Number.isFinite(kanalCevabi?.kayit_gun) ? kanalCevabi.kayit_gun : VARSAYILAN_KAYIT_GUN}
          bagli={bagli}
          kapat={() => setKayitAcik(false)}
        />
      ) : (
        <div className="kamera-govde">
          {!tamEkran && (
            <aside className="kamera-kanallar">
              <div className="kamera-baslik">KANALLAR</div>
              <div className="kamera-kanal-listesi">
                {aktif.length === 0 && <div className="kamera-soluk">Kanal listesi okunuyor…</div>}
                {aktif.map((k) => (
                  <button
                    key={k.id ?? k.kanal}
                    type="button"
                    title="Seçili hücreye ata"
                    className={k.kanal === seciliKanal ? "kamera-kanal on" : "kamera-kanal"}
                    onClick={() => kanalAta(k.kanal)}
                  >
                    <Simge ad="kamera" boy={15} stil={{ color: gorunurKanallar.has(k.kanal) ? "#3ed08b" : "#5f7d96" }} />
                    <span className="mono">{ikiBasamak(k.kanal)}</span>
                    <span className="kamera-kanal-ad">{String(k.ad ?? "")}</span>
                  </button>
                ))}
              </div>
              <p className="kamera-ipucu">
                Kanala tıklayın: seçili hücreye gelir. Hücreye tek tık: seç · çift tık: büyüt / küçült · Esc: geri.
                Kayıt izlemek için sağ üstteki <b>Kayıt İzle</b>.
              </p>
            </aside>
          )}
          <div className="kamera-izgara" ref={izgara} style={izgaraStili(izgaraBilgisi)}>
            {gorunur.map((i, p) => {
              const kanal = hucreKanali(hucreler, i);
              const hucreHatasi = hucreHatalari[i];
              const [c, cs, r, rs] = izgaraBilgisi.alan[p];
              const canli = bagli && kanal > 0 && hucreHatasi == null;
              let videoMetni = null;
              if (hucreHatasi != null) videoMetni = hucreHatasi;
              else if (!bagli) videoMetni = "Bağlanınca görüntü burada açılır";
              else if (kanal <= 0) videoMetni = "Soldan kanal seçin";
              return (
                <div
                  key={i}
                  data-hucre={i}
                  className={i === secili ? "kamera-hucre secili" : "kamera-hucre"}
                  style={{ gridColumn: `${c} / span ${cs}`, gridRow: `${r} / span ${rs}` }}
                  onClick={() => setSecili(i)}
                  onDoubleClick={() => setBuyuk((b) => (b === i ? null : i))}
                >
                  <div className="kamera-hucre-ust">
                    <span className="kamera-nokta" style={{ background: canli ? "#ff4d4d" : "#3b546c" }} />
                    <b>{kanalEtiketi(aktif, kanal)}</b>
                    <span className="kamera-hucre-durum">
                      {hucreHatasi != null ? (
                        <>
                          <span className="kamera-hucre-hata">{hucreHatasi}</span>
                          <button
                            type="button"
                            className="kamera-bag"
                            onClick={(e) => {
                              e.stopPropagation();
                              tekrarDene(i);
                            }}
                          >
                            Tekrar
                          </button>
                        </>
                      ) : (
                        bagli && kanal > 0 && "Canlı"
                      )}
                    </span>
                  </div>
                  <div className="kamera-video">{videoMetni && <span>{videoMetni}</span>}</div>
                </div>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}
