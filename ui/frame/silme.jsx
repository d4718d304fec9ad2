// Deleting a record with the web panel's deletion PIN. A page shows
// `SilDugmesi`; its click sends the window event "sil-ac" with a
// `SilmeIstegi` ({tur, kayit, baslik, detay?, uyari?, sonra?}), and the main
// layout answers it with `SilmePinPenceresi`.
import { useRef, useState } from "react";
import { arkaUc, hataMetni } from "./arkaUc.js";
import { useBildirim, useDurum } from "./depo.jsx";
import { ModalPencere } from "./bilesenler.jsx";
import { Simge } from "./Simge.jsx";

export const silmeBasliklari = Object.freeze({
  uye: "Üyeyi sil",
  tekne: "Tekneyi sil",
  kasa: "Kasa kaydını sil",
  borc: "Borcu sil",
  tahsilat: "Tahsilatı sil",
  makbuz: "Makbuzu sil",
});

export const PIN_GIRIN = "PIN kodunu girin.";

export function silAc(istek) {
  window.dispatchEvent(new CustomEvent("sil-ac", { detail: istek }));
}

export function useSilebilir() {
  return useDurum().durum?.silebilir === true;
}

export function SilDugmesi({ satir, istek, yazili }) {
  const { durum } = useDurum();
  if (durum?.silebilir !== true) return null;
  const cevrimdisi = !durum.cevrimici;
  const sunucudaYok = satir?._sid == null || !!satir?._bekleyen;
  const ipucu = cevrimdisi
    ? "Silmek için internet gerekir"
    : sunucudaYok
      ? "Kayıt henüz web paneline gönderilmedi"
      : istek.baslik + " · sil";
  return (
    <button
      type="button"
      className={yazili ? "btn kirmizi" : "btn kirmizi ikon-dugme"}
      style={yazili ? undefined : { padding: "4px 8px" }}
      disabled={cevrimdisi || sunucudaYok}
      title={ipucu}
      aria-label={yazili ? undefined : ipucu}
      onClick={(e) => {
        e.stopPropagation();
        silAc({ ...istek, kayit: satir._u });
      }}
    >
      <Simge ad="cop" boy={15} />
      {yazili && "Sil"}
    </button>
  );
}

export function SilmePinPenceresi({ istek, kapat }) {
  const { durum } = useDurum();
  const { bildir } = useBildirim();
  const cevrimdisi = !durum?.cevrimici;
  const [pin, setPin] = useState("");
  const [hata, setHata] = useState(null);
  const [siliniyor, setSiliniyor] = useState(false);
  const calisiyor = useRef(false);

  async function sil() {
    if (calisiyor.current) return;
    setHata(null);
    const temiz = pin.trim();
    if (!temiz) {
      setHata(PIN_GIRIN);
      return;
    }
    calisiyor.current = true;
    setSiliniyor(true);
    try {
      const cevap = await arkaUc.kayitSil(istek.tur, istek.kayit, temiz);
      bildir(cevap?.mesaj || "Kayıt silindi.", "ok");
      istek.sonra?.();
      kapat();
    } catch (e) {
      setHata(hataMetni(e));
    } finally {
      calisiyor.current = false;
      setSiliniyor(false);
    }
  }

  return (
    <ModalPencere
      genislik={480}
      ikon="cop"
      baslik={silmeBasliklari[istek.tur]}
      alt="Web panelinden de silinir · geri alınamaz"
      kapat={kapat}
      altCubuk={
        <>
          <button type="button" className="btn acik" onClick={kapat}>
            Vazgeç
          </button>
          <button type="button" className="btn kirmizi" disabled={siliniyor || cevrimdisi} onClick={sil}>
            <Simge ad="cop" boy={15} />
            {siliniyor ? "Siliniyor…" : "Sil"}
          </button>
        </>
      }
    >
      <div style={{ display: "flex", flexDirection: "column", gap: 12 }}>
        <div className="hata-kutu">
          <b>{istek.baslik}</b>
          {istek.detay && <div>{istek.detay}</div>}
          {istek.uyari && <div>{istek.uyari}</div>}
        </div>
        <div className="fg">
          <label htmlFor="silme-pin">Silme PIN kodu</label>
          <input
            id="silme-pin"
            className="k mono"
            type="password"
            autoFocus
            maxLength={20}
            autoComplete="off"
            placeholder="Web panelindeki silme PIN'i"
            value={pin}
            onChange={(e) => setPin(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                sil();
              }
            }}
          />
        </div>
        {cevrimdisi && <div className="hata-kutu">İnternet bağlantısı yok. Silme işlemi için internet gerekir.</div>}
        {hata && (
          <div className="hata-kutu" role="alert" style={{ whiteSpace: "pre-line" }}>
            {hata}
          </div>
        )}
      </div>
    </ModalPencere>
  );
}
