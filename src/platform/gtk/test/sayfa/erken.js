// Records what the content security policy refuses.
window.ihlaller = [];
document.addEventListener('securitypolicyviolation', (e) => {
  window.ihlaller.push({ yonerge: e.effectiveDirective || e.violatedDirective, adres: e.blockedURI });
}, true);
