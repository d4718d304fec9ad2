// The UI's shared state, provided by `ArayuzSaglayici` at the top of the
// tree: the status object (`useDurum`), the 23 server tables the pages show
// (`useTablolar`), the toasts (`useBildirim`) and the current page
// (`useGezinti`).
//
// The program counts as open when the status says `etkin`, `acik` and
// `ilk_tamam`:
//
//   not open --(status becomes open)--> open: all 23 tables in one `tablolar`
//   open --(status not open: locked, wiped)--> not open: `yuklendi` false,
//                                               the rows stay
//   any --(cihaz-iptal)--> `veri` emptied, `yuklendi` false
//
// While open, an event `veri` reloads the tables it names (those of the 23),
// except the event of a save (`kaydet`, from this page or any other caller),
// which carries the saved record's row as `tablolar` gives it under `kayit`:
// that row takes the place of the record's row (or joins the table), and
// nothing is loaded. The backend says so only when the save changed no other
// row; any other event (a sync pull, a deletion, an upload) names tables
// only and they are loaded.
// The status is read on mount, on every `durum` event and every 20 seconds.
// Everything runs on the page's one script thread; answers may arrive out of
// order and each replaces what it covers. A load that answers after a row
// of its table was put in place may be older than that row: the table is
// loaded once more.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { arkaUc, hataMetni, olayDinle } from "./arkaUc.js";
import { bugun } from "./bicim.js";
import { paylasilanKaynak } from "./paylasilanKaynak.js";
import { Simge } from "./Simge.jsx";
import { turet, turetilenTablolar } from "./turetilmis.js";
import simgeResmiDosyasi from "../assets/simge-64.png";

export const sunucuTablolari = Object.freeze([
  "members",
  "boats",
  "piers",
  "member_dues",
  "member_collections",
  "financial_transactions",
  "service_requests",
  "member_feedback",
  "work_orders",
  "fault_reports",
  "pier_reservations",
  "users",
  "payment_receipts",
  "member_feedback_updates",
  "meters",
  "meter_readings",
  "contracts",
  "news_posts",
  "member_documents",
  "yediemin_urunler",
  "yediemin_evraklar",
  "yediemin_kalemler",
  "yediemin_dosyalar",
]);
const SUNUCU_TABLOSU = new Set(sunucuTablolari);

export const bosVeri = Object.freeze(Object.fromEntries(sunucuTablolari.map((ad) => [ad, []])));

// The 64 px program icon of the title bar.
export const simgeResmi = simgeResmiDosyasi;

export const CIHAZ_IPTAL_METNI = "Bu bilgisayarın bağlantısı web panelinden kaldırıldı. Yerel veriler silindi.";
const DURUM_ARALIGI_MS = 20_000;
// The pause between a load and the next one that waited for it.
export const ARDISIK_YUKLEME_ARALIGI_MS = 150;
const BILDIRIM_SURESI_MS = { hata: 7_000, diger: 3_500 };
const EN_COK_BILDIRIM = 4;
const BILDIRIM_SIMGESI = { hata: "uyari", ok: "tik", bilgi: "bulut" };

// Four contexts, so that a component re-renders only for what it reads: the
// status (changes with every poll), the tables (change with a load), the
// toasts (a new toast re-renders only the stack) and the current page.
export const DurumBaglami = createContext(null);
export const TablolarBaglami = createContext(null);
export const BildirimBaglami = createContext(null);
export const GezintiBaglami = createContext(null);

// {durum, durumYenile}
export const useDurum = () => useContext(DurumBaglami);
// {veri, yuklendi, kaydet, gun}; `gun` is today's date as of the last status
// read, so that readers of the tables re-render when the date changes.
export const useTablolar = () => useContext(TablolarBaglami);
// {bildir}
export const useBildirim = () => useContext(BildirimBaglami);
// {sayfa, secili, git}
export const useGezinti = () => useContext(GezintiBaglami);

export const acikMi = (durum) => !!(durum?.etkin && durum?.acik && durum?.ilk_tamam);

// The toasts: at most four shown, the oldest dropped first; each goes by itself.
export function BildirimSaglayici({ children }) {
  const [bildirimler, setBildirimler] = useState([]);
  const zamanlayicilar = useRef(new Set());

  const bildir = useCallback((metin, tur = "ok", ikon) => {
    const id = Date.now() + Math.random();
    setBildirimler((liste) => [...liste.slice(-(EN_COK_BILDIRIM - 1)), { id, metin, tur, ikon }]);
    const sure = tur === "hata" ? BILDIRIM_SURESI_MS.hata : BILDIRIM_SURESI_MS.diger;
    const z = setTimeout(() => {
      zamanlayicilar.current.delete(z);
      setBildirimler((liste) => liste.filter((b) => b.id !== id));
    }, sure);
    zamanlayicilar.current.add(z);
  }, []);

  useEffect(() => {
    const bekleyenler = zamanlayicilar.current;
    return () => {
      for (const z of bekleyenler) clearTimeout(z);
      bekleyenler.clear();
    };
  }, []);

  const deger = useMemo(() => ({ bildir }), [bildir]);
  return (
    <BildirimBaglami.Provider value={deger}>
      {children}
      <div className="bildirim">
        {bildirimler.map((b) => (
          <div key={b.id} className={b.tur} role={b.tur === "hata" ? "alert" : "status"}>
            <Simge ad={b.ikon ?? BILDIRIM_SIMGESI[b.tur] ?? "tik"} />
            <span>{b.metin}</span>
          </div>
        ))}
      </div>
    </BildirimBaglami.Provider>
  );
}

