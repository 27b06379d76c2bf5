// @ts-ignore
let a = 1;
