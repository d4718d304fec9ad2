// The welcome side panel of the entry screens: the clock and greeting, the
// weather and sea at the marina, exchange rates and the maker's
// announcements, then three lines about the program. The data comes from
// `useKarsilama`; a card without any data says that it appears once the
// internet is there.
import { useEffect, useState } from "react";
import { saatMetni, selamlama, Simge, uzunTarih } from "../frame/index.js";
import {
  disMetin,
  duyuruTuru,
  duyuruTurleri,
  gunAyMetni,
  havaTuru,
  useKarsilama,
  kisaGunAdi,
  ondalikMetni,
  serbestSayi,
} from "./karsilama.js";
import { logoBandi } from "./ortak.jsx";

export const SAAT_ARALIGI_MS = 15_000;
const PANELDEKI_DUYURU = 4;
const GUNLUK_TAHMIN = 3;
const BOS = "—";
const ARA = " · ";

export function KarsilamaKarti({ children, style }) {
  return (
    <div className="karsilama-kart" style={style}>
      {children}
    </div>
  );
}

export function KartBasligi({ children }) {
  return <div className="kart-basligi">{children}</div>;
}

export function SelamSaati() {
  const [, setAn] = useState(0);
  useEffect(() => {
    const z = setInterval(() => setAn(Date.now()), SAAT_ARALIGI_MS);
    return () => clearInterval(z);
  }, []);
  return (
    <div className="selam-saati">
      <div className="saat">{saatMetni(new Date())}</div>
      <div>
        <b>{selamlama()}</b>
        <span>{uzunTarih()}</span>
      </div>
    </div>
  );
}

// ---------------------------------------------------------------- weather drawings

const R = { gunes: "#f6c453", bulut: "#e8eef4", arka: "#b9c6d3", sis: "#cfd9e3", yagmur: "#7cc4f0" };
const BULUT = "M14 34h20a7 7 0 0 0 .6-14 10 10 0 0 0-19.2 2.4A6 6 0 0 0 14 34z";
const ARKA_BULUT = "M22 26h16a6 6 0 0 0 .5-12 8.5 8.5 0 0 0-16.3 2A5 5 0 0 0 22 26z";

function Gunes({ cx = 24, cy = 24, r = 8 }) {
  const isinlar = [0, 45, 90, 135, 180, 225, 270, 315].map((a) => {
    const rad = (a * Math.PI) / 180;
    return (
      <line
        key={a}
        x1={cx + Math.cos(rad) * (r + 3)}
        y1={cy + Math.sin(rad) * (r + 3)}
        x2={cx + Math.cos(rad) * (r + 7)}
        y2={cy + Math.sin(rad) * (r + 7)}
        stroke={R.gunes}
        strokeWidth="2.4"
        strokeLinecap="round"
      />
    );
  });
  return (
    <g>
      <circle cx={cx} cy={cy} r={r} fill={R.gunes} />
      {isinlar}
    </g>
  );
}

const cizimler = {
  gunes: () => <Gunes />,
  parcali: () => (
    <>
      <Gunes cx={18} cy={17} r={7} />
      <path d={BULUT} fill={R.bulut} transform="translate(4 4)" />
    </>
  ),
  bulutlu: () => (
    <>
      <path d={ARKA_BULUT} fill={R.arka} />
      <path d={BULUT} fill={R.bulut} transform="translate(-2 4)" />
    </>
  ),
  sis: () => (
    <>
      <path d={BULUT} fill={R.bulut} transform="translate(0 -6)" />
      <line x1="10" y1="34" x2="38" y2="34" stroke={R.sis} strokeWidth="2.6" strokeLinecap="round" />
      <line x1="14" y1="40" x2="34" y2="40" stroke={R.sis} strokeWidth="2.6" strokeLinecap="round" />
    </>
  ),
  kar: () => (
    <>
      <path d={BULUT} fill={R.bulut} transform="translate(0 -6)" />
      {[16, 24, 32].map((x) => (
        <circle key={x} cx={x} cy={x === 24 ? 40 : 36} r="2.2" fill={R.bulut} />
      ))}
    </>
  ),
  firtina: () => (
    <>
      <path d={BULUT} fill={R.arka} transform="translate(0 -6)" />
      <path d="M25 29l-5 8h5l-3 7 8-10h-5l3-5z" fill={R.gunes} />
    </>
  ),
  yagmur: () => (
    <>
      <path d={BULUT} fill={R.bulut} transform="translate(0 -6)" />
      {[16, 24, 32].map((x) => (
        <line key={x} x1={x} y1="33" x2={x - 3} y2="41" stroke={R.yagmur} strokeWidth="2.4" strokeLinecap="round" />
      ))}
    </>
  ),
  bulut: () => <path d={BULUT} fill={R.bulut} transform="translate(0 -2)" />,
};

