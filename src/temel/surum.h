// The program's fixed identity, shared by the status object, the user agent
// and the embedded context.
#pragma once

namespace dokvara {

inline constexpr const char* SURUM = "1.0.10";
inline constexpr const char* URUN_ADI = "Dokvara";
// Names the data folder and the single-instance guard.
inline constexpr const char* UYGULAMA_KIMLIGI = "tr.dokvara.masaustu";
// The enrolment field `platform` on this build.
inline constexpr const char* PLATFORM_ADI = "linux";

}  // namespace dokvara
