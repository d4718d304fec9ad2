export const hazir = true;
