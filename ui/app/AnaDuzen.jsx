// The main layout: title bar, sidebar (brand, version, organisation card,
// quick search, menu, update banner, user box), the page of the current id,
// the shared dialogs opened by window events, and the page-wide keys.
import { useEffect, useRef, useState } from "react";
import {
  anaPencere,
  arkaUc,
  BaslikCubugu,
  incelenecekMi,
  kapaliModuller,
  kurumRozeti,
  kurumTuru,
  marinaAdi,
  menudeGorunur,
  menuOgeleri,
  ModalPencere,
  sayiMetni,
  SilmePinPenceresi,
  Simge,
  useDurum,
  useGezinti,
  useTablolar,
  useTuretilmisVeri,
  vurgulananOge,
  YakindaKarti,
  YakindaSayfasi,
} from "../frame/index.js";
import { GuncellemeBandi } from "./GuncellemeBandi.jsx";
import { EvraklarSayfasi, TeknelerSayfasi, UyeFormu, UyelerSayfasi } from "../members/index.js";
import { BorclarSayfasi } from "../operations/BorclarSayfasi.jsx";
import { GelirGiderSayfasi } from "../operations/GelirGiderSayfasi.jsx";
import { KasaSayfasi } from "../operations/KasaSayfasi.jsx";
import { finansPencereleri } from "../operations/finansPencereleri.jsx";
import { SenkronMerkezi } from "../sync/SenkronMerkezi.jsx";
import { DuyuruBandi } from "../entry/DuyuruBandi.jsx";
import { KontrolPaneli } from "../operations/KontrolPaneli.jsx";
import { PeronDurumuSayfasi } from "../operations/PeronDurumuSayfasi.jsx";
import { RezervasyonlarSayfasi } from "../operations/RezervasyonlarSayfasi.jsx";
import { RezervasyonPenceresi } from "../operations/RezervasyonPenceresi.jsx";
import { TaleplerSayfasi } from "../operations/TaleplerSayfasi.jsx";
import { IsEmirleriSayfasi } from "../operations/IsEmirleriSayfasi.jsx";
import { SayacOkumaSayfasi } from "../operations/SayacOkumaSayfasi.jsx";
import { SozlesmelerSayfasi } from "../operations/SozlesmelerSayfasi.jsx";
import { DuyuruSmsSayfasi } from "../operations/DuyuruSmsSayfasi.jsx";
import { YedieminRaporSayfasi, YedieminSayfasi } from "../depot/index.js";
import { PanelAyarlariSayfasi } from "../settings/index.js";
import { CanliKameraSayfasi } from "../camera/index.js";
import logoBandi from "../assets/logo-banner-acik.png";

// The pages by id, each given {aramaBaslangic} (the quick search) and the
// page's own properties below. An id without a page here shows
// `YakindaSayfasi` for its menu entry.
const sayfalar = {
  pano: KontrolPaneli,
  canli: CanliKameraSayfasi,
  peron: PeronDurumuSayfasi,
  rez: RezervasyonlarSayfasi,
  misafir: RezervasyonlarSayfasi,
  uyeler: UyelerSayfasi,
  yeniuye: UyeFormu,
  uyeduzenle: UyeFormu,
  tekne: TeknelerSayfasi,
  evrak: EvraklarSayfasi,
  borc: BorclarSayfasi,
  gelir: GelirGiderSayfasi,
  kasa: KasaSayfasi,
  senk: SenkronMerkezi,
  talep: TaleplerSayfasi,
  isemri: IsEmirleriSayfasi,
  sayac: SayacOkumaSayfasi,
  soz: SozlesmelerSayfasi,
  duyuru: DuyuruSmsSayfasi,
  ayarlar: PanelAyarlariSayfasi,
  yediemin: YedieminSayfasi,
  "yediemin-rapor": YedieminRaporSayfasi,
};
const sayfaOzellikleri = { pano: { DuyuruBandi }, misafir: { misafir: true }, rez: { misafir: false } };

// The shared dialogs by kind, each given the window event's detail and
// `kapat`. A kind without a dialog here shows a placeholder.
const pencereler = { ...finansPencereleri, rezervasyon: RezervasyonPenceresi };
const PENCERE_OLAYLARI = {
  "tahsilat-ac": "tahsilat",
  "borc-ac": "borc",
  "rezervasyon-ac": "rezervasyon",
  "gelirgider-ac": "gelirgider",
};
const pencereMenusu = (tur, detay) =>
  ({
    tahsilat: "borc",
    borc: "borc",
    rezervasyon: detay?.misafir ? "misafir" : "rez",
    gelirgider: "gelir",
  })[tur];

const yoksay = () => {};

// The first letters of the first two words, upper-cased by Turkish rules.
function kullaniciHarfleri(ad) {
  const kelimeler = String(ad ?? "")
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2);
  return kelimeler.map((k) => Array.from(k)[0]).join("").toLocaleUpperCase("tr-TR") || "?";
}

