// The cashbox: the receipts (reprinted from here), the collections with the
// queued ones first (their provisional receipts printed again from here),
// and the end-of-day cash report.
import { useState } from "react";
import {
  adSoyad,
  aramaMetni,
  bekleyenKomutlar,
  bugun,
  paraMetni,
  SayfaCercevesi,
  SilDugmesi,
  Simge,
  sayi,
  tarihMetni,
  useDurum,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import {
  aramaUyar,
  geciciMakbuzBilgisi,
  gunSonuRaporu,
  makbuzKaydiBilgisi,
  odemeEtiketi,
  yeniIlk,
} from "./finans.js";
import { ListeAraclari, SiradaEtiketi, uyeBulU } from "./finansOrtak.jsx";
import { gunSonuYazdir, makbuzYazdir } from "./yazdirma.jsx";

const MAKBUZ_UYARISI = "İlişkili kasa ve borç kayıtları geri alınır.";
const TAHSILAT_UYARISI = "İlişkili kasa, borç ve makbuz kayıtları güncellenir.";

export function KasaSayfasi() {
  const { veri } = useTablolar();
  const { durum } = useDurum();
  const senk = useSenkBilgisi();
  const { uyeBul } = useTuretilmisVeri();
  const [sekme, setSekme] = useState("makbuz");
  const [arama, setArama] = useState("");
  const [gun, setGun] = useState(bugun);

  const makbuzlar = veri.payment_receipts ?? [];
  const tahsilatlar = veri.member_collections ?? [];
  const bekleyenler = bekleyenKomutlar(senk, "tahsilat");
  const anahtar = aramaMetni(arama.trim());
  const uyeAdi = (kayit) => {
    const uye = uyeBul(kayit);
    return uye ? adSoyad(uye) : "—";
  };

  const makbuzListesi = yeniIlk(
    makbuzlar.filter((m) => aramaUyar(anahtar, m.receipt_no, m.member_label_snapshot, m.title)),
    "issued_at",
  );
  const tahsilatListesi = yeniIlk(
    tahsilatlar.filter((t) => aramaUyar(anahtar, uyeAdi(t), t.notes)),
    "payment_date",
  );

  function makbuzuYazdir(m) {
    const uye = uyeBul(m);
    makbuzYazdir([makbuzKaydiBilgisi(m, uye, uye ? adSoyad(uye) : "")], durum);
  }
  function geciciYazdir(k) {
    const uye = uyeBulU(veri, k.veri.uye);
    makbuzYazdir([geciciMakbuzBilgisi(k, uye, uye ? adSoyad(uye) : "")], durum);
  }
  function raporuYazdir() {
    const rapor = gunSonuRaporu({
      tahsilatlar,
      hareketler: veri.financial_transactions ?? [],
      gun: gun || bugun(),
      bekleyen: bekleyenler.length,
    });
    gunSonuYazdir(rapor, durum, uyeAdi);
  }

  const sag = (
    <>
      <input
        type="date"
        className="k fin-tarih"
        aria-label="Rapor tarihi"
        value={gun}
        onChange={(e) => setGun(e.target.value)}
      />
      <button type="button" className="btn" onClick={raporuYazdir}>
        <Simge ad="yazdir" boy={15} />
        Gün sonu raporu
      </button>
    </>
  );

  const sekmeler = [
    ["makbuz", "Makbuzlar"],
    ["tahsilat", "Tahsilatlar" + (bekleyenler.length > 0 ? " · " + bekleyenler.length + " sırada" : "")],
  ];

  return (
    <SayfaCercevesi
      baslik="Kasa & Makbuzlar"
      yol={makbuzlar.length + " makbuz · " + tahsilatlar.length + " tahsilat"}
      sag={sag}
    >
      <div className="kart fin-liste">
        <ListeAraclari
          sekmeler={sekmeler}
          sekme={sekme}
          setSekme={setSekme}
          arama={arama}
          setArama={setArama}
          yerTutucu="Makbuz no, üye, açıklama…"
        />
        {sekme === "makbuz" ? (
          <table className="tablo duz">
            <thead>
              <tr>
                <th>Makbuz no</th>
                <th>Tarih</th>
                <th>Üye</th>
                <th>Açıklama</th>
                <th>Ödeme</th>
                <th className="sag">Tutar</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {makbuzListesi.map((m) => {
                const uye = m.member_label_snapshot || uyeAdi(m);
                return (
                  <tr key={m._u}>
                    <td>
                      <b className="mono">{m.receipt_no}</b>
                    </td>
                    <td>{tarihMetni(m.issued_at)}</td>
                    <td>{uye}</td>
                    <td className="fin-metin">{m.title}</td>
                    <td>{odemeEtiketi(m.payment_method)}</td>
                    <td className="sag para">{paraMetni(m.amount)}</td>
                    <td className="fin-eylem">
                      <button type="button" className="btn acik kucuk" onClick={() => makbuzuYazdir(m)}>
                        <Simge ad="yazdir" boy={14} />
                        Yazdır
                      </button>
                      <SilDugmesi
                        satir={m}
                        istek={{
                          tur: "makbuz",
                          baslik: "Makbuz " + (m.receipt_no ?? ""),
                          detay: tarihMetni(m.issued_at) + " · " + uye + " · " + paraMetni(m.amount),
                          uyari: MAKBUZ_UYARISI,
                        }}
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        ) : (
          <table className="tablo duz">
            <thead>
              <tr>
                <th>Tarih</th>
                <th>Üye</th>
                <th>Ödeme şekli</th>
                <th>Açıklama</th>
                <th className="sag">Borca</th>
                <th className="sag">Fazla</th>
                <th className="sag">Tutar</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {bekleyenler.map((k) => {
                const v = k.veri;
                const uye = uyeBulU(veri, v.uye);
                return (
                  <tr key={k.id} className="fin-sirada">
                    <td>{tarihMetni(v.tarih)}</td>
                    <td>{uye ? adSoyad(uye) : "—"}</td>
                    <td>{odemeEtiketi(v.odeme_sekli)}</td>
                    <td className="fin-metin">{v.notlar ?? ""}</td>
                    <td colSpan={2} className="sag">
                      <SiradaEtiketi metin="Sırada · makbuz no bekleniyor" />
                    </td>
                    <td className="sag para">{paraMetni(v.tutar)}</td>
                    <td className="fin-eylem">
                      <button type="button" className="btn acik kucuk" onClick={() => geciciYazdir(k)}>
                        <Simge ad="yazdir" boy={14} />
                        Geçici belge
                      </button>
                    </td>
                  </tr>
                );
              })}
              {tahsilatListesi.map((t) => {
                const ad = uyeAdi(t);
                const fazla = sayi(t.credit_amount);
                return (
                  <tr key={t._u}>
                    <td>{tarihMetni(t.payment_date)}</td>
                    <td>{ad}</td>
                    <td>{odemeEtiketi(t.payment_method)}</td>
                    <td className="fin-metin">{t.notes ?? ""}</td>
                    <td className="sag">{borcaMetni(t.applied_to_dues)}</td>
                    <td className="sag">{fazla !== 0 ? paraMetni(fazla) : "—"}</td>
                    <td className="sag para">{paraMetni(t.amount)}</td>
                    <td className="fin-eylem">
                      <SilDugmesi
                        satir={t}
                        istek={{
                          tur: "tahsilat",
                          baslik: "Tahsilat · " + ad,
                          detay:
                            tarihMetni(t.payment_date) +
                            " · " +
                            odemeEtiketi(t.payment_method) +
                            " · " +
                            paraMetni(t.amount),
                          uyari: TAHSILAT_UYARISI,
                        }}
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
        {sekme === "makbuz" && makbuzListesi.length === 0 && <div className="bos-durum">Makbuz yok.</div>}
        {sekme === "tahsilat" && bekleyenler.length === 0 && tahsilatListesi.length === 0 && (
          <div className="bos-durum">Tahsilat yok.</div>
        )}
      </div>
    </SayfaCercevesi>
  );
}

// `applied_to_dues` as the server sends it: an amount, or a list of
// {due_id, amount} (shown as their sum), or a JSON text of either.
function borcaMetni(deger) {
  let d = deger;
  if (typeof d === "string" && /^\s*[[{]/.test(d)) {
    try {
      d = JSON.parse(d);
    } catch {
      return d;
    }
  }
  if (Array.isArray(d)) return paraMetni(d.reduce((t, x) => t + sayi(x?.amount), 0));
  if (d === null || d === undefined || d === "") return "—";
  return paraMetni(d);
}
