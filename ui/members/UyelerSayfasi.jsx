// The members list: tabs by type, debt and status, the search, the sortable
// table and the member card at the side. Long lists render only the rows in
// view.
import { useMemo, useState } from "react";
import {
  paraMetni,
  referansMi,
  sayi,
  sayiMetni,
  SayfaCercevesi,
  Simge,
  useDurum,
  useGezinti,
  useGorunurSatirlar,
  useTablolar,
  useTuretilmisVeri,
  uyeTurleri,
} from "../frame/index.js";
import { AramaKutusu, SayiliSekmeler, TekneCipleri, UyeAvatari } from "./ortak.jsx";
import { UyeKarti } from "./UyeKarti.jsx";
import {
  aramaSuzgeci,
  durumEtiketi,
  sekmeUyar,
  uyeSatiri,
  uyeSekmeTurleri,
  uyeSiralamasi,
} from "./uyeListesi.js";

const SATIR_YUKSEKLIGI = 53;

export function UyelerSayfasi({ aramaBaslangic = "" }) {
  const { durum } = useDurum();
  const { veri } = useTablolar();
  const { secili, git } = useGezinti();
  const { uyeler, uyeTekneleri, uyeBorclari, acikBorc, gecikmis, peronBul, peronAdi } = useTuretilmisVeri();
  const kapali = !!durum?.kayit_kapali;

  const [sekme, setSekme] = useState("tumu");
  const [arama, setArama] = useState(aramaBaslangic);
  const [oncekiArama, setOncekiArama] = useState(aramaBaslangic);
  if (aramaBaslangic !== oncekiArama) {
    setOncekiArama(aramaBaslangic);
    setArama(aramaBaslangic);
  }
  const [secim, setSecim] = useState(secili);
  const [oncekiSecili, setOncekiSecili] = useState(secili);
  if (secili !== oncekiSecili) {
    setOncekiSecili(secili);
    if (secili) setSecim(secili);
  }
  const [siralama, setSiralama] = useState({ anahtar: "no", yon: "artan" });

  const kullanicilar = veri.users;
  const satirlar = useMemo(
    () =>
      uyeler.map((m) =>
        uyeSatiri(m, {
          tekneler: uyeTekneleri(m),
          borclu: sayi(m.balance) < 0 || uyeBorclari(m).some((b) => acikBorc(b) > 0),
        }),
      ),
    [uyeler, uyeTekneleri, uyeBorclari, acikBorc],
  );

  const sayilar = useMemo(() => {
    const s = { tumu: satirlar.length, borclu: 0, pasif: 0 };
    for (const r of satirlar) {
      s[r.m.member_type] = (s[r.m.member_type] ?? 0) + 1;
      if (r.borclu) s.borclu++;
      if (r.m.status !== "active") s.pasif++;
    }
    return s;
  }, [satirlar]);

  const sekmeler = [
    ["tumu", "Tümü"],
    ...uyeSekmeTurleri.filter(([tur]) => tur === "uye" || (sayilar[tur] ?? 0) > 0),
    ["borclu", "Borçlu"],
    ["pasif", "Pasif"],
  ];

  // Sorted once per load and per sort key; a key press in the search only
  // filters that order (a filter keeps it), so no comparison runs per key.
  const sirali = useMemo(
    () => [...satirlar].sort(uyeSiralamasi(siralama.anahtar, siralama.yon)),
    [satirlar, siralama],
  );
  const gosterilen = useMemo(() => {
    const uyar = aramaSuzgeci(arama);
    return sirali.filter((r) => sekmeUyar(r, sekme) && uyar(r));
  }, [sirali, sekme, arama]);
  const { govde, bas, son, boy } = useGorunurSatirlar(gosterilen.length, SATIR_YUKSEKLIGI);

  const seciliSatir = secim ? satirlar.find((r) => r.m._u === secim) : null;
  const aktif = satirlar.filter((r) => r.m.status === "active").length;
  const sekmeAdi = sekme === "tumu" ? "tüm kayıtlar" : sekmeler.find(([k]) => k === sekme)?.[1];

  const sirala = (anahtar) =>
    setSiralama((s) =>
      s.anahtar === anahtar ? { anahtar, yon: s.yon === "artan" ? "azalan" : "artan" } : { anahtar, yon: "artan" },
    );
  const baslik = (anahtar, metin, stil) => (
    <th style={{ cursor: "pointer", ...stil }} onClick={() => sirala(anahtar)}>
      {metin}
      {siralama.anahtar === anahtar && (siralama.yon === "artan" ? " ▴" : " ▾")}
    </th>
  );

  return (
    <SayfaCercevesi
      baslik="Üyeler"
      sabit
      yol={`${sayiMetni(aktif)} aktif üye · ${sayiMetni(veri.boats?.length ?? 0)} tekne · ${sekmeAdi} (${sayiMetni(gosterilen.length)})`}
      sag={
        <button type="button" className="btn pir" disabled={kapali} onClick={() => git("yeniuye")}>
          <Simge ad="uyeekle" />
          Yeni üye <kbd>F2</kbd>
        </button>
      }
    >
      <div className="uy-sayfa">
        <SayiliSekmeler
          sekmeler={sekmeler.map(([k, ad]) => [k, ad, sayiMetni(sayilar[k] ?? 0), k === "borclu" && sayilar.borclu > 0 ? "borclu-say" : undefined])}
          secili={sekme}
          sec={setSekme}
        />
        <AramaKutusu deger={arama} degis={setArama} etiket="Üye ara" yer="Ad, üye no, tekne, TC veya telefon…" />
        <div className="kart uy-tablo kaydir">
          {gosterilen.length === 0 ? (
            <div className="bos-durum">
              <Simge ad="ara" />
              Aramanıza uyan üye yok.
            </div>
          ) : (
            <table className="tablo">
              <thead>
                <tr>
                  {baslik("no", "Üye No")}
                  {baslik("ad", "Ad Soyad")}
                  <th>Üyelik</th>
                  <th>Portal</th>
                  <th>Telefon</th>
                  {baslik("tekne", "Tekne")}
                  <th className="dar-gizle">Peron</th>
                  {baslik("bakiye", "Bakiye", { textAlign: "right" })}
                  <th>Durum</th>
                </tr>
              </thead>
              <tbody ref={govde}>
                {bas > 0 && <tr aria-hidden="true" style={{ height: bas * boy }} />}
                {gosterilen.slice(bas, son).map((r) => (
                  <UyeSatiri
                    key={r.m._u}
                    r={r}
                    sec={secim === r.m._u}
                    portal={kullanicilar.some((u) => referansMi(u, "member_id", r.m))}
                    gecikti={gecikmis(r.m)}
                    peron={r.tekneler.map((t) => peronBul(t)).find(Boolean)}
                    peronAdi={peronAdi}
                    tikla={() => setSecim(r.m._u)}
                    cift={() => git("uyeduzenle", r.m._u)}
                  />
                ))}
                {son < gosterilen.length && (
                  <tr aria-hidden="true" style={{ height: (gosterilen.length - son) * boy }} />
                )}
              </tbody>
            </table>
          )}
        </div>
      </div>
      {seciliSatir && <UyeKarti key={seciliSatir.m._u} m={seciliSatir.m} kapat={() => setSecim(null)} />}
    </SayfaCercevesi>
  );
}

