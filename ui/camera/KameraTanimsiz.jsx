// The notice shown in place of the camera page while the marina has not
// entered its recorder on the web panel.
import { Simge } from "../frame/index.js";

export function KameraTanimsiz({ web }) {
  return (
    <div className="kamera-tanimsiz">
      <div className="kamera-tanimsiz-kart">
        <Simge ad="kamera" boy={40} />
        <h2>Kayıt cihazı bilgileri girilmemiş</h2>
        <p>
          Canlı izleme ve kayıt izleme için marinanızın kayıt cihazının (NVR){" "}
          <b>sabit IP adresi, TCP portu, kullanıcı adı ve parolası</b> web panelinizde girilmelidir:{" "}
          <b>Yönetim paneli → Kameralar → Kayıt Cihazı</b>
          {typeof web === "string" && web ? " (" + web + ")" : ""}.
        </p>
        <p className="kamera-soluk">
          Bilgiler girilince bu ekran kendiliğinden kanalları gösterir. Parola bu bilgisayara kaydedilmez; yalnız
          bağlantı sırasında bellekte tutulur.
        </p>
      </div>
    </div>
  );
}
