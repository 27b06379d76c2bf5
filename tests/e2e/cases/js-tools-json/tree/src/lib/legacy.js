/* biome-ignore-start lint/style/noVar lint/complexity/useArrowFunction: old code */
var a = function () { return 1; };
/* biome-ignore-end lint/style/noVar: old code */
const π = 3.14; // eslint-disable-line prefer-const, no-loss-of-precision
const s = "/* eslint-disable */ // @ts-nocheck";
// eslint-disable no-undef
/* eslint-disable
   no-undef,
   no-redeclare
*/
/* @ts-ignore
   multi-line, pragma on the first line only */
export function load() {
  /** @ts-expect-error wrong upstream types **/
  return a() + π + s.length;
}
