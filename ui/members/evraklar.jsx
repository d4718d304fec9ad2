// Member documents: the overlay of queued document commands over the store's
// rows, the state tags, the member card's section, one member's documents
// dialog with its upload form, viewer and edit form.
import { useMemo, useState } from "react";
import {
  adSoyad,
  arkaUc,
  bekleyenKomutlar,
  BirakmaAlani,
  boyutMetni,
  dosyaHazirla,
  DosyaOnizleme,
  DosyaSecici,
  evrakKabulTurleri,
  evrakKategoriAdi,
  evrakKategorileri,
  evrakSureDurumu,
  hataMetni,
  icerikYazdir,
  incelenecekMi,
  referansMi,
  Simge,
  tarihMetni,
  useBildirim,
  useDosya,
  useDurum,
  useKomutGonder,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
  useYuklemeler,
  uyeyeGorunurMu,
  uyeyeGorunurVarsayilan,
} from "../frame/index.js";
import { bosMu, BuyukPencere, dosyaAdiKismi, PencereBasligi } from "./ortak.jsx";

export const EVRAK_EN_BUYUK_BAYT = 10 * 1024 * 1024;
const KART_EN_COK = 4;
const DUZENLENEMEZ = "Gönderildikten sonra düzenlenebilir";

// The documents as the pages show them: queued deletions dropped, queued
// edits and reviews applied (oldest first), each with its waiting upload
// row, newest first.
export function evrakOrtusuUygula(evraklar, senkBilgisi, yuklemeler) {
  const eskidenYeniye = (ad) => bekleyenKomutlar(senkBilgisi, ad).reverse();
  const silinen = new Set(eskidenYeniye("evrak_sil").map((k) => k.veri.evrak));
  const duzenler = eskidenYeniye("evrak_guncelle");
  const incelemeler = eskidenYeniye("evrak_incelendi");
  const simdi = new Date().toISOString();
  const yuk = Array.isArray(yuklemeler) ? yuklemeler : [];

  return (evraklar ?? [])
    .filter((e) => !silinen.has(e._u))
    .map((e) => {
      let d = { ...e };
      for (const { veri } of duzenler) {
        if (veri.evrak !== e._u) continue;
        for (const [alan, deger] of Object.entries(veri)) if (alan !== "evrak" && alan !== "tekne") d[alan] = deger;
        if ("tekne" in veri) {
          const ref = { ...(d._ref ?? {}) };
          if (veri.tekne == null) delete ref.boat_id;
          else ref.boat_id = veri.tekne;
          d = { ...d, boat_id: null, _ref: ref };
        }
      }
      for (const { veri } of incelemeler) {
        if (veri.evrak !== e._u) continue;
        if (veri.deger === false) d.incelendi_at = null;
        else if (bosMu(d.incelendi_at)) d.incelendi_at = simdi;
      }
      d._yukleniyor = yuk.find((y) => y.tur === "evrak" && y.hedef === e._u) ?? null;
      return d;
    })
    .sort((a, b) => {
      const x = String(a.created_at ?? "");
      const y = String(b.created_at ?? "");
      return x < y ? 1 : x > y ? -1 : 0;
    });
}

export function useEvraklar() {
  const { veri } = useTablolar();
  const senk = useSenkBilgisi();
  const yuklemeler = useYuklemeler();
  return useMemo(() => evrakOrtusuUygula(veri.member_documents, senk, yuklemeler), [veri.member_documents, senk, yuklemeler]);
}

const INCELENECEK_STILI = { background: "#fff1dc", color: "#9a5c00" };

export function EvrakSureRozeti({ e }) {
  const sure = evrakSureDurumu(e);
  return (
    <span className="etiketler">
      {e._yukleniyor && (
        <span className="rz bek">
          <Simge ad="saat" boy={12} />
          Sırada
        </span>
      )}
      {incelenecekMi(e) && (
        <span className="rz" style={INCELENECEK_STILI}>
          İncelenecek
        </span>
      )}
      {sure === "gecti" && <span className="rz hata">Süresi doldu</span>}
      {sure === "yaklasiyor" && <span className="rz bek">Süresi yaklaşıyor</span>}
      {!uyeyeGorunurMu(e) && (
        <span className="rz not">
          <Simge ad="kilit" boy={12} />
          Yalnız yönetim
        </span>
      )}
    </span>
  );
}

