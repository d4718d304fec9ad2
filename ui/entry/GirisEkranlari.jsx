// Stand-ins for the entry screens (activation, first download, login) until
// they are built: each shows the entry frame with a notice, so that the root
// switch can be exercised. The first-download stand-in offers the way on once
// the download has finished, as the real screen will.
import { arayuz, BaslikCubugu, YakindaKarti } from "../frame/index.js";

function GirisCercevesi({ ad, ikon, children }) {
  return (
    <div className="pen" style={{ background: "#071D32" }}>
      <BaslikCubugu altBaslik="Kurulum" senk={false} />
      <div className="govde" style={{ alignItems: "center", justifyContent: "center" }}>
        <div style={{ width: 520, display: "flex", flexDirection: "column", gap: 16 }}>
          <YakindaKarti m={{ ad, ikon }} />
          {children}
        </div>
      </div>
    </div>
  );
}

export function EtkinlestirmeEkrani() {
  return <GirisCercevesi ad="Etkinleştirme" ikon="pc" />;
}

export function IlkEsitlemeEkrani({ bitti }) {
  const { durum, durumYenile } = arayuz();
  return (
    <GirisCercevesi ad="İlk eşitleme" ikon="senk">
      {durum?.ilk_tamam && (
        <button type="button" className="btn pir" onClick={() => durumYenile().then(() => bitti())}>
          Programı aç
        </button>
      )}
    </GirisCercevesi>
  );
}

export function GirisEkrani() {
  return <GirisCercevesi ad="Giriş" ikon="kilit" />;
}
