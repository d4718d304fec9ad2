// The documents of all members: to review, expiring or expired, all; a click
// opens the member's documents dialog on that document.
import { useMemo, useState } from "react";
import {
  adSoyad,
  aramaMetni,
  boyutMetni,
  evrakKategoriAdi,
  evrakSureDurumu,
  incelenecekMi,
  SayfaCercevesi,
  Simge,
  tarihMetni,
  useTuretilmisVeri,
} from "../frame/index.js";
import { AramaKutusu, SayiliSekmeler } from "./ortak.jsx";
import { EvrakSureRozeti, UyeEvrakPenceresi, useEvraklar } from "./evraklar.jsx";

const SEKMELER = [
  ["incelenecek", "İncelenecek", incelenecekMi, "İncelenmeyi bekleyen evrak yok."],
  ["sure", "Süresi yaklaşan / dolan", (e) => evrakSureDurumu(e) !== null, "Önümüzdeki 30 günde süresi dolacak evrak yok."],
  ["tumu", "Tümü", () => true, 'Henüz evrak yok. Üye kartındaki "Evraklar" bölümünden yükleyebilirsiniz.'],
];

export function EvraklarSayfasi() {
  const evraklar = useEvraklar();
  const { uyeBul } = useTuretilmisVeri();
  const sayilar = Object.fromEntries(SEKMELER.map(([k, , kosul]) => [k, evraklar.filter(kosul).length]));
  // Until a tab is chosen: to review when any waits, else all.
  const [secilenSekme, setSekme] = useState(null);
  const sekme = secilenSekme ?? (sayilar.incelenecek > 0 ? "incelenecek" : "tumu");
  const [arama, setArama] = useState("");
  const [acik, setAcik] = useState(null); // {uye, evrak}

  const [, , kosul, bosMetin] = SEKMELER.find(([k]) => k === sekme);
  const satirlar = useMemo(() => {
    const q = aramaMetni(arama.trim());
    const liste = evraklar
      .map((e) => ({ e, uye: uyeBul(e) }))
      .filter(({ e }) => kosul(e))
      .filter(({ e, uye }) => aramaMetni(e.baslik + " " + (uye ? adSoyad(uye) : "") + " " + evrakKategoriAdi(e.kategori)).includes(q));
    if (sekme === "sure") {
      liste.sort(({ e: a }, { e: b }) => {
        const x = String(a.gecerlilik_bitis ?? "");
        const y = String(b.gecerlilik_bitis ?? "");
        return x < y ? -1 : x > y ? 1 : 0;
      });
    }
    return liste;
  }, [evraklar, uyeBul, kosul, arama, sekme]);

  return (
    <SayfaCercevesi
      baslik="Evraklar"
      sabit
      yol={`${evraklar.length} evrak · ${sayilar.incelenecek} incelenecek · ${sayilar.sure} süresi dolan / yaklaşan`}
    >
      <div className="uy-sayfa">
        <SayiliSekmeler sekmeler={SEKMELER.map(([k, ad]) => [k, ad, sayilar[k]])} secili={sekme} sec={setSekme} />
        <AramaKutusu deger={arama} degis={setArama} etiket="Evrak ara" yer="Üye adı, evrak başlığı veya türü…" />
        <div className="kart uy-tablo kaydir">
          {satirlar.length === 0 ? (
            <div className="bos-durum">
              <Simge ad="klasor" />
              {bosMetin}
            </div>
          ) : (
            <table className="tablo">
              <thead>
                <tr>
                  <th>Üye</th>
                  <th>Evrak</th>
                  <th>Tür</th>
                  <th>Yükleyen</th>
                  <th>Geçerlilik</th>
                  <th>Durum</th>
                </tr>
              </thead>
              <tbody>
                {satirlar.map(({ e, uye }) => {
                  const sure = evrakSureDurumu(e);
                  return (
                    <tr key={e._u} onClick={() => uye && setAcik({ uye, evrak: e._u })}>
                      <td>
                        <b>{uye ? adSoyad(uye) : "—"}</b>
                        <small className="alt-satir">{uye?.member_no || ""}</small>
                      </td>
                      <td>
                        <b>{e.baslik}</b>
                        <small className="alt-satir">{e.boyut ? boyutMetni(e.boyut) : ""}</small>
                      </td>
                      <td>{evrakKategoriAdi(e.kategori)}</td>
                      <td>
                        {e.yukleyen_tur === "uye" ? "Üye" : "Yönetim"}
                        <small className="alt-satir">{tarihMetni(e.created_at)}</small>
                      </td>
                      <td
                        style={
                          sure === "gecti"
                            ? { color: "#b03030", fontWeight: 800 }
                            : sure === "yaklasiyor"
                              ? { color: "#9a5c00", fontWeight: 800 }
                              : undefined
                        }
                      >
                        {e.gecerlilik_bitis ? tarihMetni(e.gecerlilik_bitis) : "—"}
                      </td>
                      <td>
                        <EvrakSureRozeti e={e} />
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          )}
        </div>
      </div>
      {acik && <UyeEvrakPenceresi m={acik.uye} secili={acik.evrak} kapat={() => setAcik(null)} />}
    </SayfaCercevesi>
  );
}