const evrakSimgesi = (e) => (String(e.mime ?? "").startsWith("image/") ? "resim" : "belge");

// The member card's documents: at most four, those to review or with an
// expiry state first; every click opens the member's dialog.
export function UyeEvraklari({ m }) {
  const evraklar = useEvraklar().filter((e) => referansMi(e, "member_id", m));
  const [acik, setAcik] = useState(false);
  const onemli = (e) => incelenecekMi(e) || evrakSureDurumu(e) !== null;
  const gosterilen = [...evraklar.filter(onemli), ...evraklar.filter((e) => !onemli(e))].slice(0, KART_EN_COK);
  const ac = () => setAcik(true);

  return (
    <div>
      <div style={{ display: "flex", justifyContent: "space-between", alignItems: "center", marginBottom: 6 }}>
        <small className="soluk">Evraklar</small>
        <button type="button" className="bag" onClick={ac}>
          {evraklar.length ? "Tümü (" + evraklar.length + ")" : "Evrak ekle"}
        </button>
      </div>
      <BirakmaAlani birak={ac}>
        {evraklar.length === 0 ? (
          <button type="button" className="evrak-bos" onClick={ac}>
            <Simge ad="klasor" boy={16} /> Sözleşme, giriş formu, ruhsat… yüklemek için tıklayın
          </button>
        ) : (
          <div className="evrak-satirlari">
            {gosterilen.map((e) => {
              const sure = evrakSureDurumu(e);
              let etiket = null;
              if (incelenecekMi(e))
                etiket = (
                  <span className="rz" style={INCELENECEK_STILI}>
                    Yeni
                  </span>
                );
              else if (sure === "gecti") etiket = <span className="rz hata">Doldu</span>;
              else if (sure === "yaklasiyor") etiket = <span className="rz bek">Yaklaşıyor</span>;
              else if (e._yukleniyor) etiket = <span className="rz bek">Sırada</span>;
              return (
                <button key={e._u} type="button" className="evrak-satiri" onClick={ac}>
                  <Simge ad={evrakSimgesi(e)} boy={16} />
                  <span className="evrak-satiri-metin">
                    <b>{e.baslik}</b>
                    <small>
                      {evrakKategoriAdi(e.kategori)}
                      {e.gecerlilik_bitis ? " · " + tarihMetni(e.gecerlilik_bitis) : ""}
                    </small>
                  </span>
                  {etiket}
                </button>
              );
            })}
          </div>
        )}
      </BirakmaAlani>
      {acik && <UyeEvrakPenceresi m={m} kapat={() => setAcik(false)} />}
    </div>
  );
}

