// The contracts page: the list with its tabs, a contract's detail with
// print, renew and cancel, and the form that creates or edits a contract.
import { useState } from "react";
import {
  a4Stili,
  adSoyad,
  AlanDeger,
  aramaMetni,
  bekleyenKomutlar,
  bugun,
  DetayBaslik,
  icerikYazdir,
  marinaAdi,
  ModalPencere,
  paraMetni,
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
import {
  BosSatir,
  Etiket,
  FormDugmeleri,
  HataKutusu,
  kayitKomutuBekliyor,
  ListeGovdesi,
  Secim,
  SIRADA,
  turkce,
  turkceSayili,
  useFormGonderimi,
  virgullu,
} from "./isletmeOrtak.jsx";
import {
  formToplami,
  kdvliToplam,
  sozlesmeDonemleri,
  sozlesmeDurumlari,
  sozlesmeDurumSiniflari,
  sozlesmeKomutu,
  sozlesmeSiralamasi,
  sozlesmeTurleri,
  suresiYaklasiyor,
} from "./sayacSozlesme.js";
import "./stil.css";

const SEKMELER = [
  ["aktif", "Aktif", (c) => c.status === "aktif"],
  ["yaklasan", "Süresi yaklaşan", suresiYaklasiyor],
  ["tumu", "Tümü", () => true],
];
const etiket = (tablo, d) => (Object.hasOwn(tablo, d ?? "") ? tablo[d] : (d ?? ""));
const tekneBul = (veri, c) => (veri.boats ?? []).find((b) => referansMi(c, "boat_id", b)) ?? null;

export function SozlesmelerSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const senk = useSenkBilgisi();
  const { uyeBul } = useTuretilmisVeri();
  const [sekme, setSekme] = useState("aktif");
  const [arama, setArama] = useState("");
  const [seciliU, setSeciliU] = useState(null);
  const [form, setForm] = useState(null);

  const hepsi = veri.contracts ?? [];
  const q = aramaMetni(arama.trim());
  const kosul = SEKMELER.find(([k]) => k === sekme)[2];
  const liste = hepsi
    .filter(kosul)
    .filter((c) => {
      const uye = uyeBul(c);
      return aramaMetni([c.contract_no ?? "", uye ? adSoyad(uye) : "", etiket(sozlesmeTurleri, c.type)].join(" ")).includes(q);
    })
    .sort(sozlesmeSiralamasi);
  const yeniler = bekleyenKomutlar(senk, "sozlesme_kaydet").filter((k) => !k.veri.kayit);
  const secili = liste.find((c) => c._u === seciliU) ?? liste[0] ?? null;
  const aktif = hepsi.filter((c) => c.status === "aktif").length;
  const yaklasan = hepsi.filter(suresiYaklasiyor).length;
  const uyeAdi = (u) => {
    const m = (veri.members ?? []).find((x) => x._u === u);
    return m ? adSoyad(m) : "";
  };

  return (
    <SayfaCercevesi
      baslik="Sözleşmeler"
      yol={`${aktif} aktif · ${yaklasan} sözleşmenin süresi 30 gün içinde doluyor`}
      sag={
        <button type="button" className="btn pir" disabled={!!durum?.kayit_kapali} onClick={() => setForm({ c: null })}>
          Yeni sözleşme
        </button>
      }
    >
      <ListeGovdesi
        sekmeler={SEKMELER.map(([k, ad]) => [k, ad])}
        sekme={sekme}
        setSekme={setSekme}
        arama={arama}
        setArama={setArama}
        aramaYer="Sözleşme no, üye…"
        sutunlar={["No", "Tür", "Üye", "Dönem", "Başlangıç", "Bitiş", "Tutar (KDV'li)", "Durum"]}
        yanGenislik={360}
        yan={secili && <SozlesmeDetayi c={secili} duzenle={() => setForm({ c: secili })} />}
      >
              {yeniler.map((k) => (
                <tr key={k.id} className="isl-sirada">
                  <td className="mono">{k.veri.contract_no || "—"}</td>
                  <td>{etiket(sozlesmeTurleri, k.veri.type)}</td>
                  <td>{uyeAdi(k.veri.uye)}</td>
                  <td>{etiket(sozlesmeDonemleri, k.veri.period)}</td>
                  <td>{tarihMetni(k.veri.start_date)}</td>
                  <td>{k.veri.end_date ? tarihMetni(k.veri.end_date) : "süresiz"}</td>
                  <td />
                  <td>{SIRADA}</td>
                </tr>
              ))}
              {liste.length === 0 && yeniler.length === 0 && <BosSatir sutun={8}>Bu listede sözleşme yok.</BosSatir>}
              {liste.map((c) => {
                const uye = uyeBul(c);
                return (
                  <tr
                    key={c._u}
                    className={c === secili ? "isl-secili" : undefined}
                    onClick={() => setSeciliU(c._u)}
                    onDoubleClick={() => !durum?.kayit_kapali && setForm({ c })}
                  >
                    <td className="mono">
                      <b>{c.contract_no || "—"}</b>
                    </td>
                    <td>{etiket(sozlesmeTurleri, c.type)}</td>
                    <td>{uye ? adSoyad(uye) : "—"}</td>
                    <td>{etiket(sozlesmeDonemleri, c.period)}</td>
                    <td>{tarihMetni(c.start_date)}</td>
                    <td className={suresiYaklasiyor(c) ? "isl-yaklasan" : undefined}>
                      {c.end_date ? tarihMetni(c.end_date) : "süresiz"}
                    </td>
                    <td className="para">{paraMetni(kdvliToplam(c))}</td>
                    <td>
                      <Etiket sinif={sozlesmeDurumSiniflari[c.status] ?? "not"}>{etiket(sozlesmeDurumlari, c.status)}</Etiket>
                    </td>
                  </tr>
                );
              })}
      </ListeGovdesi>
      {form && <SozlesmeFormu c={form.c} kapat={() => setForm(null)} />}
    </SayfaCercevesi>
  );
}

