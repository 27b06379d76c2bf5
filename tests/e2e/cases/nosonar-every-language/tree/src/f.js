export function f(a) {
  /* NOSONAR */ return a == null;
}
const s = "// NOSONAR";
