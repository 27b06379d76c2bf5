/**
 * wordwarden: ignore[rule-c] first part
 * second part
 */
export const label = "x";