export function UyeEvrakPenceresi({ m, secili = null, kapat }) {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const { uyeTekneleri } = useTuretilmisVeri();
  const yuklemeler = useYuklemeler();
  const evraklar = useEvraklar().filter((e) => referansMi(e, "member_id", m));
  const [secim, setSecim] = useState(secili);
  const [dosyalar, setDosyalar] = useState(null);
  const kapali = !!durum?.kayit_kapali;
  const tekneler = uyeTekneleri(m);
  const ad = adSoyad(m);

  const reddedilenler = (yuklemeler ?? []).filter(
    (y) => y.tur === "evrak" && y.durum === "reddedildi" && y.alanlar?.uye === m._u,
  );
  const secilen = evraklar.find((e) => e._u === secim) ?? (secim == null && !dosyalar ? evraklar[0] : null) ?? null;
  const kaldir = (id) => arkaUc.yuklemeKaldir(id).catch((h) => bildir(hataMetni(h), "hata"));

  let sag;
  if (dosyalar) {
    sag = (
      <EvrakYukleme
        m={m}
        dosyalar={dosyalar}
        tekneler={tekneler}
        bitti={(uuid) => {
          setDosyalar(null);
          if (uuid) setSecim(uuid);
        }}
      />
    );
  } else if (secilen) {
    sag = (
      <EvrakGoruntule
        key={secilen._u}
        e={secilen}
        m={m}
        tekneler={tekneler}
        silindi={() => setSecim(null)}
        bildir={bildir}
        kapali={kapali}
      />
    );
  } else {
    sag = <div className="bos-durum">Evrak yüklemek için dosyayı buraya sürükleyin ya da "Evrak yükle"ye basın.</div>;
  }

  return (
    <BuyukPencere
      kapat={kapat}
      etiket={ad + " · evraklar"}
      genislik="min(1180px, calc(100vw - 60px))"
      yukseklik="calc(100vh - 100px)"
    >
      <PencereBasligi
        ikon="klasor"
        baslik={ad + " · evraklar"}
        alt={evraklar.length + " evrak · PDF veya fotoğraf, en fazla 10 MB · dosyaları bu pencereye sürükleyip bırakabilirsiniz"}
        kapat={kapat}
      />
      <BirakmaAlani birak={setDosyalar} kapali={kapali} style={{ flex: 1, minHeight: 0, display: "flex" }}>
        <div className="evrak-pencere">
          <div className="evrak-sol kaydir">
            <DosyaSecici kabul={evrakKabulTurleri} coklu sec={setDosyalar} className="btn pir" disabled={kapali}>
              <Simge ad="yukle" />
              Evrak yükle
            </DosyaSecici>
            {reddedilenler.map((y) => (
              <div key={y.id} className="hata-kutu">
                {y.alanlar?.baslik || y.ad} gönderilemedi: {y.hata}{" "}
                <button type="button" className="bag" onClick={() => kaldir(y.id)}>
                  Listeden kaldır
                </button>
              </div>
            ))}
            {evraklar.length === 0 && reddedilenler.length === 0 && <div className="soluk">Henüz evrak yok.</div>}
            {evraklar.map((e) => (
              <button
                key={e._u}
                type="button"
                className={e._u === secilen?._u ? "evrak-oge on" : "evrak-oge"}
                aria-pressed={e._u === secilen?._u}
                onClick={() => {
                  setDosyalar(null);
                  setSecim(e._u);
                }}
              >
                <Simge ad={evrakSimgesi(e)} boy={18} />
                <span className="evrak-satiri-metin">
                  <b>{e.baslik}</b>
                  <small>
                    {evrakKategoriAdi(e.kategori)} · {tarihMetni(e.created_at)} ·{" "}
                    {e.yukleyen_tur === "uye" ? "Üye yükledi" : "Yönetim"}
                    {e.gecerlilik_bitis ? " · bitiş " + tarihMetni(e.gecerlilik_bitis) : ""}
                  </small>
                  <EvrakSureRozeti e={e} />
                </span>
              </button>
            ))}
          </div>
          <div className="evrak-sag">{sag}</div>
        </div>
      </BirakmaAlani>
    </BuyukPencere>
  );
}

const uzantisiz = (ad) => {
  const nokta = ad.lastIndexOf(".");
  return nokta > 0 ? ad.slice(0, nokta) : ad;
};

const KategoriSecenekleri = () =>
  Object.entries(evrakKategorileri).map(([k, etiket]) => (
    <option key={k} value={k}>
      {etiket}
    </option>
  ));

const TekneSecenekleri = ({ tekneler }) => (
  <>
    <option value="">—</option>
    {tekneler.map((t) => (
      <option key={t._u} value={t._u}>
        {t.name || "Adsız"}
      </option>
    ))}
  </>
);

