// The top of the UI: the store around the icon sprite and the root switch,
// which follows the status object alone:
//   no status yet                                  -> an empty dark window
//   not enrolled                                   -> activation
//   enrolled, first download unfinished or its
//     screen not yet left                          -> first download
//   locked / unlocked                              -> login / main layout
// The close flow runs beside whichever screen is shown.
import { useEffect, useState } from "react";
// The style sheets reach the bundle in the order their modules are first
// imported: the frame's (with its index), the shell's, then the features'.
import { ArayuzSaglayici, SimgeKaynagi, useDurum, useGezinti } from "../frame/index.js";
import "./stil.css";
import { EtkinlestirmeEkrani, GirisEkrani, IlkEsitlemeEkrani } from "../entry/GirisEkranlari.jsx";
import { AnaDuzen } from "./AnaDuzen.jsx";
import { KapanisAkisi } from "./KapanisAkisi.jsx";

export function KokYonlendirici() {
  const { durum } = useDurum();
  // The first-download screen stays open after the download has finished,
  // until the screen itself calls `bitti`.
  const [ilkEkranAcik, setIlkEkranAcik] = useState(false);
  const anahtar = durum ? `${!!durum.etkin}|${!!durum.ilk_tamam}` : "";
  const [oncekiAnahtar, setOncekiAnahtar] = useState(anahtar);
  if (anahtar !== oncekiAnahtar) {
    setOncekiAnahtar(anahtar);
    if (durum?.etkin && !durum.ilk_tamam) setIlkEkranAcik(true);
    else if (durum && !durum.etkin) setIlkEkranAcik(false);
  }

  // A computer that is no longer enrolled forgets where the last session
  // was: the next enrolment opens on the dashboard.
  const { git } = useGezinti();
  const etkinDegil = !!durum && !durum.etkin;
  useEffect(() => {
    if (etkinDegil) git("pano");
  }, [etkinDegil, git]);

  let ekran;
  if (!durum) ekran = <div className="pen" style={{ background: "#071D32" }} />;
  else if (!durum.etkin) ekran = <EtkinlestirmeEkrani />;
  else if (!durum.ilk_tamam || ilkEkranAcik) ekran = <IlkEsitlemeEkrani bitti={() => setIlkEkranAcik(false)} />;
  else ekran = durum.acik ? <AnaDuzen /> : <GirisEkrani />;

  return (
    <>
      {ekran}
      <KapanisAkisi />
    </>
  );
}

export function ProgramKoku() {
  return (
    <ArayuzSaglayici>
      <SimgeKaynagi />
      <KokYonlendirici />
    </ArayuzSaglayici>
  );
}
