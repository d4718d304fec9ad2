// The work-order page: the list with its tabs, the detail panel with the
// quick status buttons, and the form that creates or edits an order.
import { useMemo, useState } from "react";
import {
  adSoyad,
  AlanDeger,
  aramaMetni,
  bekleyenKomutlar,
  DetayBaslik,
  kalanGun,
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
  etiketi,
  hizliDurumlar,
  isEmriAcikMi,
  isEmriDurumKomutu,
  isEmriDurumlari,
  isEmriDurumSiniflari,
  isEmriKategorileri,
  isEmriKomutu,
  isEmriSiralamasi,
  oncelikler,
  oncelikSiniflari,
  sinifi,
} from "./talepler.js";
import "./stil.css";

const SEKMELER = [
  ["acik", "Açık", isEmriAcikMi],
  ["kapali", "Tamamlanan / iptal", (w) => !isEmriAcikMi(w)],
  ["tumu", "Tümü", () => true],
];

function useBaglantilar() {
  const { veri } = useTablolar();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  return useMemo(() => {
    const tekneBul = (w) => (veri.boats ?? []).find((b) => referansMi(w, "boat_id", b)) ?? null;
    const sorumluBul = (w) => (veri.members ?? []).find((m) => referansMi(w, "assigned_to", m)) ?? null;
    return { uyeBul, peronBul, peronAdi, tekneBul, sorumluBul };
  }, [veri, uyeBul, peronBul, peronAdi]);
}

export function IsEmirleriSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const senk = useSenkBilgisi();
  const { uyeBul, peronBul, peronAdi } = useBaglantilar();
  const [sekme, setSekme] = useState("acik");
  const [arama, setArama] = useState("");
  const [seciliU, setSeciliU] = useState(null);
  const [form, setForm] = useState(null); // {w} while the form is open

  const emirler = veri.work_orders ?? [];
  const q = aramaMetni(arama.trim());
  const kosul = SEKMELER.find(([k]) => k === sekme)[2];
  const liste = emirler
    .filter(kosul)
    .filter((w) => {
      const uye = uyeBul(w);
      return aramaMetni([w.code, w.title, w.description, uye ? adSoyad(uye) : ""].map((x) => x ?? "").join(" ")).includes(q);
    })
    .sort(isEmriSiralamasi);
  const siradakiYeniler = bekleyenKomutlar(senk, "is_emri_kaydet").filter((k) => !k.veri.kayit);
  const secili = liste.find((w) => w._u === seciliU) ?? liste[0] ?? null;
  const acikSayisi = emirler.filter(isEmriAcikMi).length;

  return (
    <SayfaCercevesi
      baslik="İş Emirleri"
      yol={`${acikSayisi} açık iş emri · arıza bildirimleri onaylanınca buraya düşer`}
      sag={
        <button type="button" className="btn pir" disabled={!!durum?.kayit_kapali} onClick={() => setForm({ w: null })}>
          Yeni iş emri
        </button>
      }
    >
      <ListeGovdesi
        sekmeler={SEKMELER.map(([k, ad]) => [k, ad])}
        sekme={sekme}
        setSekme={setSekme}
        arama={arama}
        setArama={setArama}
        aramaYer="Kod, başlık, üye…"
        sutunlar={["Kod", "İş", "Öncelik", "Yer / üye", "Termin", "Durum"]}
        yanGenislik={360}
        yan={secili && <IsEmriDetayi w={secili} duzenle={() => setForm({ w: secili })} />}
      >
              {siradakiYeniler.map((k) => (
                <tr key={k.id} className="isl-sirada">
                  <td className="mono">—</td>
                  <td>
                    <b>{k.veri.title}</b>
                  </td>
                  <td>
                    <Etiket sinif={sinifi(oncelikSiniflari, k.veri.priority)}>{etiketi(oncelikler, k.veri.priority)}</Etiket>
                  </td>
                  <td />
                  <td>{k.veri.due_date ? tarihMetni(k.veri.due_date) : ""}</td>
                  <td>{SIRADA}</td>
                </tr>
              ))}
              {liste.length === 0 && siradakiYeniler.length === 0 && (
                <BosSatir sutun={6}>Bu listede iş emri yok.</BosSatir>
              )}
              {liste.map((w) => {
                const yer = [peronAdi(peronBul(w)), uyeBul(w) ? adSoyad(uyeBul(w)) : ""].filter(Boolean).join(" · ");
                const gecti = isEmriAcikMi(w) && w.due_date && kalanGun(w.due_date) < 0;
                return (
                  <tr
                    key={w._u}
                    className={w === secili ? "isl-secili" : undefined}
                    onClick={() => setSeciliU(w._u)}
                    onDoubleClick={() => !durum?.kayit_kapali && setForm({ w })}
                  >
                    <td className="mono">{w.code || "—"}</td>
                    <td>
                      <b>{w.title}</b>
                      <small className="alt-satir">
                        {etiketi(isEmriKategorileri, w.category)}
                        {w.source === "uye" && " · üye bildirimi"}
                      </small>
                    </td>
                    <td>
                      <Etiket sinif={sinifi(oncelikSiniflari, w.priority)}>{etiketi(oncelikler, w.priority)}</Etiket>
                    </td>
                    <td>{yer || "—"}</td>
                    <td className={gecti ? "isl-gecti" : undefined}>{w.due_date ? tarihMetni(w.due_date) : "—"}</td>
                    <td>
                      <Etiket sinif={sinifi(isEmriDurumSiniflari, w.status)}>{etiketi(isEmriDurumlari, w.status)}</Etiket>
                    </td>
                  </tr>
                );
              })}
      </ListeGovdesi>
      {form && <IsEmriFormu w={form.w} kapat={() => setForm(null)} />}
    </SayfaCercevesi>
  );
}

