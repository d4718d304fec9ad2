// The debt dialog: opens a new debt or monthly due for a member as the
// server command `borc_ekle`.
import { useState } from "react";
import {
  adSoyad,
  bugun,
  paraMetni,
  paraOku,
  SecimDugmeleri,
  useBildirim,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { aidatBasligi, ayAdlari, borcTurleri, kurusaYuvarla, secilebilirBorcTurleri, tutarSuz } from "./finans.js";
import {
  adKarsilastir,
  FinansPenceresi,
  HataKutusu,
  KaydetCubugu,
  sonucuBildir,
  useKomutGonderimi,
  UyeSecici,
  uyeBulU,
} from "./finansOrtak.jsx";

export const BORC_METINLERI = Object.freeze({
  uyeSecin: "Üye seçin.",
  aciklamaGirin: "Açıklama girin.",
  tutarGirin: "Tutar girin.",
  vadeGirin: "Vade tarihini girin.",
  donemGirin: "Dönem yılını dört haneyle girin.",
  kabulEtmedi: "Sunucu kabul etmedi.",
  gonderildi: "Borç kaydedildi · üyeye bildirim gönderildi",
  sirada: "Borç sıraya alındı · bağlantı gelince web paneline gönderilecek",
});

const TUR_SECENEKLERI = secilebilirBorcTurleri.map((t) => [t, borcTurleri[t]]);

export function BorcPenceresi({ uyeBaslangic, kapat }) {
  const { veri } = useTablolar();
  const { bildir } = useBildirim();
  const { uyeTekneleri } = useTuretilmisVeri();
  const uyeBul = (u) => uyeBulU(veri, u);

  const [verilen] = useState(() => uyeBul(uyeBaslangic));
  const [uyeU, setUyeU] = useState(verilen?._u ?? null);
  const [tur, setTur] = useState("aidat");
  const [yil, setYil] = useState(() => bugun().slice(0, 4));
  const [ay, setAy] = useState(() => Number(bugun().slice(5, 7)));
  const [baslik, setBaslik] = useState(() => aidatBasligi(bugun().slice(0, 4), Number(bugun().slice(5, 7))));
  const [tutar, setTutar] = useState("");
  const [vade, setVade] = useState(bugun);
  const [tekneU, setTekneU] = useState("");
  const [not, setNot] = useState("");
  const { hata, setHata, mesgul, gonder } = useKomutGonderimi();

  const uye = uyeBul(uyeU);
  const tekneler = uye ? [...uyeTekneleri(uye)].sort((a, b) => adKarsilastir(a.name ?? "", b.name ?? "")) : [];

  // While the kind is a monthly due, a change of kind, year or month writes
  // the title afresh; the user may overwrite it afterwards.
  function degistir(yeniTur, yeniYil, yeniAy) {
    setTur(yeniTur);
    setYil(yeniYil);
    setAy(yeniAy);
    if (yeniTur === "aidat" && yeniYil && yeniAy) setBaslik(aidatBasligi(yeniYil, yeniAy));
  }

  function kaydet() {
    setHata(null);
    const miktar = kurusaYuvarla(paraOku(tutar));
    const temizBaslik = baslik.trim();
    if (!uye) return setHata(BORC_METINLERI.uyeSecin);
    if (!temizBaslik) return setHata(BORC_METINLERI.aciklamaGirin);
    if (!(miktar > 0)) return setHata(BORC_METINLERI.tutarGirin);
    if (!vade) return setHata(BORC_METINLERI.vadeGirin);
    const aidat = tur === "aidat";
    if (aidat && !/^\d{4}$/.test(yil)) return setHata(BORC_METINLERI.donemGirin);
    const notlar = not.trim();
    const tekne = tekneler.find((t) => t._u === tekneU);
    return gonder(
      "borc_ekle",
      {
        uye: uye._u,
        tekne: tekne?._u ?? null,
        due_type: tur,
        title: temizBaslik,
        amount: miktar,
        due_date: vade,
        period_year: aidat ? Number(yil) : null,
        period_month: aidat ? Number(ay) : null,
        notes: notlar || null,
      },
      "Borç · " + adSoyad(uye) + " · " + temizBaslik + " · " + paraMetni(miktar),
      BORC_METINLERI.kabulEtmedi,
      (cevap) => {
        sonucuBildir(bildir, cevap, BORC_METINLERI.gonderildi, BORC_METINLERI.sirada);
        kapat();
      },
    );
  }

  return (
    <FinansPenceresi
      baslik="Borç / aidat ekle"
      alt={uye ? adSoyad(uye) : "Üye seçin"}
      ikon="belge"
      genislik={620}
      alt_cubuk={<KaydetCubugu kapat={kapat} kaydet={kaydet} mesgul={mesgul} />}
      kapat={kapat}
    >
      {!verilen && <UyeSecici deger={uyeU} sec={setUyeU} />}
      <div className="fg">
        <label>Tür</label>
        <SecimDugmeleri deger={tur} sec={(t) => degistir(t, yil, ay)} secenekler={TUR_SECENEKLERI} />
      </div>
      {tur === "aidat" && (
        <div className="fin-iki">
          <div className="fg">
            <label htmlFor="borc-yil">Dönem yılı</label>
            <input
              id="borc-yil"
              className="k"
              inputMode="numeric"
              maxLength={4}
              value={yil}
              onChange={(e) => degistir(tur, e.target.value.replace(/\D/g, "").slice(0, 4), ay)}
            />
          </div>
          <div className="fg">
            <label htmlFor="borc-ay">Dönem ayı</label>
            <select id="borc-ay" className="k" value={ay} onChange={(e) => degistir(tur, yil, Number(e.target.value))}>
              {ayAdlari.map((a, i) => (
                <option key={a} value={i + 1}>
                  {a}
                </option>
              ))}
            </select>
          </div>
        </div>
      )}
      <div className="fg">
        <label htmlFor="borc-baslik">Açıklama</label>
        <input id="borc-baslik" className="k" value={baslik} onChange={(e) => setBaslik(e.target.value)} />
      </div>
      <div className="fin-iki">
        <div className="fg">
          <label htmlFor="borc-tutar">Tutar (₺)</label>
          <input
            id="borc-tutar"
            className="k"
            inputMode="decimal"
            value={tutar}
            onChange={(e) => setTutar(tutarSuz(e.target.value))}
          />
        </div>
        <div className="fg">
          <label htmlFor="borc-vade">Vade</label>
          <input id="borc-vade" className="k" type="date" value={vade} onChange={(e) => setVade(e.target.value)} />
        </div>
      </div>
      {tekneler.length > 0 && (
        <div className="fg">
          <label htmlFor="borc-tekne">Tekne (isteğe bağlı)</label>
          <select id="borc-tekne" className="k" value={tekneU} onChange={(e) => setTekneU(e.target.value)}>
            <option value="">—</option>
            {tekneler.map((t) => (
              <option key={t._u} value={t._u}>
                {t.name}
              </option>
            ))}
          </select>
        </div>
      )}
      <div className="fg">
        <label htmlFor="borc-not">Not</label>
        <input id="borc-not" className="k" value={not} onChange={(e) => setNot(e.target.value)} />
      </div>
      <div className="fin-ipucu">
        Web panelindeki gibi üyeye e-posta/mobil bildirim gider. Aynı tür ve dönemde ikinci borç açılamaz.
      </div>
      <HataKutusu hata={hata} />
    </FinansPenceresi>
  );
}
