// @ts-ignore
let a: number = "x";
