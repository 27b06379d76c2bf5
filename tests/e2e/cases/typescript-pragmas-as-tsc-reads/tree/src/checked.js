// @ts-nocheck
// @ts-check
let n = 1;
