// eslint-disable-next-line no-console -- startup banner
console.log("hi");
/* eslint-disable */
// @ts-expect-error upstream types lag, until 2026-12-31
const n: number = "1";
