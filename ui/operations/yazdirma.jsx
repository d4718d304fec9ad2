// The money pages' print views: receipts (one A4 page each) and the
// end-of-day cash report. A print view is its own React root (see
// `icerikYazdir`), so it takes everything it shows as properties: the status
// object gives the marina's name and address, the user's and the computer's
// names.
import { a4Stili, icerikYazdir, paraMetni, tarihMetni, tarihOku } from "../frame/index.js";
import { kategoriEtiketi, odemeEtiketi, tutarYaziyla } from "./finans.js";

export const makbuzStili = `
.a4{padding:0}
.makbuz{font-family:Manrope,sans-serif;font-size:11pt;color:#0f2233;padding:12mm 14mm;break-after:page;page-break-after:always}
.makbuz:last-child{break-after:auto;page-break-after:auto}
.makbuz .ust{display:flex;justify-content:space-between;align-items:flex-start;border-bottom:3px solid #C89A52;padding-bottom:10px;margin-bottom:16px}
.makbuz h1{font-family:Montserrat,sans-serif;font-size:18pt;color:#071D32;margin:0 0 4px}
.makbuz .no{font-family:"IBM Plex Mono",monospace;font-size:13pt;font-weight:700;color:#9c7336;text-align:right}
.makbuz .kucuk{font-size:9pt;color:#5f7385}
.makbuz table{width:100%;border-collapse:collapse}
.makbuz td{padding:7px 0;border-bottom:1px solid #e4e8ec;vertical-align:top}
.makbuz td.etiket{width:150px;color:#5f7385}
.makbuz .tutar-kutu{background:#f2f4f7;border-left:5px solid #C89A52;padding:12px 16px;margin:18px 0}
.makbuz .tutar{font-family:Montserrat,sans-serif;font-size:20pt;font-weight:700;color:#071D32;margin:2px 0}
.makbuz .gecici{border:2px dashed #d98b2b;color:#8a5500;background:#fff6e8;padding:10px 14px;margin-bottom:12px}
.makbuz .imzalar{display:flex;justify-content:space-between;margin-top:40px}
.makbuz .imza{width:44%;border-top:1px solid #0f2233;padding-top:6px;font-size:10pt}
.makbuz .alt{margin-top:24px}
`;

const GECICI_NOTU =
  "Bu belge internet bağlantısı yokken düzenlenmiştir. Resmi makbuz numarası, bağlantı gelince web paneli tarafından verilir ve “Kasa & Makbuzlar” bölümünden yazdırılabilir.";