function UyeSatiri({ r, sec, portal, gecikti, peron, peronAdi, tikla, cift }) {
  const { m } = r;
  const yil = String(m.membership_start ?? "").slice(0, 4);
  const altSatir = m._yeni ? (
    <small className="yeni-yazi">Bu bilgisayarda · gönderilecek</small>
  ) : (
    <small>{m.title || (yil ? yil + "'ten beri" : "")}</small>
  );
  const bakiye = sayi(m.balance);
  let durumEtiket;
  if (m._bekleyen)
    durumEtiket = (
      <span className="rz bek">
        <Simge ad="saat" boy={12} />
        Sırada
      </span>
    );
  else if (m.status !== "active") durumEtiket = <span className="rz not">{durumEtiketi(m.status)}</span>;
  else if (gecikti) durumEtiket = <span className="rz hata">Gecikti</span>;
  else durumEtiket = <span className="rz ok">Aktif</span>;

  return (
    <tr className={sec ? "sec" : undefined} onClick={tikla} onDoubleClick={cift}>
      <td>{m._yeni ? <b className="yeni-yazi">Yeni</b> : <span className="mono">{m.member_no || "—"}</span>}</td>
      <td>
        <div className="isim">
          <UyeAvatari m={m} />
          <div>
            <b>{r.ad}</b>
            {altSatir}
          </div>
        </div>
      </td>
      <td>{uyeTurleri[m.member_type] ?? m.member_type}</td>
      <td>
        {portal ? (
          m.status === "active" ? (
            <span className="rz ok">Aktif</span>
          ) : (
            <span className="rz not">Kapalı</span>
          )
        ) : (
          <span className="rz bek">Yok</span>
        )}
      </td>
      <td className="tel">{m.phone || "—"}</td>
      <td>
        <TekneCipleri l={r.tekneler} />
      </td>
      <td className="dar-gizle">
        {peron ? (
          <span className="rz mavi">{peronAdi(peron)}</span>
        ) : r.tekneler.length > 0 ? (
          <span className="rz bek">Atanmadı</span>
        ) : (
          "—"
        )}
      </td>
      <td className="para" style={{ textAlign: "right", color: bakiye < 0 ? "#b03030" : bakiye > 0 ? "var(--ok)" : undefined }}>
        {paraMetni(bakiye)}
      </td>
      <td>{durumEtiket}</td>
    </tr>
  );
}
