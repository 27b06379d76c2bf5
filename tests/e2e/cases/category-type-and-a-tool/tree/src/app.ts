// eslint-disable-next-line no-console
console.log(x);
// @ts-expect-error the fixture lies
const y: number = "text";
