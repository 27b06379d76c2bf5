/* wordwarden: ignore-block[no-slang, tone] marketing copy
 * approved by legal */
const a = "gonna";
// wordwarden: ignore-end[no-slang, tone]
foo(); // wordwarden: ignore[tone]
