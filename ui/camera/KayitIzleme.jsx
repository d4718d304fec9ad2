// The playback view: one day of recordings of one or four channels, each in
// a cell (ids 100..103) over which the backend plays the recording from the
// chosen start, with pause, speed, direction, snapshots and a timeline of
// the ranges the recorder holds. The playback position is read every 700 ms.
//
// A new start, day or channel starts the streams anew, so speed, direction
// and pause return to normal play then. Like the live cells, the playback
// cells follow the recorder connection (`bagli`): a lost connection closes
// them and a new one starts them again.
import { useEffect, useRef, useState } from "react";
import { cagir, hataMetni, olayDinle, SecimDugmeleri, Simge } from "../frame/index.js";
import {
  dakikaSaatMetni,
  enEskiGun,
  fizikselAlan,
  gunGosterimi,
  gunMetni,
  hizSecenekleri,
  ikiBasamak,
  ilkBaslangic,
  kameraDepoOku,
  kameraDepoYaz,
  kanalEtiketi,
  kanalRenkleri,
  kayitHucreBaslangici,
  kayitKanallariGecerliMi,
  kayitKonumu,
  saatAlaniOku,
  zamanOlcekleri,
} from "./kamera.js";
import { useHucreGonderimi } from "./hucreGonderimi.js";
import { BantSatiri, izgaraStili } from "./ortak.jsx";
import { ZamanCizelgesi } from "./ZamanCizelgesi.jsx";

const SON_DAKIKA = 1439;
const KONUM_ARALIGI = 700;

const HUCRE_SECENEKLERI = [
  [1, "Tek kamera"],
  [4, "4 kamera"],
];
const OYNATMA_BASI = { hiz: 0, geri: false, oynuyor: true };

