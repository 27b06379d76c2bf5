// eslint-disable-next-line no-console -- startup banner
console.log("hi");
/* eslint-disable */
// @ts-expect-error upstream types lag, see #12
const n: number = "1";
