// The income and expense dialog: enters a cash-book movement that is not a
// member payment as the server command `gelir_gider`.
import { useState } from "react";
import { adSoyad, bugun, odemeSekilleri, paraMetni, paraOku, SecimDugmeleri, useBildirim } from "../frame/index.js";
import { gelirKategorileri, giderKategorileri, kurusaYuvarla, tutarSuz } from "./finans.js";
import {
  FinansPenceresi,
  HataKutusu,
  KaydetCubugu,
  sonucuBildir,
  useAdaGoreUyeler,
  useKomutGonderimi,
} from "./finansOrtak.jsx";

export const GELIR_GIDER_METINLERI = Object.freeze({
  tutarGirin: "Tutar girin.",
  aciklamaGirin: "Açıklama girin.",
  tarihGirin: "Tarih girin.",
  kabulEtmedi: "Sunucu kabul etmedi.",
  gonderildi: "Kasa kaydı eklendi",
  sirada: "Kasa kaydı sıraya alındı · bağlantı gelince gönderilecek",
});

const YONLER = [
  ["expense", "Gider"],
  ["income", "Gelir"],
];
const ilkKategori = (yon) => (yon === "income" ? "hizmet" : "bakim");
const kategoriler = (yon) =>
  Object.entries(yon === "income" ? gelirKategorileri : giderKategorileri).filter(([k]) => k !== "fazla_odeme");
const YONTEMLER = Object.entries(odemeSekilleri).filter(([k]) => k !== "online");

export function GelirGiderPenceresi({ yonBaslangic, kapat }) {
  const { bildir } = useBildirim();
  const uyeler = useAdaGoreUyeler();
  const [yon, setYon] = useState(yonBaslangic === "income" ? "income" : "expense");
  const [kategori, setKategori] = useState(() => ilkKategori(yonBaslangic));
  const [tutar, setTutar] = useState("");
  const [tarih, setTarih] = useState(bugun);
  const [aciklama, setAciklama] = useState("");
  const [yontem, setYontem] = useState("nakit");
  const [referans, setReferans] = useState("");
  const [uyeU, setUyeU] = useState("");
  const { hata, setHata, mesgul, gonder } = useKomutGonderimi();

  function yonSec(y) {
    setYon(y);
    setKategori(ilkKategori(y));
  }

  function kaydet() {
    setHata(null);
    const miktar = kurusaYuvarla(paraOku(tutar));
    const temiz = aciklama.trim();
    if (!(miktar > 0)) return setHata(GELIR_GIDER_METINLERI.tutarGirin);
    if (!temiz) return setHata(GELIR_GIDER_METINLERI.aciklamaGirin);
    if (!tarih) return setHata(GELIR_GIDER_METINLERI.tarihGirin);
    const uye = uyeler.find((u) => u._u === uyeU);
    return gonder(
      "gelir_gider",
      {
        direction: yon,
        category: kategori,
        amount: miktar,
        transaction_date: tarih,
        description: temiz,
        payment_method: yontem,
        reference_no: referans.trim() || null,
        uye: uye?._u ?? null,
      },
      (yon === "expense" ? "Gider" : "Gelir") + " · " + temiz + " · " + paraMetni(miktar),
      GELIR_GIDER_METINLERI.kabulEtmedi,
      (cevap) => {
        sonucuBildir(bildir, cevap, GELIR_GIDER_METINLERI.gonderildi, GELIR_GIDER_METINLERI.sirada);
        kapat();
      },
    );
  }

  return (
    <FinansPenceresi
      baslik="Yeni gelir / gider"
      alt="Kasa defterine işlenir · üye ödemeleri için “Tahsilat al”ı kullanın"
      ikon="grafik"
      genislik={620}
      alt_cubuk={<KaydetCubugu kapat={kapat} kaydet={kaydet} mesgul={mesgul} />}
      kapat={kapat}
    >
      <div className="fin-iki">
        <div className="fg">
          <label>Yön</label>
          <SecimDugmeleri deger={yon} sec={yonSec} secenekler={YONLER} />
        </div>
        <div className="fg">
          <label htmlFor="gg-kategori">Kategori</label>
          <select id="gg-kategori" className="k" value={kategori} onChange={(e) => setKategori(e.target.value)}>
            {kategoriler(yon).map(([k, etiket]) => (
              <option key={k} value={k}>
                {etiket}
              </option>
            ))}
          </select>
        </div>
      </div>
      <div className="fin-iki">
        <div className="fg">
          <label htmlFor="gg-tutar">Tutar (₺)</label>
          <input
            id="gg-tutar"
            className="k"
            inputMode="decimal"
            autoFocus
            value={tutar}
            onChange={(e) => setTutar(tutarSuz(e.target.value))}
          />
        </div>
        <div className="fg">
          <label htmlFor="gg-tarih">Tarih</label>
          <input id="gg-tarih" className="k" type="date" value={tarih} onChange={(e) => setTarih(e.target.value)} />
        </div>
      </div>
      <div className="fg">
        <label htmlFor="gg-aciklama">Açıklama</label>
        <input
          id="gg-aciklama"
          className="k"
          placeholder="ör. Akaryakıt pompası bakımı"
          value={aciklama}
          onChange={(e) => setAciklama(e.target.value)}
        />
      </div>
      <div className="fg">
        <label>Ödeme şekli</label>
        <SecimDugmeleri deger={yontem} sec={setYontem} secenekler={YONTEMLER} />
      </div>
      <div className="fin-iki">
        <div className="fg">
          <label htmlFor="gg-referans">Belge / referans no</label>
          <input
            id="gg-referans"
            className="k mono"
            value={referans}
            onChange={(e) => setReferans(e.target.value)}
          />
        </div>
        <div className="fg">
          <label htmlFor="gg-uye">İlgili üye (isteğe bağlı)</label>
          <select id="gg-uye" className="k" value={uyeU} onChange={(e) => setUyeU(e.target.value)}>
            <option value="">—</option>
            {uyeler.map((u) => (
              <option key={u._u} value={u._u}>
                {adSoyad(u)}
              </option>
            ))}
          </select>
        </div>
      </div>
      <HataKutusu hata={hata} />
    </FinansPenceresi>
  );
}
