// The page `yediemin-rapor`: the records of a date range, filtered by kind and
// product, as five tables with summary counts, printable on A4.
import { useMemo, useState } from "react";
import { a4Stili, icerikYazdir, SayfaCercevesi, sayiMetni, Simge, tarihMetni, useDurum, useGezinti } from "../frame/index.js";
import {
  birimEtiketi,
  islemYapanlar,
  kapaliMi,
  kapanisZamani,
  miktarMetni,
  tarihSaatMetni,
  trSirala,
  useYedieminVerisi,
  yedieminEvrakTurleri,
} from "./yediemin.js";
import { YedieminBelgeGoruntuleyici } from "./pencereler.jsx";
import { BelgeDugmeleri } from "./YedieminSayfasi.jsx";

const SEKMELER = [
  ["evrak", "Evrak listesi"],
  ["stok", "Depo stoku"],
  ["hareket", "Ürün hareketleri"],
  ["kisi", "İşlem yapanlara göre"],
  ["kurum", "Kurumlara göre"],
];
const gun10 = (v) => String(v ?? "").slice(0, 10);
const aralikta = (gun, bas, bit) => (!bas || gun >= bas) && (!bit || gun <= bit);
const turUyar = (e, tur) => !tur || (tur === "kapali" ? kapaliMi(e) : !kapaliMi(e));

// Everything the report shows, from the depot data and the filters (pure).
export function raporHesapla(veri, { bas, bit, tur, urun }) {
  const { evraklar, evrakKalemleri, evrakDosyalari, urunAdi, stok } = veri;
  const urunSid = urun === "" ? null : Number(urun);
  const urunUyar = (k) => urunSid === null || Number(k.urun_id) === urunSid;

  const kayitlar = evraklar
    .filter((e) => aralikta(gun10(e.evrak_tarihi), bas, bit) && turUyar(e, tur))
    .filter((e) => urunSid === null || evrakKalemleri(e).some(urunUyar))
    .reverse();

  const hareketler = [];
  for (const e of evraklar) {
    if (!turUyar(e, tur)) continue;
    for (const k of evrakKalemleri(e).filter(urunUyar)) {
      hareketler.push({ e, k, giris: true, zaman: String(e.evrak_tarihi ?? ""), kurum: e.kurum });
      if (kapaliMi(e)) hareketler.push({ e, k, giris: false, zaman: kapanisZamani(e), kurum: e.kapanis_kurum || e.kurum });
    }
  }
  const secilenHareketler = hareketler
    .filter((h) => aralikta(gun10(h.zaman), bas, bit))
    .sort((a, b) => {
      if (a.zaman !== b.zaman) return a.zaman < b.zaman ? -1 : 1;
      const s = (Number(a.e._sid) || 0) - (Number(b.e._sid) || 0);
      if (s !== 0) return s;
      return (b.giris ? 1 : 0) - (a.giris ? 1 : 0);
    });

  const stokSatirlari = stok(bit || undefined).filter((s) => urunSid === null || s.urun === urunSid);
  const kisiler = islemYapanlar(kayitlar);
  const kurumlar = islemYapanlar(kayitlar, (e) => String(e.kurum ?? ""));
  const acik = kayitlar.filter((e) => !kapaliMi(e)).length;
  const belge = kayitlar.reduce((t, e) => t + evrakDosyalari(e).length, 0);
  const aralik = (bas ? tarihMetni(bas) : "Başlangıç") + " – " + (bit ? tarihMetni(bit) : "bugün");
  return { kayitlar, hareketler: secilenHareketler, stok: stokSatirlari, kisiler, kurumlar, acik, belge, aralik, urunAdi };
}

