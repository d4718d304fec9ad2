// The boats: the list with its tabs and search, the boat card with its photo
// strip, and the boat form.
import { useMemo, useState } from "react";
import {
  adSoyad,
  aramaMetni,
  kalanGun,
  KucukResim,
  ModalPencere,
  SayfaCercevesi,
  SilDugmesi,
  Simge,
  tarihMetni,
  tekneFotolari,
  tekneTurleri,
  useBildirim,
  useDurum,
  useGezinti,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { AramaKutusu, bosMu, metreMetni, SayiliSekmeler, pozitifSayi, turkceSayili, turkceSirala, virgullu } from "./ortak.jsx";
import { TekneFotoSeridi } from "./tekneFoto.jsx";
import { TEKNE_SILME_UYARISI } from "./UyeKarti.jsx";

const sigortaYaklasiyor = (b) => !bosMu(b.insurance_expiry) && kalanGun(b.insurance_expiry) !== null && kalanGun(b.insurance_expiry) <= 30;

export function TeknelerSayfasi() {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { secili } = useGezinti();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  const senk = useSenkBilgisi();
  const [sekme, setSekme] = useState("tumu");
  const [arama, setArama] = useState("");
  const [secim, setSecim] = useState(secili);
  const [form, setForm] = useState(null); // {tekne} while open
  const kapali = !!durum?.kayit_kapali;
  const tekneler = veri.boats ?? [];

  const sekmeler = [
    ["tumu", "Tümü", () => true],
    ["peronda", "Peronda", (b) => !!peronBul(b)],
    ["peronsuz", "Peronsuz", (b) => !peronBul(b) && b.status !== "inactive"],
    ["sigorta", "Sigortası yaklaşan", sigortaYaklasiyor],
    ["pasif", "Pasif", (b) => b.status === "inactive"],
  ];
  const kosul = sekmeler.find(([k]) => k === sekme)[2];

  const q = aramaMetni(arama.trim());
  const satirlar = tekneler
      .filter(kosul)
      .filter((b) => {
        const sahip = uyeBul(b);
        const metin = [b.name, b.registration_no, b.boat_type, sahip ? adSoyad(sahip) : "", peronAdi(peronBul(b))].map((p) => p ?? "").join(" ");
        return aramaMetni(metin).includes(q);
      })
    .sort((a, b) => turkceSirala.compare(a.name ?? "", b.name ?? ""));

  const gosterilen = (secim && tekneler.find((b) => b._u === secim)) || satirlar[0] || null;
  const peronda = tekneler.filter((b) => peronBul(b)).length;

  return (
    <SayfaCercevesi
      baslik="Tekneler"
      sabit
      yol={tekneler.length + " tekne · " + peronda + " peronda"}
      sag={
        <button type="button" className="btn pir" disabled={kapali} onClick={() => setForm({ tekne: null })}>
          <Simge ad="arti" />
          Yeni tekne
        </button>
      }
    >
      <div className="tk-izgara">
        <div className="uy-sayfa">
          <SayiliSekmeler sekmeler={sekmeler.map(([k, ad, f]) => [k, ad, tekneler.filter(f).length])} secili={sekme} sec={setSekme} />
          <AramaKutusu deger={arama} degis={setArama} etiket="Tekne ara" yer="Tekne adı, ruhsat no, sahip veya peron…" />
          <div className="kart uy-tablo kaydir">
            {satirlar.length === 0 ? (
              <div className="bos-durum">
                <Simge ad="tekne" />
                Bu filtrede tekne yok.
              </div>
            ) : (
              <table className="tablo">
                <thead>
                  <tr>
                    <th>Tekne</th>
                    <th>Sahibi</th>
                    <th>Boy</th>
                    <th>Ruhsat no</th>
                    <th>Peron</th>
                    <th>Sigorta bitiş</th>
                    <th>Durum</th>
                  </tr>
                </thead>
                <tbody>
                  {satirlar.map((b) => {
                    const sahip = uyeBul(b);
                    const peron = peronBul(b);
                    const foto = tekneFotolari(b, senk)[0];
                    const gun = bosMu(b.insurance_expiry) ? null : kalanGun(b.insurance_expiry);
                    return (
                      <tr
                        key={b._u}
                        className={gosterilen?._u === b._u ? "sec" : undefined}
                        onClick={() => setSecim(b._u)}
                        onDoubleClick={() => setForm({ tekne: b })}
                      >
                        <td>
                          <div className="isim">
                            {foto ? (
                              <KucukResim tur="tekne" uuid={b._u} yol={foto} style={{ width: 34, height: 34, borderRadius: 8 }} />
                            ) : (
                              <div className="tekne-kucuk">
                                <Simge ad="tekne" boy={17} />
                              </div>
                            )}
                            <div>
                              <b>{b.name || "Adsız"}</b>
                              <small>{b.boat_type || "—"}</small>
                            </div>
                          </div>
                        </td>
                        <td>{sahip ? adSoyad(sahip) : "—"}</td>
                        <td>{metreMetni(b.length_m)}</td>
                        <td className="mono">{b.registration_no || "—"}</td>
                        <td>{peron ? <span className="rz mavi">{peronAdi(peron)}</span> : <span className="rz not">—</span>}</td>
                        <td style={gun === null ? undefined : gun < 0 ? { color: "#b03030", fontWeight: 800 } : gun <= 30 ? { color: "#9a5c00", fontWeight: 800 } : undefined}>
                          {b.insurance_expiry ? tarihMetni(b.insurance_expiry) : "—"}
                        </td>
                        <td>
                          {b._bekleyen ? (
                            <span className="rz bek">
                              <Simge ad="saat" boy={12} />
                              Sırada
                            </span>
                          ) : b.status === "inactive" ? (
                            <span className="rz not">Pasif</span>
                          ) : (
                            <span className="rz ok">Aktif</span>
                          )}
                        </td>
                      </tr>
                    );
                  })}
                </tbody>
              </table>
            )}
          </div>
        </div>
        <div className="tk-kart kart kaydir">
          {gosterilen ? (
            <TekneKarti key={gosterilen._u} b={gosterilen} duzenle={() => setForm({ tekne: gosterilen })} />
          ) : (
            <div className="bos-durum">
              <Simge ad="tekne" />
              Tekne seçilmedi.
            </div>
          )}
        </div>
      </div>
      {form && (
        <TekneFormu
          tekne={form.tekne}
          kapat={(uuid) => {
            setForm(null);
            if (uuid) setSecim(uuid);
          }}
        />
      )}
    </SayfaCercevesi>
  );
}

export function TekneKarti({ b, duzenle }) {
  const { durum } = useDurum();
  const { git } = useGezinti();
  const { uyeBul, peronBul, peronAdi } = useTuretilmisVeri();
  const sahip = uyeBul(b);
  const peron = peronBul(b);
  const kapali = !!durum?.kayit_kapali;
  const birlesik = (ayrac, ...p) => p.filter((x) => !bosMu(x)).join(ayrac);
  const satirlar = [
    [
      "Sahibi",
      sahip ? (
        <button type="button" className="bag" onClick={() => git("uyeler", sahip._u)}>
          {adSoyad(sahip)}
        </button>
      ) : null,
    ],
    ["Peron", peron ? peronAdi(peron) : "Atanmadı"],
    ["Ruhsat no", b.registration_no],
    ["Bağlama kütüğü", birlesik(" / ", b.mooring_registry, b.mooring_number)],
    ["En / su çekimi", bosMu(b.width_m) && bosMu(b.draft_m) ? "" : metreMetni(b.width_m) + " / " + metreMetni(b.draft_m)],
    ["Motor", birlesik(" · ", b.engine_brand, bosMu(b.engine_power_hp) ? "" : b.engine_power_hp + " HP")],
    ["Sigorta", birlesik(" · ", b.insurance_company, b.insurance_expiry ? tarihMetni(b.insurance_expiry) : "")],
    ["Muayene bitiş", b.inspection_expiry ? tarihMetni(b.inspection_expiry) : ""],
    ["Azami kişi", b.max_persons],
  ];
  return (
    <div className="tekne-karti">
      <div className="tk-ust">
        <div className="tk-peron">{peron ? peronAdi(peron) : <Simge ad="tekne" boy={24} />}</div>
        <div style={{ minWidth: 0 }}>
          <h3>{b.name || "Adsız"}</h3>
          <small>{birlesik(" · ", b.boat_type, bosMu(b.length_m) ? "" : metreMetni(b.length_m))}</small>
        </div>
      </div>
      <div className="tk-govde">
        <TekneFotoSeridi b={b} />
        <div>
          {satirlar.map(([etiket, deger]) => (
            <div key={etiket} className="tk-satir">
              <span>{etiket}</span>
              <b>{bosMu(deger) ? "—" : deger}</b>
            </div>
          ))}
        </div>
        {b.notes && <div className="tk-not">{b.notes}</div>}
      </div>
      <div className="tk-alt">
        <button type="button" className="btn pir" style={{ flex: 1 }} disabled={kapali} onClick={duzenle}>
          <Simge ad="tekne" />
          Düzenle
        </button>
        <SilDugmesi
          satir={b}
          yazili
          istek={{
            tur: "tekne",
            baslik: "Tekne · " + (b.name || "Adsız"),
            detay: birlesik(" · ", sahip ? adSoyad(sahip) : "", b.registration_no),
            uyari: TEKNE_SILME_UYARISI,
          }}
        />
      </div>
    </div>
  );
}

const on10 = (d) => String(d ?? "").slice(0, 10);
const metinAlanlari = ["name", "boat_type", "registration_no", "insurance_company", "status", "notes"];

export function tekneFormuBaslangic(tekne, sahip, peron) {
  return {
    name: tekne?.name ?? "",
    boat_type: tekne?.boat_type ?? "",
    status: tekne?.status || "active",
    sahip: sahip?._u ?? "",
    peron: peron?._u ?? "",
    length_m: virgullu(tekne?.length_m),
    width_m: virgullu(tekne?.width_m),
    registration_no: tekne?.registration_no ?? "",
    insurance_company: tekne?.insurance_company ?? "",
    insurance_expiry: on10(tekne?.insurance_expiry),
    inspection_expiry: on10(tekne?.inspection_expiry),
    notes: tekne?.notes ?? "",
  };
}

// The error text of the boat form, or null.
export function tekneFormuHatasi(f) {
  if (!f.name.trim()) return "Tekne adı gerekli.";
  if (!f.sahip) return "Teknenin sahibi olan üyeyi seçin.";
  if (Number.isNaN(pozitifSayi(f.length_m)) || Number.isNaN(pozitifSayi(f.width_m))) return "Boy ve en sayı olmalı.";
  return null;
}

export function tekneFormuAlanlari(f) {
  return {
    name: f.name.trim(),
    boat_type: f.boat_type || null,
    length_m: pozitifSayi(f.length_m),
    width_m: pozitifSayi(f.width_m),
    registration_no: f.registration_no.trim() || null,
    insurance_company: f.insurance_company.trim() || null,
    insurance_expiry: f.insurance_expiry || null,
    inspection_expiry: f.inspection_expiry || null,
    status: f.status,
    notes: f.notes.trim() || null,
    member_id: { uuid: f.sahip },
    pier_id: f.peron ? { uuid: f.peron } : null,
  };
}

// Only what changed: references by the chosen uuids, sizes as numbers, dates
// on their first ten characters, the rest as texts (missing = null).
export function tekneDegisiklikleri(alanlar, tekne, sahip, peron) {
  const d = {};
  const bos = (v) => (bosMu(v) ? null : v);
  for (const a of metinAlanlari) if ((bos(alanlar[a]) ?? null) !== (bos(tekne[a]) == null ? null : String(tekne[a]))) d[a] = alanlar[a];
  for (const a of ["length_m", "width_m"]) if (alanlar[a] !== (bosMu(tekne[a]) ? null : Number(tekne[a]))) d[a] = alanlar[a];
  for (const a of ["insurance_expiry", "inspection_expiry"]) if ((alanlar[a] ?? "") !== on10(tekne[a])) d[a] = alanlar[a];
  if (alanlar.member_id.uuid !== (sahip?._u ?? "")) d.member_id = alanlar.member_id;
  if ((alanlar.pier_id?.uuid ?? "") !== (peron?._u ?? "")) d.pier_id = alanlar.pier_id;
  return d;
}

export function TekneFormu({ tekne, kapat }) {
  const { veri, kaydet } = useTablolar();
  const { bildir } = useBildirim();
  const { uyeler, uyeBul, peronBul, peronAdi, peronDurumu } = useTuretilmisVeri();
  const sahip = tekne ? uyeBul(tekne) : null;
  const peron = tekne ? peronBul(tekne) : null;
  const [f, setF] = useState(() => tekneFormuBaslangic(tekne, sahip, peron));
  const [hata, setHata] = useState(null);
  const [kaydediliyor, setKaydediliyor] = useState(false);
  const degis = (alan) => (e) => setF((o) => ({ ...o, [alan]: e.target.value }));

  const uyeSecenekleri = useMemo(
    () => [...uyeler].sort((a, b) => turkceSirala.compare(adSoyad(a), adSoyad(b))),
    [uyeler],
  );
  const peronlar = (veri.piers ?? [])
    .filter((p) => peronDurumu(p) === "available" || p._u === peron?._u)
    .sort((a, b) => turkceSayili.compare(peronAdi(a), peronAdi(b)));
  const tipler = f.boat_type && !tekneTurleri.includes(f.boat_type) ? [...tekneTurleri, f.boat_type] : tekneTurleri;

  async function kaydetTikla() {
    if (kaydediliyor) return;
    const h = tekneFormuHatasi(f);
    setHata(h);
    if (h) return;
    const alanlar = tekneFormuAlanlari(f);
    setKaydediliyor(true);
    let uuid = tekne?._u ?? null;
    if (!tekne) {
      uuid = await kaydet("boats", "ekle", null, alanlar, "Yeni tekne · " + alanlar.name);
    } else {
      const d = tekneDegisiklikleri(alanlar, tekne, sahip, peron);
      if (Object.keys(d).length > 0 && !(await kaydet("boats", "guncelle", tekne._u, d, "Tekne güncellendi · " + alanlar.name))) uuid = null;
    }
    setKaydediliyor(false);
    if (!uuid) return;
    bildir(alanlar.name + " kaydedildi", "ok");
    kapat(uuid);
  }

  const alan = (id, etiket, girdi, genis) => (
    <div className="fg" style={genis ? { gridColumn: "span " + genis } : undefined}>
      <label htmlFor={id}>{etiket}</label>
      {girdi}
    </div>
  );

  return (
    <ModalPencere
      genislik={720}
      ikon="tekne"
      baslik={tekne ? "Tekneyi düzenle" : "Yeni tekne"}
      alt={tekne ? tekne.name : "Tekne bir üyeye bağlı olarak kaydedilir"}
      kapat={() => kapat()}
      altCubuk={
        <>
          <button type="button" className="btn acik" onClick={() => kapat()}>
            Vazgeç
          </button>
          <button type="button" className="btn pir" disabled={kaydediliyor} onClick={kaydetTikla}>
            <Simge ad="tik" />
            Kaydet
          </button>
        </>
      }
    >
      <div className="fgrid">
        {alan("tf-ad", "Tekne adı *", <input id="tf-ad" className="k" value={f.name} onChange={degis("name")} />)}
        {alan(
          "tf-tip",
          "Tekne tipi",
          <select id="tf-tip" className="k" value={f.boat_type} onChange={degis("boat_type")}>
            <option value="">Seçin…</option>
            {tipler.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>,
        )}
        {alan(
          "tf-durum",
          "Durum",
          <select id="tf-durum" className="k" value={f.status} onChange={degis("status")}>
            <option value="active">Aktif</option>
            <option value="inactive">Pasif</option>
          </select>,
        )}
        {alan(
          "tf-sahip",
          "Sahibi (üye) *",
          <select id="tf-sahip" className="k" value={f.sahip} onChange={degis("sahip")}>
            <option value="">Üye seçin…</option>
            {uyeSecenekleri.map((u) => (
              <option key={u._u} value={u._u}>
                {adSoyad(u) + (u.member_no ? " · " + u.member_no : "")}
              </option>
            ))}
          </select>,
          2,
        )}
        {alan(
          "tf-peron",
          "Peron",
          <select id="tf-peron" className="k" value={f.peron} onChange={degis("peron")}>
            <option value="">Atanmasın</option>
            {peronlar.map((p) => (
              <option key={p._u} value={p._u}>
                {peronAdi(p)}
              </option>
            ))}
          </select>,
        )}
        {alan("tf-boy", "Boy (m)", <input id="tf-boy" className="k mono" value={f.length_m} onChange={degis("length_m")} />)}
        {alan("tf-en", "En (m)", <input id="tf-en" className="k mono" value={f.width_m} onChange={degis("width_m")} />)}
        {alan("tf-ruhsat", "Ruhsat no", <input id="tf-ruhsat" className="k mono" value={f.registration_no} onChange={degis("registration_no")} />)}
        {alan("tf-sigorta", "Sigorta şirketi", <input id="tf-sigorta" className="k" value={f.insurance_company} onChange={degis("insurance_company")} />)}
        {alan("tf-sbitis", "Sigorta bitiş", <input id="tf-sbitis" type="date" className="k" value={f.insurance_expiry} onChange={degis("insurance_expiry")} />)}
        {alan("tf-mbitis", "Muayene bitiş", <input id="tf-mbitis" type="date" className="k" value={f.inspection_expiry} onChange={degis("inspection_expiry")} />)}
        {alan("tf-not", "Notlar", <textarea id="tf-not" className="k" value={f.notes} onChange={degis("notes")} />, 3)}
      </div>
      {hata && (
        <div className="hata-kutu" role="alert" style={{ marginTop: 12 }}>
          {hata}
        </div>
      )}
    </ModalPencere>
  );
}
