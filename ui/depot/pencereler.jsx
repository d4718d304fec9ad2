// The depot's dialogs shared by its pages: the kind tag, the printout of one
// record, the document viewer and the delete dialog with the PIN.
import { useEffect, useRef, useState } from "react";
import {
  a4Stili,
  arkaUc,
  DosyaOnizleme,
  hataMetni,
  icerikYazdir,
  ModalPencere,
  Simge,
  useBildirim,
  useDosya,
} from "../frame/index.js";
import { birimEtiketi, kapaliMi, kapanisZamani, miktarMetni, tarihSaatMetni, yedieminEvrakTurleri } from "./yediemin.js";

// A refusal kept inside a dialog, its line breaks kept (the server's
// messages arrive joined by line breaks).
export function HataKutusu({ hata }) {
  if (!hata) return null;
  return (
    <div className="hata-kutu" role="alert" style={{ whiteSpace: "pre-line" }}>
      {hata}
    </div>
  );
}

export function YedieminTurRozeti({ tur }) {
  return tur === "kapali" ? (
    <span className="rz" style={{ background: "#fdeeea", color: "#a8402f" }}>
      Kapalı · teslim edildi
    </span>
  ) : (
    <span className="rz" style={{ background: "#e6f7ee", color: "#127046" }}>
      Açık · depoda
    </span>
  );
}

const KUCUK = { fontSize: "9pt", color: "#5f7385", width: "32%" };