export function EvrakYukleme({ m, dosyalar, tekneler, bitti }) {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const [f, setF] = useState({ kategori: "diger", baslik: "", tekne: "", bitis: "", gorunur: uyeyeGorunurVarsayilan.diger, not: "" });
  const [yukleniyor, setYukleniyor] = useState(false);
  const coklu = dosyalar.length > 1;
  const buyukler = dosyalar.filter((d) => d.size > EVRAK_EN_BUYUK_BAYT);
  const degis = (alan) => (e) => setF((o) => ({ ...o, [alan]: e.target.value }));

  async function yukle() {
    if (buyukler.length > 0) {
      bildir(buyukler[0].name + ": dosya 10 MB'tan büyük.", "hata");
      return;
    }
    setYukleniyor(true);
    let sirada = 0;
    for (const dosya of dosyalar) {
      const baslik = coklu ? uzantisiz(dosya.name) : f.baslik.trim() || null;
      try {
        const h = await dosyaHazirla(dosya);
        await arkaUc.dosyaYukle(
          "evrak",
          m._u,
          h.ad,
          h.mime,
          h.b64,
          {
            kategori: f.kategori,
            baslik,
            tekne: f.tekne || null,
            gecerlilik_bitis: f.bitis || null,
            uyeye_gorunur: f.gorunur,
            notlar: f.not.trim() || null,
          },
          "Evrak · " + adSoyad(m) + " · " + (baslik || evrakKategoriAdi(f.kategori)),
        );
        sirada++;
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
      }
    }
    setYukleniyor(false);
    if (sirada === 0) return;
    if (durum?.cevrimici) bildir(sirada + " evrak eklendi", "ok");
    else bildir(sirada + " evrak eklendi · bağlantı gelince web paneline gönderilecek", "bilgi");
    bitti(null);
  }

  return (
    <div className="evrak-form">
      <h3>Yeni evrak</h3>
      <div className="soluk">{dosyalar.map((d) => d.name + " (" + boyutMetni(d.size) + ")").join(", ")}</div>
      {buyukler.length > 0 && (
        <div className="hata-kutu">10 MB'tan büyük dosya yüklenemez: {buyukler.map((d) => d.name).join(", ")}</div>
      )}
      <div className="fgrid" style={{ gridTemplateColumns: "1fr 1fr" }}>
        <div className="fg">
          <label htmlFor="ey-tur">Evrak türü</label>
          <select
            id="ey-tur"
            className="k"
            value={f.kategori}
            onChange={(e) => {
              const kategori = e.target.value;
              setF((o) => ({ ...o, kategori, gorunur: uyeyeGorunurVarsayilan[kategori] ?? false }));
            }}
          >
            <KategoriSecenekleri />
          </select>
        </div>
        <div className="fg">
          <label htmlFor="ey-baslik">Başlık {coklu ? "(dosya adları kullanılır)" : "(boşsa türü yazılır)"}</label>
          <input
            id="ey-baslik"
            className="k"
            maxLength={150}
            disabled={coklu}
            placeholder="Örn. 2027 bağlama sözleşmesi"
            value={f.baslik}
            onChange={degis("baslik")}
          />
        </div>
        {tekneler.length > 0 && (
          <div className="fg">
            <label htmlFor="ey-tekne">Tekne (isteğe bağlı)</label>
            <select id="ey-tekne" className="k" value={f.tekne} onChange={degis("tekne")}>
              <TekneSecenekleri tekneler={tekneler} />
            </select>
          </div>
        )}
        <div className="fg">
          <label htmlFor="ey-bitis">Geçerlilik bitişi (sigorta, ruhsat…)</label>
          <input id="ey-bitis" className="k" type="date" value={f.bitis} onChange={degis("bitis")} />
        </div>
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="ey-not">Not (isteğe bağlı)</label>
          <textarea id="ey-not" className="k" maxLength={1000} value={f.not} onChange={degis("not")} />
        </div>
      </div>
      <label className="onay-satiri">
        <input type="checkbox" checked={f.gorunur} onChange={(e) => setF((o) => ({ ...o, gorunur: e.target.checked }))} />
        Üye görebilir
      </label>
      <div className="ipucu">
        Kapalıysa yalnız yönetim görür (kimlik kopyası, iç notlar). Üye portalda ve mobilde "Evraklarım"da görür.
      </div>
      <div className="dugmeler">
        <button type="button" className="btn acik" onClick={() => bitti(null)}>
          Vazgeç
        </button>
        <button type="button" className="btn pir" disabled={yukleniyor || buyukler.length > 0} onClick={yukle}>
          <Simge ad="yukle" />
          {coklu ? dosyalar.length + " dosyayı yükle" : "Yükle"}
        </button>
      </div>
    </div>
  );
}

