// What happens when the user closes the window (the shell sends
// `kapatma-istegi` and keeps the window open):
//
//   status read ──missing, not enrolled, first download unfinished──> close
//        │
//        ├─ nothing queued ───────────────────────────────> notice, close
//        ├─ online: esitle ── nothing left, none refused ─> notice, close
//        └─ otherwise: read the sync information ─────────> dialog
//
//   dialog: "Yine de kapat" closes; "Vazgeç" keeps running; "Tekrar dene ve
//   gönder" syncs again and closes after the notice when nothing is left.
//
// The notice "all data was sent" is never shown when the sync just made the
// server refuse operations: those did not reach it, so the dialog opens
// instead, listing them with the operations still waiting.
import { useEffect, useRef, useState } from "react";
import { arkaUc, islemEtiketi, olayDinle, onceMetni, saatMetni, Simge, sureMetni, useBildirim, useDurum } from "../frame/index.js";

export const KAPANIS_NOTU = "Tüm veriler eşitlendi · program kapanıyor";
export const KAPANIS_GECIKMESI_MS = 1_300;

const bekleyen = (durum) => Number(durum?.bekleyen) || 0;
const reddedilen = (durum) => Number(durum?.reddedilen) || 0;
const bos = () => null;

// Did the sync answered by `sonra` refuse operations that `once` did not
// count as refused yet?
const yeniRetVar = (once, sonra) => reddedilen(sonra) > reddedilen(once);

export function KapanisAkisi() {
  const { durumYenile } = useDurum();
  const { bildir } = useBildirim();
  // null, or {durum, senk, ret}: the dialog and what it lists.
  const [pencere, setPencere] = useState(null);
  const [deneniyor, setDeneniyor] = useState(false);
  const akista = useRef(false);
  const baglam = useRef(null);
  baglam.current = { durumYenile, bildir };

  useEffect(() => {
    const kapat = () => arkaUc.programiKapat().catch(bos);
    const notlaKapat = () => {
      setPencere(null);
      baglam.current.bildir(KAPANIS_NOTU, "ok", "bulut");
      setTimeout(kapat, KAPANIS_GECIKMESI_MS);
    };

    async function akis() {
      const { durumYenile: oku } = baglam.current;
      const durum = await oku();
      if (!durum || !durum.etkin || !durum.ilk_tamam) return kapat();
      if (bekleyen(durum) === 0) return notlaKapat();
      let sonuc = null;
      if (durum.cevrimici) {
        sonuc = await arkaUc.esitle().catch(bos);
        if (sonuc && bekleyen(sonuc) === 0 && !yeniRetVar(durum, sonuc)) return notlaKapat();
      }
      const senk = await arkaUc.senkBilgi().catch(bos);
      const son = (await oku()) ?? sonuc ?? durum;
      setPencere({ durum: son, senk, ret: !!sonuc && yeniRetVar(durum, sonuc) });
      akista.current = false;
      return undefined;
    }

    const birak = olayDinle("kapatma-istegi", () => {
      if (akista.current) return;
      akista.current = true;
      akis().catch(() => {
        akista.current = false;
      });
    });
    return birak;
  }, []);

  if (!pencere) return null;

  const yineDeKapat = () => arkaUc.programiKapat().catch(bos);
  const vazgec = () => setPencere(null);
  async function tekrarDene() {
    setDeneniyor(true);
    const once = pencere.durum;
    const sonuc = await arkaUc.esitle().catch(bos);
    const senk = await arkaUc.senkBilgi().catch(bos);
    setDeneniyor(false);
    if (sonuc && bekleyen(sonuc) === 0 && !yeniRetVar(once, sonuc)) {
      akista.current = true;
      setPencere(null);
      bildir(KAPANIS_NOTU, "ok", "bulut");
      setTimeout(yineDeKapat, KAPANIS_GECIKMESI_MS);
      return;
    }
    setPencere((p) => p && { durum: sonuc ?? p.durum, senk: senk ?? p.senk, ret: p.ret || (!!sonuc && yeniRetVar(once, sonuc)) });
  }

  return <KapanisPenceresi {...pencere} deneniyor={deneniyor} kapat={yineDeKapat} vazgec={vazgec} tekrar={tekrarDene} />;
}

function KapanisPenceresi({ durum, senk, ret, deneniyor, kapat, vazgec, tekrar }) {
  const listelenen = (Array.isArray(senk?.giden) ? senk.giden : []).filter(
    (g) => g?.durum === "bekliyor" || (ret && g?.durum === "reddedildi"),
  );
  return (
    <div className="perde" style={{ top: 40 }}>
      <div className="modal" role="dialog" aria-modal="true" aria-label="Veriler buluta gönderilmedi" style={{ width: 600 }}>
        <div className="kapanis-b">
          <div className="kapanis-simge">
            <Simge ad="bulutyok" boy={24} />
          </div>
          <div>
            <h3>Veriler buluta gönderilmedi</h3>
            <div className="modal-alt">
              {(durum?.cevrimici ? "Sunucu şu an işlemleri kabul etmedi" : "İnternet bağlantınız yok") +
                " · son eşitleme " +
                onceMetni(durum?.son_eslesme)}
            </div>
          </div>
        </div>
        <div className="modal-i">
          <p>
            Yaptığınız işlemler <b>bu bilgisayarda güvenle kayıtlı</b>, ancak henüz web paneline ve mobil uygulamaya
            gönderilmedi. Diğer kullanıcılar bu değişiklikleri göremez.
          </p>
          <div className="kapanis-liste">
            <div className="kapanis-liste-b">
              <b>Gönderilmeyi bekleyen</b>
              <span>{listelenen.length} işlem</span>
            </div>
            <div className="kaydir" style={{ maxHeight: 220, overflowY: "auto" }}>
              {listelenen.map((g) => {
                const etiket = islemEtiketi(g);
                return (
                  <div key={g.id} className="kapanis-satir">
                    <span className={"rz " + etiket.sinif}>{etiket.metin}</span>
                    <span className="kapanis-ozet">{g.ozet}</span>
                    <span className="mono">{saatMetni(g.zaman)}</span>
                  </div>
                );
              })}
            </div>
          </div>
          <div className="bant off">
            <Simge ad="saat" />
            <div>
              Program kapalıyken de veriler kaybolmaz. Bir sonraki açılışta bağlantı varsa otomatik gönderilir.{" "}
              <b>{sureMetni(durum?.kalan_dk)}</b> içinde bağlanılmazsa kayıt girişi kapanır.
            </div>
          </div>
        </div>
        <div className="modal-a">
          <button type="button" className="btn acik" style={{ marginRight: "auto" }} onClick={kapat}>
            Yine de kapat
          </button>
          <button type="button" className="btn acik" onClick={vazgec}>
            Vazgeç
          </button>
          <button type="button" className="btn deniz" disabled={deneniyor} onClick={tekrar}>
            <Simge ad="senk" sinif={deneniyor ? "dondur" : undefined} />
            Tekrar dene ve gönder
          </button>
        </div>
      </div>
    </div>
  );
}
