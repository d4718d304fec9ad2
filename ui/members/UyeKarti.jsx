// The member card at the side of the list: balance, dues, contact data,
// boats, documents, recent movements and the actions; a boat of the member
// inside it; and the printed account statement.
import { useState } from "react";
import {
  a4Stili,
  adSoyad,
  icerikYazdir,
  kapaliModuller,
  KucukResim,
  odemeSekilleri,
  paraMetni,
  referansMi,
  sayi,
  silAc,
  SilDugmesi,
  Simge,
  saatMetni,
  tarihMetni,
  tarihOku,
  tekneFotolari,
  useDurum,
  useGezinti,
  useSenkBilgisi,
  useSilebilir,
  useTablolar,
  useTuretilmisVeri,
  uyeTurleri,
} from "../frame/index.js";
import {
  AlanListesi,
  bosMu,
  borcAc,
  IslemGrubu,
  IslemKutusu,
  tahsilatAc,
  UyeAvatari,
  YanPanel,
} from "./ortak.jsx";
import { UyeEvraklari, UyeEvrakPenceresi } from "./evraklar.jsx";
import { durumEtiketi } from "./uyeListesi.js";

const EN_COK_BORC = 12;
const EN_COK_HAREKET = 6;

const turEtiketi = (m) => uyeTurleri[m.member_type] ?? m.member_type ?? "";
const ondalik = (d) => String(sayi(d)).replace(".", ",");

// Dues as debts and collections as payments, newest first.
export function uyeHareketleri(borclar, tahsilatlar) {
  const liste = [
    ...borclar.map((b) => ({
      tarih: b.due_date || b.created_at || "",
      metin: b.title || "Borç",
      tutar: -sayi(b.amount),
      anahtar: "b" + b._u,
    })),
    ...tahsilatlar.map((t) => ({
      tarih: t.payment_date || "",
      metin: "Ödeme" + (t.payment_method ? " · " + (odemeSekilleri[t.payment_method] ?? t.payment_method) : ""),
      tutar: sayi(t.amount),
      anahtar: "t" + t._u,
    })),
  ];
  return liste.sort((a, b) => (a.tarih < b.tarih ? 1 : a.tarih > b.tarih ? -1 : 0));
}

// Collections are matched by server id: a member not yet sent has none.
const uyeTahsilatlari = (veri, m) =>
  m._sid == null ? [] : (veri.member_collections ?? []).filter((t) => Number(t.member_id) === Number(m._sid));

