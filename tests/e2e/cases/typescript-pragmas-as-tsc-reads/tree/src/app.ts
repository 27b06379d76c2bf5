// @ts-expect-error the upstream types
//   are wrong since 2.0

const a: number = "s";

//// @ts-ignore is no pragma with four slashes
const b: number = "s";