const UZUN_TARIH = new Intl.DateTimeFormat("tr-TR", {
  day: "numeric",
  month: "long",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

const nesne = (d) => (d && typeof d === "object" ? d : {});
const durumBilgileri = (durum) => {
  const marina = nesne(durum?.marina);
  return {
    marinaAdi: marina.tam_ad || marina.ad || "",
    adres: marina.adres || "",
    kullanici: nesne(durum?.kullanici).ad || "",
    cihaz: nesne(durum?.cihaz).ad || "",
  };
};

// Receipt time in long Turkish form ("19 Aralık 2026 14:05").
export function makbuzZamani(deger) {
  const t = tarihOku(deger);
  return t ? UZUN_TARIH.format(t) : "—";
}

function Makbuz({ m, bilgi }) {
  const aciklama = m.aciklama && m.aciklama !== m.baslik ? m.aciklama : null;
  return (
    <div className="makbuz">
      <div className="ust">
        <div>
          <h1>{m.gecici ? "Geçici Tahsilat Belgesi" : "Tahsilat Makbuzu"}</h1>
          <b>{bilgi.marinaAdi}</b>
          {bilgi.adres && <div className="kucuk">{bilgi.adres}</div>}
        </div>
        <div>
          <div className="no">{m.no}</div>
          <div className="kucuk">{makbuzZamani(m.tarih)}</div>
        </div>
      </div>
      <table>
        <tbody>
          <tr>
            <td className="etiket">Ödeyen</td>
            <td>
              <b>{m.uye}</b>
              {m.uyeNo ? " · Üye no " + m.uyeNo : ""}
            </td>
          </tr>
          <tr>
            <td className="etiket">Açıklama</td>
            <td>
              {m.baslik}
              {aciklama && <div className="kucuk">{aciklama}</div>}
            </td>
          </tr>
          <tr>
            <td className="etiket">Ödeme şekli</td>
            <td>{odemeEtiketi(m.odemeSekli)}</td>
          </tr>
        </tbody>
      </table>
      <div className="tutar-kutu">
        <div className="kucuk">Tahsil edilen tutar</div>
        <div className="tutar">{paraMetni(m.tutar)}</div>
        <div>Yalnız {tutarYaziyla(m.tutar)}</div>
      </div>
      {m.gecici && <div className="gecici">{GECICI_NOTU}</div>}
      <div className="imzalar">
        <div className="imza">Teslim eden</div>
        <div className="imza">Teslim alan · {bilgi.kullanici}</div>
      </div>
      <div className="alt kucuk">Dokvara Masaüstü · {bilgi.cihaz}</div>
    </div>
  );
}

export function MakbuzGorunumu({ makbuzlar, durum }) {
  const bilgi = durumBilgileri(durum);
  return (
    <>
      <style>{makbuzStili}</style>
      {makbuzlar.map((m, i) => (
        <Makbuz key={i} m={m} bilgi={bilgi} />
      ))}
    </>
  );
}

// Prints the receipts, one A4 page each.
export function makbuzYazdir(makbuzlar, durum) {
  if (!makbuzlar?.length) return;
  icerikYazdir(<MakbuzGorunumu makbuzlar={makbuzlar} durum={durum} />);
}

const IMZA_KUTUSU = { width: "40%", borderTop: "1px solid #0f2233", paddingTop: 6, fontSize: "10pt" };

// `rapor` from `gunSonuRaporu`; `uyeAdi(tahsilat)` names a collection's member.
export function GunSonuGorunumu({ rapor, durum, uyeAdi }) {
  const bilgi = durumBilgileri(durum);
  return (
    <>
      <style>{a4Stili}</style>
      <div className="ust">
        <div>
          <h1>Gün Sonu Kasa Raporu</h1>
          <div className="kucuk">{bilgi.marinaAdi}</div>
        </div>
        <div className="kucuk sag">
          {tarihMetni(rapor.gun)}
          <br />
          {bilgi.kullanici + " · " + bilgi.cihaz}
        </div>
      </div>
      <b>Üye tahsilatları</b>
      <table>
        <thead>
          <tr>
            <th>Üye</th>
            <th>Ödeme şekli</th>
            <th>Açıklama</th>
            <th className="sag">Tutar</th>
          </tr>
        </thead>
        <tbody>
          {rapor.tahsilatlar.length === 0 ? (
            <tr>
              <td colSpan={4}>Tahsilat yok.</td>
            </tr>
          ) : (
            rapor.tahsilatlar.map((t, i) => (
              <tr key={t._u ?? i}>
                <td>{uyeAdi(t)}</td>
                <td>{odemeEtiketi(t.payment_method)}</td>
                <td>{t.notes ?? ""}</td>
                <td className="sag">{paraMetni(t.amount)}</td>
              </tr>
            ))
          )}
        </tbody>
      </table>
      <table>
        <tbody>
          {rapor.sekilToplamlari.map((s) => (
            <tr key={s.sekil}>
              <td>{odemeEtiketi(s.sekil)}</td>
              <td className="sag">{paraMetni(s.tutar)}</td>
            </tr>
          ))}
          <tr>
            <td>
              <b>Toplam tahsilat</b>
            </td>
            <td className="sag">
              <b>{paraMetni(rapor.toplam)}</b>
            </td>
          </tr>
        </tbody>
      </table>
      <div style={{ marginTop: 18 }}>
        <b>Diğer kasa hareketleri</b>
      </div>
      <table>
        <thead>
          <tr>
            <th>Tür</th>
            <th>Açıklama</th>
            <th className="sag">Tutar</th>
          </tr>
        </thead>
        <tbody>
          {rapor.digerleri.length === 0 ? (
            <tr>
              <td colSpan={3}>Hareket yok.</td>
            </tr>
          ) : (
            rapor.digerleri.map((h, i) => {
              const gider = h.direction === "expense";
              return (
                <tr key={h._u ?? i}>
                  <td>{(gider ? "Gider" : "Gelir") + " · " + kategoriEtiketi(h)}</td>
                  <td>{h.description ?? ""}</td>
                  <td className="sag">{(gider ? "- " : "") + paraMetni(h.amount)}</td>
                </tr>
              );
            })
          )}
        </tbody>
      </table>
      {rapor.bekleyen > 0 && (
        <p className="kucuk">
          {"Not: " +
            rapor.bekleyen +
            " tahsilat henüz web paneline gönderilmediği için bu rapora dahil değildir."}
        </p>
      )}
      <div style={{ display: "flex", justifyContent: "space-between", marginTop: 50 }}>
        <div style={IMZA_KUTUSU}>Kasayı teslim eden</div>
        <div style={IMZA_KUTUSU}>Kasayı teslim alan</div>
      </div>
    </>
  );
}

export function gunSonuYazdir(rapor, durum, uyeAdi) {
  icerikYazdir(<GunSonuGorunumu rapor={rapor} durum={durum} uyeAdi={uyeAdi} />);
}