function RaporTablosu({ sekme, r, veri, yazdirma, belgeAc }) {
  const sinif = yazdirma ? undefined : "tablo";
  const sag = { textAlign: "right" };
  if (sekme === "evrak") {
    if (r.kayitlar.length === 0) return <div className="bos-durum">Bu aralıkta evrak yok.</div>;
    return (
      <table className={sinif}>
        <thead>
          <tr>
            {["Kayıt No", "Tarih", "Tür", "Başlık", "Kurum", "İşlem yapan", "Ürünler", ...(yazdirma ? [] : ["Belge"])].map((b) => (
              <th key={b}>{b}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {r.kayitlar.map((e) => (
            <tr key={e._u}>
              <td>
                <b className="mono">{e.evrak_no}</b>
              </td>
              <td>
                {tarihSaatMetni(e.evrak_tarihi)}
                {kapaliMi(e) && <div style={{ color: "#a8402f", fontSize: "0.85em" }}>Kapanış: {tarihSaatMetni(kapanisZamani(e))}</div>}
              </td>
              <td>{kapaliMi(e) ? "Kapalı" : "Açık"}</td>
              <td>{e.baslik}</td>
              <td>
                {e.kurum || "—"}
                {e.kapanis_kurum && <div style={{ fontSize: "0.85em" }}>Teslim alan: {e.kapanis_kurum}</div>}
              </td>
              <td>{e.islem_yapan}</td>
              <td>
                {veri
                  .evrakKalemleri(e)
                  .map((k) => [r.urunAdi(k), miktarMetni(k.miktar), birimEtiketi(k.birim)].join(" "))
                  .join(", ")}
              </td>
              {!yazdirma && (
                <td>
                  <BelgeDugmeleri dosyalar={veri.evrakDosyalari(e)} ac={(ilk) => belgeAc({ e, ilk })} />
                </td>
              )}
            </tr>
          ))}
        </tbody>
      </table>
    );
  }
  if (sekme === "stok") {
    if (r.stok.length === 0) return <div className="bos-durum">Stok yok.</div>;
    return (
      <table className={sinif}>
        <thead>
          <tr>
            <th>Ürün</th>
            <th>Birim</th>
            <th style={sag}>Giren</th>
            <th style={sag}>Çıkan</th>
            <th style={sag}>Depoda</th>
          </tr>
        </thead>
        <tbody>
          {r.stok.map((s) => (
            <tr key={s.urun + "|" + s.birim}>
              <td>{s.ad}</td>
              <td>{birimEtiketi(s.birim)}</td>
              <td style={sag}>{miktarMetni(s.giren)}</td>
              <td style={sag}>{miktarMetni(s.cikan)}</td>
              <td style={sag}>
                <b>{miktarMetni(s.kalan)}</b>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    );
  }
  if (sekme === "hareket") {
    if (r.hareketler.length === 0) return <div className="bos-durum">Hareket yok.</div>;
    return (
      <table className={sinif}>
        <thead>
          <tr>
            {["Tarih", "Kayıt No", "Ürün", "Miktar", "Birim", "Kurum", "İşlem yapan"].map((b) => (
              <th key={b} style={b === "Miktar" ? sag : undefined}>
                {b}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {r.hareketler.map((h, i) => (
            <tr key={i}>
              <td>{tarihSaatMetni(h.zaman)}</td>
              <td>{h.e.evrak_no}</td>
              <td>{r.urunAdi(h.k)}</td>
              <td style={sag}>
                <b>
                  <span style={{ color: h.giris ? "#127046" : "#a8402f" }}>{h.giris ? "+" : "−"}</span>
                  {miktarMetni(h.k.miktar)}
                </b>
              </td>
              <td>{birimEtiketi(h.k.birim)}</td>
              <td>{h.kurum || "—"}</td>
              <td>{h.e.islem_yapan}</td>
            </tr>
          ))}
        </tbody>
      </table>
    );
  }
  const kisi = sekme === "kisi";
  const satirlar = kisi ? r.kisiler : r.kurumlar;
  return (
    <table className={sinif}>
      <thead>
        <tr>
          <th>{kisi ? "İşlem yapan" : "Kurum"}</th>
          {kisi && <th>Görev</th>}
          <th>{kisi ? "Açık" : "Açık (teslim eden)"}</th>
          <th>{kisi ? "Kapalı" : "Kapalı (teslim alan)"}</th>
          <th>Toplam</th>
        </tr>
      </thead>
      <tbody>
        {satirlar.map((s) => (
          <tr key={s.ad}>
            <td>{s.ad || "—"}</td>
            {kisi && <td>{s.gorev || "—"}</td>}
            <td>{s.acik}</td>
            <td>{s.kapali}</td>
            <td>
              <b>{s.acik + s.kapali}</b>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function YedieminRaporSayfasi() {
  const { durum } = useDurum();
  const { git } = useGezinti();
  const veri = useYedieminVerisi();
  const [suzgec, setSuzgec] = useState({ bas: "", bit: "", tur: "", urun: "" });
  const [sekme, setSekme] = useState("evrak");
  const [goruntu, setGoruntu] = useState(null);
  const r = useMemo(() => raporHesapla(veri, suzgec), [veri, suzgec]);
  const ayarla = (alan) => (e) => setSuzgec((o) => ({ ...o, [alan]: e.target.value }));
  const urunListesi = useMemo(() => [...veri.urunler].sort((a, b) => trSirala(String(a.ad ?? ""), String(b.ad ?? ""))), [veri.urunler]);
  const secilenUrun = veri.urunler.find((u) => String(u._sid) === suzgec.urun);
  const suzgecVar = Object.values(suzgec).some(Boolean);
  const sayilar = [
    ["Evrak", r.kayitlar.length, "var(--lac)"],
    ["Açık · depoda", r.acik, "#127046"],
    ["Kapalı · teslim edildi", r.kayitlar.length - r.acik, "#a8402f"],
    ["Yüklenen belge", r.belge, "var(--deniz2)"],
    ["Depodaki ürün çeşidi", r.stok.filter((s) => s.kalan > 0.0005).length, "#7a5f08"],
  ];

  const yazdir = () => {
    const marina = durum?.marina?.tam_ad || durum?.marina?.ad || "";
    const ek = (suzgec.tur ? " · " + yedieminEvrakTurleri[suzgec.tur] : "") + (secilenUrun ? " · " + secilenUrun.ad : "");
    icerikYazdir(
      <>
        <style>{a4Stili}</style>
        <div className="ust">
          <div>
            <h1>{marina} — Yediemin Deposu Raporu</h1>
            <div className="kucuk">{r.aralik + ek}</div>
          </div>
          <div className="kucuk sag">
            {new Date().toLocaleString("tr-TR")}
            <div>{durum?.kullanici?.ad}</div>
          </div>
        </div>
        <div className="kucuk">
          {`Evrak: ${r.kayitlar.length} · Açık: ${r.acik} · Kapalı: ${r.kayitlar.length - r.acik} · Yüklenen belge: ${r.belge}`}
        </div>
        <h2>{SEKMELER.find(([k]) => k === sekme)[1]}</h2>
        <RaporTablosu sekme={sekme} r={r} veri={veri} yazdirma />
      </>,
    );
  };

  return (
    <SayfaCercevesi
      baslik="Yediemin Rapor"
      yol={`${r.aralik} · ${r.kayitlar.length} evrak`}
      sag={
        <>
          <button type="button" className="btn acik" onClick={() => git("yediemin")}>
            <Simge ad="belge" />
            Yediemin Deposu
          </button>
          <button type="button" className="btn pir" onClick={yazdir}>
            <Simge ad="yazdir" />
            Yazdır / PDF
          </button>
        </>
      }
    >
      <div className="yd-sayfa">
        <div className="kart yd-kart yd-suzgec" style={{ alignItems: "flex-end" }}>
          <div className="fg">
            <label htmlFor="ydr-bas">Başlangıç</label>
            <input id="ydr-bas" className="k" type="date" value={suzgec.bas} onChange={ayarla("bas")} />
          </div>
          <div className="fg">
            <label htmlFor="ydr-bit">Bitiş</label>
            <input id="ydr-bit" className="k" type="date" value={suzgec.bit} onChange={ayarla("bit")} />
          </div>
          <div className="fg">
            <label htmlFor="ydr-tur">Tür</label>
            <select id="ydr-tur" className="k" value={suzgec.tur} onChange={ayarla("tur")}>
              <option value="">Açık + Kapalı</option>
              <option value="acik">Açık (depoda)</option>
              <option value="kapali">Kapalı (teslim edildi)</option>
            </select>
          </div>
          <div className="fg">
            <label htmlFor="ydr-urun">Ürün</label>
            <select id="ydr-urun" className="k" value={suzgec.urun} onChange={ayarla("urun")}>
              <option value="">Hepsi</option>
              {urunListesi.map((u) => (
                <option key={u._u} value={String(u._sid)}>
                  {u.ad}
                </option>
              ))}
            </select>
          </div>
          {suzgecVar && (
            <button type="button" className="btn acik" onClick={() => setSuzgec({ bas: "", bit: "", tur: "", urun: "" })}>
              Temizle
            </button>
          )}
        </div>
        <div className="yd-sayilar">
          {sayilar.map(([etiket, sayi, renk]) => (
            <div key={etiket} className="kart yd-kart">
              <small>{etiket}</small>
              <b style={{ color: renk }}>{sayiMetni(sayi)}</b>
            </div>
          ))}
        </div>
        <div>
          <div className="sekmeler" role="tablist">
            {SEKMELER.map(([k, ad]) => (
              <button key={k} type="button" role="tab" aria-selected={k === sekme} className={k === sekme ? "on" : undefined} onClick={() => setSekme(k)}>
                {ad}
              </button>
            ))}
          </div>
        </div>
        <div className="kart yd-kart" style={{ overflow: "auto" }}>
          <RaporTablosu sekme={sekme} r={r} veri={veri} belgeAc={setGoruntu} />
        </div>
      </div>
      {goruntu && (
        <YedieminBelgeGoruntuleyici
          e={goruntu.e}
          dosyalar={veri.evrakDosyalari(goruntu.e)}
          ilk={goruntu.ilk}
          kapat={() => setGoruntu(null)}
        />
      )}
    </SayfaCercevesi>
  );
}
