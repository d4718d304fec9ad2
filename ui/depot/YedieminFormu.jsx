// The dialog in which a custodian record is created, edited or closed. One
// opened form is one operation for the server: its id is made once and sent
// with every submit, so a repeated submit is never stored twice.
import { useMemo, useRef, useState } from "react";
import {
  arkaUc,
  BirakmaAlani,
  boyutMetni,
  dosyaHazirla,
  DosyaSecici,
  hataMetni,
  mimeBul,
  ModalPencere,
  SecimDugmeleri,
  Simge,
  useBildirim,
} from "../frame/index.js";
import {
  birimEtiketi,
  kapaliMi,
  miktarMetni,
  urunAdiAnahtari,
  useYedieminBilgi,
  useYedieminVerisi,
  YEDIEMIN_BELGE_TURLERI,
  YEDIEMIN_EN_BUYUK_BELGE,
  yedieminBirimleri,
  yedieminKabulTurleri,
  yedieminZamani,
  yerelZamanDegeri,
} from "./yediemin.js";
import { HataKutusu } from "./pencereler.jsx";

const bosSatir = () => ({ urun: "", ad: "", miktar: "", birim: "adet" });
const metin = (v) => String(v ?? "");
const sayiMi = (m) => /^\s*\d*\.?\d+\s*$|^\s*\d+\.\s*$/.test(m) && Number(m) > 0;
// The start value of a time field: the stored wall time read as local time
// and written back in the input's 16-character form, else now.
const baslangicZamani = (v) => yerelZamanDegeri(yedieminZamani(v) ?? new Date());
const gonderimZamani = (v) => v.replace("T", " ") + ":00";

// A random version-4 UUID. `randomUUID` exists only in a secure context, so
// the page's own scheme may lack it; `getRandomValues` is always there.
export function islemKimligi() {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, "0")).join("");
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

// The checks of a submit in order; the first failing text, or null.
export function formHatasi({ kisi, baslik, satirlar, belgeSayisi, tur, kapanisZamani, evrakZamani }) {
  if (!kisi) return "İşlemi yapan yönetim kişisini seçin.";
  if (!baslik.trim()) return "Evrak açıklamasını (kayıt başlığı) yazın.";
  if (satirlar.length === 0) return "En az bir ürün ekleyin.";
  if (satirlar.some((s) => !sayiMi(s.miktar.replace(",", ".")))) return "Her ürün için sıfırdan büyük bir miktar girin.";
  if (belgeSayisi <= 0) return "Tutanak belgesini (en az bir dosya) yükleyin.";
  if (tur === "kapali" && !kapanisZamani) return "Çıkış (teslim) tarihini girin.";
  if (tur === "kapali" && kapanisZamani < evrakZamani) return "Çıkış (teslim) tarihi evrak tarihinden önce olamaz.";
  return null;
}

