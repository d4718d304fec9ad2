// Boat photos: the photos merged with their waiting uploads, adding files
// within the limit of five, the photo strip of the boat card and the viewer
// with cover, order, deletion and saving.
import { useEffect, useRef, useState } from "react";
import {
  arkaUc,
  BirakmaAlani,
  DosyaSecici,
  fotoHazirla,
  hataMetni,
  KucukResim,
  Simge,
  tekneFotolari,
  useBildirim,
  useDosya,
  useDurum,
  useKomutGonder,
  useSenkBilgisi,
  useYuklemeler,
} from "../frame/index.js";
import { BuyukPencere, dosyaAdiKismi, PencereBasligi, YuklemeRozeti } from "./ortak.jsx";

export const fotoKabulTurleri = ".jpg,.jpeg,.png,.webp,image/jpeg,image/png,image/webp";
export const EN_COK_FOTO = 5;
export const KAYIT_KAPALI_METNI = "Kayıt girişi kapalı: program uzun süredir eşitlenmedi.";
const DOLU_METNI = "Bir teknenin en fazla 5 fotoğrafı olabilir. Yeni fotoğraf için önce birini silin.";

// {fotolar, yuk, ekle, dolu} of a boat. Refused uploads show but take no
// place: only the waiting ones count against the five.
export function useTekneFotoYuklemesi(tekne) {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const senk = useSenkBilgisi();
  const yuklemeler = useYuklemeler();
  const fotolar = tekneFotolari(tekne, senk);
  const yuk = (yuklemeler ?? []).filter((y) => y.tur === "tekne_foto" && y.hedef === tekne?._u);
  const bekleyen = yuk.filter((y) => y.durum === "bekliyor").length;
  const dolu = fotolar.length + bekleyen >= EN_COK_FOTO;

  async function ekle(dosyalar) {
    if (durum?.kayit_kapali) {
      bildir(KAYIT_KAPALI_METNI, "hata");
      return;
    }
    const bos = EN_COK_FOTO - fotolar.length - bekleyen;
    if (bos <= 0) {
      bildir(DOLU_METNI, "hata");
      return;
    }
    let alinan = dosyalar;
    if (dosyalar.length > bos) {
      bildir("En fazla 5 fotoğraf: yalnız ilk " + bos + " fotoğraf eklendi.", "bilgi");
      alinan = dosyalar.slice(0, bos);
    }
    let eklenen = 0;
    for (const dosya of alinan) {
      try {
        const h = await fotoHazirla(dosya);
        await arkaUc.dosyaYukle("tekne_foto", tekne._u, h.ad, h.mime, h.b64, {}, "Tekne fotoğrafı · " + (tekne.name ?? ""));
        eklenen++;
      } catch (hata) {
        bildir(hataMetni(hata), "hata");
      }
    }
    if (eklenen === 0) return;
    if (durum?.cevrimici) bildir(eklenen + " fotoğraf eklendi", "ok");
    else bildir(eklenen + " fotoğraf eklendi · bağlantı gelince web paneline gönderilecek", "bilgi");
  }

  return { fotolar, yuk, ekle, dolu };
}

function useYuklemeKaldir() {
  const { bildir } = useBildirim();
  return (id) => arkaUc.yuklemeKaldir(id).catch((h) => bildir(hataMetni(h), "hata"));
}

