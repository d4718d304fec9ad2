// The requests page: service requests, suggestions and complaints, and fault
// reports sent by members, with their status changed from the detail panel.
import { useEffect, useMemo, useState } from "react";
import {
  adSoyad,
  AlanDeger,
  aramaMetni,
  bekleyenKomutlar,
  DetayBaslik,
  kapaliModuller,
  onceMetni,
  referansMi,
  SayfaCercevesi,
  SecimDugmeleri,
  tarihMetni,
  useDurum,
  useKomutGonder,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { Arama, BosSatir, Etiket, SIRADA, Sekmeler } from "./isletmeOrtak.jsx";
import {
  arizaKonulari,
  arizaOncelikleri,
  etiketi,
  talepAranir,
  talepDurumKomutu,
  talepDurumSinifi,
  talepFormAlanlari,
  talepOgeleri,
  talepTuru,
  talepTurleri,
} from "./talepler.js";
import "./stil.css";

export function TaleplerSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { uyeBul } = useTuretilmisVeri();
  // Watched here too, so that the queued commands stay known while the detail
  // panel is replaced by another item's.
  useSenkBilgisi();
  const kapali = kapaliModuller(durum);
  const turler = talepTurleri.filter((t) => !kapali.includes(t.modul));
  const [secilenTur, setTur] = useState(null);
  const tur = turler.some((t) => t.tur === secilenTur) ? secilenTur : turler[0]?.tur;
  const [yalnizAcik, setYalnizAcik] = useState(true);
  const [arama, setArama] = useState("");
  const [seciliU, setSeciliU] = useState(null);

  const ogeler = useMemo(() => talepOgeleri(veri), [veri]);
  const acikSayisi = (t) => ogeler.filter((o) => o.tur === t && o.acik).length;
  const q = aramaMetni(arama.trim());
  const liste = ogeler.filter(
    (o) => o.tur === tur && (!yalnizAcik || o.acik) && talepAranir(o, uyeBul(o.s), q),
  );
  const secili = liste.find((o) => o.s._u === seciliU) ?? liste[0] ?? null;

  const yol = turler.map((t) => `${acikSayisi(t.tur)} açık ${t.ad.toLocaleLowerCase("tr-TR")}`).join(" · ");
  return (
    <SayfaCercevesi baslik="Talepler & Şikayetler" yol={yol}>
      <div className="isl-arac">
        <Sekmeler
          sekmeler={turler.map((t) => [t.tur, t.ad, acikSayisi(t.tur), true])}
          secili={tur}
          sec={(t) => {
            setTur(t);
            setSeciliU(null);
          }}
        />
        <label className="isl-onay">
          <input type="checkbox" checked={yalnizAcik} onChange={(e) => setYalnizAcik(e.target.checked)} /> Yalnız açık
          olanlar
        </label>
        <Arama deger={arama} degis={setArama} yer="Konu, üye, takip kodu…" />
      </div>
      <div className="isl-iki" style={{ gridTemplateColumns: "minmax(0,1fr) 380px" }}>
        <div className="kart kaydir">
          <table className="tablo">
            <thead>
              <tr>
                <th>Konu</th>
                <th>Üye</th>
                <th>Tarih</th>
                <th>Durum</th>
              </tr>
            </thead>
            <tbody>
              {liste.length === 0 && <BosSatir sutun={4}>Bu listede kayıt yok.</BosSatir>}
              {liste.map((o) => {
                const uye = uyeBul(o.s);
                return (
                  <tr
                    key={o.s._u}
                    className={o === secili ? "isl-secili" : undefined}
                    onClick={() => setSeciliU(o.s._u)}
                  >
                    <td>
                      <b>{o.baslik}</b>
                      <small className="alt-satir">
                        {o.altBaslik}
                        {o.tur === "ariza" && ` · ${etiketi(arizaOncelikleri, o.s.priority)}`}
                      </small>
                    </td>
                    <td>{uye ? adSoyad(uye) : "—"}</td>
                    <td>
                      {tarihMetni(o.zaman)}
                      <small className="alt-satir">{onceMetni(o.zaman)}</small>
                    </td>
                    <td>{o.s._bekleyen ? SIRADA : <Etiket sinif={talepDurumSinifi(o.durum)}>{o.durumAd}</Etiket>}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        {secili ? <TalepDetayi key={secili.tur + secili.s._u} o={secili} /> : <div className="kart" />}
      </div>
    </SayfaCercevesi>
  );
}

export function TalepDetayi({ o }) {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { uyeBul } = useTuretilmisVeri();
  const senk = useSenkBilgisi();
  const gonder = useKomutGonder();
  const t = talepTuru(o.tur);
  const s = o.s;
  const uye = uyeBul(s);
  const uyeAdi = uye ? adSoyad(uye) : "—";

  const [yeniDurum, setYeniDurum] = useState(s.status);
  useEffect(() => setYeniDurum(s.status), [s.status]);
  const [not, setNot] = useState(o.tur === "oneri" ? "" : (s.admin_notes ?? ""));
  const [gonderiliyor, setGonderiliyor] = useState(false);

  const sirada = bekleyenKomutlar(senk, t.komut).some((k) => k.veri[t.anahtar] === s._u);
  const kapali =
    gonderiliyor || sirada || !!durum?.kayit_kapali || (yeniDurum === s.status && not.trim() === "");

  const kaydet = async () => {
    const k = talepDurumKomutu(o, yeniDurum, not, uyeAdi);
    setGonderiliyor(true);
    const cevap = await gonder(k.ad, k.veri, k.ozet, k.mesaj);
    setGonderiliyor(false);
    if (cevap && o.tur === "oneri") setNot("");
  };

  const tekne = o.tur === "talep" ? (veri.boats ?? []).find((b) => referansMi(s, "boat_id", b)) : null;
  const isEmri = o.tur === "ariza" ? (veri.work_orders ?? []).find((w) => referansMi(s, "work_order_id", w)) : null;
  const metin = [s.message, s.description, s.member_notes].find((x) => x);
  const ekler = Array.isArray(s.attachments) ? s.attachments.length : 0;
  const gecmis =
    o.tur === "oneri"
      ? (veri.member_feedback_updates ?? [])
          .filter((g) => referansMi(g, "member_feedback_id", s))
          .sort((a, b) => String(b.created_at ?? "").localeCompare(String(a.created_at ?? "")))
      : [];
  const formAlanlari =
    o.tur === "talep" && s.form_data && typeof s.form_data === "object"
      ? Object.entries(s.form_data).filter(([, v]) => v !== "" && v !== null && v !== undefined && typeof v !== "object")
      : [];

  return (
    <div className="kart isl-detay" aria-label="Talep ayrıntısı">
      <DetayBaslik
        ikon={o.tur === "ariza" ? "araci" : "mesaj"}
        baslik={o.baslik}
        alt={uyeAdi + (uye?.member_no ? " · " + uye.member_no : "") + " · " + tarihMetni(o.zaman)}
        rozet={<Etiket sinif={talepDurumSinifi(o.durum)}>{o.durumAd}</Etiket>}
      />
      <div className="isl-detay-i kaydir">
        {o.tur === "talep" && (
          <>
            <AlanDeger ad="Takip kodu">{s.tracking_code}</AlanDeger>
            {tekne && <AlanDeger ad="Tekne">{tekne.name}</AlanDeger>}
            {formAlanlari.map(([k, v]) => (
              <AlanDeger key={k} ad={Object.hasOwn(talepFormAlanlari, k) ? talepFormAlanlari[k] : k}>
                {String(v)}
              </AlanDeger>
            ))}
          </>
        )}
        {o.tur === "ariza" && (
          <>
            <AlanDeger ad="Konu">{etiketi(arizaKonulari, s.subject)}</AlanDeger>
            <AlanDeger ad="Öncelik">{etiketi(arizaOncelikleri, s.priority)}</AlanDeger>
            {isEmri && <AlanDeger ad="İş emri">{`${isEmri.code ?? "—"} · ${isEmri.status ?? ""}`}</AlanDeger>}
          </>
        )}
        {metin && <div className="isl-metin secilebilir">{metin}</div>}
        {ekler > 0 && <div className="isl-ipucu">{ekler} ek dosya · web panelinden görüntülenebilir</div>}
        {o.tur !== "oneri" && s.admin_notes && (
          <>
            <div className="isl-alt-baslik">Yönetici notu</div>
            <div>{s.admin_notes}</div>
          </>
        )}
        {o.tur === "oneri" && gecmis.length > 0 && (
          <>
            <div className="isl-alt-baslik">Durum geçmişi</div>
            {gecmis.map((g) => (
              <div key={g._u} className="isl-gecmis">
                <Etiket sinif={talepDurumSinifi(g.status)}>{etiketi(t.durumlar, g.status)}</Etiket> {g.note}{" "}
                <small>{tarihMetni(g.created_at)}</small>
              </div>
            ))}
          </>
        )}
      </div>
      <div className="isl-detay-a">
        <div className="fg">
          <label>Yeni durum</label>
          <SecimDugmeleri deger={yeniDurum} sec={setYeniDurum} secenekler={t.durumlar} />
        </div>
        <div className="fg">
          <label htmlFor="talep-not">{o.tur === "oneri" ? "Durum notu (üyeye gider)" : "Yönetici notu"}</label>
          <textarea id="talep-not" className="k" value={not} onChange={(e) => setNot(e.target.value)} />
        </div>
        {o.tur === "ariza" && ["onaylandi", "islemde"].includes(yeniDurum) && !isEmri && (
          <div className="isl-ipucu">Onaylanınca web panelindeki gibi otomatik iş emri açılır.</div>
        )}
        <button type="button" className="btn pir" disabled={kapali} onClick={kaydet}>
          {sirada ? "Değişiklik sırada" : "Durumu kaydet"}
        </button>
      </div>
    </div>
  );
}