// The A4 view of one record; `veri` is the depot data of the page.
export function YedieminEvrakBelgesi({ evrak: e, veri }) {
  const kalemler = veri.evrakKalemleri(e);
  const kapali = kapaliMi(e);
  const satir = (etiket, deger) => (
    <tr>
      <td style={KUCUK}>{etiket}</td>
      <td>{deger}</td>
    </tr>
  );
  return (
    <>
      <style>{a4Stili}</style>
      <div className="ust">
        <div>
          <h1>Yediemin Deposu — {yedieminEvrakTurleri[kapali ? "kapali" : "acik"]}</h1>
          <div className="kucuk">{kapali ? "Ürünler teslim edildi" : "Ürünler depoda"}</div>
        </div>
        <div className="sag">
          <b style={{ fontSize: "14pt" }}>{e.evrak_no}</b>
          <div>{tarihSaatMetni(e.evrak_tarihi)}</div>
        </div>
      </div>
      <table>
        <tbody>
          {satir("Kayıt başlığı", <b>{e.baslik}</b>)}
          {satir("İşlemi yapan", (e.islem_yapan ?? "") + (e.islem_yapan_gorev ? " (" + e.islem_yapan_gorev + ")" : ""))}
          {satir("Teslim eden kurum", e.kurum || "—")}
          {kapali && satir("Kapanış (teslim) tarihi", tarihSaatMetni(kapanisZamani(e)))}
          {kapali && satir("Teslim alan kurum", e.kapanis_kurum || "—")}
          {e.not && satir("Not", <span style={{ whiteSpace: "pre-line" }}>{e.not}</span>)}
        </tbody>
      </table>
      <table>
        <thead>
          <tr>
            <th>#</th>
            <th>Ürün</th>
            <th className="sag">Miktar</th>
            <th>Birim</th>
          </tr>
        </thead>
        <tbody>
          {kalemler.map((k, i) => (
            <tr key={k._u ?? i}>
              <td>{i + 1}</td>
              <td>{veri.urunAdi(k)}</td>
              <td className="sag">{miktarMetni(k.miktar)}</td>
              <td>{birimEtiketi(k.birim)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p>Ekli belge: {veri.evrakDosyalari(e).length}</p>
      <div style={{ display: "flex", justifyContent: "space-between", marginTop: "28mm" }}>
        {["Teslim eden", "Teslim alan"].map((ad) => (
          <div key={ad} style={{ width: "40%", borderTop: "1px solid #999", paddingTop: 4, textAlign: "center" }}>
            {ad}
          </div>
        ))}
      </div>
    </>
  );
}

export const yedieminEvrakBelgesi = (evrak, veri) => icerikYazdir(<YedieminEvrakBelgesi evrak={evrak} veri={veri} />);

// The saved copy's name: the record number, "-", the document's order and the
// extension of its original name (none when it has none).
export function belgeKayitAdi(e, d) {
  const uzanti = String(d?.orijinal_ad ?? "").match(/\.[A-Za-z0-9]+$/);
  return String(e?.evrak_no ?? "") + "-" + String(d?.sira ?? "") + (uzanti ? uzanti[0] : "");
}

export function YedieminBelgeGoruntuleyici({ e, dosyalar, ilk, kapat }) {
  const { bildir } = useBildirim();
  const sayi = dosyalar.length;
  const [sira, setSira] = useState(Math.min(ilk ?? 0, Math.max(0, sayi - 1)));
  const d = dosyalar[sira];
  const dosya = useDosya("yediemin", d?._u);
  const govde = useRef(null);
  const kapatRef = useRef(kapat);
  kapatRef.current = kapat;

  useEffect(() => {
    const tus = (olay) => {
      if (olay.key === "Escape") kapatRef.current();
      else if (olay.key === "ArrowRight") setSira((s) => Math.min(s + 1, sayi - 1));
      else if (olay.key === "ArrowLeft") setSira((s) => Math.max(s - 1, 0));
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, [sayi]);

  const yazdir = () => {
    if (dosya.mime === "application/pdf") {
      try {
        govde.current?.querySelector("iframe")?.contentWindow?.print();
      } catch {
        // the preview frame may refuse; nothing else to do
      }
      return;
    }
    icerikYazdir(
      <div style={{ textAlign: "center" }}>
        <div style={{ fontSize: "10pt", marginBottom: 8 }}>
          {e.evrak_no} · Belge {sira + 1}
        </div>
        <img src={dosya.url} alt="" style={{ maxWidth: "100%", maxHeight: "260mm" }} />
      </div>,
    );
  };

  // A failed save is told: without a connection or a cached copy it would
  // otherwise do nothing visible.
  const kaydet = async () => {
    try {
      const cevap = await arkaUc.dosyaKaydet("yediemin", d._u, null, belgeKayitAdi(e, d));
      const ad = String(cevap?.yol ?? "").split(/[\\/]/).pop();
      bildir("İndirilenler klasörüne kaydedildi: " + ad, "ok");
    } catch (hata) {
      bildir(hataMetni(hata), "hata");
    }
  };

  return (
    <div className="perde" style={{ top: 40, padding: 20 }}>
      <div
        className="modal"
        role="dialog"
        aria-modal="true"
        aria-label={`${e.evrak_no} · Belge`}
        style={{ width: "min(1200px, 96%)", height: "calc(100vh - 90px)", display: "flex", flexDirection: "column" }}
      >
        <div className="modal-b">
          <div className="yd-altin">
            <Simge ad="belge" boy={22} />
          </div>
          <div style={{ minWidth: 0, flex: 1 }}>
            <h3>
              {e.evrak_no} · Belge {sayi ? sira + 1 : 0} / {sayi}
            </h3>
            <div className="modal-alt">
              {e.baslik}
              {d?.orijinal_ad ? " · " + d.orijinal_ad : ""}
            </div>
          </div>
          <div style={{ display: "flex", gap: 6, alignItems: "center", flexWrap: "wrap" }}>
            {dosyalar.map((x, i) => (
              <button
                key={x._u ?? i}
                type="button"
                className={i === sira ? "yd-belge on" : "yd-belge"}
                title={x.orijinal_ad}
                onClick={() => setSira(i)}
              >
                {i + 1}
              </button>
            ))}
            <button type="button" className="btn acik" disabled={!dosya.url} onClick={yazdir}>
              <Simge ad="yazdir" />
              Yazdır
            </button>
            <button type="button" className="btn acik" disabled={!d} onClick={kaydet}>
              <Simge ad="indir" />
              Kaydet
            </button>
            <button type="button" className="btn acik" onClick={kapat}>
              Kapat
            </button>
          </div>
        </div>
        <div ref={govde} style={{ flex: 1, minHeight: 0, background: "#f2f4f7" }}>
          {d ? <DosyaOnizleme url={dosya.url} mime={dosya.mime} hata={dosya.hata} bekle={dosya.bekle} /> : <div className="bos-durum">Belge yok.</div>}
        </div>
      </div>
    </div>
  );
}

const PIN_EN_AZ = 4;

export function YedieminSilPenceresi({ e, kapat }) {
  const { bildir } = useBildirim();
  const [pin, setPin] = useState("");
  const [hata, setHata] = useState(null);
  const [siliniyor, setSiliniyor] = useState(false);
  const calisiyor = useRef(false);
  const yeterli = pin.length >= PIN_EN_AZ;

  async function sil() {
    if (calisiyor.current || !yeterli) return;
    calisiyor.current = true;
    setSiliniyor(true);
    setHata(null);
    try {
      await arkaUc.yedieminSil(e._u, pin);
      bildir(e.evrak_no + " silindi. (Kayıt sunucuda arşivde saklanır.)", "ok");
      kapat();
    } catch (h) {
      setHata(hataMetni(h));
    } finally {
      calisiyor.current = false;
      setSiliniyor(false);
    }
  }

  return (
    <ModalPencere
      genislik={440}
      ikon="cop"
      baslik={"Kaydı sil: " + e.evrak_no}
      alt={e.baslik}
      kapat={kapat}
      altCubuk={
        <>
          <button type="button" className="btn acik" onClick={kapat}>
            Vazgeç
          </button>
          <button type="button" className="btn kirmizi" disabled={siliniyor || !yeterli} onClick={sil}>
            <Simge ad="cop" boy={15} />
            {siliniyor ? "Siliniyor…" : "Sil"}
          </button>
        </>
      }
    >
      <div style={{ display: "flex", flexDirection: "column", gap: 12 }}>
        <p style={{ margin: 0 }}>
          Silmek için yediemin <b>PIN kodunu</b> girin.{" "}
          {e.tur === "acik" ? "Açık evrak silinince bu evrakla giren ürünler stoktan düşer." : "Kapalı evrak silinir; stok değişmez."}
        </p>
        <div className="fg">
          <label htmlFor="yd-pin">PIN kodu</label>
          <input
            id="yd-pin"
            className="k mono"
            type="password"
            inputMode="numeric"
            autoFocus
            autoComplete="off"
            placeholder="••••"
            value={pin}
            onChange={(o) => setPin(o.target.value.replace(/\D/g, "").slice(0, 12))}
            onKeyDown={(o) => {
              if (o.key === "Enter") {
                o.preventDefault();
                sil();
              }
            }}
          />
        </div>
        <HataKutusu hata={hata} />
      </div>
    </ModalPencere>
  );
}
