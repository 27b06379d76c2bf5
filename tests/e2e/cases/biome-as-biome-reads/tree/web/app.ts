/**
 * Shapes of the wire format.
 * biome-ignore lint/suspicious/noExplicitAny: the payload is untyped
 */
export type Payload = any;

x; /* biome-ignore lint/suspicious/noVar: legacy */ var y = 1;
// biome-ignore lint/suspicous/noDebugger: a typo in the group
debugger;
// biome-ignore-all lint/style/useConst: too late for a whole-file one
// biome-ignore-start lint/suspicious/noConsole: never ended
console.log(1);
