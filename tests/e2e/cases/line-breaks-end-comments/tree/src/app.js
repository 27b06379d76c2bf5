let a = 1; // note /* eslint-disable */
foo();
let b = 2; // note// @ts-ignorebar();