export function TekneFotoSeridi({ b }) {
  const { durum } = useDurum();
  const { fotolar, yuk, ekle, dolu } = useTekneFotoYuklemesi(b);
  const kaldir = useYuklemeKaldir();
  const [goruntule, setGoruntule] = useState(null);
  const kapali = !!durum?.kayit_kapali;
  const bekliyor = yuk.some((y) => y.durum === "bekliyor");

  if (fotolar.length === 0 && yuk.length === 0) {
    return (
      <BirakmaAlani birak={ekle} kapali={kapali || dolu}>
        <div className="foto-yok">
          <Simge ad="resim" boy={26} />
          Fotoğraf yok. Bilgisayardan sürükleyip bırakabilirsiniz.
          <DosyaSecici kabul={fotoKabulTurleri} coklu sec={ekle} disabled={kapali}>
            <Simge ad="arti" />
            Fotoğraf ekle
          </DosyaSecici>
        </div>
      </BirakmaAlani>
    );
  }

  const kapakYukleme = fotolar.length === 0 ? yuk[0] : null;
  const digerYuklemeler = yuk.filter((y) => y !== kapakYukleme);
  return (
    <BirakmaAlani birak={ekle} kapali={kapali || dolu}>
      <div className="foto-serit">
        {kapakYukleme ? (
          <div className="foto-kutu">
            <KucukResim tur="yukleme" uuid={kapakYukleme.id} style={{ width: "100%", height: 170, borderRadius: 12 }} />
            <YuklemeRozeti hata={kapakYukleme.hata} kaldir={() => kaldir(kapakYukleme.id)} />
          </div>
        ) : (
          <KucukResim
            tur="tekne"
            uuid={b._u}
            yol={fotolar[0]}
            title="Büyütmek için tıklayın"
            onClick={() => setGoruntule(0)}
            style={{ width: "100%", height: 170, borderRadius: 12 }}
          />
        )}
        <div className="foto-izgara">
          {fotolar.slice(1).map((yol, i) => (
            <KucukResim
              key={yol}
              tur="tekne"
              uuid={b._u}
              yol={yol}
              title={"Fotoğraf " + (i + 2)}
              onClick={() => setGoruntule(i + 1)}
              style={{ width: "100%", height: 46, borderRadius: 8 }}
            />
          ))}
          {digerYuklemeler.map((y) => (
            <div key={y.id} className="foto-kutu" style={{ opacity: 0.75 }}>
              <KucukResim tur="yukleme" uuid={y.id} style={{ width: "100%", height: 46, borderRadius: 8 }} />
              <YuklemeRozeti hata={y.hata} kaldir={() => kaldir(y.id)} />
            </div>
          ))}
          {!dolu && (
            <DosyaSecici kabul={fotoKabulTurleri} coklu sec={ekle} disabled={kapali} className="foto-ekle">
              <Simge ad="arti" />
              <span className="gizli-metin">Fotoğraf ekle</span>
            </DosyaSecici>
          )}
        </div>
        <div className="soluk">
          {fotolar.length} / 5 fotoğraf{bekliyor ? " · bazıları gönderilmeyi bekliyor" : ""}
          {fotolar.length > 0 && (
            <>
              {" · "}
              <button type="button" className="bag" onClick={() => setGoruntule(0)}>
                Fotoğrafları yönet
              </button>
            </>
          )}
        </div>
      </div>
      {goruntule !== null && <FotoGoruntuleyici b={b} baslangic={goruntule} kapat={() => setGoruntule(null)} />}
    </BirakmaAlani>
  );
}

