// The cash book: the year's and the month's totals, the movements with the
// queued ones first, and the doors to the income and expense dialog.
import { useState } from "react";
import {
  adSoyad,
  aramaMetni,
  bekleyenKomutlar,
  bugun,
  paraMetni,
  paraTamMetni,
  SayfaCercevesi,
  SilDugmesi,
  Simge,
  tarihMetni,
  useDurum,
  useSenkBilgisi,
  useSilebilir,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { aramaUyar, kasaDefteriOzeti, kategoriEtiketi, odemeEtiketi, yeniIlk } from "./finans.js";
import { FigurKartlari, gelirgiderAc, ListeAraclari, SiradaEtiketi } from "./finansOrtak.jsx";

const SEKMELER = [
  ["tumu", "Tümü"],
  ["income", "Gelir"],
  ["expense", "Gider"],
];
const EN_COK_SATIR = 500;
const BAGLI_UYARISI = "Bu kayıt bir üye ödemesine bağlı: bağlı borç/makbuz bilgileri de güncellenir.";

const dolu = (d) => d !== null && d !== undefined && d !== "";

function YonEtiketi({ gider }) {
  return <span className={gider ? "rz hata" : "rz ok"}>{gider ? "Gider" : "Gelir"}</span>;
}

function Tutar({ gider, tutar }) {
  return (
    <td className={"sag para " + (gider ? "asagi" : "yukari")}>{(gider ? "- " : "+ ") + paraMetni(tutar)}</td>
  );
}

export function GelirGiderSayfasi() {
  const { veri } = useTablolar();
  const { durum } = useDurum();
  const senk = useSenkBilgisi();
  const silebilir = useSilebilir();
  const { uyeBul } = useTuretilmisVeri();
  const [sekme, setSekme] = useState("tumu");
  const [arama, setArama] = useState("");

  const kapali = !!durum?.kayit_kapali;
  const hareketler = veri.financial_transactions ?? [];
  const o = kasaDefteriOzeti(hareketler, bugun());
  const bekleyenler = bekleyenKomutlar(senk, "gelir_gider");
  const anahtar = aramaMetni(arama.trim());
  const liste = yeniIlk(
    hareketler.filter(
      (h) =>
        (sekme === "tumu" || h.direction === sekme) &&
        aramaUyar(anahtar, h.description, kategoriEtiketi(h), h.member_label_snapshot, h.reference_no),
    ),
    "transaction_date",
  ).slice(0, EN_COK_SATIR);

  const sag = (
    <>
      <button type="button" className="btn acik" disabled={kapali} onClick={() => gelirgiderAc("income")}>
        <Simge ad="arti" boy={15} />
        Gelir
      </button>
      <button type="button" className="btn acik" disabled={kapali} onClick={() => gelirgiderAc("expense")}>
        <Simge ad="arti" boy={15} />
        Gider
      </button>
    </>
  );

  return (
    <SayfaCercevesi
      baslik="Gelir / Gider"
      yol={o.yil + " kasa defteri · " + hareketler.length + " hareket"}
      sag={sag}
    >
      <FigurKartlari
        kartlar={[
          { etiket: o.yil + " gelir", deger: paraTamMetni(o.yilGelir), sinif: "yukari" },
          { etiket: o.yil + " gider", deger: paraTamMetni(o.yilGider), sinif: "asagi" },
          { etiket: o.yil + " net", deger: paraTamMetni(o.yilNet) },
          {
            etiket: "Bu ay net",
            deger: paraTamMetni(o.ayNet),
            alt: paraTamMetni(o.ayGelir) + " gelir · " + paraTamMetni(o.ayGider) + " gider",
          },
        ]}
      />
      <div className="kart fin-liste">
        <ListeAraclari
          sekmeler={SEKMELER}
          sekme={sekme}
          setSekme={setSekme}
          arama={arama}
          setArama={setArama}
          yerTutucu="Açıklama, kategori, üye, belge no…"
        />
        <table className="tablo duz">
          <thead>
            <tr>
              <th>Tarih</th>
              <th>Tür</th>
              <th>Kategori</th>
              <th>Açıklama</th>
              <th>Üye</th>
              <th>Ödeme</th>
              <th className="sag">Tutar</th>
              {silebilir && <th />}
            </tr>
          </thead>
          <tbody>
            {bekleyenler.map((k) => {
              const v = k.veri;
              const gider = v.direction === "expense";
              return (
                <tr key={k.id} className="fin-sirada">
                  <td>{tarihMetni(v.transaction_date)}</td>
                  <td>
                    <SiradaEtiketi />
                  </td>
                  <td>{kategoriEtiketi(v)}</td>
                  <td className="fin-metin">{v.description}</td>
                  <td>—</td>
                  <td>{odemeEtiketi(v.payment_method)}</td>
                  <Tutar gider={gider} tutar={v.amount} />
                  {silebilir && <td />}
                </tr>
              );
            })}
            {liste.map((h) => {
              const gider = h.direction === "expense";
              const uye = dolu(h.member_id) ? uyeBul(h) : null;
              const yon = gider ? "Gider" : "Gelir";
              return (
                <tr key={h._u}>
                  <td>{tarihMetni(h.transaction_date)}</td>
                  <td>
                    <YonEtiketi gider={gider} />
                  </td>
                  <td>{kategoriEtiketi(h)}</td>
                  <td className="fin-metin">{h.description}</td>
                  <td>{h.member_label_snapshot || (uye ? adSoyad(uye) : "—")}</td>
                  <td>{odemeEtiketi(h.payment_method)}</td>
                  <Tutar gider={gider} tutar={h.amount} />
                  {silebilir && (
                    <td className="fin-eylem">
                      <SilDugmesi
                        satir={h}
                        istek={{
                          tur: "kasa",
                          baslik: yon + " · " + (h.description ?? ""),
                          detay:
                            tarihMetni(h.transaction_date) + " · " + kategoriEtiketi(h) + " · " + paraMetni(h.amount),
                          uyari:
                            dolu(h.collection_id) || dolu(h.due_id) || dolu(h.receipt_id) ? BAGLI_UYARISI : undefined,
                        }}
                      />
                    </td>
                  )}
                </tr>
              );
            })}
          </tbody>
        </table>
        {bekleyenler.length === 0 && liste.length === 0 && <div className="bos-durum">Kayıt yok.</div>}
      </div>
    </SayfaCercevesi>
  );
}
