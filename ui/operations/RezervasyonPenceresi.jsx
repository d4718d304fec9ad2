// The reservation dialog: a member's reservation or a guest boat's stay on a
// free pier, sent as the server command `rezervasyon`. A refusal stays in the
// dialog; a sent or queued reservation closes it.
import { useMemo, useState } from "react";
import {
  adSoyad,
  arkaUc,
  bugun,
  hataMetni,
  ModalPencere,
  SecimDugmeleri,
  useBildirim,
  useDurum,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { durumOlcer, rezervasyonHatasi, rezervasyonVerisi, sayili } from "./peron.js";

export function RezervasyonPenceresi({ peron: peronBaslangic = null, misafir = false, kapat }) {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { bildir } = useBildirim();
  const t = useTuretilmisVeri();
  const [f, setF] = useState(() => ({
    tur: misafir ? "guest" : "member",
    peron: peronBaslangic ?? "",
    uye: "",
    tekne: "",
    misafirAdi: "",
    telefon: "",
    misafirTekne: "",
    baslangic: bugun(),
    bitis: "",
    not: "",
  }));
  const [hata, setHata] = useState(null);
  const [mesgul, setMesgul] = useState(false);
  const degis = (alan) => (e) => setF((o) => ({ ...o, [alan]: e.target.value }));
  const durumu = useMemo(() => durumOlcer(t), [t]);

  const peronlar = veri.piers ?? [];
  const secenekler = peronlar
    .filter((p) => durumu(p) === "available" || p._u === f.peron)
    .sort((a, b) => sayili.compare(String(a.name ?? ""), String(b.name ?? "")));
  const bosSayisi = secenekler.filter((p) => durumu(p) === "available").length;
  const uyeler = [...t.uyeler].sort((a, b) => sayili.compare(adSoyad(a), adSoyad(b)));
  const uye = t.uyeler.find((u) => u._u === f.uye) ?? null;
  const uyeTekneleri = uye ? t.uyeTekneleri(uye) : [];
  const misafirTuru = f.tur === "guest";

  const kaydet = async () => {
    if (mesgul) return;
    const sorun = rezervasyonHatasi(f);
    if (sorun) return setHata(sorun);
    const peron = peronlar.find((p) => p._u === f.peron);
    const kim = misafirTuru ? f.misafirTekne.trim() || f.misafirAdi.trim() : adSoyad(uye);
    const ozet = (misafirTuru ? "Misafir girişi" : "Rezervasyon") + " · " + kim + " · " + t.peronAdi(peron);
    setHata(null);
    setMesgul(true);
    try {
      const cevap = await arkaUc.komut("rezervasyon", rezervasyonVerisi(f), ozet, true);
      if (cevap?.durum === "reddedildi") {
        setHata(cevap.hata || "Sunucu kabul etmedi.");
        setMesgul(false);
        return;
      }
      if (cevap?.durum === "gonderildi")
        bildir(t.peronAdi(peron) + " için " + (misafirTuru ? "misafir girişi" : "rezervasyon") + " kaydedildi", "ok");
      else bildir("Rezervasyon sıraya alındı · bağlantı gelince web paneline gönderilecek", "bilgi");
      kapat();
    } catch (e) {
      setHata(hataMetni(e));
      setMesgul(false);
    }
  };

  return (
    <ModalPencere
      baslik={misafirTuru ? "Misafir tekne girişi" : "Peron rezervasyonu"}
      alt="Web panelindeki kurallarla: dolu/çakışan peron kabul edilmez"
      ikon={misafirTuru ? "kisi" : "takvim"}
      genislik={640}
      kapat={kapat}
      altCubuk={
        <>
          <button type="button" className="btn acik" onClick={kapat}>
            Vazgeç
          </button>
          <button type="button" className="btn pir" disabled={mesgul || !!durum?.kayit_kapali} onClick={kaydet}>
            Kaydet
          </button>
        </>
      }
    >
      <div className="fgrid">
        <div className="fg">
          <span className="etiket-kucuk">Tür</span>
          <SecimDugmeleri deger={f.tur} sec={(tur) => setF((o) => ({ ...o, tur }))}
            secenekler={[["guest", "Misafir tekne"], ["member", "Üye rezervasyonu"]]} />
        </div>
        <label className="fg">
          Peron
          <select className="girdi" value={f.peron} onChange={degis("peron")}>
            <option value="">Seçin…</option>
            {secenekler.map((p) => (
              <option key={p._u} value={p._u}>
                {t.peronAdi(p) + (p.has_tonoz ? " · tonoz" : "") + (p.has_vargel ? " · vargel" : "")}
              </option>
            ))}
          </select>
          <span className="ipucu">{bosSayisi + " boş peron"}</span>
        </label>
        {misafirTuru ? (
          <>
            <label className="fg">
              Misafir adı soyadı
              <input className="girdi" autoFocus value={f.misafirAdi} onChange={degis("misafirAdi")} />
            </label>
            <label className="fg">
              Telefon
              <input className="girdi mono" value={f.telefon} onChange={degis("telefon")} />
            </label>
            <label className="fg">
              Tekne adı
              <input className="girdi" value={f.misafirTekne} onChange={degis("misafirTekne")} />
            </label>
          </>
        ) : (
          <>
            <label className="fg">
              Üye
              <select className="girdi" value={f.uye} onChange={(e) => setF((o) => ({ ...o, uye: e.target.value, tekne: "" }))}>
                <option value="">Seçin…</option>
                {uyeler.map((u) => (
                  <option key={u._u} value={u._u}>
                    {adSoyad(u) + " · " + (u.member_no ?? "")}
                  </option>
                ))}
              </select>
            </label>
            {uyeTekneleri.length > 0 && (
              <label className="fg">
                Tekne
                <select className="girdi" value={f.tekne} onChange={degis("tekne")}>
                  <option value="">—</option>
                  {uyeTekneleri.map((b) => (
                    <option key={b._u} value={b._u}>
                      {b.name}
                    </option>
                  ))}
                </select>
              </label>
            )}
          </>
        )}
        <label className="fg">
          Giriş (başlangıç)
          <input className="girdi" type="date" value={f.baslangic} onChange={degis("baslangic")} />
        </label>
        <label className="fg">
          Çıkış (bitiş)
          <input className="girdi" type="date" min={f.baslangic} value={f.bitis} onChange={degis("bitis")} />
          <span className="ipucu">Boş bırakılırsa süresiz</span>
        </label>
        <label className="fg">
          Not
          <input className="girdi" value={f.not} onChange={degis("not")} />
        </label>
      </div>
      <p className="ipucu">Konaklama ücreti web panelinde olduğu gibi ayrıca borç olarak eklenir (Borç & Tahsilat).</p>
      {hata && (
        <div className="hata-kutu" role="alert">
          {hata}
        </div>
      )}
    </ModalPencere>
  );
}