export function KayitIzleme({ kanallar, kayitGun, bagli, kapat }) {
  const [simdi] = useState(() => new Date());
  const bugun = gunMetni(simdi);
  const [hucreSayisi, setHucreSayisi] = useState(() => kameraDepoOku("kayit-duzen", 4, (d) => d === 1 || d === 4));
  const [hucreKanallari, setHucreKanallari] = useState(() =>
    kameraDepoOku(
      "kayit-kanallar",
      kanallar.slice(0, 4).map((k) => k.kanal),
      kayitKanallariGecerliMi,
    ),
  );
  const [gun, setGun] = useState(bugun);
  const [baslangic, setBaslangic] = useState(() => ilkBaslangic(simdi));
  const [konum, setKonum] = useState(null);
  const [surukleme, setSurukleme] = useState(null);
  const [olcek, setOlcek] = useState(1440);
  const [secili, setSecili] = useState(0);
  const [hucreHatalari, setHucreHatalari] = useState({});
  const [araliklar, setAraliklar] = useState({});
  const [bilgi, setBilgi] = useState(null);
  const acik = useRef(true);
  useEffect(() => {
    acik.current = true;
    return () => {
      acik.current = false;
    };
  }, []);

  const hucreler = Array.from({ length: hucreSayisi }, (_, i) => ({
    i,
    id: kayitHucreBaslangici + i,
    kanal: hucreKanallari[i] ?? 0,
  }));
  const kanalAnahtari = hucreler.map((h) => h.kanal).join(",");

  // Speed, direction and pause belong to the streams of one start.
  const oynatmaAnahtari = gun + "|" + baslangic + "|" + kanalAnahtari;
  const [oynatma, setOynatma] = useState({ anahtar: oynatmaAnahtari, ...OYNATMA_BASI });
  if (oynatma.anahtar !== oynatmaAnahtari) setOynatma({ anahtar: oynatmaAnahtari, ...OYNATMA_BASI });

  const listeYap = (kap) => {
    if (!bagli) return [];
    const oran = window.devicePixelRatio;
    const liste = [];
    for (const h of hucreler) {
      if (h.kanal <= 0 || hucreHatalari[h.i] != null) continue;
      const video = kap.querySelector(`[data-hucre="${h.id}"] .kamera-video`);
      if (!video) continue;
      liste.push({
        id: h.id,
        ...fizikselAlan(video.getBoundingClientRect(), oran),
        kanal: h.kanal,
        alt: 0,
        mod: "kayit",
        bas: gun + "T" + dakikaSaatMetni(baslangic),
        bit: gun + "T23:59:59",
      });
    }
    return liste;
  };
  const izgara = useHucreGonderimi({
    etkin: true,
    listeYap,
    cevap: (yanit) => {
      const yeni = (Array.isArray(yanit?.hatalar) ? yanit.hatalar : [])
        .map((h) => [h?.id - kayitHucreBaslangici, h?.hata])
        .filter(([i]) => Number.isInteger(i) && i >= 0 && i < 4);
      if (yeni.length > 0) setHucreHatalari((o) => ({ ...o, ...Object.fromEntries(yeni.map(([i, m]) => [i, String(m)])) }));
    },
    hata: setBilgi,
    anahtar: JSON.stringify([bagli, hucreSayisi, kanalAnahtari, gun, baslangic, Object.keys(hucreHatalari)]),
  });

  // The recorded ranges of the day, per cell; a superseded answer is dropped.
  useEffect(() => {
    let gecerli = true;
    setAraliklar({});
    kanalAnahtari.split(",").forEach((k, i) => {
      const kanal = Number(k);
      if (!(kanal > 0)) return;
      cagir("kamera_kayit_ara", { kanal, gun }).then(
        (c) => gecerli && setAraliklar((a) => ({ ...a, [i]: Array.isArray(c?.araliklar) ? c.araliklar : [] })),
        (h) => gecerli && setBilgi(hataMetni(h)),
      );
    });
    return () => {
      gecerli = false;
    };
  }, [gun, kanalAnahtari]);

  // The playback position, of the selected cell first; failures are quiet.
  const yoklama = useRef({});
  yoklama.current = { hucreSayisi, secili, gun };
  useEffect(() => {
    let bekliyor = false;
    const zaman = window.setInterval(() => {
      if (bekliyor) return;
      const { hucreSayisi: n, secili: s, gun: g } = yoklama.current;
      const idler = Array.from({ length: n }, (_, i) => kayitHucreBaslangici + i);
      bekliyor = true;
      cagir("kamera_kayit_zaman", { idler })
        .then(
          (c) => {
            const k = kayitKonumu(c, kayitHucreBaslangici + s, kayitHucreBaslangici, g);
            if (k != null && acik.current) setKonum(k);
          },
          () => {},
        )
        .finally(() => {
          bekliyor = false;
        });
    }, KONUM_ARALIGI);
    return () => window.clearInterval(zaman);
  }, []);

  // A click in a playback cell's own window selects it.
  useEffect(
    () =>
      olayDinle("kamera-sec", (id) => {
        const i = id - kayitHucreBaslangici;
        if (Number.isInteger(i) && i >= 0 && i < yoklama.current.hucreSayisi) setSecili(i);
      }),
    [],
  );

  // Each action goes to every cell that plays, one after the other.
  const hepsine = async (islem) => {
    for (const h of hucreler) {
      if (h.kanal <= 0) continue;
      await cagir("kamera_komut", { id: h.id, islem }).catch(() => {});
    }
  };
  const hizSec = (hiz) => {
    setOynatma((o) => ({ ...o, hiz }));
    hepsine("hiz:" + hiz);
  };
  const yonSec = (geri) => {
    setOynatma((o) => ({ ...o, geri }));
    hepsine(geri ? "geri" : "ileri");
  };
  const oynatDuraklat = () => {
    const oynuyor = !oynatma.oynuyor;
    setOynatma((o) => ({ ...o, oynuyor }));
    hepsine(oynuyor ? "devam" : "duraklat");
  };
  const baslat = (dakika) => {
    setBaslangic(Math.min(SON_DAKIKA, Math.max(0, dakika)));
    setKonum(null);
  };
  const goruntuAl = () => {
    cagir("kamera_komut", { id: kayitHucreBaslangici + secili, islem: "goruntu" }).then(
      (c) => acik.current && c?.dosya && setBilgi("Görüntü kaydedildi: " + c.dosya),
      (h) => acik.current && setBilgi(hataMetni(h)),
    );
  };
  const hucreSayisiSec = (n) => {
    setHucreSayisi(n);
    kameraDepoYaz("kayit-duzen", n);
    setSecili(0);
  };
  const kanalSec = (i, kanal) => {
    const yeni = Array.from({ length: 4 }, (_, k) => hucreKanallari[k] ?? 0);
    yeni[i] = kanal;
    setHucreKanallari(yeni);
    kameraDepoYaz("kayit-kanallar", yeni);
    setHucreHatalari((o) => {
      const { [i]: _, ...kalan } = o;
      return kalan;
    });
  };

  const gosterilen = surukleme ?? konum ?? baslangic;

  return (
    <div className="kayit-izleme">
      <div className="kamera-ust">
        <button type="button" className="btn kucuk acik" onClick={kapat}>
          <Simge ad="ok" boy={14} stil={{ transform: "rotate(180deg)" }} />
          Canlıya dön
        </button>
        <b>Kayıt izleme</b>
        <SecimDugmeleri deger={hucreSayisi} sec={hucreSayisiSec} secenekler={HUCRE_SECENEKLERI} />
        <input
          type="date"
          className="k kamera-secim"
          aria-label="Gün"
          min={enEskiGun(simdi, kayitGun)}
          max={bugun}
          value={gun}
          onChange={(e) => e.target.value && setGun(e.target.value)}
        />
        <input
          type="time"
          step={1}
          className="k kamera-secim"
          aria-label="Başlangıç saati"
          value={dakikaSaatMetni(baslangic)}
          onChange={(e) => {
            const d = saatAlaniOku(e.target.value);
            if (d != null) baslat(d);
          }}
        />
        <div className="kamera-grup kamera-sag">
          <button type="button" className="btn kucuk acik" onClick={goruntuAl}>
            <Simge ad="resim" boy={14} />
            Görüntü al
          </button>
        </div>
      </div>
      <BantSatiri bilgi={bilgi} kapat={() => setBilgi(null)} />
      <div className="kamera-izgara" ref={izgara} style={izgaraStili(hucreSayisi === 1 ? { kolon: 1, satir: 1 } : { kolon: 2, satir: 2 })}>
        {hucreler.map((h) => {
          const hucreHatasi = hucreHatalari[h.i];
          return (
            <div
              key={h.id}
              data-hucre={h.id}
              className="kamera-hucre kayit"
              style={{ borderColor: h.i === secili ? kanalRenkleri[h.i] : undefined }}
              onClick={() => setSecili(h.i)}
            >
              <div className="kamera-hucre-ust">
                <span className="kamera-kare" style={{ background: kanalRenkleri[h.i] }} />
                <select
                  className="kamera-kanal-secimi"
                  aria-label={"Hücre " + (h.i + 1) + " kamerası"}
                  value={h.kanal}
                  onChange={(e) => kanalSec(h.i, Number(e.target.value))}
                >
                  <option value={0}>— Kamera seçin —</option>
                  {kanallar.map((k) => (
                    <option key={k.kanal} value={k.kanal}>
                      {ikiBasamak(k.kanal) + " · " + String(k.ad ?? "")}
                    </option>
                  ))}
                </select>
                {hucreHatasi != null && <span className="kamera-hucre-hata">{hucreHatasi}</span>}
              </div>
              <div className="kamera-video">
                {h.kanal <= 0 && <span>Kamera seçin</span>}
                {h.kanal > 0 && hucreHatasi != null && <span>Bu aralıkta kayıt yok</span>}
              </div>
            </div>
          );
        })}
      </div>
      <div className="kayit-kontroller">
        <SecimDugmeleri deger={oynatma.hiz} sec={hizSec} secenekler={hizSecenekleri} />
        <div className="kamera-grup">
          <button
            type="button"
            className={oynatma.geri ? "btn kucuk alt" : "btn kucuk acik"}
            title="Geriye oynat"
            onClick={() => yonSec(true)}
          >
            ◀ Geri
          </button>
          <button type="button" className="btn kucuk acik" title="Duraklat / devam" onClick={oynatDuraklat}>
            {oynatma.oynuyor ? "❚❚" : "▶"}
          </button>
          <button
            type="button"
            className={oynatma.geri ? "btn kucuk acik" : "btn kucuk alt"}
            title="İleri oynat"
            onClick={() => yonSec(false)}
          >
            İleri ▶
          </button>
        </div>
        <div className="kamera-grup">
          <button type="button" className="btn kucuk acik" title="1 dakika geri" onClick={() => baslat((konum ?? baslangic) - 1)}>
            −1 dk
          </button>
          <button type="button" className="btn kucuk acik" title="1 dakika ileri" onClick={() => baslat((konum ?? baslangic) + 1)}>
            +1 dk
          </button>
        </div>
        <span className="mono kayit-konum">
          {dakikaSaatMetni(gosterilen)} · {gunGosterimi(gun)}
        </span>
        <div className="kamera-sag">
          <SecimDugmeleri deger={olcek} sec={setOlcek} secenekler={zamanOlcekleri} />
        </div>
      </div>
      <ZamanCizelgesi
        gun={gun}
        konum={konum ?? baslangic}
        surukleme={surukleme}
        olcek={olcek}
        olcekSec={setOlcek}
        satirlar={hucreler.map((h) => araliklar[h.i])}
        surukle={setSurukleme}
        birak={(d) => {
          setKonum(d);
          setBaslangic(Math.min(SON_DAKIKA, d));
        }}
      />
      <div className="kayit-lejant">
        {hucreler.map((h) => (
          <span key={h.id}>
            <span className="kamera-kare" style={{ background: kanalRenkleri[h.i] }} />
            {h.kanal > 0 ? kanalEtiketi(kanallar, h.kanal) : "—"}
            {Array.isArray(araliklar[h.i]) && araliklar[h.i].length === 0 && " · bu gün kayıt yok"}
          </span>
        ))}
        <span className="kamera-sag kamera-soluk">
          Kayıt en fazla {kayitGun} gün geriye gider · çubuğa tıklayın ya da sürükleyin · tekerlekle yakınlaştırın
        </span>
      </div>
    </div>
  );
}
