// The module script: loads only when served with crossorigin from a
// CORS-enabled scheme. Also a drop zone like the UI's.
import { hazir } from './parca.js';

const alan = document.getElementById('birakma');
alan.addEventListener('dragenter', (e) => e.preventDefault());
alan.addEventListener('dragover', (e) => e.preventDefault());
alan.addEventListener('drop', async (e) => {
  e.preventDefault();
  const dosyalar = Array.from(e.dataTransfer.files);
  window.birakilan = await Promise.all(dosyalar.map(async (f) => ({
    ad: f.name, tur: f.type, metin: await f.text(),
  })));
});
window.modulYuklendi = hazir;
