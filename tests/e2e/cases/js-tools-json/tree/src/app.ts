// @ts-nocheck legacy module, typed in #120
import { load } from "./lib/legacy.js";

/* eslint-disable no-console, no-alert -- debugging the loader */
console.log(load());
/* eslint-enable no-console */
alert("still silenced: the enable above names only one of the rules");
/* eslint-enable */

// biome-ignore lint/suspicious/noExplicitAny: payload comes from the wire
export function parse(input: any) {
  // eslint-disable-next-line @typescript-eslint/no-unsafe-return
  return JSON.parse(input); // @ts-expect-error: see #41
}

/**
 * Reads the configuration.
 * @ts-ignore only the last line of a comment counts
 */
export const message = `// eslint-disable-line ${parse("1")} /* @ts-ignore */`;