// The current page and the record selected with it; there are no URL routes.
export function GezintiSaglayici({ children }) {
  const [gezinti, setGezinti] = useState({ sayfa: "pano", secili: null });
  const git = useCallback((sayfa, secili = null) => setGezinti({ sayfa, secili }), []);
  const deger = useMemo(() => ({ sayfa: gezinti.sayfa, secili: gezinti.secili, git }), [gezinti, git]);
  return <GezintiBaglami.Provider value={deger}>{children}</GezintiBaglami.Provider>;
}

// The status and the tables. They share one provider because the status
// drives the tables (opening loads them, closing marks them not loaded), but
// each has its own context: a status poll does not re-render a reader of the
// tables. Needs `BildirimSaglayici` above it.
export function DurumSaglayici({ children }) {
  const { bildir } = useBildirim();
  const [durum, setDurum] = useState(null);
  const [veri, setVeri] = useState(bosVeri);
  const [yuklendi, setYuklendi] = useState(false);
  const [gun, setGun] = useState(bugun);

  // Read by handlers that live for the whole provider: the status last
  // stored, whether the program was open at the last change, and a count of
  // `cihaz-iptal` events (a load started before one must not bring the
  // removed marina's rows back).
  const durumRef = useRef(null);
  const acikti = useRef(false);
  const iptalNesli = useRef(0);

  // The rows put in place per table (a count), for `kaydet` and for a load
  // that answers after one.
  const yamalar = useRef({});

  // One load of `adlar`: the answer replaces those tables. Answers the names
  // of the tables that had a row put in place while it ran.
  const birYukleme = useCallback(async (adlar) => {
    const nesil = iptalNesli.current;
    const yamaOnce = adlar.map((ad) => yamalar.current[ad] ?? 0);
    let cevap;
    try {
      cevap = await arkaUc.tablolar(adlar);
    } catch {
      return [];
    }
    if (nesil !== iptalNesli.current || !cevap || typeof cevap !== "object") return [];
    const yeni = {};
    for (const ad of adlar) if (Array.isArray(cevap[ad])) yeni[ad] = cevap[ad];
    setVeri((eski) => ({ ...eski, ...yeni }));
    if (acikMi(durumRef.current)) setYuklendi(true);
    return adlar.filter((ad, i) => ad in yeni && (yamalar.current[ad] ?? 0) !== yamaOnce[i]);
  }, []);

  // Loads run one at a time. Tables asked for while one runs wait together
  // for the next, which starts a moment after it ended, so that a burst of
  // saves and events costs one load in flight and one waiting, whatever its
  // length, and the window stays free between two loads of a large table.
  // Each request answers once a load that started after it has ended. `istekler` counts the requests
  // per table and `sonIstek` keeps the latest one's promise, for `kaydet`.
  const kuyruk = useRef({ suruyor: false, bekleyen: new Set(), cozler: [], istekler: {}, sonIstek: {} });
  const tablolariYukle = useCallback(
    (adlar) => {
      const k = kuyruk.current;
      const soz = new Promise((coz) => k.cozler.push(coz));
      for (const ad of adlar) {
        k.bekleyen.add(ad);
        k.istekler[ad] = (k.istekler[ad] ?? 0) + 1;
        k.sonIstek[ad] = soz;
      }
      if (!k.suruyor) {
        k.suruyor = true;
        (async () => {
          for (let ilk = true; k.bekleyen.size > 0; ilk = false) {
            if (!ilk) await new Promise((coz) => setTimeout(coz, ARDISIK_YUKLEME_ARALIGI_MS));
            const sira = [...k.bekleyen];
            const cozler = k.cozler;
            k.bekleyen = new Set();
            k.cozler = [];
            // A table that had a row put in place meanwhile is loaded once
            // more: the answer may have been read before that save.
            for (const ad of await birYukleme(sira)) k.bekleyen.add(ad);
            for (const coz of cozler) coz();
          }
          k.suruyor = false;
        })();
      }
      return soz;
    },
    [birYukleme],
  );

  const durumuKoy = useCallback(
    (yeni) => {
      durumRef.current = yeni;
      setDurum(yeni);
      setGun(bugun());
      const acik = acikMi(yeni);
      if (acik && !acikti.current) tablolariYukle([...sunucuTablolari]);
      if (!acik) setYuklendi(false);
      acikti.current = acik;
    },
    [tablolariYukle],
  );

  const durumYenile = useCallback(async () => {
    try {
      const yeni = await arkaUc.durum();
      durumuKoy(yeni);
      return yeni;
    } catch {
      return null;
    }
  }, [durumuKoy]);

  // The saved record's row from the event of a save: in place of the row
  // with its `_u`, or after the others when the table has none.
  const satiriKoy = useCallback((tablo, kayit) => {
    yamalar.current[tablo] = (yamalar.current[tablo] ?? 0) + 1;
    setVeri((eski) => {
      const satirlar = eski[tablo] ?? [];
      const i = satirlar.findIndex((s) => s?._u === kayit._u);
      const yeni = i < 0 ? [...satirlar, kayit] : satirlar.slice();
      if (i >= 0) yeni[i] = kayit;
      return { ...eski, [tablo]: yeni };
    });
  }, []);

  // The backend sends `veri` for the saved table before it answers. When
  // that event carried the saved row, the row is in place already; when it
  // asked for the table's reload, the save waits for that load instead of
  // asking for a second one (and asks itself only when no event came).
  const kaydet = useCallback(
    async (tablo, tur, uuid, alanlar, ozet) => {
      const k = kuyruk.current;
      const onceki = k.istekler[tablo] ?? 0;
      const yamaOnce = yamalar.current[tablo] ?? 0;
      try {
        const cevap = await arkaUc.kaydet(tablo, tur, uuid, alanlar, ozet);
        if ((yamalar.current[tablo] ?? 0) === yamaOnce)
          await ((k.istekler[tablo] ?? 0) > onceki ? k.sonIstek[tablo] : tablolariYukle([tablo]));
        return cevap?.uuid ?? null;
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
        return null;
      }
    },
    [tablolariYukle, bildir],
  );

  useEffect(() => {
    durumYenile();
    const birakilar = [
      olayDinle("durum", durumuKoy),
      olayDinle("veri", (yuk) => {
        if (!acikMi(durumRef.current)) return;
        const adlar = Array.isArray(yuk?.tablolar) ? yuk.tablolar.filter((ad) => SUNUCU_TABLOSU.has(ad)) : [];
        if (adlar.length === 0) return;
        const kayit = yuk.kayit;
        if (yuk.tablolar.length === 1 && kayit && typeof kayit === "object" && typeof kayit._u === "string")
          satiriKoy(adlar[0], kayit);
        else tablolariYukle([...new Set(adlar)]);
      }),
      olayDinle("cihaz-iptal", () => {
        iptalNesli.current++;
        setVeri(bosVeri);
        setYuklendi(false);
        bildir(CIHAZ_IPTAL_METNI, "hata");
      }),
    ];
    const yoklama = setInterval(durumYenile, DURUM_ARALIGI_MS);
    return () => {
      for (const birak of birakilar) birak();
      clearInterval(yoklama);
    };
  }, [durumYenile, durumuKoy, tablolariYukle, satiriKoy, bildir]);

  const durumDegeri = useMemo(() => ({ durum, durumYenile }), [durum, durumYenile]);
  const tabloDegeri = useMemo(() => ({ veri, yuklendi, kaydet, gun }), [veri, yuklendi, kaydet, gun]);
  return (
    <DurumBaglami.Provider value={durumDegeri}>
      <TablolarBaglami.Provider value={tabloDegeri}>{children}</TablolarBaglami.Provider>
    </DurumBaglami.Provider>
  );
}

