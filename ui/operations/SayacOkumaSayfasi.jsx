// The meter-reading page: new indexes typed for many meters at once, their
// consumption and amount shown before saving, each reading sent on its own;
// and the past readings.
import { useState } from "react";
import {
  adSoyad,
  aramaMetni,
  bekleyenKomutlar,
  bugun,
  paraMetni,
  referansMi,
  SayfaCercevesi,
  tarihMetni,
  useBildirim,
  useDurum,
  useKomutGonder,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { Arama, BosSatir, Sekmeler, turkceSayili } from "./isletmeOrtak.jsx";
import {
  endeksMetni,
  okumaHesabi,
  okumaKomutu,
  sayacAktifMi,
  sayacBirimleri,
  sayacTurleri,
  sonOkumalar,
} from "./sayacSozlesme.js";
import "./stil.css";

const OKUMA_TARIHI_HATASI = "Okuma tarihi boş ya da bugünden sonra olamaz.";
const TUR_SEKMELERI = [["tumu", "Tümü"], ...Object.entries(sayacTurleri)];

export function SayacOkumaSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  const senk = useSenkBilgisi();
  const gonder = useKomutGonder();
  const { bildir } = useBildirim();
  const [sekme, setSekme] = useState("giris");
  const [tur, setTur] = useState("tumu");
  const [arama, setArama] = useState("");
  const [tarih, setTarih] = useState(bugun);
  const [borcAc, setBorcAc] = useState(true);
  const [girisler, setGirisler] = useState({});
  const [kaydediliyor, setKaydediliyor] = useState(false);

  const sayaclar = (veri.meters ?? []).filter(sayacAktifMi);
  const q = aramaMetni(arama.trim());
  const gosterilen = sayaclar
    .filter((s) => tur === "tumu" || s.type === tur)
    .filter((s) => {
      const uye = uyeBul(s);
      return aramaMetni([s.code ?? "", uye ? adSoyad(uye) : "", peronAdi(peronBul(s))].join(" ")).includes(q);
    })
    .sort((a, b) => turkceSayili.compare(String(a.code ?? ""), String(b.code ?? "")));
  const siradakiler = new Map(bekleyenKomutlar(senk, "sayac_okuma").map((k) => [k.veri.sayac, k.veri.current_index]));
  const girilenler = gosterilen
    .filter((s) => !siradakiler.has(s._u) && String(girisler[s._u] ?? "").trim() !== "")
    .map((s) => ({ s, hesap: okumaHesabi(s, girisler[s._u]) }));

  const kaydet = async () => {
    if (girilenler.length === 0) return bildir("Önce en az bir sayaca yeni endeks girin.", "hata");
    if (girilenler.some((g) => g.hesap.hata)) return bildir("Kırmızı işaretli endeksleri düzeltin.", "hata");
    // The date field's limit does not stop a typed date: checked here too.
    if (!tarih || tarih > bugun()) return bildir(OKUMA_TARIHI_HATASI, "hata");
    setKaydediliyor(true);
    let basarili = 0;
    for (const { s, hesap } of girilenler) {
      const k = okumaKomutu(s, hesap, tarih, borcAc);
      const cevap = await gonder(k.ad, k.veri, k.ozet, k.mesaj);
      if (cevap) {
        basarili++;
        setGirisler((o) => {
          const y = { ...o };
          delete y[s._u];
          return y;
        });
      }
    }
    setKaydediliyor(false);
    if (basarili > 1) bildir(`${basarili} sayaç okuması kaydedildi${borcAc ? " · tüketim borçları açıldı" : ""}`, "ok");
  };

  const sayacBul = (o) => sayaclar.find((s) => referansMi(o, "meter_id", s)) ?? (veri.meters ?? []).find((s) => referansMi(o, "meter_id", s));
  const gecmis = sonOkumalar(veri.meter_readings ?? [])
    .map((o) => ({ o, s: sayacBul(o) }))
    .filter(({ s }) => s && (tur === "tumu" || s.type === tur));

  return (
    <SayfaCercevesi
      baslik="Sayaç Okuma"
      yol={`${sayaclar.length} aktif sayaç · sayaç tanımı web panelinden yapılır`}
      sag={
        sekme === "giris" && (
          <>
            <input
              type="date"
              className="k"
              aria-label="Okuma tarihi"
              style={{ width: 160 }}
              max={bugun()}
              value={tarih}
              onChange={(e) => setTarih(e.target.value)}
            />
            <label className="isl-onay">
              <input type="checkbox" checked={borcAc} onChange={(e) => setBorcAc(e.target.checked)} /> Üyeye tüketim borcu aç
            </label>
            <button
              type="button"
              className="btn pir"
              disabled={kaydediliyor || girilenler.length === 0 || !!durum?.kayit_kapali}
              onClick={kaydet}
            >
              {girilenler.length > 0 ? `${girilenler.length} okumayı kaydet` : "Okumaları kaydet"}
            </button>
          </>
        )
      }
    >
      <div className="isl-arac">
        <Sekmeler sekmeler={[["giris", "Okuma girişi"], ["gecmis", "Geçmiş okumalar"]]} secili={sekme} sec={setSekme} />
        <Sekmeler sekmeler={TUR_SEKMELERI} secili={tur} sec={setTur} />
        <Arama deger={arama} degis={setArama} yer="Sayaç kodu, üye, peron…" />
      </div>
      <div className="kart kaydir">
        {sekme === "giris" ? (
          <table className="tablo">
            <thead>
              <tr>
                <th>Sayaç</th>
                <th>Tür</th>
                <th>Üye</th>
                <th>Peron</th>
                <th>Son endeks</th>
                <th>Yeni endeks</th>
                <th>Tüketim</th>
                <th>Tutar (KDV&apos;li)</th>
              </tr>
            </thead>
            <tbody>
              {sayaclar.length === 0 && (
                <BosSatir sutun={8}>
                  Tanımlı sayaç yok. Sayaçlar web panelinde (Sayaçlar) tanımlanır, buraya kendiliğinden gelir.
                </BosSatir>
              )}
              {gosterilen.map((s) => {
                const birim = sayacBirimleri[s.type] ?? "";
                const uye = uyeBul(s);
                const metin = girisler[s._u] ?? "";
                const hesap = String(metin).trim() !== "" ? okumaHesabi(s, metin) : null;
                return (
                  <tr key={s._u}>
                    <td className="mono">
                      <b>{s.code || "—"}</b>
                    </td>
                    <td>{sayacTurleri[s.type] ?? s.type}</td>
                    <td>{uye ? adSoyad(uye) : "—"}</td>
                    <td>{peronAdi(peronBul(s)) || "—"}</td>
                    <td>
                      {endeksMetni(s.last_index)} {birim}
                    </td>
                    <td>
                      {siradakiler.has(s._u) ? (
                        <span className="rz bek">Sırada · {endeksMetni(siradakiler.get(s._u))}</span>
                      ) : (
                        <input
                          className={"k isl-endeks" + (hesap?.hata ? " hata" : "")}
                          aria-label={`${s.code || "Sayaç"} yeni endeks`}
                          inputMode="decimal"
                          placeholder={endeksMetni(s.last_index)}
                          title={hesap?.hata || undefined}
                          value={metin}
                          onChange={(e) => {
                            const v = e.target.value.replace(/[^\d.,]/g, "");
                            setGirisler((o) => ({ ...o, [s._u]: v }));
                          }}
                        />
                      )}
                    </td>
                    <td>
                      {hesap?.hata ? (
                        <span className="isl-hata-isaret">!</span>
                      ) : hesap ? (
                        `${endeksMetni(hesap.tuketim)} ${birim}`
                      ) : (
                        ""
                      )}
                    </td>
                    <td>{hesap && !hesap.hata ? paraMetni(hesap.tutar) : ""}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        ) : (
          <table className="tablo">
            <thead>
              <tr>
                <th>Tarih</th>
                <th>Sayaç</th>
                <th>Üye</th>
                <th>Önceki → yeni</th>
                <th>Tüketim</th>
                <th>Tutar</th>
                <th>Borç</th>
              </tr>
            </thead>
            <tbody>
              {(veri.meter_readings ?? []).length === 0 && <BosSatir sutun={7}>Okuma yok.</BosSatir>}
              {gecmis.map(({ o, s }) => {
                const uye = uyeBul(s);
                return (
                  <tr key={o._u}>
                    <td>{tarihMetni(o.reading_date)}</td>
                    <td className="mono">{s.code}</td>
                    <td>{uye ? adSoyad(uye) : "—"}</td>
                    <td>
                      {endeksMetni(o.previous_index)} → {endeksMetni(o.current_index)}
                    </td>
                    <td>
                      {endeksMetni(o.consumption)} {sayacBirimleri[s.type] ?? ""}
                    </td>
                    <td>{paraMetni(o.gross_amount)}</td>
                    <td>{o.due_created ? <span className="rz ok">Açıldı</span> : "—"}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
      </div>
    </SayfaCercevesi>
  );
}
