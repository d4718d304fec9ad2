// The UI's one shared state, `ArayuzDeposu`, provided by `ArayuzSaglayici` at
// the top of the tree and read by every page through `arayuz()`: the status
// object, the 23 server tables the pages show, the toasts and the current
// page.
//
// The program counts as open when the status says `etkin`, `acik` and
// `ilk_tamam`:
//
//   not open --(status becomes open)--> open: all 23 tables in one `tablolar`
//   open --(status not open: locked, wiped)--> not open: `yuklendi` false,
//                                               the rows stay
//   any --(cihaz-iptal)--> `veri` emptied, `yuklendi` false
//
// While open, an event `veri` reloads the tables it names (those of the 23).
// The status is read on mount, on every `durum` event and every 20 seconds.
// Everything runs on the page's one script thread; answers may arrive out of
// order and each replaces what it covers.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from "react";
import { arkaUc, hataMetni, olayDinle } from "./arkaUc.js";
import { bugun } from "./bicim.js";
import { paylasilanKaynak } from "./paylasilanKaynak.js";
import { Simge } from "./Simge.jsx";
import { turet } from "./turetilmis.js";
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
const BILDIRIM_SURESI_MS = { hata: 7_000, diger: 3_500 };
const EN_COK_BILDIRIM = 4;
const BILDIRIM_SIMGESI = { hata: "uyari", ok: "tik", bilgi: "bulut" };

export const ArayuzBaglami = createContext(null);

export function arayuz() {
  return useContext(ArayuzBaglami);
}

export const acikMi = (durum) => !!(durum?.etkin && durum?.acik && durum?.ilk_tamam);

export function ArayuzSaglayici({ children }) {
  const [durum, setDurum] = useState(null);
  const [veri, setVeri] = useState(bosVeri);
  const [yuklendi, setYuklendi] = useState(false);
  const [bildirimler, setBildirimler] = useState([]);
  const [gezinti, setGezinti] = useState({ sayfa: "pano", secili: null });

  // Read by handlers that live for the whole provider: the status last
  // stored, whether the program was open at the last change, and a count of
  // `cihaz-iptal` events (a load started before one must not bring the
  // removed marina's rows back).
  const durumRef = useRef(null);
  const acikti = useRef(false);
  const iptalNesli = useRef(0);
  const zamanlayicilar = useRef(new Set());

  const tablolariYukle = useCallback(async (adlar) => {
    const nesil = iptalNesli.current;
    let cevap;
    try {
      cevap = await arkaUc.tablolar(adlar);
    } catch {
      return;
    }
    if (nesil !== iptalNesli.current || !cevap || typeof cevap !== "object") return;
    const yeni = {};
    for (const ad of adlar) if (Array.isArray(cevap[ad])) yeni[ad] = cevap[ad];
    setVeri((eski) => ({ ...eski, ...yeni }));
    if (acikMi(durumRef.current)) setYuklendi(true);
  }, []);

  const durumuKoy = useCallback(
    (yeni) => {
      durumRef.current = yeni;
      setDurum(yeni);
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

  const kaydet = useCallback(
    async (tablo, tur, uuid, alanlar, ozet) => {
      try {
        const cevap = await arkaUc.kaydet(tablo, tur, uuid, alanlar, ozet);
        await tablolariYukle([tablo]);
        return cevap?.uuid ?? null;
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
        return null;
      }
    },
    [tablolariYukle, bildir],
  );

  const git = useCallback((sayfa, secili = null) => setGezinti({ sayfa, secili }), []);

  useEffect(() => {
    durumYenile();
    const birakilar = [
      olayDinle("durum", durumuKoy),
      olayDinle("veri", (yuk) => {
        if (!acikMi(durumRef.current)) return;
        const adlar = Array.isArray(yuk?.tablolar) ? yuk.tablolar.filter((ad) => SUNUCU_TABLOSU.has(ad)) : [];
        if (adlar.length > 0) tablolariYukle([...new Set(adlar)]);
      }),
      olayDinle("cihaz-iptal", () => {
        iptalNesli.current++;
        setVeri(bosVeri);
        setYuklendi(false);
        bildir(CIHAZ_IPTAL_METNI, "hata");
      }),
    ];
    const yoklama = setInterval(durumYenile, DURUM_ARALIGI_MS);
    const bekleyenler = zamanlayicilar.current;
    return () => {
      for (const birak of birakilar) birak();
      clearInterval(yoklama);
      for (const z of bekleyenler) clearTimeout(z);
      bekleyenler.clear();
    };
  }, [durumYenile, durumuKoy, tablolariYukle, bildir]);

  const deger = useMemo(
    () => ({
      durum,
      durumYenile,
      veri,
      yuklendi,
      bildir,
      kaydet,
      sayfa: gezinti.sayfa,
      git,
      secili: gezinti.secili,
    }),
    [durum, durumYenile, veri, yuklendi, bildir, kaydet, gezinti, git],
  );

  return (
    <ArayuzBaglami.Provider value={deger}>
      {children}
      <div className="bildirim">
        {bildirimler.map((b) => (
          <div key={b.id} className={b.tur} role={b.tur === "hata" ? "alert" : "status"}>
            <Simge ad={b.ikon ?? BILDIRIM_SIMGESI[b.tur] ?? "tik"} />
            <span>{b.metin}</span>
          </div>
        ))}
      </div>
    </ArayuzBaglami.Provider>
  );
}

// The derived lookups over the tables (turetilmis.js), recomputed when the
// tables change and when the local date does, so that a reservation that
// ended yesterday stops counting after midnight. The store re-renders at least
// every 20 seconds (the status poll), which brings the new date in.
export function turetilmisVeri() {
  const { veri } = arayuz();
  const gun = bugun();
  return useMemo(() => turet(veri, gun), [veri, gun]);
}

// The latest sync information (`senk_bilgi`), or null before the first
// answer; read on mount and on every `veri` and `durum` event.
export const senkBilgiIzle = paylasilanKaynak(() => arkaUc.senkBilgi(), null);

export { bekleyenKomutlar, referansMi } from "./turetilmis.js";