// The extension of a document's saved copy: from its original name, else by
// its type.
function evrakUzantisi(e) {
  const ad = String(e.orijinal_ad ?? "");
  if (ad) return ad.includes(".") ? ad.slice(ad.lastIndexOf(".") + 1) : ad;
  return e.mime === "application/pdf" ? "pdf" : "jpg";
}

export function EvrakGoruntule({ e, m, tekneler, silindi, bildir, kapali }) {
  const dosya = useDosya("evrak", e._u);
  const gonder = useKomutGonder();
  const [duzenle, setDuzenle] = useState(false);
  const ad = adSoyad(m);
  const tekne = tekneler.find((t) => referansMi(e, "boat_id", t));
  const duzenlenemez = !!e._yukleniyor || e._sid == null;

  const kaydet = async () => {
    try {
      const cevap = await arkaUc.dosyaKaydet("evrak", e._u, null, ad + " " + e.baslik + "." + evrakUzantisi(e));
      bildir("İndirilenler klasörüne kaydedildi: " + dosyaAdiKismi(cevap?.yol), "ok");
    } catch (hata) {
      bildir(hataMetni(hata), "hata");
    }
  };
  const yazdir = () =>
    icerikYazdir(
      <div style={{ textAlign: "center" }}>
        <img src={dosya.url} alt="" style={{ maxWidth: "100%", maxHeight: "260mm" }} />
      </div>,
    );
  const sil = async () => {
    if (!window.confirm('"' + e.baslik + '" silinsin mi? Dosya web panelinden ve üyenin portalından da kalkar.')) return;
    if (e._yukleniyor) {
      try {
        await arkaUc.yuklemeKaldir(e._yukleniyor.id);
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
        return;
      }
      silindi();
      return;
    }
    const cevap = await gonder("evrak_sil", { evrak: e._u }, "Evrak silindi · " + ad + " · " + e.baslik, "Evrak silindi.");
    if (cevap) silindi();
  };

  return (
    <div className="evrak-goruntu">
      <div className="evrak-ust">
        <h3>{e.baslik}</h3>
        <div className="soluk">
          {evrakKategoriAdi(e.kategori)}
          {tekne ? " · ⛵ " + (tekne.name || "Adsız") : ""} · {e.yukleyen_tur === "uye" ? "Üye yükledi" : "Yönetim yükledi"}{" "}
          {tarihMetni(e.created_at)}
          {e.gecerlilik_bitis ? " · geçerlilik " + tarihMetni(e.gecerlilik_bitis) : ""}
          {e.boyut ? " · " + boyutMetni(e.boyut) : ""}
        </div>
        {e.notlar && <div className="evrak-not">{e.notlar}</div>}
        <div className="etiketler">
          <EvrakSureRozeti e={e} />
          {uyeyeGorunurMu(e) && <span className="rz mavi">Üye görüyor</span>}
        </div>
        <div className="dugmeler">
          {incelenecekMi(e) && (
            <button
              type="button"
              className="btn pir"
              disabled={kapali}
              onClick={() =>
                gonder("evrak_incelendi", { evrak: e._u, deger: true }, "Evrak incelendi · " + e.baslik, "İncelendi olarak işaretlendi.")
              }
            >
              <Simge ad="tik" />
              İncelendi
            </button>
          )}
          <button type="button" className="btn acik" onClick={kaydet}>
            <Simge ad="indir" />
            Kaydet
          </button>
          {dosya.url && String(dosya.mime).startsWith("image/") && (
            <button type="button" className="btn acik" onClick={yazdir}>
              <Simge ad="yazdir" />
              Yazdır
            </button>
          )}
          <button
            type="button"
            className="btn acik"
            disabled={kapali || duzenlenemez}
            title={duzenlenemez ? DUZENLENEMEZ : undefined}
            onClick={() => setDuzenle((d) => !d)}
          >
            Düzenle
          </button>
          <button type="button" className="btn acik kirmizi-yazi" disabled={kapali} onClick={sil}>
            <Simge ad="cop" />
            Sil
          </button>
        </div>
      </div>
      {duzenle && (
        <EvrakDuzenle
          e={e}
          tekneler={tekneler}
          tekne={tekne?._u ?? ""}
          bitti={() => setDuzenle(false)}
        />
      )}
      <div className="evrak-onizleme">
        <DosyaOnizleme {...dosya} />
      </div>
    </div>
  );
}

