// The sync pill of the title bar and the status banner of every page, both
// chosen from the status object by the first rule that holds.
import { arkaUc } from "./arkaUc.js";
import { saatMetni, sureMetni } from "./bicim.js";
import { useDurum, useGezinti } from "./depo.jsx";
import { Simge } from "./Simge.jsx";

const bekleyenSayisi = (durum) => Number(durum?.bekleyen) || 0;

// The backend's text of a cycle that found no connection.
export const BAGLANTI_YOK_METNI = "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.";

// A failure that is not a missing connection (the disk, the local database,
// the server's refusal) while the program counts as offline: the first cycle
// of a run that failed so must not be shown as "no internet".
const baglantiDisiHata = (durum) =>
  !durum.cevrimici && typeof durum.son_hata === "string" && durum.son_hata !== "" &&
  durum.son_hata !== BAGLANTI_YOK_METNI;

// {sinif, metin} of the sync pill.
export function senkDurumu(durum) {
  const n = bekleyenSayisi(durum);
  const { cevrimici, esitleniyor, son_hata: sonHata } = durum;
  if (durum.kayit_kapali) return { sinif: "kapali", metin: `Kayıt girişi kapalı · ${n} işlem bekliyor` };
  if ((cevrimici && sonHata && !esitleniyor) || baglantiDisiHata(durum)) return { sinif: "kapali", metin: "Eşitlenemiyor" };
  if (esitleniyor && cevrimici) return { sinif: "calisiyor", metin: "Eşitleniyor…" };
  if (cevrimici && n > 0) return { sinif: "calisiyor", metin: `${n} işlem gönderiliyor` };
  if (cevrimici) return { sinif: "", metin: "Çevrimiçi · Eşitlendi " + saatMetni(durum.son_eslesme) };
  if (n > 0) return { sinif: "off", metin: `Çevrimdışı · ${n} işlem bekliyor` };
  return { sinif: "off", metin: `Çevrimdışı · ${sureMetni(durum.kalan_dk || 0)} kaldı` };
}

export function SenkGostergesi() {
  const { durum } = useDurum();
  const { git } = useGezinti();
  if (!durum) return null;
  const { sinif, metin } = senkDurumu(durum);
  return (
    <button
      type="button"
      className={sinif ? "senk " + sinif : "senk"}
      title="Senkron Merkezi"
      data-surukle-yok=""
      onClick={() => git("senk")}
    >
      <span className="i" />
      {metin}
    </button>
  );
}

const KIRMIZI = { background: "#fdeeee", borderColor: "#f3c2bc", color: "#9b2c22" };

// The banner's kind: which rule holds, or null for none.
export function bantTuru(durum) {
  if (!durum) return null;
  if (durum.kayit_kapali) return "kayitKapali";
  if (!durum.cevrimici && durum.ilk_tamam) return baglantiDisiHata(durum) ? "esitlenemiyor" : "cevrimdisi";
  if (durum.cevrimici && durum.son_hata && !durum.esitleniyor) return "esitlenemiyor";
  if ((Number(durum.reddedilen) || 0) > 0 || (Number(durum.cakisma) || 0) > 0) return "reddedilen";
  return null;
}

export function DurumBandi() {
  const { durum } = useDurum();
  const { git } = useGezinti();
  const tur = bantTuru(durum);
  if (!tur) return null;

  // The answer comes back as the event `durum`; nothing waits for it.
  const esitle = () => arkaUc.esitle().catch(() => {});
  const n = bekleyenSayisi(durum);
  const r = Number(durum.reddedilen) || 0;
  const c = Number(durum.cakisma) || 0;

  let ikon;
  let metin;
  let dugme;
  let kirmizi = false;
  if (tur === "kayitKapali") {
    kirmizi = true;
    ikon = "kilit";
    metin = (
      <>
        <b>Kayıt girişi kapalı.</b>
        {" Bu bilgisayar " +
          durum.sinir_saat +
          " saattir sunucuyla eşitlenmedi; çakışmayı önlemek için yeni kayıt ve değişiklik kapatıldı. Görüntüleme ve yazdırma açık. İnternete bağlanınca kendiliğinden açılır."}
      </>
    );
    dugme = ["Bağlanmayı dene", esitle];
  } else if (tur === "cevrimdisi") {
    ikon = "bulutyok";
    metin = (
      <>
        <b>İnternet bağlantısı yok — çalışmaya devam edebilirsiniz.</b>
        {n > 0 ? ` ${n} değişiklik bu bilgisayarda kayıtlı; bağlantı gelince otomatik gönderilecek. ` : " "}
        Çakışmayı önlemek için <b>{sureMetni(durum.kalan_dk)}</b> içinde bağlanmazsanız kayıt girişi kapanır.
      </>
    );
    dugme = ["Bekleyenleri gör", () => git("senk")];
  } else if (tur === "esitlenemiyor") {
    kirmizi = true;
    ikon = "uyari";
    metin = (
      <>
        <b>Eşitleme yapılamıyor:</b> {String(durum.son_hata)}
      </>
    );
    dugme = ["Tekrar dene", esitle];
  } else {
    ikon = "uyari";
    metin = (
      <>
        {r > 0 && (
          <>
            <b>{r} işlem sunucu tarafından kabul edilmedi.</b>{" "}
          </>
        )}
        {c > 0 && (
          <>
            <b>{c} kayıtta çakışma</b> oldu (aynı alan web'de de değişmiş).{" "}
          </>
        )}
        Ayrıntılar Senkron Merkezi'nde.
      </>
    );
    dugme = ["İncele", () => git("senk")];
  }

  return (
    <div className="bant off" role="status" style={kirmizi ? KIRMIZI : undefined}>
      <Simge ad={ikon} />
      <div className="bant-metin">{metin}</div>
      <button type="button" className="btn acik" style={{ marginLeft: "auto" }} onClick={dugme[1]}>
        {dugme[0]}
      </button>
    </div>
  );
}
