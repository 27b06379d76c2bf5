/* eslint-disable */
// eslint-disable-next-line no-console
console.log(1);