export function EvrakDuzenle({ e, tekneler, tekne, bitti }) {
  const gonder = useKomutGonder();
  const uyeninki = e.yukleyen_tur === "uye";
  const [f, setF] = useState({
    baslik: e.baslik ?? "",
    kategori: e.kategori || "diger",
    tekne,
    bitis: String(e.gecerlilik_bitis ?? "").slice(0, 10),
    gorunur: uyeyeGorunurMu(e),
    not: e.notlar ?? "",
  });
  const degis = (alan) => (olay) => setF((o) => ({ ...o, [alan]: olay.target.value }));

  async function kaydet() {
    const baslik = f.baslik.trim();
    if (!baslik) return;
    const veri = { evrak: e._u };
    if (baslik !== (e.baslik ?? "")) veri.baslik = baslik;
    if (f.kategori !== (e.kategori || "diger")) veri.kategori = f.kategori;
    if (f.tekne !== tekne) veri.tekne = f.tekne || null;
    if (f.bitis !== String(e.gecerlilik_bitis ?? "").slice(0, 10)) veri.gecerlilik_bitis = f.bitis || null;
    if (!uyeninki && f.gorunur !== uyeyeGorunurMu(e)) veri.uyeye_gorunur = f.gorunur;
    const not = f.not.trim() || null;
    if (not !== (e.notlar || null)) veri.notlar = not;
    if (Object.keys(veri).length === 1) {
      bitti();
      return;
    }
    const cevap = await gonder("evrak_guncelle", veri, "Evrak güncellendi · " + baslik, "Evrak güncellendi.");
    if (cevap) bitti();
  }

  return (
    <div className="evrak-form kart">
      <div className="fgrid" style={{ gridTemplateColumns: "1fr 1fr" }}>
        <div className="fg">
          <label htmlFor="ed-baslik">Başlık</label>
          <input id="ed-baslik" className="k" maxLength={150} value={f.baslik} onChange={degis("baslik")} />
        </div>
        <div className="fg">
          <label htmlFor="ed-tur">Tür</label>
          <select id="ed-tur" className="k" value={f.kategori} onChange={degis("kategori")}>
            <KategoriSecenekleri />
          </select>
        </div>
        {tekneler.length > 0 && (
          <div className="fg">
            <label htmlFor="ed-tekne">Tekne</label>
            <select id="ed-tekne" className="k" value={f.tekne} onChange={degis("tekne")}>
              <TekneSecenekleri tekneler={tekneler} />
            </select>
          </div>
        )}
        <div className="fg">
          <label htmlFor="ed-bitis">Geçerlilik bitişi</label>
          <input id="ed-bitis" className="k" type="date" value={f.bitis} onChange={degis("bitis")} />
        </div>
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="ed-not">Not</label>
          <textarea id="ed-not" className="k" maxLength={1000} value={f.not} onChange={degis("not")} />
        </div>
      </div>
      {uyeninki ? (
        <div className="ipucu">Üyenin yüklediği evrak üyeye her zaman görünür.</div>
      ) : (
        <label className="onay-satiri">
          <input type="checkbox" checked={f.gorunur} onChange={(o) => setF((x) => ({ ...x, gorunur: o.target.checked }))} />
          Üye görebilir
        </label>
      )}
      <div className="dugmeler">
        <button type="button" className="btn acik" onClick={bitti}>
          Vazgeç
        </button>
        <button type="button" className="btn pir" onClick={kaydet}>
          <Simge ad="tik" />
          Kaydet
        </button>
      </div>
    </div>
  );
}