export function IsEmriDetayi({ w, duzenle }) {
  const { durum } = useDurum();
  const senk = useSenkBilgisi();
  const gonder = useKomutGonder();
  const { uyeBul, peronBul, peronAdi, tekneBul, sorumluBul } = useBaglantilar();
  const [gonderiliyor, setGonderiliyor] = useState(false);
  const sirada = kayitKomutuBekliyor(senk, w._u);
  const kapali = sirada || gonderiliyor || !!durum?.kayit_kapali;
  const uye = uyeBul(w);
  const sorumlu = sorumluBul(w);

  const durumDegistir = async (status) => {
    const k = isEmriDurumKomutu(w, status);
    setGonderiliyor(true);
    await gonder(k.ad, k.veri, k.ozet, k.mesaj);
    setGonderiliyor(false);
  };

  return (
    <div className="kart isl-detay" aria-label="İş emri ayrıntısı">
      <DetayBaslik
        ikon="araci"
        baslik={w.title}
        alt={`${w.code ?? "—"} · ${etiketi(isEmriKategorileri, w.category)}`}
        rozet={
          <>
            <Etiket sinif={sinifi(isEmriDurumSiniflari, w.status)}>{etiketi(isEmriDurumlari, w.status)}</Etiket>
            <Etiket sinif={sinifi(oncelikSiniflari, w.priority)}>{etiketi(oncelikler, w.priority)}</Etiket>
          </>
        }
      />
      <div className="isl-detay-i kaydir">
        <AlanDeger ad="Üye">{uye ? adSoyad(uye) : ""}</AlanDeger>
        <AlanDeger ad="Tekne">{tekneBul(w)?.name}</AlanDeger>
        <AlanDeger ad="Peron">{peronAdi(peronBul(w))}</AlanDeger>
        <AlanDeger ad="Sorumlu">{sorumlu ? adSoyad(sorumlu) : ""}</AlanDeger>
        <AlanDeger ad="Termin">{w.due_date ? tarihMetni(w.due_date) : ""}</AlanDeger>
        <AlanDeger ad="Maliyet">{w.cost != null && w.cost !== "" ? paraMetni(w.cost) : ""}</AlanDeger>
        <AlanDeger ad="Tamamlanma">{w.completed_at ? tarihMetni(w.completed_at) : ""}</AlanDeger>
        {w.description && <div className="isl-metin secilebilir">{w.description}</div>}
        {w.notes && <div className="isl-ipucu">{w.notes}</div>}
      </div>
      <div className="isl-detay-a isl-dugmeler">
        {hizliDurumlar(w.status).map(([ad, status]) => (
          <button key={status} type="button" className="btn acik" disabled={kapali} onClick={() => durumDegistir(status)}>
            {ad}
          </button>
        ))}
        <button type="button" className="btn lac" disabled={kapali} onClick={duzenle}>
          {sirada ? "Değişiklik sırada" : "Düzenle"}
        </button>
      </div>
    </div>
  );
}

const ilk10 = (d) => (d ? String(d).slice(0, 10) : "");

