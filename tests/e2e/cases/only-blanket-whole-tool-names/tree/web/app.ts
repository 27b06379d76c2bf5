// biome-ignore lint: generated code
const a = 1;
// biome-ignore lint/suspicious/noExplicitAny: legacy payload
let b: any;
// eslint-disable-next-line
foo();