export function UyeKarti({ m, kapat }) {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { git } = useGezinti();
  const { uyeTekneleri, uyeBorclari, acikBorc, gecikmis, peronAdi } = useTuretilmisVeri();
  const silebilir = useSilebilir();
  const [tekneSecimi, setTekneSecimi] = useState(null);
  const [evrakAcik, setEvrakAcik] = useState(false);
  const senk = useSenkBilgisi();

  const kapali = !!durum?.kayit_kapali;
  const cevrimici = !!durum?.cevrimici;
  const evrakAcikMi = !kapaliModuller(durum).includes("evraklar");
  const ad = adSoyad(m);
  const tekneler = uyeTekneleri(m);
  const borclar = uyeBorclari(m);
  const acikBorclar = borclar
    .filter((b) => acikBorc(b) > 0)
    .sort((a, b) => String(a.due_date ?? "").localeCompare(String(b.due_date ?? "")));
  const acikToplam = acikBorclar.reduce((t, b) => t + acikBorc(b), 0);
  const tahsilatlar = uyeTahsilatlari(veri, m);
  const sonOdeme = [...tahsilatlar.map((t) => t.payment_date), ...borclar.map((b) => b.paid_at)]
    .filter((t) => !bosMu(t))
    .map(String)
    .reduce((a, b) => (b > a ? b : a), "");
  const peronlar = (veri.piers ?? []).filter((p) => referansMi(p, "assigned_member_id", m));
  const peronMetni = peronlar.map(peronAdi).join(", ");
  const portal = (veri.users ?? []).some((u) => referansMi(u, "member_id", m));
  const hareketler = uyeHareketleri(borclar, tahsilatlar);
  const bakiye = sayi(m.balance);
  const secilenTekne = tekneSecimi ? tekneler.find((t) => t._u === tekneSecimi) : null;

  const ekstre = () =>
    icerikYazdir(
      <UyeEkstresi m={m} tekneler={tekneler} hareketler={hareketler} durum={durum} tarih={new Date()} />,
    );
  const duzenle = () => git("uyeduzenle", m._u);

  let govde;
  if (secilenTekne) {
    govde = <TekneDetayi b={secilenTekne} geri={() => setTekneSecimi(null)} />;
  } else {
    govde = (
      <>
        <div className="etiketler">
          {m.status === "active" ? <span className="rz ok">Aktif</span> : <span className="rz not">{durumEtiketi(m.status)}</span>}
          <span className={portal ? "rz ok" : "rz bek"}>Portal {portal ? "var" : "yok"}</span>
          {gecikmis(m) && <span className="rz hata">Gecikmiş borç</span>}
          {peronMetni && (
            <span className="rz mavi">
              <Simge ad="harita" boy={12} />
              {peronMetni}
            </span>
          )}
          {!!m._bekleyen && (
            <span className="rz bek">
              <Simge ad="saat" boy={12} />
              Gönderilmeyi bekliyor
            </span>
          )}
        </div>
        <div className="uk-kpi">
          <div style={{ background: bakiye < 0 ? "#fdeeee" : "#eaf7f0" }}>
            <div className="etiket-kucuk">Bakiye</div>
            <b className="para" style={{ color: bakiye < 0 ? "#b03030" : "var(--ok)" }}>
              {paraMetni(bakiye)}
            </b>
          </div>
          <div style={{ background: acikBorclar.length ? "#fff6e8" : "#f3f6f9" }}>
            <div className="etiket-kucuk" style={acikBorclar.length ? { color: "#9a5c00" } : undefined}>
              Açık borç
            </div>
            <b className="para">{acikBorclar.length ? paraMetni(acikToplam) : "Yok"}</b>
            <small style={{ display: "block" }}>{acikBorclar.length} kalem</small>
          </div>
          <div style={{ background: "#eef6fb" }}>
            <div className="etiket-kucuk">Son ödeme</div>
            <b>{sonOdeme ? tarihMetni(sonOdeme) : "—"}</b>
          </div>
        </div>
        <AlanListesi
          l={[
            ["TC kimlik", m.tc_kimlik],
            ["Telefon", [m.phone, m.phone2].filter((t) => !bosMu(t)).join(" · ")],
            ["E-posta", m.email],
            ["Adres", [m.address, m.district, m.city].filter((t) => !bosMu(t)).join(", ")],
            ["Doğum tarihi", m.birth_date ? tarihMetni(m.birth_date) : ""],
            [
              "Üyelik",
              m.membership_start
                ? tarihMetni(m.membership_start) + (m.membership_end ? " – " + tarihMetni(m.membership_end) : "")
                : "",
            ],
            ["Peron", peronMetni],
            ["Not", m.notes],
          ]}
        />
        <div className="bolum-b">Tekneler ({tekneler.length})</div>
        {tekneler.length === 0 ? (
          <div className="soluk">Kayıtlı tekne yok.</div>
        ) : (
          <div className="uk-tekneler">
            {tekneler.map((t) => (
              <TekneKartcigi key={t._u} t={t} senk={senk} tikla={() => setTekneSecimi(t._u)} />
            ))}
          </div>
        )}
        {evrakAcikMi && (
          <>
            <div className="bolum-b">Evraklar</div>
            <UyeEvraklari m={m} />
          </>
        )}
        {acikBorclar.length > 0 && (
          <>
            <div className="bolum-b">Açık borçlar</div>
            <table className="tablo duz">
              <tbody>
                {acikBorclar.slice(0, EN_COK_BORC).map((b) => (
                  <tr key={b._u}>
                    <td>{b.title || "Borç"}</td>
                    <td>{tarihMetni(b.due_date)}</td>
                    <td className="para" style={{ color: "#b03030", textAlign: "right" }}>
                      {paraMetni(acikBorc(b))}
                    </td>
                    <td style={{ textAlign: "right" }}>
                      <button type="button" className="btn kucuk acik" disabled={kapali} onClick={() => tahsilatAc(m._u)}>
                        Öde
                      </button>{" "}
                      <SilDugmesi
                        satir={b}
                        istek={{
                          tur: "borc",
                          baslik: "Borç · " + ad,
                          detay:
                            (b.title || "Borç") +
                            " · vade " +
                            tarihMetni(b.due_date) +
                            " · " +
                            paraMetni(sayi(b.amount) + sayi(b.interest_amount)),
                          ...(sayi(b.paid_amount) > 0 ? { uyari: "Bu borca yapılmış ödemeler kasadan düşülür." } : {}),
                        }}
                      />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </>
        )}
        <div className="bolum-b">Son hareketler</div>
        {hareketler.length === 0 ? (
          <div className="soluk">Hareket yok.</div>
        ) : (
          <div className="uk-hareketler">
            {hareketler.slice(0, EN_COK_HAREKET).map((h) => (
              <div key={h.anahtar} className="uk-hareket">
                <span className="soluk" style={{ width: 78, flexShrink: 0 }}>
                  {tarihMetni(h.tarih)}
                </span>
                <span style={{ flex: 1, minWidth: 0 }}>{h.metin}</span>
                <b className="para" style={{ color: h.tutar < 0 ? "#b03030" : "var(--ok)" }}>
                  {(h.tutar > 0 ? "+" : "") + paraMetni(h.tutar)}
                </b>
              </div>
            ))}
          </div>
        )}
        <div className="bolum-b">İşlemler</div>
        <IslemGrubu ad="Finans">
          <IslemKutusu
            ikon="cuzdan"
            baslik="Tahsilat al"
            aciklama="En eski borçtan dağıtılır, makbuz kesilir"
            vurgu
            kapali={kapali}
            tikla={() => tahsilatAc(m._u)}
          />
          <IslemKutusu
            ikon="arti"
            baslik="Borç ekle"
            aciklama="Aidat, ceza, özel ya da diğer borç"
            kapali={kapali}
            tikla={() => borcAc(m._u)}
          />
          <IslemKutusu ikon="yazdir" baslik="Hesap ekstresi" aciklama="Tüm borç ve ödemeler, A4 yazdır" tam tikla={ekstre} />
        </IslemGrubu>
        <IslemGrubu ad="Üye bilgileri">
          <IslemKutusu ikon="kisi" baslik="Bilgileri düzenle" aciklama="Kimlik, iletişim, üyelik" kapali={kapali} tikla={duzenle} />
          <IslemKutusu
            ikon="tekne"
            baslik="Tekneler"
            aciklama={tekneler.length ? tekneler.length + " tekne · fotoğraflar" : "Tekne ekle"}
            tikla={() => git("tekne", tekneler[0]?._u ?? null)}
          />
          {evrakAcikMi && (
            <IslemKutusu
              ikon="klasor"
              baslik="Evraklar"
              aciklama="Sözleşme, ruhsat, kimlik yükle"
              tikla={() => setEvrakAcik(true)}
            />
          )}
        </IslemGrubu>
        {silebilir && (
          <IslemGrubu ad="Silme">
            <IslemKutusu
              ikon="cop"
              baslik="Üyeyi sil"
              aciklama={cevrimici ? "Geri alınamaz · PIN gerekir" : "İnternet gerekir"}
              tehlike
              tam
              kapali={!cevrimici || m._sid == null || !!m._bekleyen}
              tikla={() =>
                silAc({
                  tur: "uye",
                  kayit: m._u,
                  baslik: "Üye · " + ad,
                  detay: "Üye no " + (m.member_no || "—") + " · " + turEtiketi(m),
                  uyari:
                    "Üye arşivlenir; portal hesabı kapanır, peron ve tekne bağlantıları kaldırılır. Ödeme ve kasa kayıtları Üye Hareketleri bölümünde kalır.",
                  sonra: kapat,
                })
              }
            />
          </IslemGrubu>
        )}
      </>
    );
  }

  return (
    <>
      <YanPanel
        kapat={kapat}
        ust={
          <div className="uk-avatar">
            <UyeAvatari m={m} boy={54} />
          </div>
        }
        baslik={ad}
        alt={
          <>
            Üye no {m.member_no && !m._yeni ? <b>{m.member_no}</b> : "gönderilince verilecek"} · {turEtiketi(m)}
            {m.title ? " · " + m.title : ""}
          </>
        }
        altDugmeler={
          <>
            <button type="button" className="btn acik" disabled={kapali} onClick={duzenle}>
              <Simge ad="kisi" />
              Düzenle
            </button>
            <button type="button" className="btn acik" onClick={ekstre}>
              <Simge ad="yazdir" />
              Ekstre
            </button>
            <button type="button" className="btn pir" disabled={kapali} onClick={() => tahsilatAc(m._u)}>
              <Simge ad="cuzdan" />
              Tahsilat al
            </button>
          </>
        }
      >
        {govde}
      </YanPanel>
      {evrakAcik && <UyeEvrakPenceresi m={m} kapat={() => setEvrakAcik(false)} />}
    </>
  );
}

function TekneKartcigi({ t, senk, tikla }) {
  const { peronBul, peronAdi } = useTuretilmisVeri();
  const foto = tekneFotolari(t, senk)[0];
  const peron = peronBul(t);
  const alt = [t.registration_no, peron ? "Peron " + peronAdi(peron) : ""].filter(Boolean).join(" · ") || t.boat_type || "—";
  return (
    <button type="button" className="kart tekne-kart uk-tekne" onClick={tikla}>
      {foto ? (
        <KucukResim tur="tekne" uuid={t._u} yol={foto} style={{ width: "100%", height: 96 }} />
      ) : (
        <div className="tekne-yer-tutucu">
          <Simge ad="tekne" boy={28} />
        </div>
      )}
      <b>{t.name || "Adsız"}</b>
      <small>{alt}</small>
    </button>
  );
}

export function TekneDetayi({ b, geri }) {
  const { durum } = useDurum();
  const { git } = useGezinti();
  const { peronBul, peronAdi } = useTuretilmisVeri();
  const silebilir = useSilebilir();
  const senk = useSenkBilgisi();
  const [sira, setSira] = useState(0);
  const fotolar = tekneFotolari(b, senk);
  const gosterilen = Math.min(sira, Math.max(0, fotolar.length - 1));
  const cevrimici = !!durum?.cevrimici;
  const ad = b.name || "Adsız";

  const olculer = bosMu(b.length_m)
    ? ""
    : ondalik(b.length_m) +
      " × " +
      (bosMu(b.width_m) ? "—" : ondalik(b.width_m)) +
      " m" +
      (bosMu(b.draft_m) ? "" : " · su çekimi " + ondalik(b.draft_m) + " m");
  const birlesik = (...p) => p.filter((x) => !bosMu(x)).join(" · ");

  return (
    <>
      <button type="button" className="geri-bag" onClick={geri}>
        <Simge ad="sag" boy={15} stil={{ transform: "rotate(180deg)" }} />
        Üye kartına dön
      </button>
      {fotolar.length === 0 ? (
        <div className="foto-yok">Bu teknenin fotoğrafı yok.</div>
      ) : (
        <>
          <KucukResim tur="tekne" uuid={b._u} yol={fotolar[gosterilen]} style={{ width: "100%", height: 250, borderRadius: 12 }} />
          {fotolar.length > 1 && (
            <div className="kucuk-fotolar">
              {fotolar.map((yol, i) => (
                <KucukResim
                  key={yol}
                  tur="tekne"
                  uuid={b._u}
                  yol={yol}
                  title={"Fotoğraf " + (i + 1)}
                  onClick={() => setSira(i)}
                  style={{
                    width: 64,
                    height: 48,
                    borderRadius: 8,
                    outline: i === gosterilen ? "2px solid var(--pir)" : "none",
                  }}
                />
              ))}
            </div>
          )}
        </>
      )}
      <div>
        <h3 style={{ fontFamily: "Montserrat, sans-serif" }}>{ad}</h3>
        <span className="mono">{b.registration_no}</span>
      </div>
      <AlanListesi
        l={[
          ["Peron", peronAdi(peronBul(b))],
          ["Tekne tipi", b.boat_type],
          ["Yapım yeri / yılı", b.build_place_year],
          ["Malzeme", b.construction_material || b.hull_material],
          ["Ölçüler", olculer],
          ["Motor", birlesik(b.engine_brand, bosMu(b.engine_power_hp) ? "" : b.engine_power_hp + " HP", b.engine_serial_no)],
          ["Azami kişi", b.max_persons],
          ["Bağlama kütüğü", birlesik(b.mooring_registry, b.mooring_number)],
          ["Sigorta", birlesik(b.insurance_company, b.insurance_expiry ? tarihMetni(b.insurance_expiry) : "")],
          ["Muayene", b.inspection_expiry ? tarihMetni(b.inspection_expiry) : ""],
          ["Not", b.notes],
        ]}
      />
      <IslemGrubu ad="Tekne işlemleri">
        <IslemKutusu
          ikon="tekne"
          baslik="Tekneyi aç"
          aciklama="Bilgiler, fotoğraflar, düzenleme"
          vurgu
          tam={!silebilir}
          tikla={() => git("tekne", b._u)}
        />
        {silebilir && (
          <IslemKutusu
            ikon="cop"
            baslik="Tekneyi sil"
            aciklama={cevrimici ? "Web panelinden de silinir · PIN" : "İnternet gerekir"}
            tehlike
            kapali={!cevrimici || b._sid == null || !!b._bekleyen}
            tikla={() =>
              silAc({
                tur: "tekne",
                kayit: b._u,
                baslik: "Tekne · " + ad,
                detay: birlesik(b.registration_no, b.boat_type),
                uyari: TEKNE_SILME_UYARISI,
                sonra: geri,
              })
            }
          />
        )}
      </IslemGrubu>
    </>
  );
}

export const TEKNE_SILME_UYARISI =
  "Tekne peron bağlantısı ve fotoğraflarıyla birlikte silinir; bekleyen tekne talepleri reddedilir.";

// The A4 account statement. It is rendered outside the store, so it takes
// everything as properties.
export function UyeEkstresi({ m, tekneler, hareketler, durum, tarih }) {
  const marina = durum?.marina?.tam_ad || durum?.marina?.ad || "";
  const sonEslesmeMetni = tarihOku(durum?.son_eslesme)
    ? tarihMetni(durum.son_eslesme) + " " + saatMetni(durum.son_eslesme)
    : "—";
  return (
    <>
      <style>{a4Stili}</style>
      <div className="ust">
        <div>
          <h1>Üye Hesap Ekstresi</h1>
          <div className="kucuk">{marina}</div>
        </div>
        <div className="kucuk" style={{ textAlign: "right" }}>
          Tarih: {tarihMetni(tarih)}
          <br />
          {durum?.cihaz?.ad ?? ""} · {durum?.kullanici?.ad ?? ""}
        </div>
      </div>
      <div>
        <b>{adSoyad(m)}</b> · Üye no {m.member_no || "—"} · {turEtiketi(m)}
      </div>
      <div className="kucuk">
        {m.phone ?? ""} {m.email ? " · " + m.email : ""} {tekneler.length ? " · Tekne: " + tekneler.map((t) => t.name).join(", ") : ""}
      </div>
      <table>
        <thead>
          <tr>
            <th>Tarih</th>
            <th>Açıklama</th>
            <th className="sag">Borç</th>
            <th className="sag">Ödeme</th>
          </tr>
        </thead>
        <tbody>
          {hareketler.length === 0 ? (
            <tr>
              <td colSpan={4}>Hareket yok.</td>
            </tr>
          ) : (
            hareketler.map((h) => (
              <tr key={h.anahtar}>
                <td>{tarihMetni(h.tarih)}</td>
                <td>{h.metin}</td>
                <td className="sag">{h.tutar < 0 ? paraMetni(-h.tutar) : ""}</td>
                <td className="sag">{h.tutar >= 0 ? paraMetni(h.tutar) : ""}</td>
              </tr>
            ))
          )}
        </tbody>
      </table>
      <div style={{ textAlign: "right", fontSize: "12pt", marginTop: 12 }}>
        Güncel bakiye: <b>{paraMetni(m.balance)}</b>
      </div>
      <div className="kucuk" style={{ marginTop: 30 }}>
        Bu ekstre Dokvara Masaüstü programından alınmıştır. Son eşitleme: {sonEslesmeMetni}
      </div>
    </>
  );
}