export function SozlesmeDetayi({ c, duzenle }) {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const senk = useSenkBilgisi();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  const gonder = useKomutGonder();
  const [gonderiliyor, setGonderiliyor] = useState(false);
  const uye = uyeBul(c);
  const uyeAdi = uye ? adSoyad(uye) : "";
  const tekne = tekneBul(veri, c);
  const peron = peronBul(c);
  const kapali = gonderiliyor || kayitKomutuBekliyor(senk, c._u) || !!durum?.kayit_kapali;
  const tur = etiket(sozlesmeTurleri, c.type);

  const calistir = async (ad, ozetBasi, mesaj) => {
    setGonderiliyor(true);
    await gonder(ad, { kayit: c._u }, `${ozetBasi} · ${c.contract_no ?? ""} · ${uyeAdi}`, mesaj);
    setGonderiliyor(false);
  };
  const yazdir = () =>
    icerikYazdir(
      <SozlesmeBaskisi
        c={c}
        uye={uye}
        tekne={tekne}
        peronAd={peronAdi(peron)}
        marina={durum?.marina?.tam_ad || durum?.marina?.ad || ""}
        imzaAdi={marinaAdi(durum) || "Marina"}
      />,
    );

  return (
    <div className="kart isl-detay" aria-label="Sözleşme ayrıntısı">
      <DetayBaslik
        ikon="belge"
        baslik={`${tur} sözleşmesi`}
        alt={`${c.contract_no || "numarasız"} · ${uyeAdi}`}
        rozet={<Etiket sinif={sozlesmeDurumSiniflari[c.status] ?? "not"}>{etiket(sozlesmeDurumlari, c.status)}</Etiket>}
      />
      <div className="isl-detay-i kaydir">
        <AlanDeger ad="Tekne">{tekne?.name}</AlanDeger>
        <AlanDeger ad="Peron">{peronAdi(peron)}</AlanDeger>
        <AlanDeger ad="Süre">{`${tarihMetni(c.start_date)} – ${c.end_date ? tarihMetni(c.end_date) : "süresiz"}`}</AlanDeger>
        <AlanDeger ad="Dönem">{etiket(sozlesmeDonemleri, c.period)}</AlanDeger>
        <AlanDeger ad="Bedel">{paraMetni(c.amount)}</AlanDeger>
        <AlanDeger ad="İndirim / KDV">{`%${c.discount_pct ?? 0} / %${c.vat_rate ?? 0}`}</AlanDeger>
        <AlanDeger ad="Toplam">{paraMetni(kdvliToplam(c))}</AlanDeger>
        <AlanDeger ad="Borç kaydı">{c.due_created ? "Açıldı" : "Yok"}</AlanDeger>
        {c.notes && <div className="isl-metin secilebilir">{c.notes}</div>}
      </div>
      <div className="isl-detay-a isl-dugmeler">
        <button type="button" className="btn acik" onClick={yazdir}>
          Yazdır
        </button>
        <button type="button" className="btn lac" disabled={kapali} onClick={duzenle}>
          Düzenle
        </button>
        {c.status === "aktif" && (
          <>
            <button
              type="button"
              className="btn acik"
              disabled={kapali}
              onClick={() => calistir("sozlesme_yenile", "Sözleşme yenileme", "Sözleşme yenilendi; yeni dönem oluşturuldu.")}
            >
              Yenile
            </button>
            <button
              type="button"
              className="btn kirmizi"
              disabled={kapali}
              onClick={() => calistir("sozlesme_iptal", "Sözleşme iptali", "Sözleşme iptal edildi.")}
            >
              İptal et
            </button>
          </>
        )}
      </div>
    </div>
  );
}

