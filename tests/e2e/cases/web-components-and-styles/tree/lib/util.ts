// deno-lint-ignore-file no-explicit-any
/* istanbul ignore next: only reached on Windows */
export function win(): any {
  return null;
}
// tslint:disable-next-line:no-console
console.log('x');
/* c8 ignore start */
export const debug = () => {};
/* c8 ignore stop */
// oxlint-disable-next-line eslint/no-alert, no-debugger - cleanup tracked in #12
alert(1);
// prettier-ignore
const grid = [1,0,
              0,1];