export function FotoGoruntuleyici({ b, baslangic, kapat }) {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const gonder = useKomutGonder();
  const kaldir = useYuklemeKaldir();
  const { fotolar, yuk, ekle, dolu } = useTekneFotoYuklemesi(b);
  const [sira, setSira] = useState(baslangic);
  const kapali = !!durum?.kayit_kapali;
  const ad = b.name ?? "";
  const n = fotolar.length;
  const gecerli = n === 0 ? 0 : Math.min(Math.max(sira, 0), n - 1);
  const yol = n ? fotolar[gecerli] : null;
  const dosya = useDosya("tekne", b._u, yol, !!yol);

  const adim = useRef(null);
  adim.current = (d) => setSira(Math.min(Math.max(gecerli + d, 0), Math.max(0, n - 1)));
  useEffect(() => {
    const tus = (e) => {
      if (e.key === "ArrowRight") adim.current(1);
      else if (e.key === "ArrowLeft") adim.current(-1);
    };
    window.addEventListener("keydown", tus);
    return () => window.removeEventListener("keydown", tus);
  }, []);

  const kaydet = async () => {
    const nokta = yol.lastIndexOf(".");
    const uzanti = nokta >= 0 ? yol.slice(nokta + 1) : yol;
    try {
      const cevap = await arkaUc.dosyaKaydet("tekne", b._u, yol, ad + " " + (gecerli + 1) + "." + uzanti);
      bildir("İndirilenler klasörüne kaydedildi: " + dosyaAdiKismi(cevap?.yol), "ok");
    } catch (hata) {
      bildir(hataMetni(hata), "hata");
    }
  };
  const kapakYap = async () => {
    const cevap = await gonder(
      "tekne_foto_duzen",
      { tekne: b._u, sira: [yol, ...fotolar.filter((f) => f !== yol)], sil: [] },
      "Kapak fotoğrafı · " + ad,
      "Kapak fotoğrafı değiştirildi.",
    );
    if (cevap) setSira(0);
  };
  const sil = () => {
    if (!window.confirm("Bu fotoğraf silinsin mi? Web panelinden ve mobil uygulamadan da kalkar.")) return;
    gonder(
      "tekne_foto_duzen",
      { tekne: b._u, sira: fotolar.filter((f) => f !== yol), sil: [yol] },
      "Fotoğraf silindi · " + ad,
      "Fotoğraf silindi.",
    );
  };

  let sahne;
  if (!yol) sahne = <div className="sahne-metin">Fotoğraf yok. Sürükleyip bırakın ya da "Fotoğraf ekle".</div>;
  else if (dosya.url) sahne = <img src={dosya.url} alt={ad + " " + (gecerli + 1)} className="sahne-resim" />;
  else sahne = <div className="sahne-metin">{dosya.hata || "Fotoğraf açılıyor…"}</div>;

  return (
    <BuyukPencere
      kapat={kapat}
      etiket={ad + " · fotoğraflar"}
      genislik="min(1100px, calc(100vw - 80px))"
      yukseklik="calc(100vh - 110px)"
    >
      <PencereBasligi
        ikon="resim"
        baslik={ad + " · fotoğraflar"}
        alt={n + " / 5 · ilk fotoğraf kapak olarak görünür (web paneli ve mobil uygulama dahil)"}
        kapat={kapat}
      />
      <BirakmaAlani birak={ekle} kapali={kapali || dolu} style={{ flex: 1, minHeight: 0, display: "flex" }}>
        <div className="sahne">
          {sahne}
          {yol && gecerli === 0 && (
            <span className="kapak-etiketi">
              <Simge ad="yildiz" boy={13} />
              Kapak
            </span>
          )}
          {gecerli > 0 && (
            <button type="button" className="sahne-ok sol" aria-label="Önceki fotoğraf" onClick={() => adim.current(-1)}>
              <Simge ad="sag" stil={{ transform: "rotate(180deg)" }} />
            </button>
          )}
          {gecerli < n - 1 && (
            <button type="button" className="sahne-ok sag" aria-label="Sonraki fotoğraf" onClick={() => adim.current(1)}>
              <Simge ad="sag" />
            </button>
          )}
        </div>
      </BirakmaAlani>
      <div className="foto-seridi-alt">
        {fotolar.map((f, i) => (
          <KucukResim
            key={f}
            tur="tekne"
            uuid={b._u}
            yol={f}
            title={"Fotoğraf " + (i + 1)}
            onClick={() => setSira(i)}
            style={{ width: 96, height: 64, borderRadius: 8, outline: i === gecerli ? "2px solid var(--pir)" : "none" }}
          />
        ))}
        {yuk.map((y) => (
          <div key={y.id} className="foto-kutu" style={{ opacity: 0.7 }}>
            <KucukResim tur="yukleme" uuid={y.id} style={{ width: 96, height: 64, borderRadius: 8 }} />
            <YuklemeRozeti hata={y.hata} kaldir={() => kaldir(y.id)} />
          </div>
        ))}
      </div>
      <div className="modal-a">
        <DosyaSecici kabul={fotoKabulTurleri} coklu sec={ekle} disabled={kapali || dolu}>
          <Simge ad="arti" />
          Fotoğraf ekle
        </DosyaSecici>
        <span style={{ flex: 1 }} />
        <button type="button" className="btn acik" disabled={!yol} onClick={kaydet}>
          <Simge ad="indir" />
          Bilgisayara kaydet
        </button>
        <button type="button" className="btn acik" disabled={!yol || gecerli === 0 || kapali} onClick={kapakYap}>
          <Simge ad="yildiz" />
          Kapak yap
        </button>
        <button type="button" className="btn kirmizi" disabled={!yol || kapali} onClick={sil}>
          <Simge ad="cop" />
          Sil
        </button>
        <button type="button" className="btn pir" onClick={kapat}>
          Kapat
        </button>
      </div>
    </BuyukPencere>
  );
}