// The A4 print of a contract; it takes all it shows as properties.
export function SozlesmeBaskisi({ c, uye, tekne, peronAd, marina, imzaAdi }) {
  const tur = etiket(sozlesmeTurleri, c.type);
  const indirim = Number(c.discount_pct) || 0;
  return (
    <>
      <style>{a4Stili}</style>
      <div className="ust">
        <div>
          <h1>{tur} Sözleşmesi</h1>
          <div className="kucuk">{marina}</div>
        </div>
        <div className="kucuk sag">
          No: <b>{c.contract_no || "—"}</b>
          <br />
          {tarihMetni(bugun())}
        </div>
      </div>
      <table>
        <tbody>
          <tr>
            <td>Üye</td>
            <td>
              <b>{uye ? adSoyad(uye) : "—"}</b>
              {uye ? ` · Üye no ${uye.member_no ?? ""}` : ""}
            </td>
          </tr>
          <tr>
            <td>Tekne</td>
            <td>{tekne ? tekne.name + (tekne.registration_no ? " · " + tekne.registration_no : "") : "—"}</td>
          </tr>
          <tr>
            <td>Peron</td>
            <td>{peronAd || "—"}</td>
          </tr>
          <tr>
            <td>Süre</td>
            <td>
              {tarihMetni(c.start_date)} – {c.end_date ? tarihMetni(c.end_date) : "süresiz"} ·{" "}
              {etiket(sozlesmeDonemleri, c.period)}
            </td>
          </tr>
          <tr>
            <td>Bedel</td>
            <td>
              {paraMetni(c.amount)}
              {indirim !== 0 && ` · %${c.discount_pct} indirim`} · KDV %{c.vat_rate ?? 0} · <b>Toplam {paraMetni(kdvliToplam(c))}</b>
            </td>
          </tr>
          {c.notes && (
            <tr>
              <td>Notlar</td>
              <td>{c.notes}</td>
            </tr>
          )}
        </tbody>
      </table>
      <div style={{ display: "flex", justifyContent: "space-between", marginTop: 60 }}>
        {["Üye", `${imzaAdi} adına`].map((ad) => (
          <div key={ad} style={{ width: "40%", borderTop: "1px solid #0f2233", paddingTop: 6, textAlign: "center" }}>
            {ad}
          </div>
        ))}
      </div>
    </>
  );
}

