// The debts page: the members' debts with their figures, the queued
// collections above them, and the doors to the collection and debt dialogs.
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
  sayi,
  tarihMetni,
  useDurum,
  useGorunurSatirlar,
  useSenkBilgisi,
  useTablolar,
  useTuretilmisVeri,
} from "../frame/index.js";
import { ayAdlari, borcDurumu, borcOzeti, gecikmisMi, odemeEtiketi } from "./finans.js";
import { borcAc, FigurKartlari, ListeAraclari, SiradaEtiketi, tahsilatAc } from "./finansOrtak.jsx";

// The height of a due's row, until one is measured.
const BORC_SATIRI = 53;

const SEKMELER = [
  ["acik", "Açık"],
  ["gecikmis", "Vadesi geçmiş"],
  ["odenmis", "Ödenmiş"],
  ["tumu", "Tümü"],
];

const metin = (d) => (d === null || d === undefined ? "" : String(d));
const artan = (alan) => (a, b) => (metin(a[alan]) < metin(b[alan]) ? -1 : metin(a[alan]) > metin(b[alan]) ? 1 : 0);

export function BorclarSayfasi() {
  const { veri } = useTablolar();
  const { durum } = useDurum();
  const senk = useSenkBilgisi();
  const { uyeBul, acikBorc } = useTuretilmisVeri();
  const [sekme, setSekme] = useState("acik");
  const [arama, setArama] = useState("");

  const kapali = !!durum?.kayit_kapali;
  const borclar = veri.member_dues ?? [];
  const ozet = borcOzeti(borclar, acikBorc, bugun().slice(0, 7));
  const bekleyenler = bekleyenKomutlar(senk, "tahsilat");
  const anahtar = aramaMetni(arama.trim());

  const secili = borclar
    .filter((b) => {
      if (sekme === "acik") return acikBorc(b) > 0;
      if (sekme === "gecikmis") return gecikmisMi(b, acikBorc);
      if (sekme === "odenmis") return b.status === "paid";
      return true;
    })
    .map((b) => ({ b, uye: uyeBul(b) }))
    .filter(
      ({ b, uye }) =>
        !anahtar || aramaMetni(`${uye ? adSoyad(uye) : ""} ${uye?.member_no ?? ""} ${b.title ?? ""}`).includes(anahtar),
    )
    .sort(({ b: a }, { b: c }) => (sekme === "odenmis" ? artan("paid_at")(c, a) : artan("due_date")(a, c)));

  // Thousands of dues: only the rows in view are rendered.
  const { govde, bas, son, boy } = useGorunurSatirlar(secili.length, BORC_SATIRI);

  const yol = ozet.borcluSayisi + " borçlu üye · " + paraMetni(ozet.acik) + " açık bakiye";
  const sag = (
    <>
      <button type="button" className="btn acik" disabled={kapali} onClick={() => borcAc(null)}>
        <Simge ad="arti" boy={15} />
        Borç / aidat ekle
      </button>
      <button type="button" className="btn" disabled={kapali} onClick={() => tahsilatAc(null)}>
        <Simge ad="cuzdan" boy={15} />
        Tahsilat al <kbd>F4</kbd>
      </button>
    </>
  );

  return (
    <SayfaCercevesi baslik="Borç & Tahsilat" yol={yol} sag={sag}>
      <FigurKartlari
        kartlar={[
          { etiket: "Açık bakiye", deger: paraTamMetni(ozet.acik) },
          { etiket: "Vadesi geçmiş", deger: paraTamMetni(ozet.geciken), sinif: "asagi" },
          { etiket: "Bu ay tahakkuk", deger: paraTamMetni(ozet.tahakkuk) },
          { etiket: "Bu ay tahsilat oranı", deger: ozet.oran, sinif: "yukari" },
        ]}
      />
      <div className="kart fin-liste">
        <ListeAraclari
          sekmeler={SEKMELER}
          sekme={sekme}
          setSekme={setSekme}
          arama={arama}
          setArama={setArama}
          yerTutucu="Üye adı, üye no veya açıklama…"
        />
        <table className="tablo">
          <thead>
            <tr>
              <th>Üye</th>
              <th>Dönem</th>
              <th>Açıklama</th>
              <th>Vade</th>
              <th className="sag">Tutar</th>
              <th className="sag">Kalan</th>
              <th>Durum</th>
              <th />
            </tr>
          </thead>
          <tbody ref={govde}>
            {bekleyenler.map((k) => {
              const v = k.veri;
              const uye = (veri.members ?? []).find((u) => u._u === v.uye);
              const not = metin(v.notlar).trim();
              return (
                <tr key={k.id} className="fin-sirada">
                  <td>
                    <b>{uye ? adSoyad(uye) : "—"}</b>
                  </td>
                  <td>—</td>
                  <td>{"Tahsilat · " + odemeEtiketi(v.odeme_sekli) + (not ? " · " + not : "")}</td>
                  <td>{tarihMetni(v.tarih)}</td>
                  <td className="sag para yukari">{"+ " + paraMetni(v.tutar)}</td>
                  <td />
                  <td>
                    <SiradaEtiketi />
                  </td>
                  <td />
                </tr>
              );
            })}
            {bas > 0 && <tr aria-hidden="true" style={{ height: bas * boy }} />}
            {secili.slice(bas, son).map(({ b, uye }) => {
              const acik = acikBorc(b);
              const tahsilEdilir = acik > 0 && !!uye;
              const durumEtiketi = borcDurumu(b);
              const faiz = sayi(b.interest_amount);
              const toplam = sayi(b.amount) + faiz;
              const ad = uye ? adSoyad(uye) : "—";
              return (
                <tr key={b._u} onDoubleClick={tahsilEdilir ? () => tahsilatAc(uye._u) : undefined}>
                  <td>
                    <div className="isim">
                      <div>
                        <b>{ad}</b>
                        {uye?.member_no && <small>{uye.member_no}</small>}
                      </div>
                    </div>
                  </td>
                  <td>
                    {b.period_year && b.period_month
                      ? (ayAdlari[Number(b.period_month) - 1] ?? "") + " " + b.period_year
                      : "—"}
                  </td>
                  <td className="fin-metin">
                    {b.title}
                    {faiz > 0 && <div className="asagi fin-kucuk">{"gecikme faizi " + paraMetni(faiz)}</div>}
                  </td>
                  <td>{tarihMetni(b.due_date)}</td>
                  <td className="sag para">{paraMetni(toplam)}</td>
                  <td className={"sag para" + (acik > 0 ? " asagi" : "")}>{paraMetni(acik)}</td>
                  <td>
                    <span className={"rz " + durumEtiketi.sinif}>{durumEtiketi.metin}</span>
                  </td>
                  <td className="fin-eylem">
                    {tahsilEdilir && (
                      <button
                        type="button"
                        className="btn acik kucuk"
                        disabled={kapali}
                        onClick={(e) => {
                          e.stopPropagation();
                          tahsilatAc(uye._u);
                        }}
                      >
                        Tahsil et
                      </button>
                    )}
                    <SilDugmesi
                      satir={b}
                      istek={{
                        tur: "borc",
                        baslik: "Borç · " + ad,
                        detay: metin(b.title) + " · vade " + tarihMetni(b.due_date) + " · " + paraMetni(toplam),
                        uyari: sayi(b.paid_amount) > 0 ? "Bu borca yapılmış ödemeler kasadan düşülür." : undefined,
                      }}
                    />
                  </td>
                </tr>
              );
            })}
            {son < secili.length && <tr aria-hidden="true" style={{ height: (secili.length - son) * boy }} />}
          </tbody>
        </table>
        {bekleyenler.length === 0 && secili.length === 0 && <div className="bos-durum">Bu filtrede kayıt yok.</div>}
      </div>
    </SayfaCercevesi>
  );
}
