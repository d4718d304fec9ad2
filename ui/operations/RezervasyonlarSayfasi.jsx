// The reservation lists: all reservations (page `rez`) or the guest stays
// (page `misafir`), with the queued ones first and cancellation of current
// ones through the server command `rezervasyon_iptal`.
import { useState } from "react";
import {
  adSoyad,
  arkaUc,
  bekleyenKomutlar,
  bugun,
  hataMetni,
  referansMi,
  SayfaCercevesi,
  Simge,
  useBildirim,
  useDurum,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { rezervasyonAc, rezKimi } from "./PeronDurumuSayfasi.jsx";
import { guncelMi, misafirMi } from "./peron.js";

const SEKMELER = [
  ["aktif", "Aktif"],
  ["gecmis", "Geçmiş / iptal"],
  ["tumu", "Tümü"],
];

export function RezervasyonlarSayfasi({ misafir = false }) {
  const { durum } = useDurum();
  const { veri, gun } = useTablolar();
  const { bildir } = useBildirim();
  const t = useTuretilmisVeri();
  const bilgi = useSenkBilgisi();
  const [sekme, setSekme] = useState("aktif");
  const bugunGun = gun ?? bugun();
  const kapali = !!durum?.kayit_kapali;

  const tekneler = veri.boats ?? [];
  const hepsi = (veri.pier_reservations ?? []).filter((r) => !misafir || misafirMi(r));
  const satirlar = hepsi
    .filter((r) => (sekme === "tumu" ? true : sekme === "aktif" ? guncelMi(r, bugunGun) : !guncelMi(r, bugunGun)))
    .sort((a, b) => String(b.start_date ?? "").localeCompare(String(a.start_date ?? "")));
  const sirada = bekleyenKomutlar(bilgi, "rezervasyon").filter((k) => !misafir || k.veri.tur === "guest");
  const iptalSirada = new Set(bekleyenKomutlar(bilgi, "rezervasyon_iptal").map((k) => k.veri.rezervasyon));

  const peronAdi = (r) => t.peronAdi(t.peronBul(r));
  const iptal = async (r) => {
    const ozet = "Rezervasyon iptali · " + rezKimi(r, t.uyeBul) + " · " + peronAdi(r);
    let cevap;
    try {
      cevap = await arkaUc.komut("rezervasyon_iptal", { rezervasyon: r._u }, ozet, true);
    } catch (e) {
      cevap = { durum: "reddedildi", hata: hataMetni(e) };
    }
    if (cevap?.durum === "reddedildi") bildir(cevap.hata || "İptal edilemedi", "hata");
    else if (cevap?.durum === "gonderildi") bildir("Rezervasyon iptal edildi", "ok");
    else bildir("İptal sıraya alındı", "bilgi");
  };

  return (
    <SayfaCercevesi
      baslik={misafir ? "Misafir Tekneler" : "Rezervasyonlar"}
      yol={hepsi.length + " kayıt · " + (misafir ? "günlük/kısa süreli misafir tekneler" : "üye ve misafir peron rezervasyonları")}
      sag={
        <button type="button" className="btn pir" disabled={kapali} onClick={() => rezervasyonAc({ peron: null, misafir })}>
          <Simge ad={misafir ? "kisi" : "takvim"} />
          {misafir ? "Misafir tekne girişi" : "Yeni rezervasyon"}
        </button>
      }
    >
      <div className="sekmeler" role="tablist">
        {SEKMELER.map(([id, ad]) => (
          <button key={id} type="button" role="tab" aria-selected={sekme === id} className={sekme === id ? "on" : undefined} onClick={() => setSekme(id)}>
            {ad}
          </button>
        ))}
      </div>
      <div className="kart" style={{ marginTop: 12 }}>
        <table className="tablo">
          <thead>
            <tr>
              <th>Peron</th>
              <th>Tür</th>
              <th>Kim</th>
              <th>Tekne</th>
              <th>Giriş</th>
              <th>Çıkış</th>
              <th>Durum</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {sirada.map((k) => {
              const v = k.veri;
              const uye = t.uyeler.find((u) => u._u === v.uye);
              return (
                <tr key={k.id} className="rez-sirada">
                  <td>{t.peronAdi((veri.piers ?? []).find((p) => p._u === v.peron))}</td>
                  <td>{v.tur === "guest" ? "Misafir" : "Üye"}</td>
                  <td>{v.tur === "guest" ? v.misafir_adi : adSoyad(uye)}</td>
                  <td>{v.misafir_tekne || "—"}</td>
                  <td>{v.baslangic}</td>
                  <td>{v.bitis || "süresiz"}</td>
                  <td><span className="rz bek">Sırada</span></td>
                  <td />
                </tr>
              );
            })}
            {satirlar.map((r) => {
              const guncel = guncelMi(r, bugunGun);
              const iptalde = iptalSirada.has(r._u);
              const tekne = tekneler.find((b) => referansMi(r, "boat_id", b));
              let etiket = <span className="rz not">{r.status === "cancelled" ? "İptal" : "Bitti"}</span>;
              if (iptalde) etiket = <span className="rz bek">İptal sırada</span>;
              else if (guncel) etiket = <span className="rz ok">Aktif</span>;
              return (
                <tr key={r._u}>
                  <td><b>{peronAdi(r)}</b></td>
                  <td>{misafirMi(r) ? <span className="rz mor">Misafir</span> : <span className="rz mavi">Üye</span>}</td>
                  <td>
                    {r.guest_name || adSoyad(t.uyeBul(r))}
                    {r.guest_phone && <div className="pano-alt mono">{r.guest_phone}</div>}
                  </td>
                  <td>{r.guest_boat_name || tekne?.name || "—"}</td>
                  <td>{r.start_date}</td>
                  <td>{r.end_date || "süresiz"}</td>
                  <td>{etiket}</td>
                  <td>
                    {guncel && !iptalde && (
                      <button type="button" className="btn acik kucuk" disabled={kapali} onClick={() => iptal(r)}>
                        İptal et
                      </button>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
        {sirada.length + satirlar.length === 0 && <div className="bos-durum">Bu filtrede rezervasyon yok.</div>}
      </div>
      <p className="pano-alt">
        Not: Web panelindeki yetki kuralı geçerlidir — ödemesi alınmış rezervasyonları ve (sistem yöneticisi dışındaki) yönetici hesaplarının silme işlemlerini sunucu reddedebilir.
      </p>
    </SayfaCercevesi>
  );
}
