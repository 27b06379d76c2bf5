// eslint-disable-next-line no-console -- ㅤ
console.log(1);
// @ts-expect-error ⠀
const x: number = 'x';
// biome-ignore lint/suspicious/noExplicitAny: <explanation>
let y: any = 1;
// biome-ignore lint/style/noVar: ​
var z = 1;
