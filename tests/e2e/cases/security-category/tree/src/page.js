// nosemgrep: javascript.browser.security.insecure-document-method
el.innerHTML = html; // eslint-disable-line no-unsanitized/property
const msg = "this nosemgrep is in a string, which Semgrep reads too";