export function IsEmriFormu({ w, kapat }) {
  const { veri } = useTablolar();
  const { uyeler, uyeBul, peronBul, peronAdi, uyeTekneleri } = useTuretilmisVeri();
  const { tekneBul, sorumluBul } = useBaglantilar();
  const [f, setF] = useState(() => ({
    title: w?.title ?? "",
    description: w?.description ?? "",
    category: w?.category || "bakim",
    priority: w?.priority || "orta",
    status: w?.status || "acik",
    uye: (w && uyeBul(w)?._u) || "",
    tekne: (w && tekneBul(w)?._u) || "",
    peron: (w && peronBul(w)?._u) || "",
    sorumlu: (w && sorumluBul(w)?._u) || "",
    due_date: ilk10(w?.due_date),
    cost: virgullu(w?.cost),
    notes: w?.notes ?? "",
  }));
  const { hata, gonderiliyor, kaydet: formuGonder } = useFormGonderimi(kapat);
  const degis = (alan) => (e) => setF((o) => ({ ...o, [alan]: e?.target ? e.target.value : e }));

  const seciliUye = uyeler.find((u) => u._u === f.uye) ?? null;
  const tekneler = seciliUye ? uyeTekneleri(seciliUye) : (veri.boats ?? []);
  const sortedUyeler = [...uyeler].sort((a, b) => turkce.compare(adSoyad(a), adSoyad(b)));
  const peronlar = [...(veri.piers ?? [])].sort((a, b) => turkceSayili.compare(peronAdi(a), peronAdi(b)));
  const sorumlular = sortedUyeler.filter((u) => u.member_type === "calisan" || u.member_type === "yonetim");

  const kaydet = () => formuGonder(isEmriKomutu(f, w));

  return (
    <ModalPencere
      baslik={w ? `İş emri ${w.code ?? ""}`.trim() : "Yeni iş emri"}
      ikon="araci"
      genislik={720}
      kapat={kapat}
      altCubuk={
        <FormDugmeleri kapat={kapat} kaydet={kaydet} gonderiliyor={gonderiliyor} />
      }
    >
      <div className="fgrid">
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="ie-baslik">
            Başlık <i>*</i>
          </label>
          <input id="ie-baslik" className="k" autoFocus value={f.title} onChange={degis("title")} />
        </div>
        <div className="fg" style={{ gridColumn: "span 2" }}>
          <label>Kategori</label>
          <SecimDugmeleri deger={f.category} sec={degis("category")} secenekler={isEmriKategorileri} />
        </div>
        <div className="fg">
          <label>Öncelik</label>
          <SecimDugmeleri deger={f.priority} sec={degis("priority")} secenekler={oncelikler} />
        </div>
        <Secim id="ie-durum" ad="Durum" deger={f.status} degis={degis("status")} secenekler={Object.entries(isEmriDurumlari)} />
        <div className="fg">
          <label htmlFor="ie-termin">Termin</label>
          <input id="ie-termin" type="date" className="k" value={f.due_date} onChange={degis("due_date")} />
        </div>
        <div className="fg">
          <label htmlFor="ie-maliyet">Maliyet (₺)</label>
          <input id="ie-maliyet" className="k" value={f.cost} onChange={degis("cost")} />
        </div>
        <Secim
          id="ie-uye"
          ad="Üye"
          bos="—"
          deger={f.uye}
          degis={(e) => setF((o) => ({ ...o, uye: e.target.value, tekne: "" }))}
          secenekler={sortedUyeler.map((u) => [u._u, adSoyad(u)])}
        />
        <Secim id="ie-tekne" ad="Tekne" bos="—" deger={f.tekne} degis={degis("tekne")} secenekler={tekneler.map((t) => [t._u, t.name])} />
        <Secim id="ie-peron" ad="Peron" bos="—" deger={f.peron} degis={degis("peron")} secenekler={peronlar.map((p) => [p._u, peronAdi(p)])} />
        <Secim
          id="ie-sorumlu"
          ad="Sorumlu (çalışan/yönetim)"
          bos="—"
          deger={f.sorumlu}
          degis={degis("sorumlu")}
          secenekler={sorumlular.map((u) => [u._u, adSoyad(u)])}
        />
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="ie-aciklama">Açıklama</label>
          <textarea id="ie-aciklama" className="k" value={f.description} onChange={degis("description")} />
        </div>
        <div className="fg" style={{ gridColumn: "1 / -1" }}>
          <label htmlFor="ie-not">Not</label>
          <input id="ie-not" className="k" value={f.notes} onChange={degis("notes")} />
        </div>
      </div>
      <HataKutusu hata={hata} />
    </ModalPencere>
  );
}