// The whole store, once around the UI; the toast stack follows the children.
export function ArayuzSaglayici({ children }) {
  return (
    <BildirimSaglayici>
      <GezintiSaglayici>
        <DurumSaglayici>{children}</DurumSaglayici>
      </GezintiSaglayici>
    </BildirimSaglayici>
  );
}

// The derived lookups over the tables (turetilmis.js), recomputed when one
// of the tables they read changes and when the local date does, so that a
// reservation that ended yesterday stops counting after midnight, and a save
// in another table leaves them as they are. The tables' context carries the
// date of the last status read (polled every 20 seconds), which re-renders
// the readers when the date changes.
export function useTuretilmisVeri() {
  const { veri } = useTablolar();
  const gun = bugun();
  const okunanlar = turetilenTablolar.map((ad) => veri[ad]);
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the tables turet reads, each by its array
  return useMemo(() => turet(veri, gun), [...okunanlar, gun]);
}

// The latest sync information (`senk_bilgi`), or null before the first
// answer; read on mount and on every `veri` and `durum` event.
export const useSenkBilgisi = paylasilanKaynak(() => arkaUc.senkBilgi(), null);
export const senkBilgisiYenile = useSenkBilgisi.yenile;

export { bekleyenKomutlar, referansMi } from "./turetilmis.js";