export function SozlesmeFormu({ c, kapat }) {
  const { veri } = useTablolar();
  const { uyeler, uyeBul, peronBul, peronAdi, uyeTekneleri } = useTuretilmisVeri();
  const [f, setF] = useState(() => ({
    type: c?.type || "baglama",
    uye: (c && uyeBul(c)?._u) || "",
    tekne: (c && tekneBul(veri, c)?._u) || "",
    peron: (c && peronBul(c)?._u) || "",
    contract_no: c?.contract_no ?? "",
    start_date: c?.start_date ? String(c.start_date).slice(0, 10) : bugun(),
    end_date: c?.end_date ? String(c.end_date).slice(0, 10) : "",
    period: c?.period || "yillik",
    amount: virgullu(c?.amount),
    vat_rate: c?.vat_rate != null && c?.vat_rate !== "" ? virgullu(c.vat_rate) : "20",
    discount_pct: c?.discount_pct != null && c?.discount_pct !== "" ? virgullu(c.discount_pct) : "0",
    status: c?.status || "aktif",
    notes: c?.notes ?? "",
    borc: true,
  }));
  const { hata, gonderiliyor, kaydet: formuGonder } = useFormGonderimi(kapat);
  const degis = (alan) => (e) => setF((o) => ({ ...o, [alan]: e?.target ? e.target.value : e }));
  const seciliUye = uyeler.find((u) => u._u === f.uye) ?? null;
  const uyeListesi = [...uyeler].sort((a, b) => turkce.compare(adSoyad(a), adSoyad(b)));
  const peronlar = [...(veri.piers ?? [])].sort((a, b) => turkceSayili.compare(peronAdi(a), peronAdi(b)));

  const kaydet = () => formuGonder(sozlesmeKomutu(f, c, seciliUye));

  return (
    <ModalPencere
      baslik={c ? "Sözleşmeyi düzenle" : "Yeni sözleşme"}
      ikon="belge"
      genislik={720}
      kapat={kapat}
      altCubuk={
        <FormDugmeleri
          kapat={kapat}
          kaydet={kaydet}
          gonderiliyor={gonderiliyor}
          sol={<span className="isl-toplam">Toplam (KDV&apos;li): {paraMetni(formToplami(f))}</span>}
        />
      }
    >
      <div className="fgrid">
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label>Tür</label>
          <SecimDugmeleri deger={f.type} sec={degis("type")} secenekler={sozlesmeTurleri} />
        </div>
        <Secim
          id="sz-uye"
          ad="Üye"
          zorunlu
          bos="Seçin…"
          deger={f.uye}
          degis={(e) => setF((o) => ({ ...o, uye: e.target.value, tekne: "" }))}
          secenekler={uyeListesi.map((u) => [u._u, `${adSoyad(u)} · ${u.member_no ?? ""}`])}
        />
        <Secim
          id="sz-tekne"
          ad="Tekne"
          bos="—"
          deger={f.tekne}
          degis={degis("tekne")}
          secenekler={(seciliUye ? uyeTekneleri(seciliUye) : []).map((t) => [t._u, t.name])}
        />
        <Secim id="sz-peron" ad="Peron" bos="—" deger={f.peron} degis={degis("peron")} secenekler={peronlar.map((p) => [p._u, peronAdi(p)])} />
        <div className="fg">
          <label htmlFor="sz-no">Sözleşme no</label>
          <input id="sz-no" className="k mono" value={f.contract_no} onChange={degis("contract_no")} />
        </div>
        <div className="fg">
          <label htmlFor="sz-bas">Başlangıç</label>
          <input id="sz-bas" type="date" className="k" value={f.start_date} onChange={degis("start_date")} />
        </div>
        <div className="fg">
          <label htmlFor="sz-bit">Bitiş</label>
          <input id="sz-bit" type="date" className="k" min={f.start_date} value={f.end_date} onChange={degis("end_date")} />
        </div>
        <Secim id="sz-donem" ad="Dönem" deger={f.period} degis={degis("period")} secenekler={Object.entries(sozlesmeDonemleri)} />
        <div className="fg">
          <label htmlFor="sz-bedel">Bedel (₺, KDV hariç)</label>
          <input id="sz-bedel" className="k" value={f.amount} onChange={degis("amount")} />
        </div>
        <div className="fg">
          <label htmlFor="sz-indirim">İndirim % / KDV %</label>
          <div style={{ display: "flex", gap: 8 }}>
            <input id="sz-indirim" className="k" value={f.discount_pct} onChange={degis("discount_pct")} />
            <input aria-label="KDV %" className="k" value={f.vat_rate} onChange={degis("vat_rate")} />
          </div>
        </div>
        <Secim id="sz-durum" ad="Durum" deger={f.status} degis={degis("status")} secenekler={Object.entries(sozlesmeDurumlari)} />
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="sz-not">Notlar</label>
          <textarea id="sz-not" className="k" value={f.notes} onChange={degis("notes")} />
        </div>
      </div>
      {!c && (
        <label className="isl-onay" style={{ marginTop: 10 }}>
          <input type="checkbox" checked={f.borc} onChange={(e) => setF((o) => ({ ...o, borc: e.target.checked }))} /> Üyeye
          sözleşme bedeli kadar borç kaydı aç (web panelindeki gibi)
        </label>
      )}
      <HataKutusu hata={hata} />
    </ModalPencere>
  );
}