export function HavaSimgesi({ kod, boy = 48 }) {
  const tur = havaTuru(kod);
  return (
    <svg width={boy} height={boy} viewBox="0 0 48 48" aria-hidden="true" data-hava={tur} style={{ flexShrink: 0 }}>
      {cizimler[tur]()}
    </svg>
  );
}

// ---------------------------------------------------------------- cards

const var_ = (v) => v !== null && v !== undefined && v !== "";
const birlestir = (parcalar) => parcalar.filter(var_).join(ARA);

function Karo({ baslik, deger, alt }) {
  return (
    <div className="hava-karo">
      <span>{baslik}</span>
      <b>{deger}</b>
      <small>{alt || "\u00a0"}</small>
    </div>
  );
}

export function HavaKarti({ h, bagli, marina }) {
  if (!h) {
    return (
      <KarsilamaKarti style={{ gridColumn: "1 / -1" }}>
        <KartBasligi>Hava ve deniz durumu</KartBasligi>
        <div className="hava-bos">
          <HavaSimgesi kod={2} boy={44} />
          <p>
            {bagli
              ? "Marinanızın konumu yönetim panelinde ayarlanınca burada hava ve deniz durumu görünür (Ayarlar → İletişim / Konum)."
              : "İlk girişten sonra barınağınızın hava ve deniz durumu burada görünür."}
          </p>
        </div>
      </KarsilamaKarti>
    );
  }
  const gunler = Array.isArray(h.gunler) ? h.gunler.slice(0, GUNLUK_TAHMIN) : [];
  return (
    <KarsilamaKarti style={{ gridColumn: "1 / -1" }}>
      <KartBasligi>{"Hava ve deniz · " + (disMetin(h.konum) || disMetin(marina))}</KartBasligi>
      <div className="hava-ust">
        <HavaSimgesi kod={h.kod} boy={64} />
        <div className="hava-simdi">
          <b>{ondalikMetni(h.sicaklik) + "°"}</b>
          <span>
            {(disMetin(h.durum) || BOS) + (var_(h.hissedilen) ? " · hissedilen " + ondalikMetni(h.hissedilen) + "°" : "")}
          </span>
        </div>
        <div className="hava-gunler">
          {gunler.map((g, i) => (
            <div key={i} className="hava-gun">
              <span>{i === 0 ? "Bugün" : kisaGunAdi(g?.tarih)}</span>
              <HavaSimgesi kod={g?.kod} boy={30} />
              <span>
                {serbestSayi(g?.en_yuksek) + "° "}
                <em>{serbestSayi(g?.en_dusuk) + "°"}</em>
              </span>
            </div>
          ))}
        </div>
      </div>
      <div className="hava-karolar">
        <Karo
          baslik="Rüzgâr"
          deger={ondalikMetni(h.ruzgar) + " km/s"}
          alt={birlestir([disMetin(h.ruzgar_yon), var_(h.bofor) ? serbestSayi(h.bofor) + " bofor" : null])}
        />
        <Karo
          baslik="Dalga"
          deger={var_(h.dalga) ? ondalikMetni(h.dalga, 1) + " m" : BOS}
          alt={birlestir([disMetin(h.dalga_yon), var_(h.dalga_periyot) ? serbestSayi(h.dalga_periyot) + " sn" : null])}
        />
        <Karo
          baslik="Deniz suyu"
          deger={var_(h.deniz_sicaklik) ? ondalikMetni(h.deniz_sicaklik, 1) + "°" : BOS}
          alt="yüzey sıcaklığı"
        />
        <Karo
          baslik="Nem"
          deger={var_(h.nem) ? "%" + ondalikMetni(h.nem) : BOS}
          alt={var_(h.hamle) ? "Hamle " + serbestSayi(h.hamle) + " km/s" : ""}
        />
      </div>
    </KarsilamaKarti>
  );
}