export function YedieminFormu({ evrak, kapanis, kapat }) {
  const { bildir } = useBildirim();
  const cevap = useYedieminBilgi();
  const { urunler, evrakKalemleri, evrakDosyalari, urunAdi, stok } = useYedieminVerisi();
  const bilgi = cevap?.bilgi ?? null;
  const cevrimdisi = cevap?.cevrimici === false;
  const [islem] = useState(islemKimligi);
  const [f, setF] = useState(() => ({
    tur: kapanis || kapaliMi(evrak) ? "kapali" : "acik",
    kisi: metin(evrak?.islem_yapan),
    baslik: metin(evrak?.baslik),
    kurum: metin(evrak?.kurum),
    evrakZamani: baslangicZamani(evrak?.evrak_tarihi),
    kapanisZamani: baslangicZamani(evrak?.kapanis_tarihi),
    kapanisKurum: metin(evrak?.kapanis_kurum),
    not: metin(evrak?.not),
  }));
  const [satirlar, setSatirlar] = useState(() => {
    if (!evrak) return [bosSatir()];
    const liste = evrakKalemleri(evrak).map((k) => ({
      urun: urunler.find((u) => Number(u._sid) === Number(k.urun_id))?._u ?? "",
      ad: urunAdi(k),
      miktar: String(Number(k.miktar)).replace(".", ","),
      birim: metin(k.birim) || "adet",
    }));
    return liste.length ? liste : [bosSatir()];
  });
  const [yeniler, setYeniler] = useState([]);
  const [silinecek, setSilinecek] = useState([]);
  const [hata, setHata] = useState(null);
  const [mesgul, setMesgul] = useState(false);
  const calisiyor = useRef(false);

  const mevcut = evrak ? evrakDosyalari(evrak) : [];
  const kapatiliyor = !!evrak && !kapaliMi(evrak) && f.tur === "kapali";
  const kisiler = Array.isArray(bilgi?.islem_yapanlar) ? bilgi.islem_yapanlar : [];
  const kurumlar = Array.isArray(bilgi?.kurumlar) ? bilgi.kurumlar : [];
  const gorev = kisiler.find((k) => k.ad === f.kisi)?.gorev || metin(evrak?.islem_yapan_gorev);
  const stokMap = useMemo(() => new Map(stok().map((s) => [s.urun + "|" + s.birim, s.kalan])), [stok]);
  const ayarla = (alan) => (e) => setF((o) => ({ ...o, [alan]: e.target.value }));

  const satirDegis = (i, degisim) => setSatirlar((l) => l.map((s, j) => (j === i ? { ...s, ...degisim(s) } : s)));
  const adYaz = (i, ad) =>
    satirDegis(i, (s) => {
      const u = urunler.find((x) => urunAdiAnahtari(x.ad) === urunAdiAnahtari(ad));
      const birim = u && !s.urun && u.varsayilan_birim ? u.varsayilan_birim : s.birim;
      return { ad, urun: u?._u ?? "", birim };
    });
  const satirNotu = (s) => {
    if (!s.ad.trim()) return "";
    const u = urunler.find((x) => x._u === s.urun);
    if (!u) return "Yeni ürün eklenecek";
    return "Depoda " + miktarMetni(stokMap.get(Number(u._sid) + "|" + s.birim) ?? 0) + " " + birimEtiketi(s.birim);
  };

  async function dosyaEkle(dosyalar) {
    setHata(null);
    for (const d of dosyalar) {
      if (!YEDIEMIN_BELGE_TURLERI.includes(mimeBul(d))) {
        setHata(d.name + ": belgeler PDF, JPG, PNG veya WEBP olmalı.");
        continue;
      }
      if (d.size > YEDIEMIN_EN_BUYUK_BELGE) {
        setHata(d.name + ": her belge en fazla 20 MB olabilir.");
        continue;
      }
      try {
        const hazir = await dosyaHazirla(d);
        setYeniler((l) => [...l, hazir]);
      } catch (h) {
        setHata(d.name + ": " + hataMetni(h));
      }
    }
  }

  async function gonder() {
    if (calisiyor.current) return;
    setHata(null);
    const tutulan = satirlar.filter((s) => s.ad.trim());
    const sorun = formHatasi({
      ...f,
      satirlar: tutulan,
      belgeSayisi: mevcut.length - silinecek.length + yeniler.length,
    });
    if (sorun) {
      setHata(sorun);
      return;
    }
    const alanlar = {
      islem,
      ...(evrak ? { evrak: evrak._u } : {}),
      tur: f.tur,
      islem_yapan: f.kisi,
      islem_yapan_gorev: gorev,
      baslik: f.baslik.trim(),
      kurum: f.kurum.trim(),
      not: f.not.trim(),
      evrak_tarihi: gonderimZamani(f.evrakZamani),
      ...(f.tur === "kapali"
        ? { kapanis_tarihi: gonderimZamani(f.kapanisZamani), kapanis_kurum: f.kapanisKurum.trim() }
        : {}),
      kalemler: tutulan.map((s) => ({ urun: s.urun, urun_ad: s.ad.trim(), miktar: s.miktar.replace(",", "."), birim: s.birim })),
      dosya_sil: silinecek,
    };
    calisiyor.current = true;
    setMesgul(true);
    try {
      const c = await arkaUc.yedieminKaydet(
        alanlar,
        yeniler.map(({ ad, mime, b64 }) => ({ ad, mime, b64 })),
      );
      const ne = kapatiliyor ? "kapatıldı; ürünleri stoktan düşüldü" : evrak ? "güncellendi" : "oluşturuldu";
      bildir((c?.evrak_no || "Kayıt") + " " + ne + ".", "ok");
      kapat();
    } catch (h) {
      setHata(hataMetni(h));
    } finally {
      calisiyor.current = false;
      setMesgul(false);
    }
  }

  const baslik = evrak ? (kapatiliyor ? "Evrakı kapat" : "Kaydı düzenle") + ": " + metin(evrak.evrak_no) : "Yeni Yediemin Kaydı";
  const alt = evrak ? evrak.baslik : "Evrak no: " + (bilgi?.yeni_no ?? "…") + " (kaydedince kesinleşir)";

  return (
    <ModalPencere
      genislik={880}
      ikon="belge"
      baslik={baslik}
      alt={alt}
      kapat={kapat}
      altCubuk={
        <>
          <button type="button" className="btn acik" onClick={kapat}>
            Vazgeç
          </button>
          <button type="button" className="btn pir" disabled={mesgul || cevrimdisi} onClick={gonder}>
            <Simge ad={mesgul ? "senk" : "tik"} sinif={mesgul ? "dondur" : undefined} />
            {mesgul ? "Kaydediliyor…" : kapatiliyor ? "Evrakı kapat" : "Kaydet"}
          </button>
        </>
      }
    >
      <div className="yd-form">
        {cevrimdisi && (
          <div className="bant off">
            <Simge ad="bulutyok" />
            İnternet bağlantısı yok. Yediemin kaydı internet gelince yapılabilir.
          </div>
        )}
        <div className="yd-tur">
          {evrak ? (
            <SecimDugmeleri
              deger={f.tur}
              sec={(tur) => setF((o) => ({ ...o, tur }))}
              secenekler={{ acik: "Açık Evrak · ürünler depoda", kapali: "Kapalı Evrak · teslim edildi" }}
            />
          ) : (
            <span>
              <b style={{ color: "#127046" }}>Açık Evrak · ürünler depoya girer</b> — ürünler teslim edilince listede bu evrakın{" "}
              <b>Kapat</b> düğmesiyle aynı evrak kapatılır; yeni evrak numarası açılmaz.
            </span>
          )}
          <b className="mono">{evrak?.evrak_no ?? bilgi?.yeni_no}</b>
        </div>
        <datalist id="yd-kurumlar">
          {kurumlar.map((k) => (
            <option key={k} value={k} />
          ))}
        </datalist>
        <div className="fgrid">
          <div className="fg">
            <label htmlFor="yd-kisi">
              İşlemi yapan <i>*</i>
            </label>
            <select id="yd-kisi" className="k" value={f.kisi} onChange={ayarla("kisi")}>
              <option value="">Seçin…</option>
              {kisiler.map((k) => (
                <option key={k.ad} value={k.ad}>
                  {k.ad + (k.gorev ? " — " + k.gorev : "")}
                </option>
              ))}
              {f.kisi && !kisiler.some((k) => k.ad === f.kisi) && <option value={f.kisi}>{f.kisi}</option>}
            </select>
          </div>
          <div className="fg" style={{ gridColumn: "span 2" }}>
            <label htmlFor="yd-baslik">
              Kayıt başlığı <i>*</i>
            </label>
            <input
              id="yd-baslik"
              className="k"
              maxLength={200}
              placeholder="Ör. Sahil Güvenlik el koyma tutanağı"
              value={f.baslik}
              onChange={ayarla("baslik")}
            />
          </div>
          <div className="fg" style={{ gridColumn: "span 2" }}>
            <label htmlFor="yd-kurum">Teslim eden kurum</label>
            <input
              id="yd-kurum"
              className="k"
              maxLength={160}
              list="yd-kurumlar"
              placeholder="Listeden seçin ya da yazın"
              value={f.kurum}
              onChange={ayarla("kurum")}
            />
          </div>
          <div className="fg">
            <label htmlFor="yd-zaman">
              Tarih ve saat <i>*</i>
            </label>
            <input id="yd-zaman" className="k" type="datetime-local" value={f.evrakZamani} onChange={ayarla("evrakZamani")} />
          </div>
        </div>
        {f.tur === "kapali" && (
          <div className="yd-kapanis">
            <b style={{ color: "#a8402f" }}>
              Kapanış — ürünlerin depodan teslimi
              {kapatiliyor ? " (kaydedince bu evraktaki ürünler stoktan düşer)" : ""}
            </b>
            <div className="fgrid">
              <div className="fg">
                <label htmlFor="yd-kapanis-zaman">
                  Çıkış (teslim) tarihi <i>*</i>
                </label>
                <input
                  id="yd-kapanis-zaman"
                  className="k"
                  type="datetime-local"
                  value={f.kapanisZamani}
                  onChange={ayarla("kapanisZamani")}
                />
              </div>
              <div className="fg" style={{ gridColumn: "span 2" }}>
                <label htmlFor="yd-kapanis-kurum">Teslim alan kurum</label>
                <input
                  id="yd-kapanis-kurum"
                  className="k"
                  maxLength={160}
                  list="yd-kurumlar"
                  value={f.kapanisKurum}
                  onChange={ayarla("kapanisKurum")}
                />
              </div>
            </div>
            <small>Teslim tutanağını aşağıdaki belgelere ekleyebilirsiniz.</small>
          </div>
        )}
        <div className="yd-baslik">Ürünler</div>
        <datalist id="yd-urunler">
          {urunler.map((u) => (
            <option key={u._u} value={u.ad} />
          ))}
        </datalist>
        {satirlar.map((s, i) => (
          <div key={i} className="yd-satir">
            <input
              className="yd-k"
              aria-label={"Ürün " + (i + 1)}
              list="yd-urunler"
              placeholder="Ürün ara ya da yeni ürün yaz"
              value={s.ad}
              onChange={(e) => adYaz(i, e.target.value)}
            />
            <input
              className="yd-k"
              aria-label={"Miktar " + (i + 1)}
              inputMode="decimal"
              style={{ textAlign: "right" }}
              placeholder="Miktar"
              value={s.miktar}
              onChange={(e) => {
                const miktar = e.target.value.replace(/[^\d.,]/g, "");
                satirDegis(i, () => ({ miktar }));
              }}
            />
            <select
              className="yd-k"
              aria-label={"Birim " + (i + 1)}
              value={s.birim}
              onChange={(e) => {
                const birim = e.target.value;
                satirDegis(i, () => ({ birim }));
              }}
            >
              {Object.entries(yedieminBirimleri).map(([k, ad]) => (
                <option key={k} value={k}>
                  {ad}
                </option>
              ))}
              {!(s.birim in yedieminBirimleri) && <option value={s.birim}>{s.birim}</option>}
            </select>
            <span className="soluk">{satirNotu(s)}</span>
            <button
              type="button"
              className="btn acik"
              title="Satırı kaldır"
              onClick={() => setSatirlar((l) => (l.length > 1 ? l.filter((_, j) => j !== i) : [bosSatir()]))}
            >
              ✕
            </button>
          </div>
        ))}
        <div>
          <button type="button" className="btn acik" onClick={() => setSatirlar((l) => [...l, bosSatir()])}>
            <Simge ad="arti" />
            Ürün ekle
          </button>
        </div>
        <div className="yd-baslik">
          Tutanak / belgeler <span className="soluk">(PDF, JPG, PNG, WEBP · her biri en fazla 20 MB)</span>
        </div>
        <BirakmaAlani birak={dosyaEkle} style={{ border: "1.5px dashed #c9d6e0", borderRadius: 12, padding: 10 }}>
          <div style={{ display: "flex", flexDirection: "column", gap: 6 }}>
            {mevcut.map((d, i) => {
              const kalkacak = silinecek.includes(d._u);
              return (
                <div key={d._u} className="yd-dosya" style={kalkacak ? { textDecoration: "line-through", opacity: 0.5 } : undefined}>
                  <b>Belge {i + 1}</b>
                  <span className="yd-ad">{d.orijinal_ad}</span>
                  <span className="soluk">{boyutMetni(d.boyut)}</span>
                  <button
                    type="button"
                    className="btn acik"
                    onClick={() => setSilinecek((l) => (kalkacak ? l.filter((u) => u !== d._u) : [...l, d._u]))}
                  >
                    {kalkacak ? "Geri al" : "Kaldır"}
                  </button>
                </div>
              );
            })}
            {yeniler.map((d, i) => (
              <div key={"y" + i} className="yd-dosya">
                <b style={{ color: "#127046" }}>Yeni</b>
                <span className="yd-ad">{d.ad}</span>
                <span className="soluk">{boyutMetni(d.boyut)}</span>
                <button type="button" className="btn acik" onClick={() => setYeniler((l) => l.filter((_, j) => j !== i))}>
                  Kaldır
                </button>
              </div>
            ))}
            <div style={{ display: "flex", gap: 10, alignItems: "center" }}>
              <DosyaSecici kabul={yedieminKabulTurleri} coklu sec={dosyaEkle}>
                <Simge ad="yukle" />
                Dosya seç
              </DosyaSecici>
              <span className="soluk">ya da dosyaları buraya sürükleyip bırakın</span>
            </div>
          </div>
        </BirakmaAlani>
        <div className="fg">
          <label htmlFor="yd-not">Not</label>
          <textarea id="yd-not" className="k" style={{ height: 70 }} maxLength={5000} value={f.not} onChange={ayarla("not")} />
        </div>
        <HataKutusu hata={hata} />
      </div>
    </ModalPencere>
  );
}