// Focuses the quick search without letting the focus scroll the window's
// frame (which would slide the field under the title bar); only the sidebar
// scrolls, and only as far as needed to show the field.
function aramaKutusuneGit(kutu) {
  if (!kutu) return;
  kutu.focus({ preventScroll: true });
  const yan = kutu.closest(".yan");
  if (!yan) return;
  const k = kutu.getBoundingClientRect();
  const y = yan.getBoundingClientRect();
  const pay = 12;
  if (k.top < y.top + pay) yan.scrollTop -= y.top + pay - k.top;
  else if (k.bottom > y.bottom - pay) yan.scrollTop += k.bottom - (y.bottom - pay);
}

function sayac(veri, tablo, kosul) {
  return (veri[tablo] ?? []).filter(kosul).length;
}

export function AnaDuzen() {
  const { durum } = useDurum();
  const { veri, yuklendi } = useTablolar();
  const { sayfa, git } = useGezinti();
  const { uyeler } = useTuretilmisVeri();
  const [arama, setArama] = useState("");
  const [pencere, setPencere] = useState(null); // {tur, detay}
  const [silIstegi, setSilIstegi] = useState(null);
  const [secenekler, setSecenekler] = useState(false);
  const aramaKutusu = useRef(null);
  const kullaniciKutusu = useRef(null);

  const marina = marinaAdi(durum);
  useEffect(() => {
    anaPencere()
      .basligiAyarla(marina ? marina + " — Dokvara" : "Dokvara")
      .catch(yoksay);
  }, [marina]);

  // The shared dialogs, opened by window events from any page.
  useEffect(() => {
    const dinleyiciler = Object.entries(PENCERE_OLAYLARI).map(([olay, tur]) => [
      olay,
      (e) => setPencere({ tur, detay: e.detail ?? {} }),
    ]);
    dinleyiciler.push(["sil-ac", (e) => e.detail && setSilIstegi(e.detail)]);
    for (const [olay, f] of dinleyiciler) window.addEventListener(olay, f);
    return () => {
      for (const [olay, f] of dinleyiciler) window.removeEventListener(olay, f);
    };
  }, []);

  // The page-wide keys, reading the current status through a ref.
  const kayitKapali = useRef(false);
  kayitKapali.current = !!durum?.kayit_kapali;
  useEffect(() => {
    const tus = (e) => {
      const harf = e.key?.toLowerCase();
      if (e.key === "F4") {
        e.preventDefault();
        if (!kayitKapali.current) setPencere({ tur: "tahsilat", detay: { uye: null } });
      } else if (e.key === "F2") {
        e.preventDefault();
        git("yeniuye");
      } else if (e.ctrlKey && harf === "k") {
        e.preventDefault();
        aramaKutusuneGit(aramaKutusu.current);
      } else if (e.ctrlKey && harf === "l") {
        e.preventDefault();
        arkaUc.kilitle().catch(yoksay);
      }
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, [git]);

  // The options menu closes as every menu does: by Escape, or by a press
  // anywhere outside the user box (its own button toggles it).
  useEffect(() => {
    if (!secenekler) return;
    const tus = (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      setSecenekler(false);
    };
    const bas = (e) => {
      if (!kullaniciKutusu.current?.contains(e.target)) setSecenekler(false);
    };
    window.addEventListener("keydown", tus);
    window.addEventListener("mousedown", bas);
    return () => {
      window.removeEventListener("keydown", tus);
      window.removeEventListener("mousedown", bas);
    };
  }, [secenekler]);

  const kilitle = () => arkaUc.kilitle().catch(yoksay);
  const kapali = kapaliModuller(durum);
  const vurgulu = vurgulananOge(sayfa);

  const rozetler = {
    uyeler: { sayi: uyeler.filter((u) => u.status === "active").length, mavi: true, herZaman: true },
    talep: {
      sayi:
        sayac(veri, "service_requests", (r) => r.status === "pending") +
        sayac(veri, "member_feedback", (r) => r.status === "new") +
        sayac(veri, "fault_reports", (r) => r.status === "onay_bekliyor"),
    },
    senk: { sayi: (Number(durum?.reddedilen) || 0) + (Number(durum?.cakisma) || 0) },
    evrak: {
      sayi: sayac(veri, "member_documents", incelenecekMi),
    },
  };

  const kullanici = durum?.kullanici && typeof durum.kullanici === "object" ? durum.kullanici : {};
  const cihaz = durum?.cihaz && typeof durum.cihaz === "object" ? durum.cihaz : {};

  let icerik;
  if (!yuklendi) {
    icerik = (
      <div className="bos-durum" style={{ height: "100%" }}>
        <Simge ad="senk" sinif="dondur" />
        Veriler açılıyor…
      </div>
    );
  } else {
    const Sayfa = sayfalar[sayfa];
    icerik = Sayfa ? (
      <Sayfa key={sayfa} aramaBaslangic={arama} {...sayfaOzellikleri[sayfa]} />
    ) : (
      <YakindaSayfasi key={sayfa} m={vurgulu ?? menuOgeleri[0]} />
    );
  }

  let acikPencere = null;
  if (yuklendi && pencere) {
    const kapat = () => setPencere(null);
    const Pencere = pencereler[pencere.tur];
    const m = menuOgeleri.find((o) => o.id === pencereMenusu(pencere.tur, pencere.detay));
    acikPencere = Pencere ? (
      <Pencere {...pencere.detay} kapat={kapat} />
    ) : (
      <ModalPencere
        baslik={m.ad}
        ikon={m.ikon}
        kapat={kapat}
        altCubuk={
          <button type="button" className="btn acik" onClick={kapat}>
            Vazgeç
          </button>
        }
      >
        <YakindaKarti m={m} />
      </ModalPencere>
    );
  }

  return (
    <div className="pen">
      <BaslikCubugu />
      <div className="govde">
        <nav className="yan">
          <div className="marka">
            <img src={logoBandi} alt="Dokvara" draggable={false} style={{ width: "100%", maxWidth: 206 }} />
          </div>
          <div className="surum">v{durum?.surum}</div>
          {marina && (
            <div className="kurum-kart" title={marina}>
              <div className="kurum-rozet">{kurumRozeti(marina)}</div>
              <div style={{ minWidth: 0 }}>
                <div className="kurum-tur">{kurumTuru(marina)}</div>
                <b className="kurum-ad">{marina}</b>
              </div>
            </div>
          )}
          <label className="ara">
            <Simge ad="ara" boy={15} />
            <input
              ref={aramaKutusu}
              type="text"
              placeholder="Hızlı ara…"
              value={arama}
              onChange={(e) => {
                setArama(e.target.value);
                if (sayfa !== "uyeler") git("uyeler");
              }}
              onKeyDown={(e) => {
                if (e.key === "Escape") {
                  setArama("");
                  e.currentTarget.blur();
                }
              }}
            />
            <kbd>Ctrl+K</kbd>
          </label>
          <div className="menu">
            {menuOgeleri
              .filter((m) => menudeGorunur(m, kapali))
              .map((m) => {
                const rozet = rozetler[m.id];
                const rozetGoster = rozet && (rozet.herZaman || rozet.sayi > 0);
                return (
                  <div key={m.id}>
                    {m.grup && <div className="grup">{m.grup}</div>}
                    <button
                      type="button"
                      className={["mn", vurgulu?.id === m.id && "on", !m.hazir && "yok"].filter(Boolean).join(" ")}
                      aria-current={vurgulu?.id === m.id ? "page" : undefined}
                      onClick={() => {
                        git(m.id);
                        if (m.id !== "uyeler") setArama("");
                      }}
                    >
                      <Simge ad={m.ikon} />
                      <span>{m.ad}</span>
                      {rozetGoster && <span className={rozet.mavi ? "say mavi" : "say"}>{sayiMetni(rozet.sayi)}</span>}
                    </button>
                  </div>
                );
              })}
          </div>
          <GuncellemeBandi />
          <div className="yan-alt" ref={kullaniciKutusu}>
            <div className="av">{kullaniciHarfleri(kullanici.ad)}</div>
            <div style={{ minWidth: 0, flex: 1 }}>
              <b className="yan-ad">{kullanici.ad}</b>
              <div className="yan-detay">
                {(kullanici.rol === "admin" ? "Yönetici" : "Yönetim") + " · " + (cihaz.ad ?? "")}
              </div>
            </div>
            <button type="button" className="yan-dugme" title="Seçenekler" onClick={() => setSecenekler((a) => !a)}>
              <Simge ad="ayar" />
            </button>
            <button type="button" className="yan-dugme" title="Çıkış yap (Ctrl+L)" onClick={kilitle}>
              <Simge ad="cikis" />
            </button>
            {secenekler && (
              <div className="yan-menu" role="menu" onMouseLeave={() => setSecenekler(false)}>
                {[
                  ["cikis", "Çıkış yap (Ctrl+L)", kilitle],
                  ["senk", "Senkron Merkezi", () => git("senk")],
                  ["degistir", "Farklı marina ile bağlan", () => git("senk")],
                ].map(([ikon, ad, f]) => (
                  <button
                    key={ikon}
                    type="button"
                    role="menuitem"
                    onClick={() => {
                      setSecenekler(false);
                      f();
                    }}
                  >
                    <Simge ad={ikon} />
                    {ad}
                  </button>
                ))}
              </div>
            )}
          </div>
        </nav>
        <main className="ic">{icerik}</main>
        {acikPencere}
        {silIstegi && yuklendi && <SilmePinPenceresi istek={silIstegi} kapat={() => setSilIstegi(null)} />}
      </div>
    </div>
  );
}