export function DovizKarti({ d }) {
  const kurlar = Array.isArray(d?.kurlar) ? d.kurlar : [];
  const veriVar = d !== null && typeof d === "object";
  return (
    <KarsilamaKarti>
      <KartBasligi>Döviz kurları</KartBasligi>
      {veriVar ? (
        <>
          <table className="doviz-tablo">
            <tbody>
              {kurlar.map((k, i) => (
                <tr key={i}>
                  <td>
                    <b>{disMetin(k?.kod)}</b>
                  </td>
                  <td className="ad">{disMetin(k?.ad)}</td>
                  <td>{ondalikMetni(k?.alis, 4)}</td>
                  <td>
                    <b>{ondalikMetni(k?.satis, 4)}</b>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          <div className="karsilama-not">
            {disMetin(d.kaynak) + " döviz alış / satış · " + disMetin(d.tarih)}
          </div>
        </>
      ) : (
        <p className="karsilama-not">Kurlar internet bağlantısı gelince görünür.</p>
      )}
    </KarsilamaKarti>
  );
}

export function DuyuruKarti({ l }) {
  const [acik, setAcik] = useState(null);
  let icerik;
  if (!Array.isArray(l)) {
    icerik = <p className="karsilama-not">Duyurular internet bağlantısı gelince görünür.</p>;
  } else if (l.length === 0) {
    icerik = (
      <div className="duyuru-yok">
        <Simge ad="zil" boy={22} />
        <span>Şu an yeni bir duyuru yok.</span>
      </div>
    );
  } else {
    icerik = (
      <div className="duyuru-liste">
        {l.slice(0, PANELDEKI_DUYURU).map((d, i) => {
          const tur = duyuruTurleri[duyuruTuru(d?.tur)];
          const tarih = disMetin(d?.tarih) ? gunAyMetni(d.tarih) : "";
          const degistir = () => setAcik((o) => (o === i ? null : i));
          return (
            <div
              key={i}
              className={"duyuru" + (acik === i ? " acik" : "")}
              style={{ borderLeftColor: tur.renk }}
              role="button"
              tabIndex={0}
              aria-expanded={acik === i}
              onClick={degistir}
              onKeyDown={(e) => {
                if (e.key === "Enter" || e.key === " ") {
                  e.preventDefault();
                  degistir();
                }
              }}
            >
              <span className="duyuru-tur" style={{ color: tur.renk }}>
                {tur.etiket + (tarih ? ARA + tarih : "")}
              </span>
              <b>{disMetin(d?.baslik)}</b>
              <p>{disMetin(d?.metin)}</p>
            </div>
          );
        })}
      </div>
    );
  }
  return (
    <KarsilamaKarti>
      <KartBasligi>Dokvara duyuruları</KartBasligi>
      {icerik}
    </KarsilamaKarti>
  );
}

const OZELLIKLER = [
  ["bulutyok", "Çevrimdışı çalışır", "İnternet kesilse de"],
  ["senk", "Otomatik senkron", "Web + mobil ile"],
  ["kilit", "Şifreli veri", "Bilgisayarda güvenli"],
];

export function KarsilamaPaneli() {
  const k = useKarsilama();
  return (
    <div className="karsilama">
      <img className="karsilama-logo" src={logoBandi} alt="Dokvara" draggable={false} />
      <SelamSaati />
      <div className="karsilama-izgara">
        <HavaKarti h={k.hava} bagli={k.bagli} marina={k.marina} />
        <DovizKarti d={k.doviz} />
        <DuyuruKarti l={k.duyurular} />
      </div>
      <div className="karsilama-ozellikler">
        {OZELLIKLER.map(([ikon, baslik, satir]) => (
          <div key={ikon}>
            <span className="ozellik-simge">
              <Simge ad={ikon} />
            </span>
            <div>
              <b>{baslik}</b>
              <span>{satir}</span>
            </div>
          </div>
        ))}
      </div>
    </div>
  );
}

export function KarsilamaYani() {
  return <KarsilamaPaneli />;
}
