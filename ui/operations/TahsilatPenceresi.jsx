// The collection dialog: takes a member's payment as the server command
// `tahsilat`, previews how it settles the open debts (oldest due date
// first), and prints the receipts the server issued or, while the command is
// queued, a provisional one.
import { useState } from "react";
import {
  adSoyad,
  bugun,
  paraMetni,
  paraOku,
  SecimDugmeleri,
  Simge,
  tarihMetni,
  useBildirim,
  useDurum,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import {
  acikBorclar,
  dagitimOnizleme,
  geciciNo,
  kurusaYuvarla,
  makbuzBilgisi,
  tahsilatOdemeEtiketleri,
  tahsilatOdemeSekilleri,
  tutarAlani,
  tutarSuz,
} from "./finans.js";
import { FinansPenceresi, HataKutusu, useKomutGonderimi, UyeSecici, uyeBulU } from "./finansOrtak.jsx";
import { makbuzYazdir } from "./yazdirma.jsx";

export const TAHSILAT_METINLERI = Object.freeze({
  uyeSecin: "Üye seçin.",
  tutarGirin: "Tutar girin.",
  tarihGirin: "Tahsilat tarihini girin.",
  ileriTarih: "Tahsilat tarihi bugünden ileri olamaz.",
  kabulEtmedi: "Sunucu tahsilatı kabul etmedi.",
  sirada:
    "Tahsilat bu bilgisayara kaydedildi · bağlantı gelince web paneline gönderilecek, makbuz numarası o zaman verilir",
});

const ODEME_SECENEKLERI = tahsilatOdemeSekilleri.map((s) => [s, tahsilatOdemeEtiketleri[s]]);

export function TahsilatPenceresi({ uyeBaslangic, kapat }) {
  const { veri } = useTablolar();
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const { uyeBorclari, acikBorc, uyeTekneleri, peronBul, peronAdi } = useTuretilmisVeri();

  const uyeBul = (u) => uyeBulU(veri, u);
  const acikOlanlar = (m) => (m ? acikBorclar(uyeBorclari(m), acikBorc) : []);
  const toplamOf = (liste) => kurusaYuvarla(liste.reduce((t, x) => t + x.acik, 0));

  // A member given by the caller but not in the store counts as none: the
  // picker is shown then.
  const [verilen] = useState(() => uyeBul(uyeBaslangic));
  const [uyeU, setUyeU] = useState(verilen?._u ?? null);
  const [tutar, setTutar] = useState(() => tutarAlani(toplamOf(acikOlanlar(verilen))));
  const [tarih, setTarih] = useState(bugun);
  const [sekil, setSekil] = useState("nakit");
  const [not, setNot] = useState("");
  const [yazdir, setYazdir] = useState(true);
  const { hata, setHata, mesgul, gonder } = useKomutGonderimi();

  const uye = uyeBul(uyeU);
  const acik = acikOlanlar(uye);
  const toplam = toplamOf(acik);
  const miktar = kurusaYuvarla(paraOku(tutar));
  const onizleme = miktar > 0 ? dagitimOnizleme(acik, miktar) : null;
  const cevrimici = !!durum?.cevrimici;
  const ad = uye ? adSoyad(uye) : "";

  function uyeSec(u) {
    setUyeU(u);
    setTutar(tutarAlani(toplamOf(acikOlanlar(uyeBul(u)))));
  }

  let alt = "Önce üyeyi seçin";
  if (uye) {
    const tekne = uyeTekneleri(uye)[0];
    const peron = tekne ? peronBul(tekne) : null;
    alt =
      ad +
      (uye.member_no ? " · Üye no " + uye.member_no : "") +
      (tekne ? " · " + (tekne.name ?? "") + (peron ? " (" + peronAdi(peron) + ")" : "") : "");
  }

  function kaydet() {
    setHata(null);
    if (!uye) return setHata(TAHSILAT_METINLERI.uyeSecin);
    if (!(miktar > 0)) return setHata(TAHSILAT_METINLERI.tutarGirin);
    if (!tarih) return setHata(TAHSILAT_METINLERI.tarihGirin);
    if (tarih > bugun()) return setHata(TAHSILAT_METINLERI.ileriTarih);
    const notlar = not.trim();
    return gonder(
      "tahsilat",
      { uye: uye._u, tutar: miktar, odeme_sekli: sekil, tarih, notlar: notlar || null },
      "Tahsilat · " + ad + " · " + paraMetni(miktar),
      TAHSILAT_METINLERI.kabulEtmedi,
      (cevap) => {
        if (cevap?.durum === "gonderildi") {
          const makbuzlar = Array.isArray(cevap.sonuc?.makbuzlar) ? cevap.sonuc.makbuzlar : [];
          bildir("Tahsilat kaydedildi · makbuz " + makbuzlar.map((m) => m?.no).join(", "), "ok");
          if (yazdir && makbuzlar.length > 0)
            makbuzYazdir(
              makbuzlar.map((m) => makbuzBilgisi(m, ad, uye.member_no)),
              durum,
            );
        } else {
          bildir(TAHSILAT_METINLERI.sirada, "bilgi");
          if (yazdir)
            makbuzYazdir(
              [
                {
                  no: geciciNo(cevap?.id),
                  tarih: new Date().toISOString(),
                  uye: ad,
                  uyeNo: uye.member_no,
                  baslik: notlar || "Tahsilat",
                  tutar: miktar,
                  odemeSekli: sekil,
                  gecici: true,
                },
              ],
              durum,
            );
        }
        kapat();
      },
    );
  }

  const altCubuk = (
    <>
      <span className="fin-makbuz-no">
        Makbuz no: <b>{cevrimici ? "kaydedince verilir" : "bağlantı gelince verilir"}</b>
      </span>
      <button type="button" className="btn acik" onClick={kapat}>
        Vazgeç
      </button>
      <button type="button" className="btn" disabled={mesgul || !uye} onClick={kaydet}>
        <Simge ad={yazdir ? "yazdir" : "tik"} boy={15} />
        {yazdir ? "Kaydet ve yazdır" : "Kaydet"}
      </button>
    </>
  );

  return (
    <FinansPenceresi baslik="Tahsilat al" alt={alt} ikon="cuzdan" genislik={600} alt_cubuk={altCubuk} kapat={kapat}>
      {!verilen && <UyeSecici deger={uyeU} sec={uyeSec} />}
      {uye && (
        <>
          {acik.length > 0 ? (
            <div className="bant fin-toplam">
              <span className="bant-metin">Toplam borç · {acik.length} kalem</span>
              <b className="asagi">{paraMetni(toplam)}</b>
            </div>
          ) : (
            <div className="bant ok fin-toplam">
              <span className="bant-metin">Açık borcu yok</span>
              <b>{paraMetni(0)}</b>
            </div>
          )}
          <div className="fin-iki">
            <div className="fg">
              <label htmlFor="tahsilat-tutar">Tahsil edilen tutar (₺)</label>
              <input
                id="tahsilat-tutar"
                className="k"
                inputMode="decimal"
                autoFocus={!!verilen}
                onFocus={(e) => e.target.select()}
                value={tutar}
                onChange={(e) => setTutar(tutarSuz(e.target.value))}
              />
            </div>
            <div className="fg">
              <label htmlFor="tahsilat-tarih">Tarih</label>
              <input
                id="tahsilat-tarih"
                className="k"
                type="date"
                max={bugun()}
                value={tarih}
                onChange={(e) => setTarih(e.target.value)}
              />
            </div>
          </div>
          <div className="fg">
            <label>Ödeme şekli</label>
            <SecimDugmeleri deger={sekil} sec={setSekil} secenekler={ODEME_SECENEKLERI} />
          </div>
          <div className="fg">
            <label htmlFor="tahsilat-not">Açıklama</label>
            <input
              id="tahsilat-not"
              className="k"
              placeholder="ör. Kasım 2026 bağlama aidatı"
              value={not}
              onChange={(e) => setNot(e.target.value)}
            />
          </div>
          {onizleme && (
            <div className="fin-dagitim" aria-label="Borçlara dağılım">
              <div className="fin-dagitim-b">Borçlara dağılım (en eski vadeden)</div>
              {onizleme.satirlar.map(({ borc, pay, kismi }) => (
                <div key={borc._u} className="fin-dagitim-satir">
                  <span>{tarihMetni(borc.due_date)}</span>
                  <span className="fin-dagitim-baslik">{borc.title}</span>
                  <b>
                    {paraMetni(pay)}
                    {kismi ? " (kısmi)" : ""}
                  </b>
                </div>
              ))}
              {onizleme.fazla > 0 && (
                <div className="fin-dagitim-satir yukari">
                  <span className="fin-dagitim-baslik">Fazla ödeme · üye bakiyesine alacak</span>
                  <b>{paraMetni(onizleme.fazla)}</b>
                </div>
              )}
            </div>
          )}
          <div
            className={"onay" + (yazdir ? " on" : "")}
            role="checkbox"
            aria-checked={yazdir}
            tabIndex={0}
            onClick={() => setYazdir((y) => !y)}
            onKeyDown={(e) => {
              if (e.key === " " || e.key === "Enter") {
                e.preventDefault();
                setYazdir((y) => !y);
              }
            }}
          >
            <span className="kutu">{yazdir && <Simge ad="tik" boy={12} />}</span>
            Makbuz yazdır (A4)
          </div>
        </>
      )}
      {!cevrimici && (
        <div className="bant off">
          <span className="bant-metin">
            İnternet yok: tahsilat sıraya alınır, <b>geçici belge</b> yazdırılır. Resmi makbuz numarası bağlantı
            gelince verilir.
          </span>
        </div>
      )}
      <HataKutusu hata={hata} />
    </FinansPenceresi>
  );
}
