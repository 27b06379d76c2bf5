// @ts-ignore
let a: number = "a";
// @ts-expect-error not a @ts-ignore, GEN-5
let b: number = "b";
